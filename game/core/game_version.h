#pragma once
// The version this build reports: shown on the title, written into replays and run saves, and
// compared with theirs before one is played or resumed.

namespace game {

// "0.112.3": run saves, replays and telemetry compare and record it.
const char* gameVersion();

}  // namespace game
