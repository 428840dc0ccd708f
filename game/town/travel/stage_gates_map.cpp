// The stage gates' pins on the map and the minimap: a small stone arch with the portal's blue
// inside, gone once the stage's exit portal opens (the gates fade then). The map's names keep off
// the pins drawn.
#include <imgui.h>

#include "game/core/game.h"
#include "game/core/stage_flow.h"

namespace game {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kPinEdgeMargin = 6.0f;  // pixels kept from the view's edge

// An arch: a half circle of radius r centred at c over a body down to the bottom line.
void fillArch(ImDrawList* list, glm::vec2 c, float r, float bottom, ImU32 colour) {
    list->PathArcTo(ImVec2(c.x, c.y), r, kPi, 2.0f * kPi, 12);
    list->PathLineTo(ImVec2(c.x + r, bottom));
    list->PathLineTo(ImVec2(c.x - r, bottom));
    list->PathFillConvex(colour);
}

}  // namespace

std::vector<UiRect> Game::drawGatesOnMap(ImDrawList* list, const MapView& view) {
    std::vector<UiRect> pins;
    if (!sim.world.inTown && sim.world.teleporterState == static_cast<std::uint8_t>(TeleporterState::PortalOpen))
        return pins;
    const float u = view.markerScale;
    for (const StageGate& gate : sim.world.stageGates) {
        const glm::vec2 p = view.toScreen(gate.position);
        if (!view.contains(p, kPinEdgeMargin)) continue;
        const float bottom = p.y + 5.0f * u;
        fillArch(list, p, 5.0f * u, bottom, IM_COL32(240, 200, 95, 255));
        fillArch(list, {p.x, p.y + 0.5f * u}, 2.75f * u, bottom, IM_COL32(110, 190, 255, 255));
        pins.push_back({p.x - 5.0f * u, p.y - 5.0f * u, p.x + 5.0f * u, bottom});
    }
    return pins;
}

}  // namespace game
