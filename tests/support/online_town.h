#pragma once
// A game whose client is logged in to the game server as "Ola", and its town run, for the pictures
// of what online players see.
#include <gtest/gtest.h>

#include "game/core/game.h"

namespace testsupport {

// A client logged in to the game server as "Ola".
inline void logInAsOla(game::Game& g) {
    g.online.enabled = true;
    g.online.state = game::online_state::LoggedIn;
    g.online.profile = {"17", "token", "Ola", "K7Q29XMP"};
}

inline void startOnlineTownRun(game::Game& g) {
    g.sim.requestedSeed = 515151;
    g.startTownRun();
    ASSERT_TRUE(g.isPlayingInTown());
    logInAsOla(g);
}

}  // namespace testsupport
