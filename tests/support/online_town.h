#pragma once
// A town run of a game whose client is logged in to the game server as "Ola", for the pictures
// of what online players see in the shared town.
#include <gtest/gtest.h>

#include "game/core/game.h"

namespace testsupport {

inline void startOnlineTownRun(game::Game& g) {
    g.sim.requestedSeed = 515151;
    g.startTownRun();
    ASSERT_TRUE(g.isPlayingInTown());
    g.online.enabled = true;
    g.online.state = game::online_state::LoggedIn;
    g.online.profile = {"17", "token", "Ola", "K7Q29XMP"};
}

}  // namespace testsupport
