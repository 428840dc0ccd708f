// The second world and the waiting run: swapping the worlds there and back, setting a run aside
// and bringing it back with the same checksum, and the drawing guard that must leave a populated
// game exactly as it found it, drawing only the heroes who stand in the opening over there.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/town/town_helpers.h"
#include "game/town/travel/world_swap.h"
#include "support/flat_world.h"

namespace {

// A digest of every world field (sizes for the lists), to tell two worlds apart.
struct Digest {
    // The running value is xored with a byte and then multiplied, so the result depends on order
    // as well as content. Two digests can be compared only if their fields went in in the same
    // order.
    std::uint64_t value = 1469598103934665603ull;
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
    void word(std::uint64_t v) { bytes(&v, sizeof v); }
};

// Elements are not looked at: growing a list from 3 to 11 entries changes the digest, while moving
// one entry inside it does not.
template <class T>
void add(Digest& d, const std::vector<T>& list) {
    d.word(list.size());
}
// A fixed-size grid has the same length in both worlds, so its contents go in instead, and one
// changed cell is enough to show.
template <class T, std::size_t N>
void add(Digest& d, const std::array<T, N>& grid) {
    d.bytes(grid.data(), sizeof(T) * N);
}
// Terrains are told apart by version, seed, the flat flag and the number of hills; the shape of
// each hill is not compared.
void add(Digest& d, const game::Terrain& terrain) {
    d.word(terrain.version);
    d.word(terrain.seed);
    d.word(terrain.flat);
    d.word(terrain.hills.size());
}
void add(Digest& d, const game::ColliderGrid& grid) {
    d.word(grid.cells.size());
    d.word(static_cast<std::uint64_t>(grid.cellsPerSide));
    d.bytes(&grid.origin, sizeof grid.origin);
}
// Raw bytes pick up a new lighting field without a change here, but they also include any padding
// between the fields.
void add(Digest& d, const game::Lighting& lighting) { d.bytes(&lighting, sizeof lighting); }
void add(Digest& d, const glm::vec2& v) { d.bytes(&v, sizeof v); }
// The constraint keeps this overload to plain numbers, so a class type without its own add fails
// to compile instead of being hashed byte by byte. Floats go in by their bits: 0.0 and -0.0 count
// as different.
template <class T>
requires std::is_arithmetic_v<T>
void add(Digest& d, const T& v) { d.bytes(&v, sizeof v); }

// The ground is passed separately because it is held outside WorldState. Fields are listed by
// hand, so a field added to WorldState goes unchecked until it gets a line here.
std::uint64_t worldDigest(const game::WorldState& w, const game::GroundRender* ground) {
    Digest d;
    // The address stands for the ground's identity: a swap has to hand over the very same object,
    // and an equal copy would give another digest.
    d.word(reinterpret_cast<std::uintptr_t>(ground));
    add(d, w.terrain);
    add(d, w.lighting);
    add(d, w.props);
    add(d, w.propColliders);
    add(d, w.colliderGrid);
    add(d, w.teleporterPos);
    add(d, w.teleporterState);
    add(d, w.teleporterCharge);
    add(d, w.exitPortalPos);
    add(d, w.exitPortalYaw);
    add(d, w.portalOpenTime);
    add(d, w.teleporterSites);
    add(d, w.siteVisitTimes);
    add(d, w.siteCount);
    add(d, w.teleporterHidden);
    add(d, w.hiddenTime);
    add(d, w.revealDelay);
    add(d, w.revealTime);
    add(d, w.teleporterSeen);
    add(d, w.shrines);
    add(d, w.shopItems);
    add(d, w.inTown);
    add(d, w.stage);
    add(d, w.finalStage);
    add(d, w.groundDirty);
    add(d, w.fogOfWar);
    add(d, w.mapHeights);
    add(d, w.mapLandDepth);
    add(d, w.mapHalfSize);
    add(d, w.mapMinHeight);
    add(d, w.mapMaxHeight);
    add(d, w.mapGridsStale);
    add(d, w.caves);
    add(d, w.barrels);
    add(d, w.landmarks);
    add(d, w.stageGates);
    add(d, w.graveSites);
    add(d, w.caveDecor);
    add(d, w.caveDecorDirty);
    return d.value;
}

std::uint64_t liveDigest(const game::Game& g) { return worldDigest(g.sim.world, g.worldGround.groundRender.get()); }
// Counterpart of liveDigest, with the fields in the same order, so after one swap each of the two
// must return what the other returned before.
std::uint64_t otherDigest(const game::Game& g) {
    return worldDigest(g.sim.travel.portalWorld_.world, g.sim.travel.portalWorld_.ground.get());
}

// The sizes of the live entity lists.
std::vector<std::size_t> listSizes(const game::Game& g) {
    std::vector<std::size_t> sizes;
    // Sizes are kept in visiting order, so two results can be compared entry by entry without
    // naming the lists.
    g.sim.forEachList([&sizes](const auto& list) { sizes.push_back(list.size()); });
    return sizes;
}

// The hero fields the guard moves, as bytes.
std::vector<unsigned char> heroBytes(const game::Game& g) {
    std::vector<unsigned char> out;
    auto put = [&out](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        out.insert(out.end(), b, b + n);
    };
    for (int i = 0; i < game::kHeroSlots; ++i) {
        const game::HeroState& h = g.sim.heroes[i];
        put(&h.joined, sizeof h.joined);
        put(&h.position, sizeof h.position);
        put(&h.prevPosition, sizeof h.prevPosition);
        put(&h.height, sizeof h.height);
        put(&h.prevHeight, sizeof h.prevHeight);
        put(&h.facing, sizeof h.facing);
        put(&h.dog.active, sizeof h.dog.active);
        // Only the characters go in, since the bytes of the name object itself could differ for
        // equal text.
        put(h.dog.name.data(), h.dog.name.size());
        // The drawn position lives in the frame state, not in the hero, and the guard changes
        // both.
        put(&g.frameState.heroDrawPos[i], sizeof g.frameState.heroDrawPos[i]);
    }
    return out;
}

// Fills the live stage and the town with different values, so that a field left out of a swap
// shows in the digests. A field with the same value in both worlds cannot reveal that, so give a
// new world field two different values here.
class WorldSwap : public testsupport::FlatWorldTest {
protected:
    // The checksum test calls this again between its cases for a fresh start, so it must produce
    // the same state each time. The base set-up comes first because everything below writes into
    // its game.
    void SetUp() override {
        FlatWorldTest::SetUp();
        game::Game& g = *game;
        // Both worlds get a ground object of their own, so the digests also tell whether the
        // grounds changed places.
        g.worldGround.groundRender = std::make_unique<game::GroundRender>();
        g.sim.travel.portalWorld_.ground = std::make_unique<game::GroundRender>();
        // The live stage.
        g.sim.world.stage = 2;
        g.sim.world.props.resize(3);
        g.sim.world.shrines.resize(2);
        g.sim.world.teleporterPos = {30.0f, -12.0f};
        g.sim.world.teleporterState = 1;
        g.sim.world.fogOfWar[17] = 255;
        g.sim.world.mapHeights[40] = 2.5f;
        g.sim.world.stageGates.resize(1);
        g.sim.world.lighting.fogDensity = 0.02f;
        // The town behind the portal.
        game::PortalWorld& w = g.sim.travel.portalWorld_;
        w.world.terrain.islandMode = 1;
        w.world.terrain.version = 9;
        w.world.stage = 2;
        w.world.inTown = true;
        w.world.shopItems.resize(5);
        w.world.props.resize(11);
        w.world.mapMaxHeight = 6.0f;
        w.ready = 1;
        // The run's entities.
        g.sim.enemies.resize(4);
        // Each enemy gets its own id, place and health: ids 100 to 103 and health 10 to 13. The
        // next free id below, 104, follows on from these.
        for (int i = 0; i < 4; ++i) {
            g.sim.enemies[i].id = 100 + i;
            g.sim.enemies[i].position = {3.0f * i, -5.0f};
            g.sim.enemies[i].hp = 10.0f + i;
        }
        g.sim.xpGems.resize(6);
        g.sim.pickups.resize(2);
        g.sim.playerProjectiles.resize(3);
        g.sim.particles.resize(8);
        g.sim.runTime = 321.25f;
        g.sim.drops.extraLifeClock = 40.0f;
        g.sim.kills = 55;
        g.sim.nextEnemyId = 104;
        g.sim.director.spawnTimer = 0.3f;
    }
};

// The swap has to be its own inverse: once exchanges the two worlds, twice restores them.
TEST_F(WorldSwap, SwappingTwiceLeavesBothWorldsAsTheyWere) {
    const std::uint64_t live = liveDigest(*game);
    const std::uint64_t other = otherDigest(*game);
    // If both worlds had equal digests, the checks below would pass even for a swap that did
    // nothing.
    ASSERT_NE(live, other);

    swapPortalWorld(*game, game->sim.travel.portalWorld_);
    EXPECT_EQ(liveDigest(*game), other);
    EXPECT_EQ(otherDigest(*game), live);
    EXPECT_TRUE(game->sim.world.inTown);
    EXPECT_EQ(game->sim.travel.portalWorld_.ready, 1);  // not part of the swap

    swapPortalWorld(*game, game->sim.travel.portalWorld_);
    EXPECT_EQ(liveDigest(*game), live);
    EXPECT_EQ(otherDigest(*game), other);
}

// Follows the whole trip: suspendRunForTown moves the entities into the stash, the swap brings in
// the town, and returnToWaitingRun undoes both.
TEST_F(WorldSwap, ARunSetAsideAndBroughtBackWithoutAStepIsUnchanged) {
    // Taken before the portal, the gate index and the hit stop are changed, so the equal hash at
    // the end shows that the trip leaves no trace of them in it.
    const std::uint32_t hash = game->stateHash();
    const std::uint64_t stageWorld = liveDigest(*game);
    const std::vector<std::size_t> sizes = listSizes(*game);
    const std::uint32_t before = waitingRunChecksum(*game);
    // These values reappear in the waitGate fields after the suspend: position (4, 6), yaw 0.5 and
    // gate 1.
    game->sim.travel.portalTransition.position = {4.0f, 6.0f};
    game->sim.travel.portalTransition.yaw = 0.5f;
    game->sim.travel.openGateIndex = 1;
    game->sim.hitStop = 0.2f;

    const std::uint32_t stashed = suspendRunForTown(*game);
    // The checksum must not depend on whether the entities are still live or already in the stash.
    EXPECT_EQ(stashed, before);
    EXPECT_EQ(game->sim.travel.stashChecksum, stashed);
    EXPECT_EQ(waitingRunChecksum(*game), stashed);  // read from the stash while the run waits
    EXPECT_EQ(game->sim.travel.runWaiting, 1);
    EXPECT_EQ(game->sim.travel.waitGateIndex, 1);
    EXPECT_EQ(game->sim.travel.waitGatePosition, glm::vec2(4.0f, 6.0f));
    EXPECT_EQ(game->sim.travel.waitGateYaw, 0.5f);
    EXPECT_EQ(game->sim.hitStop, 0.0f);
    EXPECT_TRUE(game->sim.enemies.empty());
    EXPECT_TRUE(game->sim.particles.empty());
    EXPECT_EQ(game->sim.travel.runStash.enemies.size(), 4u);

    // The party goes to the town (as the gate crossing does), where sparks fly.
    swapPortalWorld(*game, game->sim.travel.portalWorld_);
    // Three town particles against the run's eight: were they kept or merged on the way back, the
    // count would not be eight again.
    game->sim.particles.resize(3);

    // This call swaps the worlds back by itself, so the test must not do so first; a second swap
    // would leave the town live.
    game->returnToWaitingRun(false);
    EXPECT_EQ(game->sim.travel.returnChecksum, game->sim.travel.stashChecksum);
    EXPECT_EQ(game->sim.travel.runWaiting, 0);
    EXPECT_EQ(game->stateHash(), hash);
    EXPECT_EQ(liveDigest(*game), stageWorld);
    std::vector<std::size_t> expected = sizes;
    EXPECT_EQ(listSizes(*game), expected);
    EXPECT_TRUE(game->sim.travel.runStash.enemies.empty());
    EXPECT_TRUE(game->sim.travel.runStash.particles.empty());
    EXPECT_EQ(game->sim.travel.portalTransition.phase, 0);
    // Unlike the plain swap, which leaves this flag alone, the return clears it.
    EXPECT_EQ(game->sim.travel.portalWorld_.ready, 0);
    // Every camera looks away from the gate, into the stage.
    const float expectedYaw = engine::detAtan2(engine::detSinf(0.5f), -engine::detCosf(0.5f));
    for (const game::HeroCamera& camera : game->frameState.heroCameras) EXPECT_EQ(camera.yaw, expectedYaw);
}

TEST_F(WorldSwap, TheChecksumSeesTheRunClockKillsAndEnemies) {
    const std::uint32_t base = waitingRunChecksum(*game);
    struct Case {
        const char* name;
        void (*change)(game::Game&);
    };
    const Case cases[] = {
        {"an enemy moved", [](game::Game& g) { g.sim.enemies[2].position.y += 0.001f; }},
        {"an enemy hurt", [](game::Game& g) { g.sim.enemies[3].hp -= 1.0f; }},
        {"an enemy fewer", [](game::Game& g) { g.sim.enemies.pop_back(); }},
        {"a crystal more", [](game::Game& g) { g.sim.xpGems.emplace_back(); }},
        {"the run clock", [](game::Game& g) { g.sim.runTime += 0.01f; }},
        {"a kill", [](game::Game& g) { g.sim.kills += 1; }},
        {"the next enemy id", [](game::Game& g) { g.sim.nextEnemyId += 1; }},
    };
    for (const Case& c : cases) {
        // Without a fresh start the changes would add up, and a case the checksum misses would
        // still differ from the base because of an earlier one.
        SetUp();
        c.change(*game);
        EXPECT_NE(waitingRunChecksum(*game), base) << c.name;
    }
    SetUp();
    game->sim.particles.clear();  // not part of it
    EXPECT_EQ(waitingRunChecksum(*game), base);
}

TEST_F(WorldSwap, DrawingThroughThePortalLeavesTheGameBitForBitAsItWas) {
    game::Game& g = *game;
    g.sim.travel.portalTransition.phase = 2;
    // With the portal at the origin and yaw 0, the hero positions below are directly offsets from
    // the opening.
    g.sim.travel.portalTransition.position = {0.0f, 0.0f};
    g.sim.travel.portalTransition.yaw = 0.0f;
    // One enemy here, four in the live run and seven in the stash later on: the count alone tells
    // which list the guard brought in.
    g.sim.travel.portalEntities.enemies.resize(1);
    for (int i = 0; i < 3; ++i) {
        g.sim.heroes[i].joined = true;
        g.sim.heroes[i].dog.active = true;
        g.sim.heroes[i].dog.name = "Burek";
        g.sim.heroes[i].height = 0.25f;
        g.sim.heroes[i].prevHeight = 0.2f;
    }
    g.frameState.heroDrawPos[0] = {0.4f, -0.5f};  // in the opening
    g.sim.heroes[0].position = g.sim.heroes[0].prevPosition = g.frameState.heroDrawPos[0];
    g.sim.heroes[0].facing = {0.0f, -1.0f};
    g.frameState.heroDrawPos[1] = {8.0f, 3.0f};  // elsewhere
    g.sim.heroes[1].position = g.sim.heroes[1].prevPosition = g.frameState.heroDrawPos[1];
    g.frameState.heroDrawPos[2] = {0.0f, 5.0f};

    // A quarter turn about the vertical axis, then a shift. Hero 0 at (0.4, 0.25, -0.5) lands at
    // about (39.5, 2.25, 39.6), and its facing (0, -1) becomes about (-1, 0).
    const glm::mat4 matrix = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(40.0f, 2.0f, 40.0f)), 1.5707964f,
                                         glm::vec3(0.0f, 1.0f, 0.0f));
    // The snapshots are taken after the last change to the set-up, so a later difference can come
    // only from the guard.
    const std::uint32_t hash = g.stateHash();
    const std::uint64_t live = liveDigest(g);
    const std::uint64_t other = otherDigest(g);
    const std::vector<std::size_t> sizes = listSizes(g);
    const std::vector<unsigned char> heroes = heroBytes(g);
    {
        // The swap lasts as long as this object; its destructor puts everything back at the
        // closing brace, so the checks for an unchanged game must stand after the block.
        game::ScopedWorldSwap guard(g, true, matrix);
        EXPECT_EQ(g.frameState.portalViewSwapped, 1);
        EXPECT_TRUE(g.sim.world.inTown);
        EXPECT_EQ(g.sim.enemies.size(), 1u);
        const glm::vec4 moved = matrix * glm::vec4(0.4f, 0.25f, -0.5f, 1.0f);
        EXPECT_EQ(g.frameState.heroDrawPos[0], glm::vec2(moved.x, moved.z));
        EXPECT_EQ(g.sim.heroes[0].position, g.sim.heroes[0].prevPosition);
        EXPECT_EQ(g.sim.heroes[0].height, moved.y);
        // The step between the previous and the current height, 0.25 - 0.2 = 0.05, survives the
        // move, here as about 2.2 to 2.25.
        EXPECT_FLOAT_EQ(g.sim.heroes[0].prevHeight, moved.y - 0.05f);
        // The last component is 0 because a facing is a direction: the matrix turns it but must
        // not shift it.
        const glm::vec4 facing = matrix * glm::vec4(0.0f, 0.0f, -1.0f, 0.0f);
        EXPECT_NEAR(g.sim.heroes[0].facing.x, facing.x, 1e-6f);
        EXPECT_NEAR(g.sim.heroes[0].facing.y, facing.z, 1e-6f);
        EXPECT_TRUE(g.sim.heroes[0].joined);
        // Clearing joined is how the guard hides a hero who is not in the opening; the dog is
        // hidden even when its hero is drawn.
        EXPECT_FALSE(g.sim.heroes[1].joined);
        EXPECT_FALSE(g.sim.heroes[0].dog.active);
    }
    EXPECT_EQ(g.frameState.portalViewSwapped, 0);
    EXPECT_EQ(g.stateHash(), hash);
    EXPECT_EQ(liveDigest(g), live);
    EXPECT_EQ(otherDigest(g), other);
    EXPECT_EQ(listSizes(g), sizes);
    EXPECT_EQ(heroBytes(g), heroes);
    // The borrowed entities must also be back in the list they came from.
    EXPECT_EQ(g.sim.travel.portalEntities.enemies.size(), 1u);

    // With a run waiting, the other world's entities are the waiting run's.
    g.sim.travel.runWaiting = 1;
    g.sim.travel.runStash.enemies.resize(7);
    {
        game::ScopedWorldSwap guard(g, true, matrix);
        EXPECT_EQ(g.sim.enemies.size(), 7u);
    }
    EXPECT_EQ(g.sim.enemies.size(), 4u);
    EXPECT_EQ(g.sim.travel.runStash.enemies.size(), 7u);

    // An inactive guard changes nothing at all.
    {
        game::ScopedWorldSwap guard(g, false, matrix);
        EXPECT_EQ(g.frameState.portalViewSwapped, 0);
        EXPECT_FALSE(g.sim.world.inTown);
    }
    EXPECT_EQ(heroBytes(g), heroes);
}

