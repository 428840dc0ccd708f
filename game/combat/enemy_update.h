#pragma once
// The two grid visitors of the enemy update: enemies pushing each other apart, and enemies
// touching a hero. Both read where each enemy stood at the grid's rebuild (the grid's point array
// and the bodies saved beside it), never the live list's positions, so their results do not
// depend on the order in which the separation moved enemies before.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace game {

class Game;

// What the separation reads of an enemy: where it stood at the grid's rebuild, its kind's radius
// and its height above the ground. Game::enemyBodies keeps them in the grid's own order (entry k
// belongs to enemy enemyGrid.items[k]), so that the pass reads them front to back.
struct EnemyBody {
    glm::vec2 point{0.0f, 0.0f};
    float radius = 0.0f;
    float height = 0.0f;
};

// Fills Game::enemyBodies for the grid just built; returns the largest radius among them.
float saveEnemyBodies(Game& game);

// Enemy `self` against a candidate: overlapping bodies at about the same height push self away
// by half the overlap; two on exactly the same spot part in a direction fixed by self's id.
struct EnemySeparation {
    EnemyBody body;   // self's
    std::int32_t id;  // self's id
    glm::vec2 push{0.0f, 0.0f};
    void operator()(const EnemyBody& other) {
        const glm::vec2 d{body.point.x - other.point.x, body.point.y - other.point.y};
        const float t = other.radius + body.radius;
        const float d2 = d.x * d.x + d.y * d.y;
        // Most candidates lie beyond reach: this test is the whole of their cost.
        if (d2 >= t * t) return;
        overlap(other, d, t, d2);
    }
    // The rest of the visit, for a body within reach.
    void overlap(const EnemyBody& other, glm::vec2 d, float t, float d2);
};

// The separation of every enemy, in list order: each is pushed by its neighbours as they stood at
// the rebuild (Game::enemyGrid, Game::enemyBodies), so the result does not depend on the order in
// which enemies move.
void separateEnemies(Game& game, float largestRadius);

// A hero against candidate enemy e: the largest contact damage among the enemies touching him
// (not their sum), with its kind and elite, whether a frost elite touches him, and whether an
// escort of the boss arena does.
struct EnemyContact {
    const Game& game;
    const glm::vec2* points;  // the grid's points
    std::int32_t count;
    glm::vec2 heroPosition;
    float heroRadius;
    float heroFeet;  // world height of the hero's feet
    float best = 0.0f;
    std::int32_t kind = -1;
    std::int32_t elite = 0;
    bool frost = false;
    bool arena = false;
    void operator()(int index);
};

}  // namespace game
