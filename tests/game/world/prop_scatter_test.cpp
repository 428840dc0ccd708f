// The stage prop scatter: the same stage for any number of worker threads, what every placed
// prop keeps clear of, the grave sites, the spot test's distances, the slope test of big props,
// the colliders of landmarks and cave mouths, and a graveyard's furniture when its graves or its
// fence are refused.
#include "game/world/prop_scatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "game/core/game.h"
#include "game/core/run_random.h"
#include "game/world/prop_scatter_graveyard.h"
#include "game/world/world_helpers.h"
#include "support/stage_world.h"

namespace {

using game::Game;
using game::PropKind;

// Distances are compared squared against squared limits throughout, so most checks need no square
// root.
float distanceSquared(glm::vec2 a, glm::vec2 b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

// Every byte the scatter leaves behind: props, colliders, grave sites and the collider grid.
std::vector<unsigned char> fingerprint(const Game& g) {
    std::vector<unsigned char> bytes;
    // Appends raw bytes, so two stages match only when their values are bit for bit the same; a
    // float that differs in its last bit already counts as a difference.
    const auto add = [&bytes](const void* data, std::size_t size) {
        const auto* b = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), b, b + size);
    };
    // Props go in field by field, so just these five fields count and not the padding that may lie
    // between them. Their order in the list counts too.
    for (const game::PropInstance& p : g.sim.world.props) {
        add(&p.position, sizeof p.position);
        add(&p.y, sizeof p.y);
        add(&p.rotation, sizeof p.rotation);
        add(&p.scale, sizeof p.scale);
        add(&p.kind, sizeof p.kind);
    }
    for (const game::PropCollider& c : g.sim.world.propColliders) add(&c, sizeof c);
    for (const game::GraveSite& s : g.sim.world.graveSites) {
        add(&s.centre, sizeof s.centre);
        add(&s.cooldown, sizeof s.cooldown);
        for (const glm::vec2& f : s.graveFronts) add(&f, sizeof f);
    }
    // Each cell's count goes in ahead of its contents, so an entry that moves to a neighbouring
    // cell shows up. Cells {a}, {b} give 1 a 1 b, while {a, b}, {} give 2 a b 0; without the
    // counts both would read a b.
    for (const auto& cell : g.sim.world.colliderGrid.cells) {
        const std::size_t n = cell.size();
        add(&n, sizeof n);
        if (n > 0) add(cell.data(), n * sizeof cell[0]);
    }
    return bytes;
}

// The world has to be generated before the scatter runs, because the scatter keeps clear of what
// already stands in it. Stage and seed fix the world, which leaves the thread count as the one
// thing that differs between two calls with the same stage and seed.
std::unique_ptr<Game> scatteredStage(std::int32_t stage, std::uint32_t seed, int threads) {
    auto g = testsupport::makeStageGame(stage, seed);
    g->generateStageWorld();
    game::scatterStageProps(*g, threads);
    return g;
}

// The pool answers spots ahead of the scatter; whatever it guessed, the stage is the one a single
// thread furnishes, for every thread count the game may use.
TEST(PropScatter, EveryWorkerCountFurnishesTheSameStage) {
    for (const std::int32_t stage : {1, 2, 4}) {
        const auto reference = scatteredStage(stage, 8675309u, 1);
        const std::vector<unsigned char> expected = fingerprint(*reference);
        // Two empty stages would have equal fingerprints, so the comparison below means something
        // only when the reference is well furnished.
        ASSERT_GT(reference->sim.world.props.size(), 50u) << stage;
        for (int threads = 2; threads <= 6; ++threads) {
            const auto g = scatteredStage(stage, 8675309u, threads);
            // The prop count is checked on its own to give a failure a readable number; the
            // fingerprint alone would only say that something differs.
            EXPECT_EQ(g->sim.world.props.size(), reference->sim.world.props.size()) << stage << " " << threads;
            EXPECT_TRUE(fingerprint(*g) == expected) << "stage " << stage << ", " << threads << " threads";
        }
    }
}

