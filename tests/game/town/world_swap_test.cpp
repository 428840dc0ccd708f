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
#include "game/town/world_swap.h"
#include "support/flat_world.h"

namespace {

// A digest of every world field (sizes for the lists), to tell two worlds apart.
struct Digest {
    // Each digest starts from this same value, so equal input gives equal results and two digests
    // can be compared directly.
    std::uint64_t value = 1469598103934665603ull;
    // Folds in one byte at a time, xor before multiply, so the order of the bytes counts as well
    // as their values. The product wraps, which is well defined for an unsigned type.
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
    // Narrower values such as flags and sizes are widened to 64 bits first, so each one feeds
    // eight bytes.
    void word(std::uint64_t v) { bytes(&v, sizeof v); }
};

// Only the length goes in, so the fixture gives lists different lengths in the two worlds: props
// has 3 entries on the stage and 11 in the town.
template <class T>
void add(Digest& d, const std::vector<T>& list) {
    d.word(list.size());
}
// Unlike the list overload, this hashes the contents, so one changed cell changes the digest.
template <class T, std::size_t N>
void add(Digest& d, const std::array<T, N>& grid) {
    d.bytes(grid.data(), sizeof(T) * N);
}
// A few members stand for the whole terrain, with the hills counted rather than read.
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
void add(Digest& d, const game::Lighting& lighting) { d.bytes(&lighting, sizeof lighting); }
void add(Digest& d, const glm::vec2& v) { d.bytes(&v, sizeof v); }
// The constraint keeps class types out of this raw-byte overload. A world field of a type that has
// no overload here stops the build instead of being hashed by accident.
template <class T>
requires std::is_arithmetic_v<T>
void add(Digest& d, const T& v) { d.bytes(&v, sizeof v); }

// Works for both Game and PortalWorld because the macro's field names exist in each. The ground is
// passed separately since the two hold it under different names.
template <class World>
std::uint64_t worldDigest(const World& w, const game::GroundRender* ground) {
    Digest d;
    // The address is hashed, not the contents: a swap has to hand over the very same GroundRender
    // object, and a copy would change the digest. Digests therefore mean something only within one
    // process.
    d.word(reinterpret_cast<std::uintptr_t>(ground));
// Expands to one add call per field in the portal world list, in list order; the type argument is
// ignored. A field added to that list enters the digest without a change here.
#define QV_DIGEST_FIELD(Type, name, ...) add(d, w.name);
    QV_PORTAL_WORLD_FIELDS(QV_DIGEST_FIELD)
#undef QV_DIGEST_FIELD
    return d.value;
}

std::uint64_t liveDigest(const game::Game& g) { return worldDigest(g, g.groundRender.get()); }
std::uint64_t otherDigest(const game::Game& g) { return worldDigest(g.portalWorld_, g.portalWorld_.ground.get()); }

// The sizes of the live entity lists.
std::vector<std::size_t> listSizes(const game::Game& g) {
    std::vector<std::size_t> sizes;
// One entry per list in the macro's order, so two results can be compared position by position.
#define QV_LIST_SIZE(Type, name) sizes.push_back(g.name.size());
    QV_RUN_ENTITY_LISTS(QV_LIST_SIZE)
#undef QV_LIST_SIZE
    return sizes;
}

// The hero fields the guard moves, as bytes.
std::vector<unsigned char> heroBytes(const game::Game& g) {
    // Fields are copied one by one instead of taking the whole HeroState, so padding and unrelated
    // members cannot affect the comparison. The dog's name goes in by its characters.
    std::vector<unsigned char> out;
    auto put = [&out](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        out.insert(out.end(), b, b + n);
    };
    for (int i = 0; i < game::kHeroSlots; ++i) {
        const game::HeroState& h = g.heroes[i];
        put(&h.joined, sizeof h.joined);
        put(&h.position, sizeof h.position);
        put(&h.prevPosition, sizeof h.prevPosition);
        put(&h.height, sizeof h.height);
        put(&h.prevHeight, sizeof h.prevHeight);
        put(&h.facing, sizeof h.facing);
        put(&h.dog.active, sizeof h.dog.active);
        put(h.dog.name.data(), h.dog.name.size());
        put(&g.heroDrawPos[i], sizeof g.heroDrawPos[i]);
    }
    return out;
}

// Fills the live stage and the town behind the portal with differing values, so a field left
// unswapped or mixed up shows in the digests. SetUp assigns or resizes what it fills, and the
// checksum test calls it again to get back to this state.
class WorldSwap : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        game::Game& g = *game;
        // Both worlds need a ground object of their own, because the digest tells them apart by
        // address too.
        g.groundRender = std::make_unique<game::GroundRender>();
        g.portalWorld_.ground = std::make_unique<game::GroundRender>();
        // The live stage.
        g.stage = 2;
        g.props.resize(3);
        g.shrines.resize(2);
        g.teleporterPos = {30.0f, -12.0f};
        g.teleporterState = 1;
        g.fogOfWar[17] = 255;
        g.mapHeights[40] = 2.5f;
        g.stageGates.resize(1);
        g.lighting.fogDensity = 0.02f;
        // The town behind the portal.
        game::PortalWorld& w = g.portalWorld_;
        w.terrain.islandMode = 1;
        w.terrain.version = 9;
        w.stage = 2;
        w.inTown = true;
        w.shopItems.resize(5);
        w.props.resize(11);
        w.mapMaxHeight = 6.0f;
        w.ready = 1;
        // The run's entities.
        g.enemies.resize(4);
        // The enemies differ from one another: ids 100 to 103, x at 0, 3, 6 and 9, hp from 10 to
        // 13. The nextEnemyId of 104 below is the first unused id.
        for (int i = 0; i < 4; ++i) {
            g.enemies[i].id = 100 + i;
            g.enemies[i].position = {3.0f * i, -5.0f};
            g.enemies[i].hp = 10.0f + i;
        }
        g.xpGems.resize(6);
        g.pickups.resize(2);
        g.playerProjectiles.resize(3);
        g.particles.resize(8);
        g.runTime = 321.25f;
        g.extraLifeClock = 40.0f;
        g.kills = 55;
        g.nextEnemyId = 104;
        g.spawnTimer = 0.3f;
    }
};

