// The stage setup: the arena radius, the shrines and their spacing, the flattening pads in their
// order, the chasms laid again over the pads, the landmarks stood on their lowest ground, and the
// order in which the world generator and the prop scatter are called.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/run_random.h"
#include "game/world/stage_setup.h"
#include "game/world/terrain.h"
#include "game/world/world_helpers.h"

namespace {

using game::Game;
using game::Hill;

// The tests build whole stages from one fixed run seed through buildStageLayout, then inspect the
// terrain's pads, the shrines, the gates and the landmarks. stageWith sets the stage, the seeds
// and the world generator before that call, because the layout is built from them. smallWorld is a
// generator that adds a few objects at known places, so their pads and the bridge can be checked.
// Pads are looked up by their index in the terrain's hills, which makes the order of the pads part
// of what is tested.
constexpr std::uint32_t kRunSeed = 31337u;

float distance(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// A game at the stage, its layout built (which runs the setup) with the given world generator.
std::unique_ptr<Game> stageWith(std::int32_t stage, void (*generate)(Game&) = game::emptyStageWorld) {
    auto g = std::make_unique<Game>();
    g->sim.world.stage = stage;
    g->sim.runSeed = kRunSeed;
    // The spawn stream is derived from the run seed, so two games made here start with the same
    // stream; the peer test compares its state after the build.
    g->sim.spawnRng.seed(game::spawnStreamSeed(kRunSeed));
    g->sim.stageWorldBuilder.generateStageWorld = generate;
    buildStageLayout(*g);
    return g;
}

// A generator that furnishes a little: one landmark and one cave with two entrances, and a chasm
// whose bridge ends on the arrival point's pad.
void smallWorld(Game& g) {
    game::emptyStageWorld(g);
    game::Landmark landmark;
    landmark.position = {60.0f, -40.0f};
    landmark.kind = 2;
    g.sim.world.landmarks.push_back(landmark);
    game::Cave cave;
    cave.entrances.resize(2);
    cave.entrances[0].position = {-70.0f, 30.0f};
    cave.entrances[1].position = {-90.0f, 60.0f};
    g.sim.world.caves.push_back(cave);
    game::Chasm chasm;
    chasm.points = {{-20.0f, 14.0f}, {20.0f, 14.0f}};
    chasm.maxHalfWidth = 3.0f;
    // The bridge crosses along z from 14 - 5.4 = 8.6 to 19.4, reaching 2.4 past the chasm's widest
    // half width on either side. Its near end is 3.6 from (0, 5), inside the arrival pad's radius
    // of 5.5.
    game::Bridge bridge;
    bridge.centre = {0.0f, 14.0f};
    bridge.along = {0.0f, 1.0f};
    bridge.across = {1.0f, 0.0f};
    bridge.halfWidth = 1.7f;
    bridge.halfLength = 5.4f;
    chasm.bridges.push_back(bridge);
    g.sim.world.terrain.setChasms({chasm});
}

TEST(StageSetup, RadiusShrinesAndPadsByStage) {
    struct Case {
        std::int32_t stage;
        float radius;
    };
    for (const Case c : {Case{1, 210.0f}, Case{2, 220.0f}, Case{3, 230.0f}}) {
        SCOPED_TRACE(c.stage);
        auto g = stageWith(c.stage);
        EXPECT_EQ(g->sim.world.terrain.mainRadius, c.radius);
        EXPECT_TRUE(g->sim.world.groundDirty);
        ASSERT_GE(g->sim.world.shrines.size(), 12u) << "an empty world leaves room for most of the 16";
        ASSERT_LE(g->sim.world.shrines.size(), 16u);

        const std::vector<glm::vec2> sites = g->teleporterSiteList(false);
        const std::vector<glm::vec2> pulled = g->teleporterSiteList(true);
        for (std::size_t i = 0; i < g->sim.world.shrines.size(); ++i) {
            const glm::vec2 p = g->sim.world.shrines[i].position;
            EXPECT_LE(g->sim.world.shrines[i].kind, 2);
            for (std::size_t j = 0; j < i; ++j) EXPECT_GE(distance(p, g->sim.world.shrines[j].position), 18.0f);
            // These distances keep the pads apart: a site's 7.5 and a shrine's 3.5 add up to 11,
            // below 16, and a pulled-in site's 7.0 and 3.5 to 10.5, below 12. Overlapping pads
            // could spoil the flat ground checked next.
            for (const glm::vec2& s : sites) EXPECT_GE(distance(p, s), 16.0f);
            for (const glm::vec2& s : pulled) EXPECT_GE(distance(p, s), 12.0f);
            EXPECT_GE(g->sim.world.terrain.landDepth(p), 11.0f) << "kept on walkable ground";
            // The ground within 3.5 of a shrine is its flat pad.
            const float plateau = g->groundHeight(p);
            // Eight points an eighth of a turn apart (0.785398 radians), at 3.4 so that they fall
            // just inside the pad's edge.
            for (int k = 0; k < 8; ++k) {
                const glm::vec2 q = p + game::polarPoint(0.785398 * k, 3.4f);
                EXPECT_NEAR(g->groundHeight(q), plateau, 1e-3f);
            }
        }

        // Pads: the sites, the pulled-in sites, the arrival point, the shrines, then the gates.
        const std::vector<Hill>& hills = g->sim.world.terrain.hills;
        ASSERT_GE(g->sim.world.stageGates.size(), 1u);
        // Nine pads come before the shrines, so shrine pads start at index 9 and gate pads at 9
        // plus the number of shrines; with 16 shrines the first gate is at 25. The exact count has
        // to hold before the indexing below.
        ASSERT_EQ(hills.size(), 4u + 4u + 1u + g->sim.world.shrines.size() + g->sim.world.stageGates.size());
        for (std::size_t i = 0; i < g->sim.world.stageGates.size(); ++i) {
            const Hill& pad = hills[9 + g->sim.world.shrines.size() + i];
            EXPECT_EQ(glm::vec2(pad.x, pad.z), g->sim.world.stageGates[i].position);
            EXPECT_EQ(pad.radius, 6.0f);
        }
        for (const game::Shrine& shrine : g->sim.world.shrines) EXPECT_FALSE(g->isNearGate(shrine.position, 6.0f));
        // Pad i is matched with entry i of each site list, so the order inside both groups is held
        // as well as the order of the groups.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(glm::vec2(hills[i].x, hills[i].z), sites[i]);
            EXPECT_EQ(hills[i].radius, 7.5f);
            EXPECT_EQ(hills[i].offset, 0.0f);
            EXPECT_EQ(glm::vec2(hills[4 + i].x, hills[4 + i].z), pulled[i]);
            EXPECT_EQ(hills[4 + i].radius, 7.0f);
            EXPECT_EQ(hills[4 + i].offset, 1.3f);
        }
        EXPECT_EQ(glm::vec2(hills[8].x, hills[8].z), game::kArrivalPoint);
        EXPECT_EQ(hills[8].radius, 5.5f);
        EXPECT_EQ(hills[9].radius, 3.5f);
    }
}

TEST(StageSetup, TheFinalStageIsASmallBareArena) {
    auto g = stageWith(4);
    EXPECT_EQ(g->sim.world.terrain.mainRadius, 62.0f);
    EXPECT_TRUE(g->sim.world.shrines.empty());
    EXPECT_TRUE(g->sim.world.stageGates.empty());
    // The arrival point's pad is the only one left, with the same 5.5 radius as on the other
    // stages. The assertion also guards the indexing below.
    ASSERT_EQ(g->sim.world.terrain.hills.size(), 1u);
    EXPECT_EQ(g->sim.world.terrain.hills[0].x, 0.0f);
    EXPECT_EQ(g->sim.world.terrain.hills[0].z, 5.0f);
    EXPECT_EQ(g->sim.world.terrain.hills[0].radius, 5.5f);
}

TEST(StageSetup, PeersWithTheSameSeedAndStreamBuildTheSameStage) {
    for (const std::int32_t stage : {1, 2, 3}) {
        SCOPED_TRACE(stage);
        auto a = stageWith(stage, smallWorld);
        auto b = stageWith(stage, smallWorld);
        // The sizes are asserted first, so the shared index stays within both lists.
        ASSERT_EQ(a->sim.world.shrines.size(), b->sim.world.shrines.size());
        for (std::size_t i = 0; i < a->sim.world.shrines.size(); ++i) {
            // Compared exactly, with no tolerance: peers simulate the same stage separately, so
            // even a small difference counts as a mismatch.
            EXPECT_EQ(a->sim.world.shrines[i].position, b->sim.world.shrines[i].position);
            EXPECT_EQ(a->sim.world.shrines[i].kind, b->sim.world.shrines[i].kind);
        }
        ASSERT_EQ(a->sim.world.terrain.hills.size(), b->sim.world.terrain.hills.size());
        for (std::size_t i = 0; i < a->sim.world.terrain.hills.size(); ++i)
            EXPECT_EQ(a->sim.world.terrain.hills[i].plateau, b->sim.world.terrain.hills[i].plateau);
        // The streams must also end in the same state. If one build drew an extra number, the
        // stages could still look alike while later draws differed.
        EXPECT_TRUE(a->sim.spawnRng == b->sim.spawnRng);
    }
}

TEST(StageSetup, GeneratedObjectsGetPadsAndTheChasmsAreLaidAgainOverThem) {
    auto g = stageWith(1, smallWorld);
    const std::vector<Hill>& hills = g->sim.world.terrain.hills;
    // After the shrines: the landmark, then the cave's entrances in order.
    ASSERT_GE(hills.size(), 3u);
    // Counted from the end, because the number of shrine pads before these varies.
    const Hill& landmarkPad = hills[hills.size() - 3];
    EXPECT_EQ(glm::vec2(landmarkPad.x, landmarkPad.z), glm::vec2(60.0f, -40.0f));
    EXPECT_EQ(landmarkPad.radius, 6.5f);
    EXPECT_EQ(glm::vec2(hills[hills.size() - 2].x, hills[hills.size() - 2].z), glm::vec2(-70.0f, 30.0f));
    EXPECT_EQ(glm::vec2(hills.back().x, hills.back().z), glm::vec2(-90.0f, 60.0f));
    EXPECT_EQ(hills.back().radius, 4.5f);

    // The bridge's deck heights follow the padded ground at its ends.
    const game::Bridge& bridge = g->sim.world.terrain.chasms.at(0).bridges.at(0);
    // A copy of the terrain without pads gives the deck heights to compare with. The hills are
    // removed before the chasms are set again, so the bridge is laid on bare ground.
    game::Terrain bare = g->sim.world.terrain;
    bare.setHills({});
    bare.setChasms(std::vector<game::Chasm>(g->sim.world.terrain.chasms));
    const game::Bridge& bareBridge = bare.chasms.at(0).bridges.at(0);
    // One changed end is enough: the far end, at z 19.4, lies 14.4 from (0, 5), well beyond the
    // arrival pad's radius.
    EXPECT_TRUE(bridge.startHeight != bareBridge.startHeight || bridge.endHeight != bareBridge.endHeight)
        << "the arrival pad beside it moved the deck";
    EXPECT_GT(g->sim.world.terrain.chasms[0].length, 0.0f);
}

TEST(StageSetup, ALandmarkStandsOnItsLowestGroundSunkALittle) {
    auto g = stageWith(1, smallWorld);
    game::Landmark& landmark = g->sim.world.landmarks.at(0);
    // On its own pad the ground is flat; moved onto a slope, the chasm step stands it again.
    EXPECT_NEAR(landmark.baseY, g->groundHeight(landmark.position) - 0.1f, 1e-4f);
    landmark.position = {110.0f, 75.0f};
    // Until this call baseY still belongs to the old spot; changing the position does not update
    // it.
    refreshChasms(*g);

    // The expected height is worked out here independently, from the centre and six points 60
    // degrees apart on a circle of 0.6 times the kind's clear radius.
    const float reach = 0.6f * game::landmarkKindInfo(landmark.kind).clearRadius;
    float lowest = g->groundHeight(landmark.position);
    float highest = lowest;
    for (int i = 0; i < 6; ++i) {
        const double angle = static_cast<double>(static_cast<float>(i) * 6.2831855f / 6.0f);
        const float h = g->groundHeight(landmark.position + glm::vec2(static_cast<float>(std::cos(angle)) * reach,
                                                                      static_cast<float>(std::sin(angle)) * reach));
        lowest = std::min(lowest, h);
        highest = std::max(highest, h);
    }
    // On level ground the centre and the lowest sample would agree, and the next check could pass
    // without the minimum being taken.
    ASSERT_GT(highest - lowest, 0.01f) << "the spot must be a slope";
    EXPECT_NEAR(landmark.baseY, lowest - 0.1f, 1e-4f);
}

// The scatter runs last, on the finished world.
bool scatterSawTheFinishedWorld = false;

TEST(StageSetup, TheScatterRunsOnTheFinishedWorld) {
    // Built by hand because stageWith runs the layout before it returns, too early to install a
    // scatter function.
    auto g = std::make_unique<Game>();
    g->sim.world.stage = 2;
    g->sim.runSeed = kRunSeed;
    // The lambda captures nothing and reports through the flag outside the test. The flag starts
    // false, so a scatter that is not called fails the test too.
    g->sim.stageWorldBuilder.scatterStageProps = [](Game& world) {
        scatterSawTheFinishedWorld = !world.sim.world.terrain.hills.empty() && world.sim.world.groundDirty && !world.sim.world.shrines.empty() &&
                                     world.sim.world.terrain.mainRadius == 220.0f;
        // Called after the world has been inspected; the stage then ends without props or
        // colliders, as the last two checks expect.
        game::emptyStageProps(world);
    };
    buildStageLayout(*g);
    EXPECT_TRUE(scatterSawTheFinishedWorld);
    EXPECT_TRUE(g->sim.world.props.empty());
    EXPECT_TRUE(g->sim.world.propColliders.empty());
}

}  // namespace