// Builds a new stage for each test and each stage number, so no test sees what another one
// changed. Three threads are used, so these rules are checked on the result of the threaded path.
class ScatteredStage : public ::testing::TestWithParam<std::int32_t> {
protected:
    void SetUp() override { game = scatteredStage(GetParam(), 20240611u, 3); }
    std::unique_ptr<Game> game;
};

TEST_P(ScatteredStage, PropsKeepClearOfTheCentreTheCaveZoneAndTheCoast) {
    const Game& g = *game;
    ASSERT_FALSE(g.sim.world.props.empty());
    for (const game::PropInstance& p : g.sim.world.props) {
        // The spacing radius depends on kind and scale, and the distances below grow with it: a
        // prop with radius 0.8 must stand at least 12.8 from the centre and 6.8 inside the coast.
        const float k = game::propSpacingRadius(static_cast<PropKind>(p.kind), p.scale);
        EXPECT_GE(p.position.x * p.position.x + p.position.y * p.position.y, (k + 12.0f) * (k + 12.0f));
        EXPECT_LE(p.position.x, game::kCaveZoneX);
        EXPECT_GE(g.sim.world.terrain.landDepth(p.position), k + 6.0f);
        // This is an upper bound and not an equality: a prop may stand lower than 0.04 under the
        // ground at its centre, but never higher.
        EXPECT_LE(p.y, g.sim.world.terrain.height(p.position) - 0.04f);
    }
    // No two props overlap their spacing radii.
    for (std::size_t i = 0; i < g.sim.world.props.size(); ++i) {
        const game::PropInstance& a = g.sim.world.props[i];
        const float ka = game::propSpacingRadius(static_cast<PropKind>(a.kind), a.scale);
        // Starting from the props before i visits each pair once and never compares a prop with
        // itself. The assertion stops at the first overlap, which keeps one bad placement from
        // reporting a long list of pairs.
        for (std::size_t j = 0; j < i; ++j) {
            const game::PropInstance& b = g.sim.world.props[j];
            const float kb = game::propSpacingRadius(static_cast<PropKind>(b.kind), b.scale);
            ASSERT_GE(distanceSquared(a.position, b.position), (ka + kb) * (ka + kb)) << i << " " << j;
        }
    }
}

TEST_P(ScatteredStage, StageObjectCollidersComeFirstAndTheGridIsBuilt) {
    const Game& g = *game;
    std::size_t mouths = 0;
    for (const game::Cave& cave : g.sim.world.caves) mouths += cave.entrances.size();
    // One collider for each landmark and six for each cave entrance. The total is a lower bound
    // for the list, since placed props append their own colliders after these.
    const std::size_t objects = g.sim.world.landmarks.size() + 6 * mouths;
    ASSERT_GE(g.sim.world.propColliders.size(), objects);
    // Landmark i owns collider i, so this loop depends on the landmarks being added first and in
    // their own order. The size assertion above keeps the indexing in range.
    for (std::size_t i = 0; i < g.sim.world.landmarks.size(); ++i) {
        EXPECT_EQ(g.sim.world.propColliders[i].x, g.sim.world.landmarks[i].position.x);
        EXPECT_EQ(g.sim.world.propColliders[i].top, g.sim.world.landmarks[i].baseY + 60.0f);
    }
    const float R = game::stageWorldRadius(GetParam());
    // The grid spans the world radius plus 20 on both sides of the centre, in cells 8 wide,
    // rounded up so that the rim is covered. A radius of 210 gives 460 / 8 = 57.5, hence 58 cells
    // per side.
    EXPECT_EQ(g.sim.world.colliderGrid.cellsPerSide, static_cast<std::int32_t>(std::ceil((R + 20.0f) * 2.0f / 8.0f)));
}