// The cases sit close to both limits: 3.2 is within 3.2975 and 3.4 is not; 1.0 is within 1.1 and
// 1.2 is not. The depth limit holds on both sides of the plane.
TEST_F(WorldSwap, OnlyHeroesInTheWidenedOpeningAreDrawnOverThere) {
    struct Case {
        const char* name;
        glm::vec2 at;
        bool drawn;
    };
    // Radius 0.5: within 1.1 m of the plane and 3.2975 m of the centre line.
    const Case cases[] = {
        {"in the middle, 0.5 m behind", {0.0f, -0.5f}, true},
        {"at the edge, 0.5 m behind", {3.2f, -0.5f}, true},
        {"beyond the edge, 0.5 m behind", {3.4f, -0.5f}, false},
        {"too far behind", {0.0f, -1.2f}, false},
        {"just in front", {-1.0f, 1.0f}, true},
    };
    game->sim.travel.portalTransition.phase = 2;
    for (const Case& c : cases) {
        game->sim.heroes[0].joined = true;
        // Only the drawn position changes from case to case, so this is what the guard must judge
        // by, not the simulated one.
        game->frameState.heroDrawPos[0] = c.at;
        // The guard ends with each pass of the loop, so the next case starts from the restored
        // game. The identity matrix will do, as only the choice of heroes is tested.
        game::ScopedWorldSwap guard(*game, true, glm::mat4(1.0f));
        EXPECT_EQ(game->sim.heroes[0].joined, c.drawn) << c.name;
    }
}

}  // namespace
