// The town's props and colliders: the merchant's camp (lantern posts, statues, candles and a ring
// of graveyard props around the goods) and the market town (fountain, stalls, trees and lantern
// posts). Heroes collide with them in the deterministic step, so every angle goes through the
// deterministic sine.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/math/det_math.h"
#include "engine/math/vec2_math.h"
#include "game/core/game.h"
#include "game/town/island/islet_table.h"
#include "game/town/market/shop_stock.h"
#include "game/town/market/town_layout.h"
#include "game/town/town_helpers.h"

namespace game {

// Fills the world's prop and collider lists for either the merchant's camp or the market town,
// chosen by isMarketTown. Both ways empty the lists, append props and colliders, and build the
// collider grid last, because the grid names colliders by their index. The camp is laid out around
// the teleporter and the shop goods, so both must have their positions before setupTownLayout
// runs. The market works from the stall table and the terrain, and leaves places free for the exit
// lane and the gates.
static void setupTownProps(Game& game);
namespace {

constexpr float kTwoPi = 6.2831855f;

// The camp.
constexpr int kCampLanternCount = 10;
constexpr float kCampLanternRing = 13.5f;
constexpr float kLanternScale = 0.8f;
constexpr float kGoodCandlesScale = 0.72f;
constexpr int kGraveRingCount = 16;
constexpr float kGraveRingRadius = 17.5f;
constexpr float kGraveKeepOff = 7.0f;  // from the teleporter
// Picked by i % 8, so the ring runs through the list twice. The even entries land on the inner
// radius, the odd ones 1.5 m further out.
constexpr PropKind kGraveRingKinds[8] = {PropKind::BrokenColumn, PropKind::DeadTree, PropKind::BonePile,
                                         PropKind::RockLarge,    PropKind::DeadBush, PropKind::Coffin,
                                         PropKind::RocksSmall,   PropKind::DeadTree};
constexpr float kHealingColliderRadius = 1.3f;
constexpr float kItemColliderRadius = 0.8f;
constexpr float kGoodColliderHeight = 1.1f;

// The market town.
constexpr float kTraderReach = 1.6f;  // the trader stands behind the counter, to the stall's side
constexpr float kTraderSide = 3.0f;
constexpr float kTraderRadius = 0.45f;
constexpr int kTownTreeCount = 9;
constexpr float kTreeCoastMargin = 3.8f;
constexpr float kTreeGateKeepOff = 6.0f;
constexpr int kTownLanternCount = 8;
constexpr float kTownLanternRing = 16.0f;
constexpr float kLanternGateKeepOff = 4.5f;
constexpr float kExitLaneZ = -12.0f;  // the lane to the exit portal runs south of this

// Angle 0 points along +x and a quarter turn along +z; the result's y is the world z.
glm::vec2 ringPoint(float angle, float radius) {
    return radius * glm::vec2(engine::detCosf(angle), engine::detSinf(angle));
}

// True when p is within reach of an islet gate, or of the island portal while the island exists.
bool nearTownGate(const Game& game, glm::vec2 p, float reach) {
    for (std::int32_t i = 0; i < kIsletCount; ++i)
        if (engine::distance2d(p, isletGatePosition(i)) < reach) return true;
    // Without the player's island the first test already ends it, so the portal's position keeps
    // nothing clear.
    return playerIslandIslet(game.sim.world.terrain) >= 0 && engine::distance2d(p, townIslandPortalPosition()) < reach;
}

// The colliders here are only appended, so a layout built without this would stand on top of the
// previous one.
void clearTownProps(Game& game) {
    game.sim.world.props.clear();
    game.sim.world.graveSites.clear();
    game.sim.world.propColliders.clear();
}

}  // namespace

// The top is an absolute height, taken from the ground at p. The grid is not touched: call this
// before buildColliderGrid.
void addTallCollider(Game& game, glm::vec2 p, float radius) {
    PropCollider collider;
    collider.x = p.x;
    collider.z = p.y;
    collider.radius = radius;
    collider.top = game.groundHeight(p) + kTallPropHeight;
    game.sim.world.propColliders.push_back(collider);
}

void setupTownLayout(Game& game) {
    // The market clears the lists itself, hence the return before the camp's own clearing.
    if (game.isMarketTown()) {
        setupTownProps(game);
        return;
    }
    clearTownProps(game);

    for (int i = 0; i < kCampLanternCount; ++i) {
        const glm::vec2 p =
            ringPoint(kTwoPi * static_cast<float>(i) / static_cast<float>(kCampLanternCount), kCampLanternRing);
        game.placePropCentred(PropKind::LanternPost, p, yawToCentre(p), kLanternScale);
    }

    const glm::vec2 t = game.sim.world.teleporterPos;
    for (const float side : {-1.0f, 1.0f}) {
        const glm::vec2 statue{t.x + 5.2f * side, t.y + 1.0f};
        game.placePropCentred(PropKind::Statue, statue, yawToCentre(statue), 1.0f);
        game.placePropCentred(PropKind::Candles, {t.x + 4.3f * side, t.y + 2.0f}, 0.3f * side, 0.8f);
    }

    for (const ShopItem& good : game.sim.world.shopItems) {
        const glm::vec2 p = good.position;
        const float d = engine::length2d(p);
        // The direction outward from the centre. A good within 0.1 m of the centre has no usable
        // one and takes -z, which also avoids dividing by zero.
        const glm::vec2 e = d < 0.1f ? glm::vec2(0.0f, -1.0f) : p / d;
        // 1.3 m outward and 0.6 m sideways: a good at (8, 0) has its candles at (9.3, 0.6). Its x
        // serves as the yaw, which varies the turn without a random draw.
        game.placePropCentred(PropKind::Candles, p + 1.3f * e + 0.6f * glm::vec2(-e.y, e.x), p.x, kGoodCandlesScale);
    }

    for (int i = 0; i < kGraveRingCount; ++i) {
        // Steps of 22.5 degrees, with 0, 0.13 or 0.26 radians added in turn so that the ring looks
        // uneven.
        const float angle =
            kTwoPi * static_cast<float>(i) / static_cast<float>(kGraveRingCount) + 0.13f * static_cast<float>(i % 3);
        const glm::vec2 p = ringPoint(angle, kGraveRingRadius + 1.5f * static_cast<float>(i % 2));
        if (engine::distance2d(p, t) < kGraveKeepOff) continue;
        game.placePropCentred(kGraveRingKinds[i % 8], p, 2.3f * angle,
                              (0.9f + 0.1f * static_cast<float>(i % 3)) * 0.8f);
    }

    for (const ShopItem& good : game.sim.world.shopItems) {
        PropCollider collider;
        collider.x = good.position.x;
        collider.z = good.position.y;
        collider.radius = good.kind == kShopKindHealing ? kHealingColliderRadius : kItemColliderRadius;
        collider.top = game.groundHeight(good.position) + kGoodColliderHeight;
        game.sim.world.propColliders.push_back(collider);
    }

    game.buildColliderGrid(kTownGridExtent);
}

static void setupTownProps(Game& game) {
    clearTownProps(game);
    game.placeProp(PropKind::Fountain, {0.0f, 0.0f}, 0.0f, 1.0f);

    for (const TownStall& stall : kTownStalls) {
        const StallFrame frame = stallFrame(stall);
        game.placeProp(static_cast<PropKind>(stall.stallProp), frame.origin, yawToCentre(frame.origin), 1.0f);
        addTallCollider(game, frame.origin + kTraderReach * frame.forward + kTraderSide * frame.side, kTraderRadius);
    }

    const bool isles = !game.sim.world.terrain.isles.empty();
    for (int i = 0; i < kTownTreeCount; ++i) {
        const float a = (static_cast<float>(i) + 0.5f) * kTwoPi / static_cast<float>(kTownTreeCount);
        // The coast is asked for along the tree's own bearing. With a coast at 23 m the limit is
        // 19.2 m, which overrides both the 20.5 m and the 22 m ring.
        const float coast = game.sim.world.terrain.mainCoastRadius(ringPoint(a, 20.0f)) - kTreeCoastMargin;
        const glm::vec2 p = ringPoint(a, std::min(coast, 20.5f + 1.5f * static_cast<float>(i % 2)));
        if (p.y < kExitLaneZ && std::fabs(p.x) < 7.0f) continue;
        // The gate positions come from a fixed table, so without isles they must not thin out the
        // trees.
        if (isles && nearTownGate(game, p, kTreeGateKeepOff)) continue;
        game.placeProp(PropKind::TownTree, p, 1.7f * a, 0.85f + 0.1f * static_cast<float>(i % 3));
    }

    for (int i = 0; i < kTownLanternCount; ++i) {
        const float a = (static_cast<float>(i) + 0.25f) * kTwoPi / static_cast<float>(kTownLanternCount);
        const glm::vec2 p = ringPoint(a, kTownLanternRing);
        // Lantern 6, at 281.25 degrees, stands at about (3.1, -15.7) and is left out; lantern 5,
        // at x = -8.9, stays.
        if (p.y < kExitLaneZ && std::fabs(p.x) < 5.0f) continue;
        if (isles && nearTownGate(game, p, kLanternGateKeepOff)) continue;
        game.placeProp(PropKind::LanternPost, p, yawToCentre(p), kLanternScale);
    }

    placeIsletProps(game, PropPlacer{&game});

    // The widest case is tested first, since the grid must reach the furthest land present.
    const float extent = playerIslandIslet(game.sim.world.terrain) >= 0 ? kIslandGridExtent
                                                                        : (isles ? kIsletsGridExtent : kTownGridExtent);
    game.buildColliderGrid(extent);
}

}  // namespace game