TEST_P(ScatteredStage, GraveSitesBelongToTheGraveyardStages) {
    const Game& g = *game;
    // One pass over the props notes whether either marker kind occurs. Stages of style 1 must have
    // burnt houses and no gravestone crosses or grave sites; the other stages must have it the
    // other way round.
    bool houses = false;
    bool gravestones = false;
    for (const game::PropInstance& p : g.sim.world.props) {
        houses = houses || p.kind == static_cast<std::uint8_t>(PropKind::BurntHouse);
        gravestones = gravestones || p.kind == static_cast<std::uint8_t>(PropKind::GravestoneCross);
    }
    EXPECT_EQ(g.sim.director.graveNoticeShown, 0);
    if (g.worldStyle() == 1) {
        EXPECT_TRUE(g.sim.world.graveSites.empty());
        EXPECT_TRUE(houses);
        EXPECT_FALSE(gravestones);
        return;
    }
    EXPECT_FALSE(houses);
    EXPECT_TRUE(gravestones);
    // The last stage is left out of this lower bound: it is so small that few graveyards may find
    // room there.
    if (GetParam() < 4) {
        EXPECT_GT(g.sim.world.graveSites.size(), 4u);
    }
    for (std::size_t i = 0; i < g.sim.world.graveSites.size(); ++i) {
        const game::GraveSite& site = g.sim.world.graveSites[i];
        EXPECT_GE(site.graveFronts.size(), 3u);
        EXPECT_LE(site.graveFronts.size(), 16u);
        // The starting cooldowns are staggered by index and repeat every four sites: 0, 2, 4, 6,
        // then 0 again. Site 6 gets (6 & 3) * 2 = 4.
        EXPECT_EQ(site.cooldown, static_cast<float>(i & 3u) * 2.0f);
        for (const glm::vec2& front : site.graveFronts) EXPECT_LT(distanceSquared(front, site.centre), 12.0f * 12.0f);
    }
}

// Every TEST_P on this fixture runs once for each of the four stages, so a new one must hold for
// both world styles and for the small last stage.
INSTANTIATE_TEST_SUITE_P(Stages, ScatteredStage, ::testing::Values(1, 2, 3, 4));

TEST(PropScatter, CountsPerDensityAndTheFinalStageRadius) {
    const game::PropScatter stage1(1, 5u, 1);
    const game::PropScatter stage4(4, 5u, 1);
    EXPECT_EQ(stage1.worldRadius, 210.0f);
    EXPECT_EQ(stage4.worldRadius, 62.0f);
    // int(d * n + 0.5): density 4 on the ordinary stages, 1 on the final lair.
    const std::int32_t rows[][3] = {{11, 44, 11}, {16, 64, 16}, {7, 28, 7}, {2, 8, 2}, {9, 36, 9}, {5, 20, 5}};
    for (const auto& row : rows) {
        // For the first row, 4 * 11 + 0.5 = 44.5 is cut to 44 on stage 1, and 1 * 11 + 0.5 = 11.5
        // is cut to 11 on stage 4.
        EXPECT_EQ(stage1.perDensity(row[0]), row[1]);
        EXPECT_EQ(stage4.perDensity(row[0]), row[2]);
    }
    // The final lair is small: most of what it tries finds no room, and nothing stands beyond
    // the reach of a cluster at its rim.
    const auto lair = scatteredStage(4, 31u, 1);
    const auto first = scatteredStage(1, 31u, 1);
    // The lair must hold less than a quarter of the props that stage 1 gets from the same seed.
    EXPECT_LT(lair->sim.world.props.size() * 4, first->sim.world.props.size());
    EXPECT_LE(lair->sim.world.graveSites.size(), 11u);
    // The limit of 80 lies 18 beyond the lair's radius of 62, which leaves room for cluster
    // members placed outward from a centre near the rim.
    for (const game::PropInstance& p : lair->sim.world.props) EXPECT_LT(distanceSquared(p.position, {0.0f, 0.0f}), 80.0f * 80.0f);
}

