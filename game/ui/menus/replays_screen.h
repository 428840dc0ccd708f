#pragma once
// What the two views of the replays screen share: the row texts, the row colour and the list's
// height.
#include <cstdint>
#include <string>

#include <imgui.h>

#include "game/online/server/online_client.h"
#include "game/records/run_setup.h"

namespace game {

// "%02d.%02d %02d:%02d": day, month, hour and minute of a time in seconds since 1970, in local
// time.
std::string replayDateText(std::int64_t seconds);

// A local replay's row: date, heroes, stage, run time, kills, result and the network mark.
std::string localReplayRowText(const RunSetup& setup);

// A server replay's row: date, nick ("bez profilu" when empty), hero class ("?" when empty),
// stage, run time, result and version ("?" when empty). The entry's texts go in as arguments.
std::string serverReplayRowText(const OnlineReplayEntry& entry);

// A server replay can be played when its version is unknown or this game's.
bool serverReplayPlayable(const OnlineReplayEntry& entry);

// The row colour: the cursor's playable row in the title colour, other playable rows in the
// text colour, rows that cannot be played in the hint colour.
ImVec4 replayRowColour(bool selected, bool playable);

// The list region's height below the current cursor of a window 0.9 of the display high, leaving
// room under it for `below` (from the region's lower edge to the bottom of the last item under
// it) and the window's padding.
float replayListHeight(float below);

}  // namespace game
