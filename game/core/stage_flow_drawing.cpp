// Drawing the stage flow: the teleporter's light columns, stones and orb, the label that points
// the way to the teleporter or the portal, and the motes of dust and embers drifting around the
// camera. All of it is presentation on the render clock; nothing here changes the simulation.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <imgui.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/vec4.hpp>

#include "engine/math/det_math.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "game/draw/world_label.h"
#include "game/town/travel/portal_geometry.h"

namespace game {
namespace {

constexpr float kPi = 3.14159265f;
const glm::vec3 kPortalPurple(0.7f, 0.35f, 1.0f);
constexpr float kTownColumnLift = 8.5925f;  // the town portal's column starts over its arch
constexpr float kAwakeningColumnSeconds = 18.0f;
constexpr float kUseDistance = 3.5f;  // nearer than this the label offers to use the teleporter

constexpr int kMoteCount = 220;
constexpr float kMoteTile = 34.0f;   // the motes repeat in tiles of this size around the camera
constexpr float kMoteCycle = 14.0f;  // each mote falls (dust) or rises (ember) through 14 m

float smoothstep01(float x) { return (3.0f - 2.0f * x) * x * x; }

// The published 32-bit integer hash lowbias32, and its value as a fraction of [0, 1].
std::uint32_t lowbias32(std::uint32_t v) {
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    v ^= v >> 16;
    return v;
}
float hashUnit(std::uint32_t v) { return static_cast<float>(lowbias32(v) & 0xFFFFFFu) / 16777215.0f; }

float wrapTile(float v) { return v - std::floor(v / kMoteTile) * kMoteTile; }

}  // namespace

void portalLabelText(const Game& game, bool portalTarget, float distance, char* out, std::size_t size) {
    const bool far = distance >= kUseDistance;
    const double metres = static_cast<double>(distance);
    const std::int32_t next = game.sim.world.stage + 1;
    const bool toKing = next >= kFinalStage;
    if (portalTarget) {
        if (game.sim.travel.portalTransition.kind == 1) {
            std::snprintf(out, size, engine::tr("Portal do miasta  %.0f m"), metres);
        } else if (game.sim.travel.portalTransition.kind ==
                       static_cast<std::uint8_t>(TransitionKind::TownToWaitingRun) ||
                   (game.sim.travel.portalTransition.kind == static_cast<std::uint8_t>(TransitionKind::ArrivalOpen) &&
                    game.sim.world.inTown && game.sim.travel.runWaiting != 0)) {
            // The portal the party arrived by in the town, while a run waits, turns into the way
            // back moments later: it is named so from the start, not as the way to the next stage.
            std::snprintf(out, size, engine::tr("Portal: powrót na wyprawę  %.0f m"), metres);
        } else if (!toKing) {
            std::snprintf(out, size, engine::tr("Portal: etap %d  %.0f m"), next, metres);
        } else {
            std::snprintf(out, size, engine::tr("Portal: Król Nekromantów  %.0f m"), metres);
        }
        return;
    }
    switch (static_cast<TeleporterState>(game.sim.world.teleporterState)) {
        case TeleporterState::Dormant:
            if (far)
                std::snprintf(out, size, engine::tr("Teleporter  %.0f m"), metres);
            else
                std::snprintf(out, size, "%s", engine::tr("[E / X] Uruchom teleporter"));
            return;
        case TeleporterState::Charging:
            if (game.sim.world.teleporterCharge >= 1.0f)
                std::snprintf(out, size, "%s", engine::tr("Pokonaj bossa!"));
            else
                std::snprintf(out, size, engine::tr("Ładowanie %.0f%%"),
                              static_cast<double>(game.sim.world.teleporterCharge * 100.0f));
            return;
        case TeleporterState::PortalOpen:
        default: break;
    }
    if (!game.sim.world.inTown) {
        if (far)
            std::snprintf(out, size, engine::tr("Teleporter gotowy  %.0f m"), metres);
        else
            std::snprintf(out, size, "%s", engine::tr("[E / X] Do miasta"));
    } else if (game.sim.travel.runWaiting != 0) {
        if (far)
            std::snprintf(out, size, engine::tr("Powrót na wyprawę  %.0f m"), metres);
        else
            std::snprintf(out, size, "%s", engine::tr("[E / X] Powrót na wyprawę"));
    } else if (!toKing) {
        if (far)
            std::snprintf(out, size, engine::tr("Teleporter: etap %d  %.0f m"), next, metres);
        else
            std::snprintf(out, size, engine::tr("[E / X] Etap %d"), next);
    } else {
        if (far)
            std::snprintf(out, size, engine::tr("Teleporter: Król Nekromantów  %.0f m"), metres);
        else
            std::snprintf(out, size, "%s", engine::tr("[E / X] Do Króla Nekromantów!"));
    }
}

void Game::drawTeleporterPillar() {
    const float t = frameState.renderTime;
    const bool open = sim.world.teleporterState == static_cast<std::uint8_t>(TeleporterState::PortalOpen);

    // The column over the portal to the town, seen from the whole stage (not through portals).
    if (!sim.world.finalStage && !sim.world.inTown && frameState.portalViewSwapped == 0 &&
        !frameState.drawingPortalView && open && sim.travel.portalTransition.phase != 0 &&
        sim.travel.portalTransition.kind == 1) {
        const glm::vec2 p = sim.travel.portalTransition.position;
        const float base = groundHeight(p) + kTownColumnLift;
        const float radius =
            std::min(1.5f * sim.travel.portalTransition.open, 1.0f) * (0.85f + 0.15f * std::sin(5.0f * t)) * 1.4f;
        drawBeam({p.x, base, p.y}, {p.x, base + 90.0f, p.y}, 2.0f * radius, kPortalPurple);
    }

    if (sim.world.finalStage || sim.world.teleporterHidden) return;
    const float ground = groundHeight(sim.world.teleporterPos);
    const glm::vec3 at(sim.world.teleporterPos.x, ground, sim.world.teleporterPos.y);

    if (sim.world.portalOpenTime < kPortalSinkSeconds) {
        const float height = ground - teleporterSinkDepth();
        float glow = 0.15f;
        if (open) {
            glow = 1.0f;
        } else if (sim.world.teleporterState == static_cast<std::uint8_t>(TeleporterState::Charging)) {
            glow = 0.3f + 0.5f * sim.world.teleporterCharge;
        }
        const bool withModel = gpu.teleporterModel.indexCount > 0;
        if (!withModel) {
            // A ring of eight standing stones on a low base.
            const engine::Mesh& cube = gpu.shapeMeshes[2];
            const glm::vec3 stone(0.3f, 0.28f, 0.34f);
            const glm::mat4 base =
                glm::scale(glm::translate(glm::mat4(1.0f), {at.x, height + 0.1f, at.z}), glm::vec3(7.0f, 0.2f, 7.0f));
            drawMesh(cube, base, stone * 0.8f, 0.0f, 0.0f);
            for (int i = 0; i < 8; ++i) {
                const float direction = static_cast<float>(i) * kPi / 4.0f;
                const float tall = 2.0f + 0.4f * std::sin(2.3f * static_cast<float>(i));
                glm::mat4 m = glm::translate(glm::mat4(1.0f), {at.x + 3.0f * std::cos(direction), height + 0.5f * tall,
                                                               at.z + 3.0f * std::sin(direction)});
                m = glm::rotate(m, -direction, glm::vec3(0.0f, 1.0f, 0.0f));
                drawMesh(cube, glm::scale(m, glm::vec3(0.7f, tall, 0.5f)), stone, 0.15f * glow, 0.0f);
            }
        }
        const float lift = (withModel ? 1.35f : 1.1f) + 0.15f * std::sin(2.0f * t);
        const float scale = withModel ? 0.45f + 0.25f * sim.world.teleporterCharge : 0.8f + 0.3f * sim.world.teleporterCharge;
        const glm::mat4 orb =
            glm::scale(glm::translate(glm::mat4(1.0f), {at.x, height + lift, at.z}), glm::vec3(scale));
        drawMesh(gpu.shapeMeshes[0], orb, kPortalPurple, 0.4f + 0.6f * glow, 0.0f);
    }

    // The column that shows where it awoke, fading in quickly and out after 18 s.
    if (sim.world.revealTime >= 0.0f && sim.world.revealTime < kAwakeningColumnSeconds &&
        sim.world.teleporterState == static_cast<std::uint8_t>(TeleporterState::Dormant)) {
        const float intensity = (0.85f + 0.15f * std::sin(6.0f * t)) *
                                std::min((kAwakeningColumnSeconds - sim.world.revealTime) / 3.0f, 1.0f) *
                                std::min(sim.world.revealTime / 0.6f, 1.0f);
        drawBeam(at, at + glm::vec3(0.0f, 80.0f, 0.0f), 2.4f, kPortalPurple * intensity);
    }
    // The column of the open teleporter, fading as it sinks.
    if (open) {
        const float a = smoothstep01(std::clamp(sim.world.portalOpenTime / kPortalSinkSeconds, 0.0f, 1.0f));
        const float intensity = (1.0f - a) * (0.8f + 0.15f * std::sin(6.0f * t));
        if (intensity > 0.0f) drawBeam(at, at + glm::vec3(0.0f, 40.0f, 0.0f), 2.0f, kPortalPurple * intensity);
    }
}

void Game::drawPortalLabels(ImDrawList* list, const glm::mat4& viewProjection, glm::vec2 origin, glm::vec2 size,
                            int p) {
    if (list == nullptr || p < 0 || p >= kHeroSlots) return;
    const HeroState& hero = sim.heroes[p];
    if (!hero.joined || sim.simMode == SimMode::RunOver || sim.world.finalStage || sim.world.teleporterHidden || !teleporterOnMap()) return;

    // The portal once the teleporter has opened one, else the teleporter.
    const bool portalTarget = sim.world.teleporterState == static_cast<std::uint8_t>(TeleporterState::PortalOpen) &&
                              sim.travel.portalTransition.phase != 0;
    const glm::vec2 target = portalTarget ? sim.travel.portalTransition.position : teleporterMapPoint();
    // The label points the way in the land the view shows: from an islet or the player's island
    // the town's portal lies across the void, reached through a gate, not that way.
    if (sim.world.terrain.isleAt(target) != viewedLand(*this, p)) return;
    const glm::vec3 anchor(target.x, groundHeight(target) + (portalTarget ? 8.0f : 4.5f), target.y);

    const glm::vec4 clip = viewProjection * glm::vec4(anchor, 1.0f);
    const float w = std::max(std::fabs(clip.w), 0.001f);
    float x = clip.x / w;
    float y = clip.y / w;
    if (clip.w < 0.0f) {
        // Behind the camera: point to the side it lies on, at the bottom.
        x = -x;
        y = -1.0f;
    }
    bool offScreen = false;
    if (std::fabs(x) > 0.9f || std::fabs(y) > 0.85f) {
        const float s = std::max(std::fabs(y) / 0.85f, std::fabs(x) / 0.9f);
        x /= s;
        y /= s;
        offScreen = true;
    }

    char text[64];
    const float dx = hero.position.x - target.x;
    const float dz = hero.position.y - target.y;
    portalLabelText(*this, portalTarget, std::sqrt(dx * dx + dz * dz), text, sizeof text);
    const char* shown = stripPromptPrefix(text);

    ImFont* font = ImGui::GetFont();
    const float fontSize = offScreen || y > 0.25f ? 15.0f : 18.0f;
    const ImVec2 extent = font->CalcTextSizeA(fontSize, FLT_MAX, 0.0f, shown);
    const float width = extent.x;
    float left = (x * 0.5f + 0.5f) * size.x + origin.x - width * 0.5f;
    left = std::max(origin.x + 6.0f, std::min(left, origin.x + size.x - width - 6.0f));
    float top = (0.5f - std::min(y, 0.25f) * 0.5f) * size.y + origin.y;
    // The dot above the text and the text keep clear of the HUD together.
    constexpr float kDotRoom = 13.0f;
    glm::vec2 box(left, top - kDotRoom);
    // A pointer at the screen's edge names no point on the screen: it keeps off every pillar.
    const float depth = offScreen || clip.w <= 0.0f ? kLabelFarDepth : clip.w;
    if (!labelRoom(*this, origin, size).place(box, {width, kDotRoom + extent.y}, depth)) return;
    left = box.x;
    top = box.y + kDotRoom;

    const ImU32 colour = IM_COL32(200, 150, 255, 255);
    list->AddCircleFilled(ImVec2(left + width * 0.5f, top - 8.0f), 5.0f, colour);
    drawOutlinedText(list, font, fontSize, {left, top}, colour, shown);
}

void Game::drawAmbientParticles(glm::vec2 c) {
    const float t = frameState.renderTime;
    const float ground = groundHeight(c);
    const float originX = c.x - kMoteTile * 0.5f;
    const float originZ = c.y - kMoteTile * 0.5f;
    for (int k = 0; k < kMoteCount; ++k) {
        const auto n = static_cast<std::uint32_t>(1 + 7 * k);
        const float phase = static_cast<float>(k);
        const float x = wrapTile(hashUnit(n + 1) * kMoteTile - originX) + originX +
                        0.6f * static_cast<float>(engine::detSin(0.9 * static_cast<double>(t) + phase));
        const float z =
            wrapTile(hashUnit(n + 3) * kMoteTile - originZ) + originZ +
            0.5f * static_cast<float>(engine::detSin(0.7 * static_cast<double>(t) + phase + 1.5707963267948966));

        const bool ember = k % 6 == 0;
        const float rate = ember ? -(0.9f + 0.8f * hashUnit(n + 2)) : 0.7f + 0.6f * hashUnit(n + 2);
        const float e = hashUnit(n) + t * rate / kMoteCycle;
        const float height = ground - 1.0f + (1.0f - (e - std::floor(e))) * kMoteCycle;

        const float moteSize = ember ? 0.05f : 0.035f + 0.03f * hashUnit(n + 4);
        const glm::vec3 colour = ember
                                     ? glm::vec3(1.0f, 0.45f + 0.3f * hashUnit(static_cast<std::uint32_t>(k + 9)), 0.1f)
                                     : glm::vec3(0.55f, 0.52f, 0.5f);
        const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), {x, height, z}), glm::vec3(moteSize));
        frameState.ambientMotes.push_back(engine::Instance{model, glm::vec4(colour, ember ? 1.0f : 0.0f)});
    }
}

}  // namespace game