// A flat world without a coast within reach: only the scatter's own distances decide.
class SpotTest : public ::testing::Test {
protected:
    // Puts one obstacle of each kind in its own direction from the centre, far enough apart that a
    // spot near one is out of reach of the others. A refusal can then be blamed on a single
    // distance.
    void SetUp() override {
        game = testsupport::makeStageGame(1, 99u);
        game->sim.world.terrain.flat = 1;
        game->sim.world.terrain.mainRadius = 1e6f;
        game->sim.world.terrain.version += 1;
        game->sim.world.siteCount = 0;
        scatter = std::make_unique<game::PropScatter>(1, 99u, 1);
        // The lists are replaced after construction, so each holds exactly one known point,
        // whatever the constructor put there.
        scatter->sites = {{100.0f, 0.0f}};
        scatter->pulledSites = {{0.0f, 100.0f}};
        game::Shrine shrine;
        shrine.position = {-100.0f, 0.0f};
        game->sim.world.shrines = {shrine};
        game::StageGate gate;
        gate.position = {0.0f, -100.0f};
        game->sim.world.stageGates = {gate};
        game::Barrel barrel;
        barrel.position = {70.0f, 70.0f};
        game->sim.world.barrels = {barrel};
    }
    // The last argument is the same in every call, so only the point and the radius decide between
    // two results.
    bool clear(glm::vec2 p, float r) { return propSpotClear(*game, *scatter, p, r, 0.88f); }

    std::unique_ptr<Game> game;
    std::unique_ptr<game::PropScatter> scatter;
};

