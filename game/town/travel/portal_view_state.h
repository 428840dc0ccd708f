#pragma once
// What the portal views keep between frames: the portal each view slot shows, the view being
// drawn and its portal, whether the transition portal's view is ready, the pass drawing the world
// behind, what each view was drawn with, and each viewport's camera eye at the transition portal.
// Drawing only; the game object holds one.
#include <cstdint>

#include "game/core/hero_state.h"
#include "game/draw/view_records.h"
#include "game/town/travel/portal_geometry.h"

namespace game {

struct PortalViewState {
    std::int32_t portalViewSlotIds[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::int32_t activePortalView = -1;
    std::int32_t activePortalTag = -1;
    std::uint8_t transitionViewReady = 0;
    std::uint8_t portalPass = 0;
    PortalViewRecord portalViewRecords[4][9];
    PortalEyeRecord portalEyeRecords[kHeroSlots];
};

}  // namespace game
