#pragma once
// Small builders for headless combat tests on the flat test world: heroes and enemies placed by
// hand (no spawn draws), the enemy grid rebuilt over them, and a count of the numbers a stream
// gave out between two points of a test.
#include <cstdint>
#include <random>

#include <glm/vec2.hpp>

#include "game/combat/enemy_grid.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"

namespace testsupport {

// A joined, living hero of that class at the point, with full health.
inline game::HeroState& placeHero(game::Game& g, int slot, glm::vec2 at, std::uint8_t heroClass = 0) {
    game::HeroState& hero = g.sim.heroes[slot];
    hero.joined = true;
    hero.down = false;
    hero.heroClass = heroClass;
    hero.position = at;
    hero.prevPosition = at;
    hero.hp = hero.maxHp;
    return hero;
}

// Appends an enemy of that kind at the point with the given hit points and the next id, as the
// spawn would leave it but without its draw; returns its index.
inline int placeEnemy(game::Game& g, game::EnemyKind kind, glm::vec2 at, float hp = 100.0f) {
    game::EnemyState e;
    e.kind = static_cast<std::uint8_t>(kind);
    e.position = at;
    e.prevPosition = at;
    e.hp = hp;
    e.id = g.sim.nextEnemyId++;
    g.sim.enemies.push_back(e);
    return static_cast<int>(g.sim.enemies.size()) - 1;
}

// How many numbers the stream gave out since the copy was taken; -1 when it is not within limit.
inline int drawsSince(std::mt19937 before, const std::mt19937& now, int limit = 1000) {
    for (int n = 0; n <= limit; ++n) {
        if (before == now) return n;
        before();
    }
    return -1;
}

}  // namespace testsupport