TEST_F(SpotTest, DistancesToTheCentreSitesShrinesGatesAndStageObjects) {
    struct Case {
        const char* what;
        glm::vec2 inside;  // just within the distance: refused
        glm::vec2 outside;
    };
    // With r = 1.5 the limits come to 13.5 for the centre, 10.5 for a site, 11.5 for a pulled
    // site, 6 for the shrine, 9.5 for the gate and 2.5 for the barrel. Each pair of points lies
    // 0.1 to either side, close enough to pin the distance yet wide enough for float rounding. The
    // cave zone row is different: it tests x alone and r plays no part in it.
    const float r = 1.5f;
    const Case cases[] = {
        {"centre, r + 12", {13.4f, 0.0f}, {13.6f, 0.0f}},
        {"site, r + 9", {100.0f - 10.4f, 0.0f}, {100.0f - 10.6f, 0.0f}},
        {"pulled site, r + 10", {0.0f, 100.0f - 11.4f}, {0.0f, 100.0f - 11.6f}},
        {"shrine, r + 4.5", {-100.0f + 5.9f, 0.0f}, {-100.0f + 6.1f, 0.0f}},
        {"gate, r + 2 + 6", {0.0f, -100.0f + 9.4f}, {0.0f, -100.0f + 9.6f}},
        {"barrel, r + 1", {70.0f + 2.4f, 70.0f}, {70.0f + 2.6f, 70.0f}},
        {"cave zone", {3500.5f, 0.0f}, {3499.5f, 0.0f}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(clear(c.inside, r)) << c.what;
        EXPECT_TRUE(clear(c.outside, r)) << c.what;
    }
}

TEST_F(SpotTest, PropsPlacedEarlierKeepTheirSpacing) {
    ASSERT_TRUE(game::tryPlaceProp(*game, *scatter, PropKind::RockLarge, {40.0f, 40.0f}, 0.0f, 1.0f));  // k 0.8
    EXPECT_EQ(scatter->maxRadius, 0.8f);
    // The limit is 1.5 + 0.8 = 2.3, so 2.2 away is refused and 2.4 is clear.
    EXPECT_FALSE(clear({40.0f + 2.2f, 40.0f}, 1.5f));
    EXPECT_TRUE(clear({40.0f + 2.4f, 40.0f}, 1.5f));
    // A large prop is found from cells away: the search reaches r + the largest radius placed.
    ASSERT_TRUE(game::tryPlaceProp(*game, *scatter, PropKind::BurntChapel, {-40.0f, 40.0f}, 0.0f, 2.0f));  // k 8.4
    // The largest radius has to follow each placement. Were it still 0.8, the search for a spot of
    // radius 0.5 would reach only 1.3 and could miss the chapel, whose limit is 0.5 + 8.4 = 8.9.
    EXPECT_EQ(scatter->maxRadius, 8.4f);
    EXPECT_FALSE(clear({-40.0f + 8.8f, 40.0f}, 0.5f));
    EXPECT_TRUE(clear({-40.0f + 9.0f, 40.0f}, 0.5f));
    // A placed prop stands 0.04 below the flat ground, with its colliders.
    EXPECT_EQ(game->sim.world.props[0].y, -0.04f);
    // One collider for the rock and four for the chapel.
    EXPECT_EQ(game->sim.world.propColliders.size(), 1u + 4u);
}

// Big props (radius 2 and more) also need ground whose nine samples rise at most 0.6 across them.
TEST(PropScatterSlope, BigPropsAreRefusedOnGroundThatRisesTooMuch) {
    struct Case {
        const char* what;
        float hillRadius;
        PropKind kind;
        float scale;
        bool placed;
    };
    // The house's radius of 3.4 reaches past a plateau of 3.0 but fits on one of 6.0. The rock's
    // 0.8 * 2.4 = 1.92 stays just under 2, so it is accepted even on the narrowest hill, and the
    // gravestone stands on the same hill that refuses the house.
    const Case cases[] = {
        {"house on a narrow plateau", 3.0f, PropKind::BurntHouse, 1.0f, false},  // k 3.4
        {"house on a wide plateau", 6.0f, PropKind::BurntHouse, 1.0f, true},
        {"large rock (k 1.92) is not slope-tested", 1.0f, PropKind::RockLarge, 2.4f, true},
        {"gravestone", 3.0f, PropKind::GravestoneRound, 0.8f, true},
    };
    for (const Case& c : cases) {
        // Each case needs its own game and scatter: they all use the same spot, and a prop left
        // from the case before would refuse the next one by spacing.
        auto g = testsupport::makeStageGame(1, 99u);
        g->sim.world.terrain.mainRadius = 1e6f;
        // Without relief the hill alone shapes the ground here, so the result depends on its
        // radius and not on the seed.
        g->sim.world.terrain.reliefAmplitude = 0.0f;
        g->sim.world.terrain.setHills({{60.0f, 0.0f, c.hillRadius, 60.0f, 0.0f}});
        g->sim.world.siteCount = 0;
        game::PropScatter scatter(1, 99u, 1);
        EXPECT_EQ(game::tryPlaceProp(*g, scatter, c.kind, {60.0f, 0.0f}, 0.0f, c.scale), c.placed) << c.what;
        // A refusal must leave the world untouched, not just return false.
        EXPECT_EQ(g->sim.world.props.size(), c.placed ? 1u : 0u) << c.what;
    }
}

TEST(PropScatterColliders, LandmarksAndCaveMouthsGetTheirRocks) {
    auto g = testsupport::makeStageGame(1, 99u);
    // Flat ground at height 0 makes each rock's top equal to its own height, which is what the
    // table below lists.
    g->sim.world.terrain.flat = 1;
    g->sim.world.terrain.version += 1;
    game::Landmark lm;
    lm.position = {30.0f, 40.0f};
    lm.kind = static_cast<std::uint8_t>(game::LandmarkKind::DemonSkull);
    lm.baseY = -1.5f;
    g->sim.world.landmarks = {lm};
    game::Cave cave;
    cave.entrances.push_back({{-50.0f, 20.0f}, 0.0f, 0});  // front +z, side +x
    g->sim.world.caves = {cave};
    addStageObjectColliders(*g);
    ASSERT_EQ(g->sim.world.propColliders.size(), 7u);
    EXPECT_EQ(g->sim.world.propColliders[0].radius, 5.6f);
    // The landmark's top is its base plus 60: -1.5 + 60 = 58.5.
    EXPECT_EQ(g->sim.world.propColliders[0].top, 58.5f);
    // The entrance is at (-50, 20) and faces +z. The first two rocks stand behind it, at 20 - 2.9
    // = 17.1 and 20 - 4.8 = 15.2. The other four are two mirrored pairs, 2.9 and 3.7 to either
    // side, the inner ones 0.8 back and the outer ones 0.6 forward.
    const struct {
        float x, z, radius, top;
    } rocks[6] = {{-50.0f, 17.1f, 3.0f, 5.5f}, {-50.0f, 15.2f, 2.8f, 4.5f}, {-52.9f, 19.2f, 1.9f, 4.0f},
                  {-53.7f, 20.6f, 1.1f, 1.6f}, {-47.1f, 19.2f, 1.9f, 4.0f}, {-46.3f, 20.6f, 1.1f, 1.6f}};
    for (int i = 0; i < 6; ++i) {
        // Index 0 is the landmark, so the rocks start at 1.
        const game::PropCollider& c = g->sim.world.propColliders[static_cast<std::size_t>(1 + i)];
        EXPECT_NEAR(c.x, rocks[i].x, 1e-4f) << i;
        EXPECT_NEAR(c.z, rocks[i].z, 1e-4f) << i;
        EXPECT_EQ(c.radius, rocks[i].radius) << i;
        EXPECT_EQ(c.top, rocks[i].top) << i;  // the flat ground is at 0
        EXPECT_EQ(c.roofSlope, 0.0f);
    }
}

// A placer that draws from its own stream and refuses what the test says, writing down every
// attempt in order.
struct ScriptedPlacer {
    // One call to place, whether it was accepted or refused. The scale is not kept.
    struct Attempt {
        PropKind kind;
        glm::vec2 point;
        float rotation;
        bool placed;
    };
    using Accept = std::function<bool(PropKind, const std::vector<Attempt>&)>;
    // The generator is taken by value, so placers built from the same seed start the same stream
    // and can be compared under different rules.
    ScriptedPlacer(std::mt19937 stream, Accept rule) : rng(stream), accept(std::move(rule)) {}

    std::mt19937 rng;
    Accept accept;
    std::vector<Attempt> attempts;

    float unit() { return game::randomUnit(rng); }
    std::uint32_t raw() { return static_cast<std::uint32_t>(rng()); }
    bool place(PropKind kind, glm::vec2 point, float rotation, float /*scale*/) {
        // The rule runs before this attempt is recorded and so sees only the earlier ones: on the
        // first call the list is empty. Rules that count attempts rely on this order.
        const bool placed = accept(kind, attempts);
        attempts.push_back({kind, point, rotation, placed});
        return placed;
    }
    // Counts attempts, refused ones included, and not props that stand.
    int count(PropKind kind) const {
        int n = 0;
        for (const Attempt& a : attempts) n += a.kind == kind ? 1 : 0;
        return n;
    }
};

bool isGravestone(PropKind k) {
    return k == PropKind::GravestoneRound || k == PropKind::GravestoneCross || k == PropKind::GravestoneBroken;
}

TEST(GraveyardScatter, RefusedGravesKeepNoSiteButTheFurnitureIsStillTried) {
    // Summed over all the seeds, since a single graveyard need not try every kind of furniture.
    int tried[game::kPropKindCount] = {};
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        // Two graves stand, the rest are refused.
        ScriptedPlacer placer{std::mt19937(seed), [](PropKind kind, const std::vector<ScriptedPlacer::Attempt>& so) {
                                  if (!isGravestone(kind)) return true;
                                  int graves = 0;
                                  for (const auto& a : so) graves += isGravestone(a.kind) ? 1 : 0;
                                  // Earlier gravestone attempts are counted, refused ones too. The
                                  // first sees 0 and the second 1, so both stand; from the third
                                  // on the count is at least 2 and each is refused.
                                  return graves < 2;
                              }};
        std::vector<game::GraveSite> sites;
        game::furnishGraveyard(placer, {50.0f, 60.0f}, &sites);
        // Two standing graves are one short of the three a site needs, so nothing may be added to
        // the list.
        EXPECT_TRUE(sites.empty()) << seed;
        for (const auto& a : placer.attempts) tried[static_cast<int>(a.kind)] += 1;
    }
    for (const PropKind k : {PropKind::Crypt, PropKind::Statue, PropKind::Coffin, PropKind::LanternPost,
                             PropKind::FenceSegment, PropKind::FencePost, PropKind::DeadTree})
        EXPECT_GT(tried[static_cast<int>(k)], 0) << static_cast<int>(k);

    // With every grave standing, the site keeps the point in front of each (at most 16).
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        ScriptedPlacer placer{std::mt19937(seed), [](PropKind, const auto&) { return true; }};
        // Five sites are already there, so the new one gets index 5 and its cooldown shows that
        // the stagger uses the position in the whole list.
        std::vector<game::GraveSite> sites(5);
        game::furnishGraveyard(placer, {50.0f, 60.0f}, &sites);
        int graves = 0;
        for (const auto& a : placer.attempts) graves += isGravestone(a.kind) ? 1 : 0;
        // A graveyard that tried fewer than three graves gets no site, so there is nothing to
        // check for this seed.
        if (graves < 3) continue;
        ASSERT_EQ(sites.size(), 6u);
        EXPECT_EQ(sites[5].cooldown, 2.0f);  // index 5: (5 & 3) * 2
        EXPECT_EQ(static_cast<int>(sites[5].graveFronts.size()), std::min(graves, 16));
    }
}