TEST_F(WorldSwap, SwappingTwiceLeavesBothWorldsAsTheyWere) {
    const std::uint64_t live = liveDigest(*game);
    const std::uint64_t other = otherDigest(*game);
    // If both worlds had the same digest, the checks below would pass even when the swap did
    // nothing.
    ASSERT_NE(live, other);

    game->swapPortalWorld(game->portalWorld_);
    EXPECT_EQ(liveDigest(*game), other);
    EXPECT_EQ(otherDigest(*game), live);
    EXPECT_TRUE(game->inTown);
    EXPECT_EQ(game->portalWorld_.ready, 1);  // not part of the swap

    game->swapPortalWorld(game->portalWorld_);
    EXPECT_EQ(liveDigest(*game), live);
    EXPECT_EQ(otherDigest(*game), other);
}

TEST_F(WorldSwap, ARunSetAsideAndBroughtBackWithoutAStepIsUnchanged) {
    const std::uint32_t hash = game->stateHash();
    const std::uint64_t stageWorld = liveDigest(*game);
    const std::vector<std::size_t> sizes = listSizes(*game);
    const std::uint32_t before = game->waitingRunChecksum();
    // Gate place, yaw, index and hit stop get values that stand out, so the checks after
    // suspending can tell that the first three were copied and the last was cleared.
    game->portalTransition.position = {4.0f, 6.0f};
    game->portalTransition.yaw = 0.5f;
    game->openGateIndex = 1;
    game->hitStop = 0.2f;

    const std::uint32_t stashed = game->suspendRunForTown();
    EXPECT_EQ(stashed, before);
    EXPECT_EQ(game->stashChecksum, stashed);
    EXPECT_EQ(game->waitingRunChecksum(), stashed);  // read from the stash while the run waits
    EXPECT_EQ(game->runWaiting, 1);
    EXPECT_EQ(game->waitGateIndex, 1);
    EXPECT_EQ(game->waitGatePosition, glm::vec2(4.0f, 6.0f));
    EXPECT_EQ(game->waitGateYaw, 0.5f);
    EXPECT_EQ(game->hitStop, 0.0f);
    EXPECT_TRUE(game->enemies.empty());
    EXPECT_TRUE(game->particles.empty());
    EXPECT_EQ(game->runStash.enemies.size(), 4u);

    // The party goes to the town (as the gate crossing does), where sparks fly.
    game->swapPortalWorld(game->portalWorld_);
    // Town sparks must not leak into the run: after the return the particle list has to hold the
    // stage's 8 again, not these 3.
    game->particles.resize(3);

    // This call also swaps the worlds back, which is why no second swapPortalWorld follows and the
    // live digest must equal the stage's.
    game->returnToWaitingRun(false);
    EXPECT_EQ(game->returnChecksum, game->stashChecksum);
    EXPECT_EQ(game->runWaiting, 0);
    EXPECT_EQ(game->stateHash(), hash);
    EXPECT_EQ(liveDigest(*game), stageWorld);
    std::vector<std::size_t> expected = sizes;
    EXPECT_EQ(listSizes(*game), expected);
    EXPECT_TRUE(game->runStash.enemies.empty());
    EXPECT_TRUE(game->runStash.particles.empty());
    EXPECT_EQ(game->portalTransition.phase, 0);
    // A plain swap leaves this flag at 1, but returning to the run clears it.
    EXPECT_EQ(game->portalWorld_.ready, 0);
    // Every camera looks away from the gate, into the stage.
    const float expectedYaw = engine::detAtan2(engine::detSinf(0.5f), -engine::detCosf(0.5f));
    // Exact equality works because the expected value comes from the same deterministic functions.
    // For the gate yaw of 0.5 it is pi minus 0.5, about 2.64.
    for (const game::HeroCamera& camera : game->heroCameras) EXPECT_EQ(camera.yaw, expectedYaw);
}

