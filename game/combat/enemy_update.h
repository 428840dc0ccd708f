#pragma once
// The two grid visitors of the enemy update: enemies pushing each other apart, and enemies
// touching a hero. Both read where each enemy stood at the grid's rebuild (the grid's point array
// and the bodies saved beside it), never the live list's positions, so their results do not
// depend on the order in which the separation moved enemies before.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace game {

class Game;
struct EnemyGridRun;
struct EnemyState;

// What the separation reads of the enemies: where each stood at the grid's rebuild, its kind's
// radius and its height above the ground, in the grid's own order (entry k belongs to enemy
// enemyGrid.items[k]) and one array per value, so that the pass reads them front to back and
// tests four at once; and the push each enemy gathers, by list index.
struct EnemyBodies {
    // Each array holds a few entries past the last body, so that four can always be read.
    std::vector<float> x;
    std::vector<float> z;
    std::vector<float> radius;
    std::vector<float> height;
    std::vector<glm::vec2> push;
    std::vector<int> hits;  // the pass's scratch: one body's partners
    // The pass's scratch for a compact horde: the bodies sorted into rows at least as high as the
    // widest pair's reach and, within a row, into narrow columns, so that a body's possible
    // partners lie in two runs of the sorted arrays; the pairs found; and each body's later
    // partners, by slot.
    std::vector<int> cellStart;   // the counting sorts' starts
    std::vector<int> slotColumn;  // per slot
    std::vector<int> slotRow;     // per slot
    std::vector<int> sortScratch;
    std::vector<float> cellX;  // in sorted order, padded like the arrays above
    std::vector<float> cellZ;
    std::vector<float> cellRadius;
    std::vector<int> cellKey;  // row * (columns + border) + column, ascending
    std::vector<int> cellSlot;
    std::vector<int> pairs;         // first and second of each pair found
    std::vector<int> partnerStart;  // per slot, plus the end
    std::vector<int> partners;
    std::size_t count = 0;
    float largestRadius = 0.0f;
    // Every point finite and within 65536 m of the origin, where the query squares' rounding is
    // far below their margin: each overlapping pair then finds each other.
    bool local = true;
};

// Fills the grid's bodies for the grid just built over the enemies.
void saveEnemyBodies(EnemyGridRun& grid, const std::vector<EnemyState>& enemies);

// Enemy `self` against a candidate of the grid's query: overlapping bodies at about the same
// height push self away by half the overlap; two on exactly the same spot part in a direction
// fixed by self's id. The separation pass uses it one by one only for grids it cannot pair up.
struct EnemySeparation {
    const Game& game;
    std::int32_t self;  // list index
    glm::vec2 point;    // self's grid point
    float radius;
    float height;
    std::int32_t id;
    glm::vec2 push{0.0f, 0.0f};
    void operator()(int index);
};

// The separation of every enemy, in list order: each is pushed by its neighbours as they stood at
// the rebuild (EnemyGridRun::enemyGrid, EnemyGridRun::enemyBodies), so the result does not
// depend on the order in which enemies move.
void separateEnemies(Game& game);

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
