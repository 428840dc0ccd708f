// Props as the simulation sees them: placing a prop lays its collider circles out by its yaw and
// scale on the ground under it, the collider grid finds every collider that can matter from the
// one cell of the query, and a circle is pushed out of what it cannot step onto and told the
// tops around it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/core/game.h"
#include "game/world/props.h"
#include "support/flat_world.h"

namespace {

using game::Game;
using game::PropCollider;
using game::PropContact;
using game::PropKind;

constexpr float kNone = -1e9f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kBase = -0.04f;  // a prop's base on flat ground at height 0

class PropCollision : public testsupport::FlatWorldTest {
protected:
    // One prop on flat ground, with the grid built over it.
    void placeOne(PropKind kind, glm::vec2 at, float yaw, float scale, float halfExtent = 60.0f) {
        game->sim.world.props.clear();
        game->sim.world.propColliders.clear();
        game->placeProp(kind, at, yaw, scale);
        game->buildColliderGrid(halfExtent);
    }
};

// ---- Placing --------------------------------------------------------------------------------

TEST_F(PropCollision, CollidersFollowTheYawAndScaleOfTheProp) {
    // A fence segment runs along its local x; turned a quarter, local x points along -z.
    game->placeProp(PropKind::FenceSegment, {10.0f, 5.0f}, kHalfPi, 2.0f);
    ASSERT_EQ(game->sim.world.props.size(), 1u);
    EXPECT_EQ(game->sim.world.props[0].y, kBase);
    EXPECT_EQ(game->sim.world.props[0].kind, std::uint8_t(PropKind::FenceSegment));
    const float along[4] = {0.0f, 0.55f, 1.0f, 1.45f};
    const float radius[4] = {0.24f, 0.22f, 0.22f, 0.22f};
    ASSERT_EQ(game->sim.world.propColliders.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const PropCollider& c = game->sim.world.propColliders[size_t(i)];
        SCOPED_TRACE(i);
        EXPECT_NEAR(c.x, 10.0f, 1e-5f);
        EXPECT_NEAR(c.z, 5.0f - 2.0f * along[i], 1e-5f);
        EXPECT_FLOAT_EQ(c.radius, 2.0f * radius[i]);
        EXPECT_FLOAT_EQ(c.top, kBase + 2.0f * 1.45f);
        EXPECT_NEAR(c.dirX, 0.0f, 1e-6f);
        EXPECT_FLOAT_EQ(c.dirZ, -1.0f);
    }
    // The front of that yaw is +x.
    EXPECT_NEAR(game::propForward(kHalfPi).x, 1.0f, 1e-6f);
    EXPECT_NEAR(game::propForward(kHalfPi).y, 0.0f, 1e-6f);

    // A crypt's two circles lie along its local z; the roof slope is not scaled.
    game->placeProp(PropKind::Crypt, {0.0f, 0.0f}, 0.0f, 1.5f);
    ASSERT_EQ(game->sim.world.propColliders.size(), 6u);
    EXPECT_FLOAT_EQ(game->sim.world.propColliders[4].z, -1.125f);
    EXPECT_FLOAT_EQ(game->sim.world.propColliders[5].z, 1.125f);
    EXPECT_FLOAT_EQ(game->sim.world.propColliders[5].radius, 2.25f);
    EXPECT_FLOAT_EQ(game->sim.world.propColliders[5].roofSlope, 0.625f);

    // Kinds without circles add a prop and no collider.
    for (PropKind k : {PropKind::BonePile, PropKind::Candles, PropKind::RocksSmall, PropKind::DeadBush})
        game->placeProp(k, {3.0f, 3.0f}, 0.0f, 1.0f);
    EXPECT_EQ(game->sim.world.props.size(), 6u);
    EXPECT_EQ(game->sim.world.propColliders.size(), 6u);
}

TEST(PropPlacement, BaseHeightIsTheLowestGroundSampledLessFourCentimetres) {
    auto owned = std::make_unique<Game>();
    Game& g = *owned;
    g.sim.world.terrain.setHills({{0.0f, 0.0f, 4.0f, 3.0f, 0.0f}});  // a raised pad whose edge slopes down
    const glm::vec2 at(5.5f, 1.0f);
    const float centre = g.groundHeight(at);
    float lowest = centre;
    for (glm::vec2 d : {glm::vec2(2.4f, 0.0f), glm::vec2(-2.4f, 0.0f), glm::vec2(0.0f, 2.4f), glm::vec2(0.0f, -2.4f)})
        lowest = std::min(lowest, g.groundHeight(at + d));
    ASSERT_LT(lowest, centre - 0.1f) << "the test needs sloping ground";

    g.placeProp(PropKind::Statue, at, 0.3f, 2.0f);         // probes 1.2 x 2 away
    g.placePropCentred(PropKind::Statue, at, 0.3f, 2.0f);  // the ground under its middle only
    const game::PropPlacer place{&g};
    game::PropPlacer copy = place;  // the town hands copies on
    copy(PropKind::Statue, at, 0.3f, 2.0f);
    ASSERT_EQ(g.sim.world.props.size(), 3u);
    EXPECT_EQ(g.sim.world.props[0].y, lowest - 0.04f);
    EXPECT_EQ(g.sim.world.props[1].y, centre - 0.04f);
    EXPECT_EQ(g.sim.world.props[2].y, g.sim.world.props[0].y) << "the placer places as placeProp does";
    EXPECT_EQ(g.sim.world.propColliders[0].top, g.sim.world.props[0].y + 2.2f * 2.0f);
}

// ---- Resolving a circle ----------------------------------------------------------------------

TEST_F(PropCollision, CircleAgainstOneProp) {
    struct Case {
        const char* what;
        PropKind kind;
        float yaw;
        glm::vec2 at;
        float radius;
        float foot;
        bool pushed;
        float blockingTop;
        float standTop;
        glm::vec2 after;  // where the circle ends up
    };
    const float lantern = kBase + 60.0f;
    const float coffin = kBase + 0.45f;
    const float ridge = kBase + 3.56f;
    const Case cases[] = {
        {"no circles: bone pile",
         PropKind::BonePile,
         0.0f,
         {0.0f, 0.0f},
         0.5f,
         0.0f,
         false,
         kNone,
         kNone,
         {0.0f, 0.0f}},
        {"no circles: dead bush",
         PropKind::DeadBush,
         0.0f,
         {0.1f, 0.0f},
         0.5f,
         0.0f,
         false,
         kNone,
         kNone,
         {0.1f, 0.0f}},
        {"tall prop pushes to touching",
         PropKind::LanternPost,
         0.0f,
         {0.5f, 0.0f},
         0.5f,
         0.0f,
         true,
         lantern,
         kNone,
         {0.76f, 0.0f}},
        {"tall prop blocks a high jump",
         PropKind::LanternPost,
         0.0f,
         {0.0f, -0.5f},
         0.5f,
         45.0f,
         true,
         lantern,
         kNone,
         {0.0f, -0.76f}},
        {"tall prop within 0.15: reported, not pushed",
         PropKind::LanternPost,
         0.0f,
         {0.9f, 0.0f},
         0.5f,
         0.0f,
         false,
         lantern,
         kNone,
         {0.9f, 0.0f}},
        {"tall prop beyond 0.15: nothing",
         PropKind::LanternPost,
         0.0f,
         {0.92f, 0.0f},
         0.5f,
         0.0f,
         false,
         kNone,
         kNone,
         {0.92f, 0.0f}},
        {"coffin: feet 0.4 below its top step onto it",
         PropKind::Coffin,
         0.0f,
         {0.0f, 0.3f},
         0.5f,
         coffin - 0.399f,
         false,
         kNone,
         coffin,
         {0.0f, 0.3f}},
        {"coffin: standing reaches 0.05 past touching",
         PropKind::Coffin,
         0.0f,
         {0.0f, 1.36f},
         0.5f,
         1.0f,
         false,
         kNone,
         coffin,
         {0.0f, 1.36f}},
        {"coffin: and no further", PropKind::Coffin, 0.0f, {0.0f, 1.4f}, 0.5f, 1.0f, false, kNone, kNone, {0.0f, 1.4f}},
        {"coffin: a little lower it blocks",
         PropKind::Coffin,
         0.0f,
         {0.0f, 1.0f},
         0.5f,
         coffin - 0.401f,
         true,
         coffin,
         kNone,
         {0.0f, 1.33f}},
        {"crypt 1 off the ridge along local x: top - 0.625",
         PropKind::Crypt,
         0.0f,
         {1.0f, 0.0f},
         0.2f,
         0.0f,
         true,
         ridge - 0.625f,
         kNone,
         {glm::vec2(NAN)}},
        {"turned crypt: local x is -z",
         PropKind::Crypt,
         kHalfPi,
         {0.0f, -1.0f},
         0.2f,
         0.0f,
         true,
         ridge - 0.625f,
         kNone,
         {glm::vec2(NAN)}},
        {"turned crypt: along its ridge the top is whole",
         PropKind::Crypt,
         kHalfPi,
         {1.0f, 0.0f},
         0.2f,
         0.0f,
         true,
         ridge,
         kNone,
         {glm::vec2(NAN)}},
        {"the slope stops at the circle's radius",
         PropKind::Crypt,
         0.0f,
         {3.05f, 0.75f},
         1.5f,
         0.0f,
         false,
         ridge - 1.5f * 0.625f,
         kNone,
         {3.05f, 0.75f}},
        {"standing on the ridge", PropKind::Crypt, 0.0f, {0.0f, 0.0f}, 0.5f, 3.2f, false, kNone, ridge, {0.0f, 0.0f}},
        {"standing on the roof's slope",
         PropKind::Crypt,
         0.0f,
         {1.0f, 0.75f},
         0.5f,
         2.6f,
         false,
         kNone,
         ridge - 0.625f,
         {1.0f, 0.75f}},
        {"just under the ridge the roof blocks",
         PropKind::Crypt,
         0.0f,
         {0.0f, 0.75f},
         0.5f,
         3.0f,
         true,
         ridge,
         kNone,
         {glm::vec2(NAN)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        placeOne(c.kind, {0.0f, 0.0f}, c.yaw, 1.0f);
        glm::vec2 p = c.at;
        const PropContact contact = game->collideProps(p, c.radius, c.foot);
        EXPECT_EQ(contact.pushed != 0, c.pushed);
        EXPECT_NEAR(contact.blockingTop, c.blockingTop, 1e-4f);
        EXPECT_NEAR(contact.standTop, c.standTop, 1e-4f);
        if (!std::isnan(c.after.x)) {
            EXPECT_NEAR(p.x, c.after.x, 1e-5f);
            EXPECT_NEAR(p.y, c.after.y, 1e-5f);
        }
    }
}

TEST_F(PropCollision, PropBlocksPushesOutOfLowPropsAtAnyHeight) {
    placeOne(PropKind::RockLarge, {0.0f, 0.0f}, 0.0f, 1.0f);
    glm::vec2 p(0.0f, 0.5f);
    EXPECT_TRUE(game->propBlocks(p, 0.4f));
    EXPECT_NEAR(p.y, 1.1f, 1e-6f);
    // A foot that could step onto the rock is not pushed by collideProps.
    glm::vec2 q(0.0f, 0.5f);
    EXPECT_FALSE(game->collideProps(q, 0.4f, 1.0f).pushed);
    // A circle on the centre itself goes out along +x.
    glm::vec2 centre(0.0f, 0.0f);
    EXPECT_TRUE(game->propBlocks(centre, 0.4f));
    EXPECT_NEAR(centre.x, 1.1f, 1e-6f);
    EXPECT_EQ(centre.y, 0.0f);
    // Already outside: not pushed, not moved.
    glm::vec2 outside(1.2f, 0.0f);
    EXPECT_FALSE(game->propBlocks(outside, 0.4f));
    EXPECT_EQ(outside, glm::vec2(1.2f, 0.0f));
}

TEST_F(PropCollision, OverlappingCollidersActInListOrderOnTheMovedPosition) {
    // A coffin's two circles (0.95 apart, radius 0.38) overlap for a circle of radius 0.5 between
    // them: the first pushes it into the second, which pushes it back out the other way, so it
    // ends on the second circle's rim, still inside the first.
    placeOne(PropKind::Coffin, {0.0f, 0.0f}, 0.0f, 1.0f);
    glm::vec2 p(0.0f, 0.0f);
    EXPECT_TRUE(game->propBlocks(p, 0.5f));
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 0.45f - 0.88f, 1e-5f);

    // Turned half a turn the circles come in the other order, and so does the result.
    placeOne(PropKind::Coffin, {0.0f, 0.0f}, kPi, 1.0f);
    glm::vec2 q(0.0f, 0.0f);
    EXPECT_TRUE(game->propBlocks(q, 0.5f));
    EXPECT_NEAR(q.x, 0.0f, 1e-5f);
    EXPECT_NEAR(q.y, -0.45f + 0.88f, 1e-5f);
}

// ---- The collider grid -----------------------------------------------------------------------

TEST_F(PropCollision, GridCoversTheWorldWithAMarginOfTwentyUnits) {
    struct Case {
        float halfExtent;
        int cellsPerSide;
    };
    const Case cases[] = {{28.0f, 12}, {62.0f, 21}, {123.0f, 36}, {188.0f, 52}, {210.0f, 58}, {230.0f, 63}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.halfExtent);
        game->buildColliderGrid(c.halfExtent);
        EXPECT_EQ(game->sim.world.colliderGrid.cellsPerSide, c.cellsPerSide);
        EXPECT_EQ(game->sim.world.colliderGrid.origin, -(c.halfExtent + 20.0f));
        EXPECT_EQ(game->sim.world.colliderGrid.cells.size(), size_t(c.cellsPerSide * c.cellsPerSide));
    }
}

TEST_F(PropCollision, QueriesOutsideTheGridOrWithoutOneFindNothing) {
    // A fountain 6 times its size (radius 10.5) just inside the grid's lower x edge at -48.
    placeOne(PropKind::Fountain, {-46.0f, 0.0f}, 0.0f, 6.0f, 28.0f);
    ASSERT_EQ(game->sim.world.colliderGrid.origin, -48.0f);
    // Less than one cell below the edge the index truncates to 0: found and pushed.
    glm::vec2 near(-55.0f, 0.0f);
    EXPECT_TRUE(game->propBlocks(near, 0.5f));
    EXPECT_NEAR(near.x, -57.0f, 1e-5f);
    // A whole cell out: nothing, although the fountain reaches it.
    glm::vec2 far(-56.5f, 0.0f);
    EXPECT_FALSE(game->propBlocks(far, 0.5f));
    EXPECT_EQ(far, glm::vec2(-56.5f, 0.0f));
    // The same on the z axis and past the upper edge (the grid ends at -48 + 12 x 8 = 48).
    placeOne(PropKind::Fountain, {0.0f, 46.0f}, 0.0f, 6.0f, 28.0f);
    glm::vec2 above(0.0f, 48.5f);
    EXPECT_FALSE(game->propBlocks(above, 0.5f));
    glm::vec2 inside(0.0f, 47.5f);
    EXPECT_TRUE(game->propBlocks(inside, 0.5f));

    // A collider added after the grid was built is not found; with no grid, nothing is.
    game->placeProp(PropKind::LanternPost, {10.0f, 10.0f}, 0.0f, 1.0f);
    glm::vec2 late(10.2f, 10.0f);
    EXPECT_FALSE(game->propBlocks(late, 0.5f));
    game->sim.world.colliderGrid = game::ColliderGrid{};
    glm::vec2 none(0.0f, 47.5f);
    const PropContact contact = game->collideProps(none, 0.5f, 0.0f);
    EXPECT_FALSE(contact.pushed);
    EXPECT_EQ(contact.blockingTop, kNone);
    EXPECT_EQ(contact.standTop, kNone);
}

TEST_F(PropCollision, OneCellFindsEveryBlockingTopUpToTheLargestBoss) {
    // A circle sees a blocking top up to 0.15 beyond touching. Colliders are placed at many
    // distances before a cell edge and circles of every mover size are put all round them, just
    // inside and just outside that reach: the single cell each query reads must agree with the
    // distance, also for the bosses (radius 1.8 and 1.85), whatever the edge in between.
    const float moverRadii[] = {0.35f, 0.5f, 0.85f, 1.8f, 1.85f};
    const float edge = -48.0f + 5.0f * 8.0f;  // a cell edge of the grid of half extent 28
    int missed = 0, extra = 0;
    for (int k = 0; k <= 60; ++k) {
        const glm::vec2 centre(edge - 0.05f * float(k), edge - 0.05f * float(k));
        placeOne(PropKind::LanternPost, centre, 0.0f, 1.0f, 28.0f);
        const PropCollider collider = game->sim.world.propColliders[0];
        for (const float mover : moverRadii) {
            const float reach = collider.radius + mover + 0.15f;
            for (int a = 0; a < 72; ++a) {
                const float angle = 6.2831853f * float(a) / 72.0f;
                const glm::vec2 dir(std::cos(angle), std::sin(angle));
                glm::vec2 inside = centre + (reach - 0.004f) * dir;
                glm::vec2 outside = centre + (reach + 0.004f) * dir;
                missed += game->collideProps(inside, mover, 0.0f).blockingTop == collider.top ? 0 : 1;
                extra += game->collideProps(outside, mover, 0.0f).blockingTop == kNone ? 0 : 1;
            }
        }
    }
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(extra, 0);
}

TEST(PropTable, StageWorldRadius) {
    const std::pair<int, float> cases[] = {{1, 210.0f}, {2, 220.0f}, {3, 230.0f}, {4, 62.0f}, {5, 62.0f}, {9, 62.0f}};
    for (const auto& [stage, radius] : cases) EXPECT_EQ(game::stageWorldRadius(stage), radius) << stage;
}

TEST(PropTable, FootprintScalesAndKindsWithoutCirclesHaveNone) {
    game::PropInstance crypt;
    crypt.kind = std::uint8_t(PropKind::Crypt);
    crypt.scale = 1.5f;
    EXPECT_FLOAT_EQ(game::propFootprintRadius(crypt), 3.3f);
    for (int k = 0; k < game::kPropKindCount; ++k) {
        const game::PropKindInfo& info = game::propKindInfo(PropKind(k));
        SCOPED_TRACE(info.model);
        EXPECT_EQ(std::string(info.model).rfind("models/props/", 0), 0u);
        for (int i = info.circleCount; i < 4; ++i) EXPECT_EQ(info.circles[i].r, 0.0f);
        for (int i = 0; i < info.circleCount; ++i) EXPECT_GT(info.circles[i].r, 0.0f);
    }
}

}  // namespace