TEST_F(WorldSwap, TheChecksumSeesTheRunClockKillsAndEnemies) {
    const std::uint32_t base = game->waitingRunChecksum();
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, so each case takes the
        // game as an argument.
        void (*change)(game::Game&);
    };
    const Case cases[] = {
        {"an enemy moved", [](game::Game& g) { g.enemies[2].position.y += 0.001f; }},
        {"an enemy hurt", [](game::Game& g) { g.enemies[3].hp -= 1.0f; }},
        {"an enemy fewer", [](game::Game& g) { g.enemies.pop_back(); }},
        {"a crystal more", [](game::Game& g) { g.xpGems.emplace_back(); }},
        {"the run clock", [](game::Game& g) { g.runTime += 0.01f; }},
        {"a kill", [](game::Game& g) { g.kills += 1; }},
        {"the next enemy id", [](game::Game& g) { g.nextEnemyId += 1; }},
    };
    for (const Case& c : cases) {
        // Undoes the previous case, so exactly one change separates this checksum from the base.
        // Without it a change the checksum misses could hide behind an earlier one.
        SetUp();
        c.change(*game);
        EXPECT_NE(game->waitingRunChecksum(), base) << c.name;
    }
    SetUp();
    game->particles.clear();  // not part of it
    EXPECT_EQ(game->waitingRunChecksum(), base);
}

