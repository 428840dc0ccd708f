#pragma once
#include <cstdint>

namespace game {

// The screen shown, one at a time. The menus change it through Game::setScreen; a run start
// enters InRun directly.
enum class Screen : std::uint8_t {
    Title = 0,
    HeroSelect = 1,
    Talents = 2,
    Pets = 3,
    Settings = 4,
    LanGame = 5,
    Lobby = 6,
    Changelog = 7,
    Friends = 8,
    MultiplayerHub = 9,
    ServerList = 10,
    NewServer = 11,
    Replays = 12,
    InRun = 13,
};

// How many screens there are: one more than the last value above. A new screen raises it, so
// that whatever walks every screen (the layout test does) meets the new one too.
inline constexpr int kScreenCount = 14;

// What the fixed step does with a run.
enum class SimMode : std::int32_t {
    Running = 0,
    LevelUpChoice = 1,
    Paused = 2,
    RunOver = 3,
};

}  // namespace game
