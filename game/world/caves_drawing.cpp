// Drawing the caves: the interior meshes and rocks of the cave around the view point, the bones
// and candles of the treasure chamber, the door prompts, and the black the view fades in from
// after a door.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <imgui.h>

#include "engine/gfx/draw_math.h"
#include "engine/math/det_math.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/world_label.h"
#include "game/world/caves.h"
#include "game/world/stage_objects_labels.h"
#include "game/world/world_helpers.h"

namespace game {
namespace {

constexpr float kDecorRange = 60.0f;  // the interior is drawn only this near the cave area
// Measured on the ground plane from the view point to each rock, while kDecorRange is compared
// with the distance to the cave area itself, so rocks drop out one by one within an interior that
// is still drawn.
constexpr float kRockRange = 45.0f;
constexpr float kTreasureRange = 50.0f;

// The treasure chamber's furnishing: kind, angle around the centre, share of the radius, scale.
struct TreasureProp {
    // Also the index into the prop model array, so the cast of this value must stay within it.
    PropKind kind;
    float angle;
    float reach;
    float scale;
};
// The shares stay below 1, which keeps every prop's origin inside the chamber whatever its radius:
// at radius 10 the first one stands 7.2 from the centre.
constexpr TreasureProp kTreasureProps[6] = {
    {PropKind::BonePile, 0.4f, 0.72f, 0.9f},  {PropKind::BonePile, 2.3f, 0.65f, 0.8f},
    {PropKind::RocksSmall, 3.3f, 0.8f, 1.4f}, {PropKind::BonePile, 4.2f, 0.7f, 1.0f},
    {PropKind::Candles, 5.1f, 0.6f, 0.8f},    {PropKind::RockLarge, 5.8f, 0.85f, 1.3f},
};

// The props go through the skinned draw call without being animated: identity matrices leave their
// vertices as modelled. The list is built on the first call and then shared, with kMaxModelBones
// entries to fill the whole bone range.
const std::vector<glm::mat4>& identityBones() {
    static const std::vector<glm::mat4> bones(engine::kMaxModelBones, glm::mat4(1.0f));
    return bones;
}

// The cave area whose interior is drawn around a view point, -1 when none.
std::int32_t viewedCaveArea(const Game& game, glm::vec2 viewPoint) {
    // The signed distance is negative inside the walkable area and grows into the rock, so a view
    // point inside a cave always passes the range test, and one outside passes up to 60 units
    // away.
    const CaveHit hit = game.sim.world.terrain.nearestCaveFeature(viewPoint);
    if (hit.area < 0 || hit.signedDistance > kDecorRange) return -1;
    // The decor list is filled in area order, so the area number indexes it directly. Callers
    // rebuild a dirty list first, since this test would otherwise measure the old one.
    if (static_cast<std::size_t>(hit.area) >= game.sim.world.caveDecor.size()) return -1;
    return hit.area;
}

// Must agree with the reach test in useCaveDoor, or the prompt would promise a door that the use
// button does not open. The limit itself is outside: an offset of (2, 2) gives 8 < 9 and is within
// reach, (3, 0) gives 9 and is not.
bool withinDoorReach(glm::vec2 a, glm::vec2 b) {
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return dx * dx + dz * dz < kCaveDoorReach * kCaveDoorReach;
}

}  // namespace

void Game::drawCaveDecor(glm::vec2 viewPoint) {
    if (sim.world.terrain.caveAreas.empty() || viewPoint.x <= kCaveZoneX) return;
    // The rebuild clears the flag, so whichever cave drawing call comes first does the work and
    // later ones reuse it. It frees and uploads meshes, so the GL context must be current here.
    if (sim.world.caveDecorDirty) rebuildCaveDecor(*this);
    const std::int32_t area = viewedCaveArea(*this, viewPoint);
    if (area < 0) return;
    const CaveDecor& decor = sim.world.caveDecor[static_cast<std::size_t>(area)];

    const bool ash = worldStyle() == 1;
    const glm::vec3 wall = ash ? glm::vec3(0.36f, 0.27f, 0.24f) : glm::vec3(0.34f, 0.33f, 0.38f);
    const glm::vec3 ground = ash ? glm::vec3(0.3f, 0.22f, 0.19f) : glm::vec3(0.27f, 0.25f, 0.24f);
    // The sine makes the glow pulse between 0.70 and 1.0 of the base colour, one cycle in about
    // 3.7 units of renderTime. It affects the picture only, so std::sin will do here.
    const glm::vec3 crystal = (ash ? glm::vec3(1.0f, 0.5f, 0.18f) : glm::vec3(0.35f, 0.95f, 0.85f)) *
                              (0.85f + 0.15f * std::sin(1.7f * frameState.renderTime));
    // The interior's vertices are already in world coordinates, hence no transform for any of
    // these meshes.
    const glm::mat4 identity(1.0f);
    for (const engine::Mesh& mesh : decor.walls) drawMesh(mesh, identity, wall, 0.0f, 0.0f);
    for (const engine::Mesh& mesh : decor.wallTops) drawMesh(mesh, identity, wall * 0.55f, 0.0f, 0.0f);
    for (const engine::Mesh& mesh : decor.floor) drawMesh(mesh, identity, ground, 0.0f, 0.0f);
    for (const engine::Mesh& mesh : decor.crystals) drawMesh(mesh, identity, crystal, 1.0f, 0.0f);
    for (const engine::Mesh& mesh : decor.doorFrames) drawMesh(mesh, identity, {0.62f, 0.6f, 0.5f}, 1.0f, 0.0f);
}

void drawCaveInterior(Game& game, glm::vec2 viewPoint) {
    if (game.sim.world.terrain.caveAreas.empty() || viewPoint.x <= kCaveZoneX) return;
    if (game.sim.world.caveDecorDirty) rebuildCaveDecor(game);
    const std::int32_t area = viewedCaveArea(game, viewPoint);
    // The cave record is read further down for its treasure chamber, so the area must index the
    // caves list as well as the decor list.
    if (area < 0 || static_cast<std::size_t>(area) >= game.sim.world.caves.size()) return;
    const CaveDecor& decor = game.sim.world.caveDecor[static_cast<std::size_t>(area)];
    const glm::vec3 tint = game.worldStyle() == 1 ? glm::vec3(0.62f, 0.5f, 0.46f) : glm::vec3(0.6f, 0.58f, 0.64f);

    const engine::Model& large = game.gpu.propModels[static_cast<int>(PropKind::RockLarge)];
    const engine::Model& small = game.gpu.propModels[static_cast<int>(PropKind::RocksSmall)];
    for (const CaveDecorItem& rock : decor.rocks) {
        const float dx = rock.position.x - viewPoint.x;
        const float dz = rock.position.y - viewPoint.y;
        if (dx * dx + dz * dz > kRockRange * kRockRange) continue;
        // The bounding radius follows the rock's scale: the largest, 2.8, gives 7 units.
        if (!game.sphereVisible({rock.position.x, 0.8f, rock.position.y}, 2.5f * rock.scale)) continue;
        const engine::Model& model = rock.large ? large : small;
        if (model.indexCount <= 0) continue;
        // The floor ripples between about -0.045 and 0.085, so an origin at -0.25 lies below it
        // everywhere and the rock needs no floor height of its own.
        game.drawSkinned(
            model, engine::modelMatrix({rock.position.x, -0.25f, rock.position.y}, rock.yaw, glm::vec3(rock.scale)),
            identityBones(), tint, 0.0f);
    }

    const CaveArea& cave = game.sim.world.terrain.caveAreas[static_cast<std::size_t>(area)];
    const std::int32_t treasure = game.sim.world.caves[static_cast<std::size_t>(area)].treasureChamber;
    // A cave without a valid treasure chamber ends here, after its rocks have been drawn.
    if (treasure < 0 || static_cast<std::size_t>(treasure) >= cave.chambers.size()) return;
    const CaveChamber& chamber = cave.chambers[static_cast<std::size_t>(treasure)];
    const float dx = chamber.x - viewPoint.x;
    const float dz = chamber.z - viewPoint.y;
    // One test on the chamber centre decides for all the props together, so the furnishing appears
    // and vanishes as a whole.
    if (dx * dx + dz * dz > kTreasureRange * kTreasureRange) return;
    for (const TreasureProp& prop : kTreasureProps) {
        const engine::Model& model = game.gpu.propModels[static_cast<int>(prop.kind)];
        if (model.indexCount <= 0) continue;
        // The angle runs from +x towards +z. With radius 10 the first prop (0.4, 0.72) lands about
        // 6.6 along x and 2.8 along z from the centre.
        const glm::vec3 at{chamber.x + std::cos(prop.angle) * prop.reach * chamber.radius, 0.0f,
                           chamber.z + std::sin(prop.angle) * prop.reach * chamber.radius};
        // The yaw is derived from the placing angle, so two props of the same kind face different
        // ways without another table column.
        game.drawSkinned(model, engine::modelMatrix(at, 2.3f * prop.angle, glm::vec3(prop.scale)), identityBones(),
                         {0.6f, 0.56f, 0.55f}, 0.0f);
    }
}

void Game::drawCaveLabels(const WorldLabelContext& label) {
    // A player number outside the hero slots falls back to slot 0, which keeps the hero and fade
    // lookups below in range.
    const int p = label.player < 0 || label.player >= kHeroSlots ? 0 : label.player;
    const glm::vec2 hero = sim.heroes[p].position;
    const std::int32_t current = caveIndexAt(hero);
    const ImU32 promptColour = IM_COL32(150, 240, 215, 255);

    // Caves and cave areas are paired by index, so only the part both lists have is walked.
    const std::size_t caveCount = std::min(sim.world.caves.size(), sim.world.terrain.caveAreas.size());
    for (std::size_t i = 0; i < caveCount; ++i) {
        const CaveArea& area = sim.world.terrain.caveAreas[i];
        for (const CaveEntrance& entrance : sim.world.caves[i].entrances) {
            // Outside the caves every mouth is labelled; inside one, only the exits of that same
            // cave.
            if (current < 0) {
                // The reach is measured from a point 1.2 in front of the mouth, the same one
                // useCaveDoor tests, while the label hangs over the mouth itself.
                const glm::vec2 mouth = entrance.position + 1.2f * glm::vec2(engine::detSinf(entrance.angle),
                                                                             engine::detCosf(entrance.angle));
                const char* text =
                    withinDoorReach(hero, mouth) ? engine::tr("[E / X] Wejdź do jaskini") : engine::tr("Jaskinia");
                const glm::vec3 anchor{entrance.position.x, groundHeight(entrance.position) + 6.2f,
                                       entrance.position.y};
                drawWorldLabel(*this, label, anchor, text, promptColour, 40.0f);
            } else if (current == static_cast<std::int32_t>(i)) {
                // The exit label hangs in the entrance's chamber, so an entrance without a valid
                // one has no place for it.
                if (entrance.chamber < 0 || static_cast<std::size_t>(entrance.chamber) >= area.chambers.size())
                    continue;
                const CaveChamber& chamber = area.chambers[static_cast<std::size_t>(entrance.chamber)];
                const char* text = withinDoorReach(hero, {chamber.x, chamber.z}) ? engine::tr("[E / X] Wyjdź z jaskini")
                                                                                 : engine::tr("Wyjście");
                // Cave floors lie close to height 0, so a fixed 3.0 serves here where the mouths
                // outside need the ground height.
                drawWorldLabel(*this, label, {chamber.x, 3.0f, chamber.z}, text, promptColour, 30.0f);
            }
        }
    }

    if (current < 0) {
        for (const Landmark& landmark : sim.world.landmarks) {
            // The kind indexes the name table below, so unknown kinds are skipped first.
            if (landmark.kind >= kLandmarkKindCount) continue;
            drawWorldLabel(*this, label, {landmark.position.x, landmark.baseY + 3.0f, landmark.position.y},
                           engine::tr(kLandmarkKinds[landmark.kind].name), IM_COL32(240, 205, 120, 230), 45.0f);
        }
    }

    // The fade only darkens here; it clears once per frame (advanceCaveFade), however many times
    // the labels are drawn.
    if (frameState.caveFade[p] > 0.0f) {
        // The fade is 1 right after a door, giving alpha 255; 0.3 s later it is 0.52 and gives
        // 132. The clamp keeps alpha within a byte.
        const int alpha = static_cast<int>(std::min(frameState.caveFade[p], 1.0f) * 255.0f);
        label.list->AddRectFilled(ImVec2(label.origin.x, label.origin.y),
                                  ImVec2(label.origin.x + label.size.x, label.origin.y + label.size.y),
                                  IM_COL32(0, 0, 0, alpha));
    }
}

void advanceCaveFade(Game& game, float dt) {
    // Every slot counts down, whether or not its view is drawn, and stops at 0, which the label
    // drawing takes as no fade. placeHeroAtCaveDoor sets it back to 1.
    for (float& fade : game.frameState.caveFade) fade = std::max(fade - kCaveFadePerSecond * dt, 0.0f);
}

}  // namespace game
