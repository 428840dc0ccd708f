#pragma once
// The guard that puts the world behind the transition portal in place for one drawing pass.
#include <glm/mat4x4.hpp>

namespace game {

class Game;

// While it lives, the other world's description and entities are the live ones, and the heroes
// standing in the opening are moved by the portal-to-portal matrix so that they are drawn on the
// far side as well. The destructor puts everything back, so every way out of the drawing scope
// leaves the game as it was. Only drawing may run inside: simulation code would change the
// records that the destructor copies back over.
class ScopedWorldSwap {
public:
    ScopedWorldSwap(Game& game, bool active, const glm::mat4& portalMatrix);
    ~ScopedWorldSwap();
    ScopedWorldSwap(const ScopedWorldSwap&) = delete;
    ScopedWorldSwap& operator=(const ScopedWorldSwap&) = delete;

private:
    Game& game_;
    bool active_;
};

}  // namespace game
