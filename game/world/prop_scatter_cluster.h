#pragma once
// A cluster of the scatter whose later draws depend on which of its spots were clear (a
// graveyard, a grove, a hamlet, the tree lines). Before it runs for real it is played once on a
// copy of the random stream, guessing clear every spot that the props placed so far (and the
// guessed ones) leave room for and that no keep-out point refuses; the worker pool answers the
// ground's part of the guessed spots while the cluster runs. When a spot turns out otherwise, the
// guess is played again from the cluster's start with the outcomes known so far, and the pool
// starts on the new guess. A guess only decides what is asked ahead: the cluster takes an answer
// only for the very question it asks, so a wrong guess costs time, never a different stage.
#include <cstdint>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "game/world/prop_scatter.h"

namespace game {

// Plays a cluster on a copy of the stream and writes down the spots it would try.
struct ClusterGuess {
    struct Guessed {
        glm::vec2 point;
        float radius;
    };

    const Game& game;
    const PropScatter& scatter;
    std::mt19937 rng;
    const std::vector<std::uint8_t>& known;  // the outcomes of the places made for real so far
    std::size_t places = 0;
    std::vector<Guessed> guessed;
    std::vector<PreparedTry> plan;

    float unit();
    std::uint32_t raw();
    glm::vec2 walk(glm::vec2 point, float radius) const;
    bool place(PropKind kind, glm::vec2 point, float rotation, float scale);
};

// Places for real through tryPlaceProp, keeping the pool busy with a guess of what comes next.
class ClusterPlacer {
public:
    ClusterPlacer(Game& game, PropScatter& scatter, std::function<void(ClusterGuess&)> replay);
    ~ClusterPlacer();
    ClusterPlacer(const ClusterPlacer&) = delete;
    ClusterPlacer& operator=(const ClusterPlacer&) = delete;

    float unit() { return scatter_.unit(); }
    std::uint32_t raw() { return scatter_.raw(); }
    glm::vec2 walk(glm::vec2 point, float radius) { return walkablePoint(game_, scatter_, point, radius); }
    bool place(PropKind kind, glm::vec2 point, float rotation, float scale);

private:
    void guessAhead();

    Game& game_;
    PropScatter& scatter_;
    std::mt19937 start_;
    std::vector<std::uint8_t> outcomes_;
    std::function<void(ClusterGuess&)> replay_;
};

// Runs body(placer) once for real; body must draw only through the placer it is given, so that
// it can be played again on a guess.
template <class Body>
void runCluster(Game& game, PropScatter& scatter, Body&& body) {
    if (!scatter.preparing()) {
        LivePlacer live{game, scatter};
        body(live);
        return;
    }
    ClusterPlacer live(game, scatter, [&body](ClusterGuess& guess) { body(guess); });
    body(live);
}

}  // namespace game