TEST_F(WorldSwap, DrawingThroughThePortalLeavesTheGameBitForBitAsItWas) {
    game::Game& g = *game;
    g.portalTransition.phase = 2;
    g.portalTransition.position = {0.0f, 0.0f};
    g.portalTransition.yaw = 0.0f;
    // One enemy here against four in the run makes it plain which list is being drawn.
    g.portalEntities.enemies.resize(1);
    for (int i = 0; i < 3; ++i) {
        g.heroes[i].joined = true;
        g.heroes[i].dog.active = true;
        g.heroes[i].dog.name = "Burek";
        g.heroes[i].height = 0.25f;
        g.heroes[i].prevHeight = 0.2f;
    }
    g.heroDrawPos[0] = {0.4f, -0.5f};  // in the opening
    g.heroes[0].position = g.heroes[0].prevPosition = g.heroDrawPos[0];
    g.heroes[0].facing = {0.0f, -1.0f};
    g.heroDrawPos[1] = {8.0f, 3.0f};  // elsewhere
    g.heroes[1].position = g.heroes[1].prevPosition = g.heroDrawPos[1];
    g.heroDrawPos[2] = {0.0f, 5.0f};

    // A quarter turn about the y axis, then a move by (40, 2, 40). The turn makes position, height
    // and facing each change in a way that can be checked.
    const glm::mat4 matrix = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(40.0f, 2.0f, 40.0f)), 1.5707964f,
                                         glm::vec3(0.0f, 1.0f, 0.0f));
    const std::uint32_t hash = g.stateHash();
    const std::uint64_t live = liveDigest(g);
    const std::uint64_t other = otherDigest(g);
    const std::vector<std::size_t> sizes = listSizes(g);
    const std::vector<unsigned char> heroes = heroBytes(g);
    {
        // The inner braces matter: the guard restores the game when it goes out of scope, and the
        // comparisons after them need that to have happened.
        game::ScopedWorldSwap guard(g, true, matrix);
        EXPECT_EQ(g.portalViewSwapped, 1);
        EXPECT_TRUE(g.inTown);
        EXPECT_EQ(g.enemies.size(), 1u);
        // The ground point (0.4, -0.5) at height 0.25 turns to x -0.5 and z -0.4, then moves to
        // about (39.5, 2.25, 39.6). The two-component positions hold x and z, so z lands in their
        // y.
        const glm::vec4 moved = matrix * glm::vec4(0.4f, 0.25f, -0.5f, 1.0f);
        EXPECT_EQ(g.heroDrawPos[0], glm::vec2(moved.x, moved.z));
        EXPECT_EQ(g.heroes[0].position, g.heroes[0].prevPosition);
        EXPECT_EQ(g.heroes[0].height, moved.y);
        // The previous height moves with the current one and keeps its 0.05 distance: 0.2 becomes
        // about 2.2 beside 2.25.
        EXPECT_FLOAT_EQ(g.heroes[0].prevHeight, moved.y - 0.05f);
        // The zero w keeps the translation out of a direction. Facing (0, -1) turns to about (-1,
        // 0), compared with a tolerance because the rotation's cosine is not exactly zero.
        const glm::vec4 facing = matrix * glm::vec4(0.0f, 0.0f, -1.0f, 0.0f);
        EXPECT_NEAR(g.heroes[0].facing.x, facing.x, 1e-6f);
        EXPECT_NEAR(g.heroes[0].facing.y, facing.z, 1e-6f);
        EXPECT_TRUE(g.heroes[0].joined);
        // Hero 1 stands at (8, 3), away from the opening, so he is hidden by clearing joined for
        // as long as the guard lives.
        EXPECT_FALSE(g.heroes[1].joined);
        EXPECT_FALSE(g.heroes[0].dog.active);
    }
    EXPECT_EQ(g.portalViewSwapped, 0);
    EXPECT_EQ(g.stateHash(), hash);
    EXPECT_EQ(liveDigest(g), live);
    EXPECT_EQ(otherDigest(g), other);
    EXPECT_EQ(listSizes(g), sizes);
    EXPECT_EQ(heroBytes(g), heroes);
    // The borrowed entity list must be handed back to its owner, not just removed from the game.
    EXPECT_EQ(g.portalEntities.enemies.size(), 1u);

    // With a run waiting, the other world's entities are the waiting run's.
    g.runWaiting = 1;
    // Seven differs from both the single portal enemy and the four live ones, so the size inside
    // the guard proves which source was chosen.
    g.runStash.enemies.resize(7);
    {
        game::ScopedWorldSwap guard(g, true, matrix);
        EXPECT_EQ(g.enemies.size(), 7u);
    }
    EXPECT_EQ(g.enemies.size(), 4u);
    EXPECT_EQ(g.runStash.enemies.size(), 7u);

    // An inactive guard changes nothing at all.
    {
        game::ScopedWorldSwap guard(g, false, matrix);
        EXPECT_EQ(g.portalViewSwapped, 0);
        EXPECT_FALSE(g.inTown);
    }
    EXPECT_EQ(heroBytes(g), heroes);
}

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
    game->portalTransition.phase = 2;
    // The edge cases sit close to the limits: 3.2 passes and 3.4 fails against 3.2975, while 1.2
    // behind fails and 1.0 in front passes against 1.1.
    for (const Case& c : cases) {
        game->heroes[0].joined = true;
        // Only the drawn position is set, so it is what decides whether the hero shows, not his
        // simulated position.
        game->heroDrawPos[0] = c.at;
        // Declared inside the loop so that it is undone before the next case sets up its hero. The
        // identity matrix leaves the choice of heroes as the only thing tested.
        game::ScopedWorldSwap guard(*game, true, glm::mat4(1.0f));
        EXPECT_EQ(game->heroes[0].joined, c.drawn) << c.name;
    }
}

}  // namespace
