#pragma once
// A game on flat ground: height 0 everywhere, no coast within reach, no relief, hills or chasms.
// The simulation tests that are about heroes, effects or experience rather than the world start
// from it, so that no ground shape can get in their way.
#include <memory>

#include <gtest/gtest.h>

#include "game/core/game.h"

namespace testsupport {

inline std::unique_ptr<game::Game> makeFlatWorldGame() {
    auto game = std::make_unique<game::Game>();
    game->sim.world.terrain.flat = 1;
    game->sim.world.terrain.mainRadius = 1e6f;
    game->sim.world.terrain.version += 1;  // the ground caches rebuild for the changed terrain
    return game;
}

// A fixture with a flat-world game; a derived SetUp calls this one first.
class FlatWorldTest : public ::testing::Test {
protected:
    void SetUp() override { game = makeFlatWorldGame(); }

    std::unique_ptr<game::Game> game;
};

}  // namespace testsupport
