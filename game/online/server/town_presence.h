#pragma once
// The town presence's work: the server's lists merged into the shown players, and the players
// shown a little in the past, between two samples, with position and heading smoothed and a
// fade in and out. They are decoration only: nothing here touches the simulation.
#include <cstdint>
#include <vector>

#include "game/core/town_presence.h"
#include "game/online/server/online_records.h"

namespace game {

// The look of a remote player from the report's look bytes: the first six are the colour
// choices, the next six the body sliders, missing ones 0, then checked like every received look.
Look townLook(const std::vector<std::uint8_t>& bytes);

// The own look as a town report sends it.
void townReportLook(const Look& look, std::uint8_t out[kTownReportLookBytes]);

// How far behind the town clock remote players are shown.
float townRenderDelay(const TownPresence& town);

// Forgets every remote player; the next list starts the arrival timing afresh.
void clearTownPresence(TownPresence& town);

// A new list from the server: arrival timing, then every entry merged in order (players of the
// own relay session are skipped while in one; past kMaxTownPlayers the rest wait).
void mergeTownList(TownPresence& town, const std::vector<OnlineTownPlayer>& list, bool inSession);

// One frame of the display: fades, interpolation between samples, smoothing, animation blends,
// and the removal of players who left and faded out. The clock is advanced by the caller.
void advanceTownPlayers(TownPresence& town, float dt);

}  // namespace game
