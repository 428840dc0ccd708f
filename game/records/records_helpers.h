#pragma once

// The records folder's own helpers: functions of the game that only this folder
// (and its tests) call, each defined in the file its heading names.

#include "game/core/game.h"

namespace game {

// ---- replay_files.cpp ----
void saveReplayFile(Game& game, const RunSetup& setup, const std::vector<std::uint8_t>& stream, bool uploadCopy);

// ---- replay_playback.cpp ----
bool startPlayback(Game& game, RunSetup setup, std::vector<std::uint8_t> stream);

// ---- run_save.cpp ----
std::string runSavePath(const Game& game);
}  // namespace game
