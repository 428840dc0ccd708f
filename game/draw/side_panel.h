#pragma once
// The panel a town service opens at the left of the HUD, under the hero's panel: the hero
// fountain's or the house builder's. The notice and the world's labels keep clear of it.
#include "game/draw/view_records.h"

namespace game {

inline constexpr const char* kFountainWindow = "##fountain";
inline constexpr const char* kHouseBuildWindow = "##budowa";

// The side panel as Dear ImGui placed it in this frame, or in the last one while this frame has
// not drawn it yet (the world's labels are drawn before the HUD); empty when neither shows one.
UiRect shownSidePanel();

}  // namespace game