TEST(GraveyardScatter, FenceStopsAtItsFirstRefusalWithThePostInItsPlace) {
    int fences = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        // The second segment is refused.
        ScriptedPlacer refused{std::mt19937(seed), [](PropKind kind, const std::vector<ScriptedPlacer::Attempt>& so) {
                                   if (kind != PropKind::FenceSegment) return true;
                                   int segments = 0;
                                   for (const auto& a : so) segments += a.kind == PropKind::FenceSegment ? 1 : 0;
                                   // Only the second segment is refused: it sees a count of 1. A
                                   // third would see 2 and be accepted, so finding exactly two
                                   // attempts below proves that the fence stopped and did not skip
                                   // over the gap.
                                   return segments != 1;
                               }};
        // No site list is passed, so the graveyard is furnished without recording a grave site.
        game::furnishGraveyard(refused, {-30.0f, 80.0f}, nullptr);
        // Not every seed gives a graveyard with a fence; those without one have nothing to test.
        if (refused.count(PropKind::FenceSegment) == 0) continue;
        ++fences;
        EXPECT_EQ(refused.count(PropKind::FenceSegment), 2) << seed;
        ASSERT_EQ(refused.count(PropKind::FencePost), 1) << seed;
        glm::vec2 second{0.0f, 0.0f}, post{0.0f, 0.0f};
        int segment = 0;
        for (const auto& a : refused.attempts) {
            // The counter moves only on fence segments, because the kind is tested first. It is 1
            // at the second segment, the refused one.
            if (a.kind == PropKind::FenceSegment && segment++ == 1) second = a.point;
            if (a.kind == PropKind::FencePost) post = a.point;
        }
        // Exact equality holds because the post is tried at the very point that was refused, not
        // at one worked out anew.
        EXPECT_EQ(post, second) << seed;

        // The same graveyard with its first segment refused has no post at all; with none
        // refused, three or four segments and a post 1.6 past the last.
        ScriptedPlacer none{std::mt19937(seed),
                            [](PropKind kind, const auto&) { return kind != PropKind::FenceSegment; }};
        game::furnishGraveyard(none, {-30.0f, 80.0f}, nullptr);
        // The one attempt is the refused first segment: the fence gives up there, and with nothing
        // standing there is no end to put a post on.
        EXPECT_EQ(none.count(PropKind::FenceSegment), 1);
        EXPECT_EQ(none.count(PropKind::FencePost), 0);
        ScriptedPlacer all{std::mt19937(seed), [](PropKind, const auto&) { return true; }};
        game::furnishGraveyard(all, {-30.0f, 80.0f}, nullptr);
        const int n = all.count(PropKind::FenceSegment);
        EXPECT_TRUE(n == 3 || n == 4) << n;
        glm::vec2 last{0.0f, 0.0f};
        // Attempts are in call order, so when the post comes up, last holds the final segment.
        for (const auto& a : all.attempts) {
            if (a.kind == PropKind::FenceSegment) last = a.point;
            if (a.kind == PropKind::FencePost) {
                EXPECT_NEAR(std::sqrt(distanceSquared(a.point, last)), 1.6f, 1e-4f);
            }
        }
    }
    // Guards against the skip above: if hardly any seed gave a fence, the loop would pass without
    // having checked much.
    EXPECT_GT(fences, 5);
}

}  // namespace
