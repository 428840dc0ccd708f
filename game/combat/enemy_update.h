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

// What the separation reads of enemy i besides its grid point: its kind's radius and its height
// above the ground, saved when the grid is built (Game::enemyBodies, index = grid index).
struct EnemyBody {
    float radius = 0.0f;
    float height = 0.0f;
};

// Fills Game::enemyBodies for the grid just built.
void saveEnemyBodies(Game& game);

// Enemy `self` against candidate j: overlapping bodies at about the same height push self away
// by half the overlap; two on exactly the same spot part in a direction fixed by self's id.
struct EnemySeparation {
    const glm::vec2* points;
    const EnemyBody* bodies;
    std::int32_t count;  // points in the grid
    std::int32_t self;
    glm::vec2 point;  // self's grid point
    EnemyBody body;   // self's body
    std::int32_t id;  // self's id
    glm::vec2 push{0.0f, 0.0f};
    void operator()(int j);
};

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
