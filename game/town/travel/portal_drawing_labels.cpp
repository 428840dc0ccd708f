// The world-space hints of the portals: the banner in the town while a run waits, and the label
// over each stage gate near the viewed hero.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <imgui.h>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "game/draw/world_label.h"
#include "game/town/island/island_place.h"
#include "game/town/town_helpers.h"
#include "game/town/travel/stage_gates.h"

namespace game {
namespace {

constexpr float kGateLabelRange = 45.0f;
constexpr float kClosedGateLabelRange = 18.0f;  // while the gates cannot be used
constexpr float kGateLabelLift = 1.2f;          // above the lintel
constexpr float kNearGate = 8.0f;               // nearer than this the distance is left out

void drawWaitingRunBanner(const Game& game, ImDrawList* list, ImFont* font, glm::vec2 origin, glm::vec2 size,
                          int hero) {
    char text[192];
    std::snprintf(text, sizeof text,
                  engine::tr("Wyprawa czeka (etap %d), czas stoi. Portal na północy placu zabierze cię z powrotem"),
                  game.sim.world.stage);
    const float fontSize = 16.0f;
    const ImVec2 extent = font->CalcTextSizeA(fontSize, 1e9f, 0.0f, text);
    // The purchase card rises over this line at the stalls: the line then stands above the card.
    float centreY = origin.y + 0.86f * size.y;
    const float cardTop = game.townViews.shopCards[std::clamp(hero, 0, kHeroSlots - 1)].drawnTop;
    if (cardTop > 0.0f) centreY = std::min(centreY, cardTop - 8.0f - 0.5f * extent.y - 3.0f);
    const ImVec2 at(origin.x + 0.5f * (size.x - extent.x), centreY - 0.5f * extent.y);
    list->AddRectFilled(ImVec2(at.x - 8.0f, at.y - 3.0f), ImVec2(at.x + extent.x + 8.0f, at.y + extent.y + 3.0f),
                        IM_COL32(20, 16, 40, 150), 6.0f);
    list->AddText(font, fontSize, at, IM_COL32(255, 225, 150, 240), text);
}

}  // namespace

void Game::drawTownPortalHint(ImDrawList* list, ImFont* font, const glm::mat4& viewProjection, glm::vec2 origin,
                              glm::vec2 size, int hero) {
    if (list == nullptr || font == nullptr || screen != Screen::InRun || sim.simMode == SimMode::RunOver) return;
    if (sim.world.inTown) {
        // The banner names the square's portal: from the player's island the way back leads
        // through the island's own portal first, whose label says so.
        if (sim.travel.runWaiting != 0 && !heroOnIsland(*this, hero))
            drawWaitingRunBanner(*this, list, font, origin, size, hero);
        return;
    }
    if (hero < 0 || hero >= kHeroSlots || sim.world.stageGates.empty() || !sim.heroes[hero].joined ||
        sim.world.teleporterState == static_cast<std::uint8_t>(TeleporterState::PortalOpen))
        return;

    const LabelRoom room = labelRoom(*this, origin, size);
    const bool usable = gatesUsable();
    const float range = usable ? kGateLabelRange : kClosedGateLabelRange;
    const glm::vec2 from = sim.heroes[hero].position;
    const bool gatePortal = sim.travel.portalTransition.kind == static_cast<std::uint8_t>(TransitionKind::GateToTown);
    for (const StageGate& gate : sim.world.stageGates) {
        if (isTransitionPortalAt(*this, gate.position) && !gatePortal) continue;
        const float distance = glm::length(gate.position - from);
        if (distance > range) continue;
        const glm::vec3 point(gate.position.x, groundHeight(gate.position) + kGatePostHeight + kGateLabelLift,
                              gate.position.y);
        const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
        if (clip.w <= 0.1f || !room.sees(point)) continue;
        const glm::vec2 ndc(clip.x / clip.w, clip.y / clip.w);
        if (std::abs(ndc.x) > 1.0f || std::abs(ndc.y) > 1.0f) continue;

        char text[128];
        ImU32 colour = IM_COL32(255, 215, 120, 255);
        if (!usable) {
            std::snprintf(text, sizeof text, "%s",
                          engine::tr("Portal do miasta (nieczynny w trakcie walki o teleporter)"));
            colour = IM_COL32(170, 165, 175, 230);
        } else if (distance > kNearGate) {
            std::snprintf(text, sizeof text, engine::tr("Portal do miasta  %.0f m"), static_cast<double>(distance));
        } else {
            std::snprintf(text, sizeof text, "%s", engine::tr("Portal do miasta"));
        }
        const float fontSize = std::clamp(216.0f / clip.w, 12.0f, 19.0f);
        const ImVec2 extent = font->CalcTextSizeA(fontSize, 1e9f, 0.0f, text);
        glm::vec2 at(origin.x + (ndc.x * 0.5f + 0.5f) * size.x - 0.5f * extent.x,
                     origin.y + (0.5f - ndc.y * 0.5f) * size.y - 0.5f * extent.y);
        if (!room.place(at, {extent.x, extent.y}, clip.w)) continue;
        drawOutlinedText(list, font, fontSize, at, colour, text);
    }
}

}  // namespace game
