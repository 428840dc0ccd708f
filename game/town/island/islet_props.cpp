// The islets in the town's world: their land discs among the terrain's isles, and their props and
// colliders (the gate posts, the stalls, trees and lanterns). Both are built with the town, inside
// the deterministic step, so every angle goes through the deterministic sine.
#include <cstddef>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/town/island/island_place.h"
#include "game/town/island/islet_table.h"
#include "game/town/town_helpers.h"

namespace game {
namespace {

// Gives the islets their ground and the things that stand on it. setupIsletIsles must run first:
// it fills the terrain's isles, and placeIsletProps does nothing while that list is empty.
// Positions come from the islet table's helpers, which the labels use as well, so gates, colliders
// and texts agree. The player's island is added at the end of both steps.
constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;
constexpr float kIsletRadius = 15.0f;
constexpr float kPostSide = 2.65f;
constexpr float kPostRadius = 0.55f;
constexpr float kDummyRadius = 0.4f;
constexpr float kStallBeyond = 5.5f;
constexpr float kTraderReach = 1.6f;
constexpr float kTraderSide = 3.0f;
constexpr float kTraderRadius = 0.45f;
constexpr float kTreeRing = 9.6f;
constexpr float kLanternScale = 0.8f;
constexpr std::uint8_t kNoStall = 26;

glm::vec2 dirOf(float radians) { return {engine::detCosf(radians), engine::detSinf(radians)}; }

}  // namespace

void setupIsletIsles(Game& game) {
    std::vector<Isle>& isles = game.sim.world.terrain.isles;
    // The list is built anew, so a second town build does not double the isles. The islets go in
    // first, in table order, which makes an islet's index its isle index too.
    isles.clear();
    for (std::int32_t i = 0; i < kIsletCount; ++i) {
        const glm::vec2 c = isletCentre(i);
        isles.push_back({c.x, c.y, kIsletRadius, kIslets[static_cast<std::size_t>(i)].height});
    }
    addPlayerIslandIsle(isles);
    game.sim.world.terrain.version += 1;

    // Every town build starts the training islet afresh.
    game.sim.islandRun.training = TrainingIslet{};
}

void placeIsletProps(Game& game, const PropPlacer& placer) {
    if (game.sim.world.terrain.isles.empty()) return;
    for (std::int32_t i = 0; i < kIsletCount; ++i) {
        const IsletInfo& row = kIslets[static_cast<std::size_t>(i)];
        float degrees = row.angleDegrees;
        // 270 becomes -90. The direction is the same, but the trees' yaw below is 1.7 times the
        // angle, so a full turn more would turn the trees differently.
        if (degrees > 180.0f) degrees -= 360.0f;
        const float a = degrees * kRadiansPerDegree;
        const glm::vec2 d = dirOf(a);
        const glm::vec2 c = isletCentre(i);
        const float townYaw = engine::detAtan2(-d.x, -d.y);
        const float landingYaw = engine::detAtan2(d.x, d.y);

        // Posts on both sides of the gate in the town and of the one on the islet, leaving the way
        // between them open.
        for (const float side : {-kPostSide, kPostSide}) {
            addTallCollider(game, isletGatePosition(i) + side * lateralOf(townYaw), kPostRadius);
            addTallCollider(game, isletLandingPosition(i) + side * lateralOf(landingYaw), kPostRadius);
        }

        if (row.stallProp == kNoStall) {
            addTallCollider(game, (row.distance + 1.0f) * d, kDummyRadius);  // the training dummy
        } else {
            const glm::vec2 stall = (row.distance + kStallBeyond) * d;
            placer(static_cast<PropKind>(row.stallProp), stall, townYaw, 1.0f);
            // The stall's front faces the town, so the trader's collider stands 1.6 nearer the
            // town than the stall and 3 to its side.
            const glm::vec2 front(engine::detSinf(townYaw), engine::detCosf(townYaw));
            addTallCollider(game, stall + kTraderReach * front + kTraderSide * lateralOf(townYaw), kTraderRadius);
        }

        const float scale = 0.8f + 0.06f * static_cast<float>(i % 3);
        // Offsets are measured from the direction away from the town; none is near 180, where the
        // landing gate stands.
        for (const float offset : {70.0f, -70.0f, 118.0f, -118.0f}) {
            const float f = a + offset * kRadiansPerDegree;
            placer(PropKind::TownTree, c + kTreeRing * dirOf(f), 1.7f * f, scale);
        }
        for (const float offset : {150.0f, -150.0f, 32.0f, -32.0f}) {
            const float f = a + offset * kRadiansPerDegree;
            // The two lanterns on the landing's side stand further in, at 7.5 instead of 9.5.
            const glm::vec2 post = c + (offset > 100.0f || offset < -100.0f ? 7.5f : 9.5f) * dirOf(f);
            placer(PropKind::LanternPost, post, yawToward(post, c), kLanternScale);
        }
    }
    placeIslandPortalProps(game, placer);
}

}  // namespace game
