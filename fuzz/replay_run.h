#pragma once
// Plays a replay file as the game opens one (from the player's folder, through Game::openReplay)
// for at most a number of fixed steps, or until the playback ends.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "game/core/game.h"
#include "game/records/replay_state.h"

namespace fuzzsupport {

// Two seconds of game time per input: the stream's records are read at their steps, and a short
// run lets a short fuzz run try many streams instead of a few long ones.
inline constexpr int kReplaySteps = 120;

inline void playReplayFile(const std::string& path, const std::uint8_t* bytes, std::size_t size, int maxSteps) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    }
    auto g = std::make_unique<game::Game>();
    if (!g->openReplay(path)) return;
    const game::ReplayPlayer& player = g->replays.replayPlayer;
    for (int i = 0; i < maxSteps && !player.ended; ++i) {
        g->fixedStep(1.0f / 60.0f, g->commandLatch.input);
        if (player.readPosition > player.stream.size()) fail("replay: read position beyond the stream");
    }
    g->endPlayback();
}

}  // namespace fuzzsupport
