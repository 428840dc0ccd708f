// What the ground decoration collects from a world's objects: the clearings and paths, bare
// spots and moss of the mask, the foliage obstacles, and the seed.
#include <gtest/gtest.h>

#include <memory>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/world/ground_decor.h"

namespace {

using game::Game;
using game::GroundDecor;

// The clearing at the origin depends on no object, so it is the one entry left when every list is
// empty. The ASSERT on the count comes first because the lines after it index element 0.
TEST(GroundDecor, AnEmptyWorldHasOnlyTheClearingAtTheOrigin) {
    auto g = std::make_unique<Game>();
    const GroundDecor d = game::collectGroundDecor(*g, {}, {});
    EXPECT_TRUE(d.exclusion.pathEnds.empty());
    ASSERT_EQ(d.exclusion.clearings.size(), 1u);
    EXPECT_EQ(d.exclusion.clearings[0], glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(d.exclusion.clearingRadii[0], 4.5f);
    EXPECT_TRUE(d.exclusion.bareSpots.empty());
    EXPECT_TRUE(d.exclusion.mossDiscs.empty());
    EXPECT_TRUE(d.obstaclePoints.empty());
    EXPECT_TRUE(d.obstacleRadii.empty());
}

TEST(GroundDecor, SeedsDifferByStageAndRepeatForTheSameStage) {
    EXPECT_EQ(game::groundDecorSeed(0, 0), 7);
    // The sum is done in unsigned arithmetic, where wrapping is defined: 7 - 2048144777 is the
    // same as 7 + 2246822519 modulo 2^32, and the cast then gives -2048144770.
    EXPECT_EQ(game::groundDecorSeed(1, 0), static_cast<std::int32_t>(7u - 2048144777u));
    EXPECT_EQ(game::groundDecorSeed(123456, 2), game::groundDecorSeed(123456, 2));
    EXPECT_NE(game::groundDecorSeed(123456, 2), game::groundDecorSeed(123456, 3));
    EXPECT_NE(game::groundDecorSeed(123456, 2), game::groundDecorSeed(123457, 2));
    auto g = std::make_unique<Game>();
    g->sim.runSeed = 123456;
    g->sim.world.stage = 3;
    // The collector takes its seed from the run seed and the stage held in the simulation, so
    // rebuilding the same stage repeats its decoration.
    EXPECT_EQ(game::collectGroundDecor(*g, {}, {}).exclusion.seed, game::groundDecorSeed(123456, 3));
}

TEST(GroundDecor, EveryObjectContributesInListOrder) {
    auto g = std::make_unique<Game>();
    game::Shrine shrine;
    shrine.position = {10.0f, 0.0f};
    g->sim.world.shrines = {shrine};
    game::StageGate gate;
    gate.position = {0.0f, 5.0f};
    g->sim.world.stageGates = {gate};
    game::Cave cave;
    cave.entrances = {{{30.0f, 30.0f}, 0.5f, 0}};
    g->sim.world.caves = {cave};
    game::Landmark landmark;
    landmark.position = {-50.0f, 10.0f};
    g->sim.world.landmarks = {landmark};
    game::ShopItem item;
    item.position = {3.0f, -3.0f};
    g->sim.world.shopItems = {item};
    // Rotation and scale matter here for the crypt and the chapel, whose front points are derived
    // from them.
    const auto prop = [](game::PropKind kind, glm::vec2 at, float rotation, float scale) {
        game::PropInstance p;
        p.kind = static_cast<std::uint8_t>(kind);
        p.position = at;
        p.rotation = rotation;
        p.scale = scale;
        return p;
    };
    g->sim.world.props = {prop(game::PropKind::GravestoneCross, {1.0f, 1.0f}, 0.0f, 1.0f),
                prop(game::PropKind::Crypt, {20.0f, -20.0f}, 1.0f, 1.5f),
                prop(game::PropKind::DeadTree, {2.0f, 2.0f}, 0.0f, 1.0f),
                prop(game::PropKind::LanternPost, {-5.0f, -5.0f}, 0.0f, 1.0f),
                prop(game::PropKind::BurntChapel, {-20.0f, 20.0f}, 3.0f, 1.0f),
                prop(game::PropKind::Coffin, {4.0f, 4.0f}, 0.0f, 1.0f),
                prop(game::PropKind::Candles, {6.0f, 6.0f}, 0.0f, 1.0f),
                prop(game::PropKind::BurntHouse, {8.0f, 8.0f}, 0.0f, 1.0f)};
    // The collider stands where the dead tree does, but it is a separate input: props themselves
    // add no obstacle, as the total of 27 below shows.
    game::PropCollider collider;
    collider.x = 2.0f;
    collider.z = 2.0f;
    collider.radius = 0.32f;
    g->sim.world.propColliders = {collider};
    game::Barrel barrel;
    barrel.position = {-7.0f, 3.0f};
    g->sim.world.barrels = {barrel};
    game::Chasm chasm;
    // Three points make two segments, about 20 and 14.1 long. Both get ten samples, whatever their
    // length.
    chasm.points = {{40.0f, -10.0f}, {40.0f, 10.0f}, {50.0f, 20.0f}};
    chasm.maxHalfWidth = 4.0f;
    g->sim.world.terrain.setChasms({chasm});

    // A site yields a path end, a clearing and an obstacle of 2.5. A pulled one yields just an
    // obstacle, of 5.
    const std::vector<glm::vec2> sites = {{60.0f, 0.0f}}, pulled = {{45.0f, 0.0f}};
    const GroundDecor d = game::collectGroundDecor(*g, sites, pulled);
    const game::GroundExclusion& e = d.exclusion;

    // A front point lies along (sin, cos) of the angle, so angle 0 looks towards +z. Here 0.5 rad
    // and 4.5 units give about (32.16, 33.95). The deterministic sine and cosine are used because
    // the points are compared exactly below.
    const glm::vec2 caveFront =
        glm::vec2(30.0f, 30.0f) + glm::vec2(engine::detSinf(0.5f), engine::detCosf(0.5f)) * 4.5f;
    // The crypt's offset grows with its scale: 2.6 x 1.5 = 3.9 units from its centre.
    const glm::vec2 cryptFront =
        glm::vec2(20.0f, -20.0f) + glm::vec2(engine::detSinf(1.0f), engine::detCosf(1.0f)) * 2.6f * 1.5f;
    const glm::vec2 chapelFront =
        glm::vec2(-20.0f, 20.0f) + glm::vec2(engine::detSinf(3.0f), engine::detCosf(3.0f)) * 3.8f;
    // Gates, landmarks and shop items get clearings but no path.
    EXPECT_EQ(e.pathEnds, (std::vector<glm::vec2>{{60.0f, 0.0f}, {10.0f, 0.0f}, caveFront, cryptFront, chapelFront}));
    EXPECT_EQ(e.clearings, (std::vector<glm::vec2>{{0.0f, 0.0f},
                                                   {60.0f, 0.0f},
                                                   {10.0f, 0.0f},
                                                   {0.0f, 5.0f},
                                                   caveFront,
                                                   {-50.0f, 10.0f},
                                                   {3.0f, -3.0f},
                                                   cryptFront,
                                                   chapelFront}));
    // Radii pair with clearings by index, so both lists must grow together. The comparison is
    // exact, down to the gate's 4.9975004.
    EXPECT_EQ(e.clearingRadii, (std::vector<float>{4.5f, 6.0f, 3.0f, 4.9975004f, 3.0f, 5.5f, 2.2f, 2.2f, 2.6f}));
    // Just the gravestone and the coffin leave bare soil, in prop order.
    EXPECT_EQ(e.bareSpots, (std::vector<glm::vec2>{{1.0f, 1.0f}, {4.0f, 4.0f}}));
    ASSERT_EQ(e.mossDiscs.size(), 3u);
    EXPECT_EQ(e.mossDiscs[0].radius, 7.5f);
    EXPECT_EQ(e.mossDiscs[0].strength, 1.0f);
    EXPECT_EQ(e.mossDiscs[1].radius, 3.8f);
    EXPECT_EQ(e.mossDiscs[1].strength, 0.75f);
    EXPECT_EQ(e.mossDiscs[2].radius, 5.5f);
    EXPECT_EQ(e.mossDiscs[2].strength, 0.55f);

    // Obstacles: collider, site, pulled site, gate, shrine, ten samples per chasm segment, the
    // barrel, the shop item.
    ASSERT_EQ(d.obstaclePoints.size(), d.obstacleRadii.size());
    // Five single obstacles, two segments of ten samples, then the barrel and the shop item. Caves
    // and landmarks add none.
    ASSERT_EQ(d.obstaclePoints.size(), 5u + 20u + 2u);
    const std::vector<float> firstRadii(d.obstacleRadii.begin(), d.obstacleRadii.begin() + 5);
    EXPECT_EQ(firstRadii, (std::vector<float>{0.32f, 2.5f, 5.0f, 3.0f, 1.5f}));
    EXPECT_EQ(d.obstaclePoints[5], glm::vec2(40.0f, -10.0f));
    // Samples start at a segment's first point and stop one step short of its end: -10 + 9 x 2 =
    // 8. The shared corner (40, 10) is therefore filed once, as the next segment's start. The
    // tolerance allows for rounding in the interpolation.
    EXPECT_NEAR(d.obstaclePoints[14].y, 8.0f, 1e-4f);
    EXPECT_EQ(d.obstaclePoints[15], glm::vec2(40.0f, 10.0f));
    // The radius exceeds the chasm's largest half width of 4, which keeps plants back from its
    // edge.
    for (int i = 5; i < 25; ++i) EXPECT_EQ(d.obstacleRadii[static_cast<std::size_t>(i)], 4.8f);
    EXPECT_EQ(d.obstaclePoints[25], glm::vec2(-7.0f, 3.0f));
    EXPECT_EQ(d.obstacleRadii[25], 0.6f);
    EXPECT_EQ(d.obstaclePoints[26], glm::vec2(3.0f, -3.0f));
    EXPECT_EQ(d.obstacleRadii[26], 1.4f);
}

}  // namespace
