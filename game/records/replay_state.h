#pragma once
// The recorder that takes every run's commands, the player that plays a recording back, and the
// list of replay files.
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/debug_edits.h"
#include "game/records/progress.h"
#include "game/records/run_setup.h"

namespace game {

struct ReplayRecorder {
    bool recording = false;
    RunSetup setup;
    std::vector<std::uint8_t> stream;
    std::uint8_t lastInput[4][6] = {};
    bool hasLastInput[4] = {};
    std::uint32_t stepCounter = 0;
};

struct ReplayPlayer {
    bool playing = false;
    bool ended = false;
    bool desynchronised = false;
    RunSetup setup;
    std::vector<std::uint8_t> stream;
    std::uint64_t readPosition = 0;
    std::uint8_t currentInput[4][6] = {};
    std::uint32_t stepCounter = 0;
    std::int32_t speed = 1;  // 1, 2, 4 or 8 steps per fixed step
    bool paused = false;
    bool exitRequested = false;
    bool checkMode = false;  // logs a verdict and quits at the end
    std::string desyncReason;
    bool cutShort = false;  // the stream ended before its end record
};

// One file of the replay list.
struct ReplayListEntry {
    std::string path;
    std::string fileName;
    RunSetup setup;
    bool playable = false;  // recorded by this version of the game
};

// The game's replay state: the recorder of the live run, the player of a recording, the user's
// progress kept aside while a replay plays, the replay list and the switches that open one.
struct ReplayState {
    ReplayRecorder replayRecorder;
    ReplayPlayer replayPlayer;
    Progress progressBackup;  // the user's progress while a replay plays
    DebugSwitches debugSwitchesBackup{};  // the user's debug panel switches while a replay plays
    std::vector<ReplayListEntry> replayList;
    std::string replayListError;
    std::string replayToOpen;  // "--powtorka"
    bool quitAfterReplay = false;
};

}  // namespace game
