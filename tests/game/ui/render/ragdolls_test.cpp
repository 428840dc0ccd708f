// Ragdolls without a GL context: a small skeleton parsed into the enemy model set, then the
// refusals of the making, the throw, the links built at death, the sub-step schedule of the
// frame, the verlet solver and the ground, the age-out with its sinking, the shadows that replace
// the corpse's, and that none of it touches the simulation's state or streams.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/gfx/model.h"
#include "game/combat/enemy_table.h"
#include "game/core/enemy_look.h"
#include "game/core/game.h"
#include "game/ui/render/ragdolls.h"
#include "game/ui/render/render_helpers.h"
#include "game/ui/render/scene_lists.h"
#include "support/flat_world.h"
#include "support/glb_fixture.h"

namespace {

using game::Game;
using game::Ragdoll;
using game::RagdollLink;

// A seven-joint body: hips with a spine and two legs, a head on the spine, a shin on each leg.
enum Joint { Hips, Spine, Head, LegL, ShinL, LegR, ShinR, kJoints };

// Joint positions in the bind pose; all at one point when collapsed.
testsupport::GlbDocument bodyDocument(int joints, bool collapsed) {
    using testsupport::GlbNode;
    // Each entry is the offset from the parent joint, not a position in the body. The head's
    // global height comes out as 1 + 0.4 + 0.4 = 1.8, which the pose checks use.
    const glm::vec3 local[kJoints] = {{0, 1, 0},     {0, 0.4f, 0},   {0, 0.4f, 0}, {0.15f, 0, 0},
                                      {0, -0.5f, 0}, {-0.15f, 0, 0}, {0, -0.5f, 0}};
    const std::vector<int> children[kJoints] = {{Spine, LegL, LegR}, {Head}, {}, {ShinL}, {}, {ShinR}, {}};
    // Parents stand before their children in the enum, so cutting the body off at a joint count
    // still leaves each remaining joint with its parent.
    const int parent[kJoints] = {-1, Hips, Spine, Hips, LegL, Hips, LegR};
    testsupport::GlbDocument doc;
    testsupport::GlbSkin skin;
    // The joints are pushed first and in enum order, so a joint's number is also its node index.
    // The child lists and the skin's joint list rely on that, and the mesh node has to come after
    // them.
    for (int j = 0; j < joints; ++j) {
        GlbNode n;
        n.name = "joint" + std::to_string(j);
        n.translation = collapsed ? glm::vec3(0.0f) : local[j];
        for (int c : children[j])
            if (c < joints) n.children.push_back(c);
        doc.nodes.push_back(n);
        glm::vec3 global(0.0f);
        // Walks up to the root adding the offsets. For ShinL this is (0, -0.5, 0) + (0.15, 0, 0) +
        // (0, 1, 0) = (0.15, 0.5, 0).
        if (!collapsed)
            for (int k = j; k >= 0; k = parent[k]) global += local[k];
        skin.joints.push_back(j);
        // The joints carry no rotation or scale, so moving back by the global position is the
        // whole inverse of the bind matrix.
        skin.inverseBind.push_back(glm::translate(glm::mat4(1.0f), -global));
    }
    doc.skins.push_back(skin);
    testsupport::GlbPrimitive box;
    // The three low bits of i pick the x, y and z side of a corner, so 5 (binary 101) is (0.1,
    // 1.7, 0.1). All eight corners hang on the hips with full weight.
    for (int i = 0; i < 8; ++i) {
        box.positions.push_back({i & 1 ? 0.1f : -0.1f, i & 2 ? 1.9f : 1.7f, i & 4 ? 0.1f : -0.1f});
        box.normals.push_back({0, 1, 0});
        box.joints.push_back({0, 0, 0, 0});
        box.weights.push_back({1, 0, 0, 0});
    }
    box.indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5};
    doc.meshes.push_back({{box}});
    GlbNode mesh;
    mesh.name = "body";
    mesh.mesh = 0;
    mesh.skin = 0;
    doc.nodes.push_back(mesh);
    return doc;
}

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Fixture for the ragdoll tests: each enemy kind gets the small skeleton, ragdolls are switched on
// and hero 0 stands joined at the origin. Some tests call SetUp again inside a loop to begin each
// case from this state.
class Ragdolls : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        for (int kind = 0; kind < game::kEnemyKindCount; ++kind) ASSERT_TRUE(loadBody(kind, kJoints, false));
        game->progress.settings.ragdolls = true;
        // A throw needs a joined hero within 20 m, so without this line each ordinary death in the
        // tests would be refused.
        game->sim.heroes[0].joined = true;
        game->sim.heroes[0].position = {0.0f, 0.0f};
    }

    // Writes the skeleton to GLB bytes in memory and parses it into the slot of the given kind in
    // model set 0. The geometry that parsing hands out is dropped on return, since the tests need
    // only the skeleton.
    bool loadBody(int kind, int joints, bool collapsed) {
        const std::vector<unsigned char> bytes = testsupport::writeGlb(bodyDocument(joints, collapsed));
        engine::ModelGeometry geometry;
        engine::Model& model = game->gpu.enemyModelSets[0].models[kind];
        // The slot may hold the body from SetUp, so it is emptied first and the parse starts from
        // a blank model.
        model = engine::Model();
        return model.parse("cialo.glb", bytes.data(), bytes.size(), engine::ModelLoadOptions{}, geometry);
    }

    // An ordinary enemy 5 m east of hero 0, struck by him, facing him.
    game::EnemyState enemyAt(glm::vec2 position, std::uint8_t kind = 0) const {
        game::EnemyState e;
        e.id = 77;
        e.kind = kind;
        // Both positions are set alike, so the enemy has no motion of its own between steps.
        e.position = e.prevPosition = position;
        e.lastHitter = 0;
        e.facing = {-1.0f, 0.0f};
        return e;
    }

    // Velocity of a point (m/s) from its verlet pair.
    static glm::vec3 velocity(const Ragdoll& r, int joint) { return (r.points[joint] - r.prevPoints[joint]) * 60.0f; }

    // Counts the sub-steps of one frame by the growth of the first ragdoll's age, which gains 1/60
    // s in each. A growth of 0.05 s reads as 3, and rounding absorbs the float error. The first
    // ragdoll has to outlive the frame, because it is read again afterwards.
    int subStepsOf(float frameTime) {
        const float before = game->sim.ragdolls.front().age;
        updateRagdolls(*game, frameTime);
        return static_cast<int>(std::lround((game->sim.ragdolls.front().age - before) * 60.0f));
    }
};

TEST_F(Ragdolls, AreRefusedWhereTheyAreNotWanted) {
    // One row is a single spawn: prepare changes the world just before it, and expected is the
    // number of ragdolls afterwards. The lambdas capture nothing, so they convert to plain
    // function pointers.
    struct Case {
        const char* what;
        std::uint8_t kind;
        glm::vec2 position;
        void (*prepare)(Game&);
        std::size_t expected;
    };
    // With hero 0 at the origin the x coordinate is the distance. The limit belongs to the allowed
    // range: 20 m is accepted and 20.01 m is not.
    const Case cases[] = {
        {"an ordinary death near the hero", 0, {5.0f, 0.0f}, [](Game&) {}, 1},
        {"exactly 20 m away", 1, {20.0f, 0.0f}, [](Game&) {}, 1},
        {"beyond 20 m of every hero", 0, {20.01f, 0.0f}, [](Game&) {}, 0},
        {"a necromancer", 4, {5.0f, 0.0f}, [](Game&) {}, 0},
        {"a lord of ashes", 9, {5.0f, 0.0f}, [](Game&) {}, 0},
        {"the setting off", 0, {5.0f, 0.0f}, [](Game& g) { g.progress.settings.ragdolls = false; }, 0},
        {"a headless autotest", 0, {5.0f, 0.0f}, [](Game& g) { g.testSwitches.autotestHeadless = true; }, 0},
        {"no joined hero", 0, {5.0f, 0.0f}, [](Game& g) { g.sim.heroes[0].joined = false; }, 0},
        {"a far hero but a near one",
         0,
         {5.0f, 0.0f},
         [](Game& g) {
             // Hero 0 is now 295 m from the death and hero 2 about 1.4 m, so the row passes only
             // if the nearest joined hero counts and not the first one.
             g.sim.heroes[0].position = {300.0f, 0.0f};
             g.sim.heroes[2].joined = true;
             g.sim.heroes[2].position = {4.0f, 1.0f};
         },
         1},
    };
    for (const Case& c : cases) {
        // Starting over is needed because the rows change settings and heroes, and a ragdoll left
        // from an earlier row would be counted in the next.
        SetUp();
        c.prepare(*game);
        game->spawnRagdoll(enemyAt(c.position, c.kind));
        EXPECT_EQ(game->sim.ragdolls.size(), c.expected) << c.what;
    }
}

TEST_F(Ragdolls, NeedThreeToFortySevenJoints) {
    ASSERT_TRUE(loadBody(0, 2, false));
    game->spawnRagdoll(enemyAt({5.0f, 0.0f}));
    EXPECT_TRUE(game->sim.ragdolls.empty()) << "two joints";
    // The refusal before left the list empty, so the count of one below belongs to this body
    // alone.
    ASSERT_TRUE(loadBody(0, 3, false));
    game->spawnRagdoll(enemyAt({5.0f, 0.0f}));
    ASSERT_EQ(game->sim.ragdolls.size(), 1u) << "three joints";
    EXPECT_EQ(game->sim.ragdolls[0].jointCount, 3);
    game->gpu.enemyModelSets[0].models[1] = engine::Model();  // a kind with no model at all
    // The body made from kind 0 is still in the list, so a refusal shows as a count that stays at
    // one.
    game->spawnRagdoll(enemyAt({5.0f, 0.0f}, 1));
    EXPECT_EQ(game->sim.ragdolls.size(), 1u);
}

TEST_F(Ragdolls, TheFifteenthIsRefusedAndOldOnesStay) {
    for (int i = 0; i < 15; ++i) {
        // The bodies lie between 3.0 and 4.4 m from the hero, well inside the 20 m limit, so the
        // cap is the only reason left for a refusal.
        game::EnemyState e = enemyAt({3.0f + 0.1f * float(i), 0.0f});
        e.id = 100 + i;
        game->spawnRagdoll(e);
    }
    ASSERT_EQ(game->sim.ragdolls.size(), game::kRagdollCap);
    // Ids 100 to 113 are the fourteen that fit. A full list turns the newcomer 114 away and does
    // not push out the oldest.
    EXPECT_TRUE(hasRagdoll(*game, 100));
    EXPECT_TRUE(hasRagdoll(*game, 113));
    EXPECT_FALSE(hasRagdoll(*game, 114));
}

TEST_F(Ragdolls, RecordTheEnemyPoseAndLookAtDeath) {
    game::EnemyState e = enemyAt({5.0f, 2.0f}, 3);
    e.elite = 2;
    e.height = 0.5f;
    game->spawnRagdoll(e);
    ASSERT_EQ(game->sim.ragdolls.size(), 1u);
    const Ragdoll& r = game->sim.ragdolls[0];
    EXPECT_EQ(r.enemyId, 77);
    EXPECT_EQ(r.kind, 3);
    EXPECT_EQ(r.modelSet, 0);
    // The model's palette has one extra bone at its end, which is not counted as a joint here.
    EXPECT_EQ(r.jointCount, kJoints);
    EXPECT_EQ(r.age, 0.0f);
    // Asking again with the same kind and id has to give the variation the ragdoll recorded. The
    // hue shift and the part are therefore compared exactly, while the tint, a product of several
    // factors, gets a tolerance.
    const game::EnemyLook look = game->enemyLookVariation(game::EnemyKind::SkeletonArcher, 77);
    const glm::vec3 tint = glm::vec3(0.75f, 1.0f, 0.8f) * glm::vec3(0.55f, 0.95f, 1.7f) * look.tint;
    EXPECT_LT(glm::length(r.tint - tint), 1e-5f);
    EXPECT_EQ(r.hueShift, look.turn);
    EXPECT_EQ(r.lookPart, look.headPart);

    // Facing west (toward the hero): the model's +z turns to -x. The hips stand 1 m x scale above
    // the enemy's feet, which are lifted by its height.
    const float s = game::enemyKindInfo(3).scale * 1.3f * look.size;
    EXPECT_NEAR(r.points[Hips].x, 5.0f, 1e-4f);
    EXPECT_NEAR(r.points[Hips].y, 0.5f + s, 1e-4f);
    EXPECT_NEAR(r.points[Hips].z, 2.0f, 1e-4f);
    // The head's bind height of 1.8 grows with the scale, but the enemy's own height of 0.5 is
    // added unscaled.
    EXPECT_NEAR(r.points[Head].y, 0.5f + 1.8f * s, 1e-4f);
    EXPECT_NEAR(r.points[LegL].x, 5.0f, 1e-4f);
    // The quarter turn moves the leg's sideways offset from x to z. The absolute value leaves open
    // to which side it goes, so only the distance of 0.15 x scale is checked.
    EXPECT_NEAR(std::fabs(r.points[LegL].z - 2.0f), 0.15f * s, 1e-4f);
    // The length of a frame column is the scale. If the frame had been normalised it would be 1,
    // and the drawn body would lose its size.
    EXPECT_NEAR(glm::length(r.restRot[Hips][0]), s, 1e-4f) << "the joint frame keeps the scale";
}

TEST_F(Ragdolls, LinksHoldTheBonesAndLetTheLimbsBend) {
    game->spawnRagdoll(enemyAt({5.0f, 0.0f}));
    ASSERT_EQ(game->sim.ragdolls.size(), 1u);
    const Ragdoll& r = game->sim.ragdolls[0];
    // A link has no direction, so the pair is matched either way round. The pointer leads into the
    // ragdoll's own list and holds only while that list is unchanged.
    auto find = [&r](int a, int b) -> const RagdollLink* {
        for (const RagdollLink& l : r.links)
            if ((l.a == a && l.b == b) || (l.a == b && l.b == a)) return &l;
        return nullptr;
    };
    const float s = game::enemyKindInfo(0).scale * game->enemyLookVariation(game::EnemyKind::Skeleton, 77).size;
    struct Expected {
        int a, b;
        float min, max;
    };
    // Bones have equal limits. A bend spans two bones: its maximum is their summed length, 0.15 +
    // 0.5 = 0.65 for hips to shin, and its minimum is 0.6 of the distance at death, 0.6 x 0.522 =
    // 0.313. Spine and thigh are 0.4 and 0.15 from the hips at a right angle, which gives 0.427.
    const Expected expected[] = {
        {Hips, Spine, 0.4f, 0.4f},
        {Spine, Head, 0.4f, 0.4f},
        {Hips, LegL, 0.15f, 0.15f},
        {LegL, ShinL, 0.5f, 0.5f},
        {Hips, LegR, 0.15f, 0.15f},
        {LegR, ShinR, 0.5f, 0.5f},
        {Hips, Head, 0.6f * 0.8f, 0.8f},  // the spine bends but neither folds nor stretches
        {Hips, ShinL, 0.6f * std::sqrt(0.15f * 0.15f + 0.25f), 0.65f},
        {Spine, LegL, std::sqrt(0.16f + 0.0225f), std::sqrt(0.16f + 0.0225f)},  // the hips' children, rigid
        {Spine, LegR, std::sqrt(0.16f + 0.0225f), std::sqrt(0.16f + 0.0225f)},
        {LegL, LegR, 0.3f, 0.3f},
    };
    for (const Expected& e : expected) {
        const RagdollLink* l = find(e.a, e.b);
        ASSERT_NE(l, nullptr) << e.a << "-" << e.b;
        EXPECT_NEAR(l->minLength, e.min * s, 1e-4f) << e.a << "-" << e.b;
        EXPECT_NEAR(l->maxLength, e.max * s, 1e-4f) << e.a << "-" << e.b;
    }
    // The table above lists eleven links. The twelfth, the bend from the hips to the right shin,
    // is covered only by this count.
    EXPECT_EQ(r.links.size(), 12u) << "six bones, three bends and the three pairs of the hips' children";
    EXPECT_EQ(r.firstChild[Hips], Spine);
    // The hips have three children and the first two in node order are recorded. A joint with two
    // child directions can have its full orientation worked out, while one direction leaves the
    // twist open.
    EXPECT_EQ(r.secondChild[Hips], LegL);
    EXPECT_EQ(r.firstChild[Spine], Head);
    EXPECT_EQ(r.secondChild[Spine], -1) << "one child only";
    EXPECT_EQ(r.firstChild[Head], -1);
    // The direction is of unit length although the bone measures 0.4 x scale, and the body's turn
    // about the vertical leaves it pointing up.
    EXPECT_LT(glm::length(r.restDir[Spine] - glm::vec3(0, 1, 0)), 1e-5f);

    // Tumbling on the ground for a second keeps every bone within 3 % of its length.
    for (int i = 0; i < 60; ++i) updateRagdolls(*game, 1.0f / 60.0f);
    // For a bone the minimum equals the maximum, so both checks together form the 3 % band. For a
    // bend they allow its whole range and 3 % beyond either end.
    for (const RagdollLink& l : r.links) {
        const float d = glm::length(r.points[l.b] - r.points[l.a]);
        EXPECT_GE(d, l.minLength * 0.97f) << int(l.a) << "-" << int(l.b);
        EXPECT_LE(d, l.maxLength * 1.03f) << int(l.a) << "-" << int(l.b);
    }
}

TEST_F(Ragdolls, ACollapsedSkeletonMakesNoLinksAndNoNans) {
    // With all joints at one point each bone has zero length. Such a bone has no direction to
    // normalise, so it must give neither a link nor a recorded child.
    ASSERT_TRUE(loadBody(0, kJoints, true));
    game->spawnRagdoll(enemyAt({5.0f, 0.0f}));
    ASSERT_EQ(game->sim.ragdolls.size(), 1u);
    const Ragdoll& r = game->sim.ragdolls[0];
    EXPECT_TRUE(r.links.empty());
    for (int j = 0; j < kJoints; ++j) EXPECT_EQ(r.firstChild[j], -1);
    // Half a second of sub-steps is well short of the age at which a ragdoll is removed, so the
    // reference taken above stays good.
    for (int i = 0; i < 30; ++i) updateRagdolls(*game, 1.0f / 60.0f);
    std::vector<glm::mat4> palette;
    game::ragdollPalette(r, game->gpu.enemyModelSets[0].models[0], palette);
    for (int j = 0; j < kJoints; ++j) EXPECT_TRUE(finite(r.points[j])) << j;
    for (const glm::mat4& m : palette)
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(finite(glm::vec3(m[c]))) << c;
}

TEST_F(Ragdolls, AreThrownAwayFromTheKiller) {
    // Killed by hero 1 to the west although hero 0 stands nearer, on the east side.
    game->sim.heroes[0].position = {8.0f, 0.0f};
    // Hero 1 is 9 m west of the body and hero 0 only 3 m east of it. A throw away from the nearest
    // hero would go west and fail the check on the direction.
    game->sim.heroes[1].joined = true;
    game->sim.heroes[1].position = {-4.0f, 0.0f};
    game::EnemyState e = enemyAt({5.0f, 0.0f});
    e.lastHitter = 1;
    game->spawnRagdoll(e);
    ASSERT_EQ(game->sim.ragdolls.size(), 1u);
    const glm::vec3 root = velocity(game->sim.ragdolls[0], Hips);
    // Horizontal speed only: the sideways throw and the lift have separate ranges, 5 to 8 m/s and
    // 3.5 to 5.5 m/s.
    const float sideways = std::sqrt(root.x * root.x + root.z * root.z);
    EXPECT_GE(sideways, 5.0f - 1e-3f);
    EXPECT_LE(sideways, 8.0f + 1e-3f);
    // A drift of 0.25 across for 1 ahead leaves 1 / sqrt(1 + 0.0625) = 0.970 of the speed pointing
    // east, so 0.95 passes with a little room.
    EXPECT_GT(root.x / sideways, 0.95f) << "east, away from hero 1 (at most 0.25 off line)";
    EXPECT_GE(root.y, 3.5f - 1e-3f);
    EXPECT_LE(root.y, 5.5f + 1e-3f);
    // The head, higher up, flies faster.
    const glm::vec3 head = velocity(game->sim.ragdolls[0], Head);
    EXPECT_GT(head.x, root.x);
}

TEST_F(Ragdolls, OnTopOfTheKillerTheThrowIsRandom) {
    // Seven draws of the effects generator for a throw, nine when the direction must be drawn.
    auto drawsOf = [this](glm::vec2 at, std::uint32_t seed) {
        // Clearing keeps the list below its cap over repeated calls and puts the new body at index
        // 0, where the loop below reads it.
        game->sim.ragdolls.clear();
        game->frameState.fxRandom = seed;
        game->spawnRagdoll(enemyAt(at));
        std::uint32_t state = seed;
        int draws = 0;
        // The number of draws is found by advancing a copy of the seed until it meets the state
        // the spawn left behind. The limit of 100 ends the loop if the two never meet, and the
        // count then fails the comparison.
        while (state != game->frameState.fxRandom && draws < 100) {
            game::fxRandomAdvance(state);
            ++draws;
        }
        return draws;
    };
    EXPECT_EQ(drawsOf({5.0f, 0.0f}, 4242u), 7);
    // The enemy lies exactly on hero 0, so there is no direction away from him to normalise. The
    // two further draws supply one.
    EXPECT_EQ(drawsOf({0.0f, 0.0f}, 4242u), 9);
    glm::vec2 seen[2];
    for (int i = 0; i < 2; ++i) {
        drawsOf({0.0f, 0.0f}, 1000u + 777u * std::uint32_t(i));
        const glm::vec3 v = velocity(game->sim.ragdolls[0], Hips);
        seen[i] = glm::normalize(glm::vec2(v.x, v.z));
        EXPECT_TRUE(std::isfinite(seen[i].x) && std::isfinite(seen[i].y));
    }
    // Both are unit vectors, so a difference of 0.05 means the directions lie about 3 degrees
    // apart.
    EXPECT_GT(glm::length(seen[0] - seen[1]), 0.05f) << "two seeds, two directions";
}

TEST_F(Ragdolls, HeavyKindsFlyLess) {
    game->frameState.fxRandom = 9001u;
    game->spawnRagdoll(enemyAt({5.0f, 0.0f}, 0));
    // The first throw moved the generator on. With the seed put back both bodies get the same
    // draws, and the ratio of their speeds shows the factor of the kind alone.
    game->frameState.fxRandom = 9001u;
    game->spawnRagdoll(enemyAt({5.0f, 0.0f}, 7));  // the horned brute, heavy like the skeleton warrior
    ASSERT_EQ(game->sim.ragdolls.size(), 2u);
    const glm::vec3 light = velocity(game->sim.ragdolls[0], Hips);
    const glm::vec3 heavy = velocity(game->sim.ragdolls[1], Hips);
    // The heavy kind keeps 0.6 of the sideways speed and 0.65 of the lift, so a light body's 5 to
    // 8 m/s become 3 to 4.8 m/s.
    EXPECT_NEAR(heavy.x / light.x, 0.6f, 1e-3f);
    EXPECT_NEAR(heavy.y / light.y, 0.65f, 1e-3f);
}

TEST_F(Ragdolls, TouchNothingOfTheSimulation) {
    const std::uint32_t hash = game->stateHash();
    // These are full copies of the generators, and comparing them later compares their whole
    // state, so even a single stray draw would show.
    const std::mt19937 spawn = game->sim.spawnRng, loot = game->sim.lootRng, combat = game->sim.combatRng, life = game->sim.lifeRng;
    const std::uint32_t fx = game->frameState.fxRandom;
    game->spawnRagdoll(enemyAt({5.0f, 0.0f}));
    // This one lies on the hero and takes the path with the drawn direction, so both ways of
    // throwing are held to the rule.
    game->spawnRagdoll(enemyAt({0.0f, 0.0f}));
    for (int i = 0; i < 20; ++i) updateRagdolls(*game, 1.0f / 30.0f);
    EXPECT_EQ(game->sim.ragdolls.size(), 2u);
    // The ragdolls are stored in game->sim, yet the state hash must come out as if they were not
    // there. The effects generator is the one that may move.
    EXPECT_EQ(game->stateHash(), hash);
    EXPECT_TRUE(game->sim.spawnRng == spawn && game->sim.lootRng == loot && game->sim.combatRng == combat && game->sim.lifeRng == life);
    EXPECT_NE(game->frameState.fxRandom, fx);
}

TEST_F(Ragdolls, AKillInTheStepMakesOne) {
    game::EnemyState e = enemyAt({5.0f, 0.0f});
    // No health left is what marks the enemy for removal, and its ragdoll has to be made in the
    // same call that takes it off the list.
    e.hp = 0.0f;
    game->sim.enemies.push_back(e);
    game->removeDeadEnemies();
    EXPECT_TRUE(game->sim.enemies.empty());
    EXPECT_TRUE(hasRagdoll(*game, 77));
}

TEST_F(Ragdolls, SubStepsFollowTheFrameClock) {
    struct Case {
        const char* what;
        float frameTime;
        std::vector<int> subSteps;  // per frame
    };
    // At 20 fps a frame holds three sub-steps, but in floats 0.05 less two of them falls just
    // short of a third. The first frame therefore runs two, and the remainder carried over gives
    // three from then on. At 5 fps a frame holds twelve and runs at most four, so 0.6 s on the
    // screen moves the body by 0.2 s.
    const Case cases[] = {
        {"60 fps", 1.0f / 60.0f, {1, 1, 1, 1, 1}}, {"30 fps", 1.0f / 30.0f, {2, 2, 2}},
        {"20 fps", 1.0f / 20.0f, {2, 3, 3, 3}},    {"5 fps: slow motion", 0.2f, {4, 4, 4}},
        {"a frame of no time", 0.0f, {0}},
    };
    for (const Case& c : cases) {
        // The clock carries its remainder from frame to frame, so each frame rate has to begin
        // with a fresh one.
        SetUp();
        game->spawnRagdoll(enemyAt({5.0f, 0.0f}));
        ASSERT_EQ(game->sim.ragdolls.size(), 1u);
        for (std::size_t f = 0; f < c.subSteps.size(); ++f)
            EXPECT_EQ(subStepsOf(c.frameTime), c.subSteps[f]) << c.what << ", frame " << f;
    }
    // Without a ragdoll the clock does not run.
    SetUp();
    updateRagdolls(*game, 0.05f);
    EXPECT_EQ(game->sim.ragdollClock, 0.0f);
}

TEST_F(Ragdolls, LinksSolveInHalvesAndSkipDegenerateOnes) {
    Ragdoll r;
    r.jointCount = 6;
    // Three separate pairs at z 0, 3 and 6, so no correction of one link disturbs another. At a
    // height of 5 the ground plays no part.
    const glm::vec3 at[6] = {{0, 5, 0}, {2, 5, 0}, {0, 5, 3}, {0.3f, 5, 3}, {0, 5, 6}, {0, 5, 6}};
    for (int i = 0; i < 6; ++i) r.points[i] = r.prevPoints[i] = at[i];
    // The numbers are the two ends, then the minimum and the maximum length. The first pair is 2
    // apart and must be 1, the second 0.3 and at least 0.6, and the third has no distance at all.
    r.links = {{0, 1, 1.0f, 1.0f}, {2, 3, 0.6f, 2.0f}, {4, 5, 1.0f, 1.0f}};
    game::stepRagdoll(r, *game);
    // One sub-step of fall from rest: an acceleration of 20 over 60 x 60 gives 0.00556.
    const float fall = 0.005555556f;
    // A stretched rigid link is pulled to its length, each end taking half.
    EXPECT_NEAR(r.points[0].x, 0.5f, 1e-5f);
    EXPECT_NEAR(r.points[1].x, 1.5f, 1e-5f);
    // A bend link folded too far opens to its minimum; one in range is left alone.
    EXPECT_NEAR(r.points[3].x - r.points[2].x, 0.6f, 1e-5f);
    // The pair lacks 0.3 of its minimum, so each end moves 0.15 outwards, from 0 to -0.15 and from
    // 0.3 to 0.45.
    EXPECT_NEAR(r.points[2].x, -0.15f, 1e-5f);
    // Coincident points are skipped rather than divided by zero; everything fell one sub-step.
    EXPECT_EQ(r.points[4], r.points[5]);
    // The links lie level and correct only sideways, so the height shows the fall alone.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(r.points[i].y, 5.0f - fall, 1e-6f) << i;
    EXPECT_NEAR(r.age, 1.0f / 60.0f, 1e-7f);
}

TEST_F(Ragdolls, TheGroundStopsFallsKeepsRisesAndBrakesSlides) {
    Ragdoll r;
    r.jointCount = 3;
    // 0: falling and sliding east into the ground; 1: below ground but rising; 2: in the air.
    r.points[0] = {0.0f, 0.05f, 0.0f};
    // A point's speed is its distance from the previous position, so this one moves 0.1 east and
    // 0.1 down per sub-step.
    r.prevPoints[0] = {-0.1f, 0.15f, 0.0f};
    r.points[1] = {3.0f, -0.5f, 0.0f};
    r.prevPoints[1] = {3.0f, -0.6f, 0.0f};
    r.points[2] = {6.0f, 2.0f, 0.0f};
    r.prevPoints[2] = {6.0f, 2.0f, 0.0f};
    game::stepRagdoll(r, *game);
    // The landing point rests 0.04 above the ground, its fall stopped, its slide at 0.55.
    EXPECT_FLOAT_EQ(r.points[0].y, 0.04f);
    EXPECT_FLOAT_EQ(r.prevPoints[0].y, 0.04f);
    // The slide is damped to 0.0992 by the 0.992 and then braked by the ground to 0.55 of that,
    // about 0.0546.
    EXPECT_NEAR(r.points[0].x - r.prevPoints[0].x, 0.55f * 0.1f * 0.992f, 1e-6f);
    // The rising point is lifted out and keeps its upward speed.
    EXPECT_FLOAT_EQ(r.points[1].y, 0.04f);
    // The step takes the point from -0.5 to about -0.406, still below ground, so the point is
    // lifted. Its previous height stays where the step began, and the difference still points
    // upwards.
    EXPECT_FLOAT_EQ(r.prevPoints[1].y, -0.5f);
    EXPECT_FLOAT_EQ(r.points[2].y, 2.0f - 0.005555556f);

    // A whole body comes to rest on the ground, nowhere below it.
    game->spawnRagdoll(enemyAt({5.0f, 0.0f}));
    // A hundred sub-steps are about 1.67 s: long enough for the body to land and still within its
    // life.
    for (int i = 0; i < 100; ++i) updateRagdolls(*game, 1.0f / 60.0f);
    const Ragdoll& body = game->sim.ragdolls.at(0);
    for (int j = 0; j < kJoints; ++j) EXPECT_GE(body.points[j].y, 0.04f - 1e-4f) << j;
}

TEST_F(Ragdolls, SinkAfterOnePointSixSecondsAndGoAfterTheirLastSubStep) {
    game->spawnRagdoll(enemyAt({5.0f, 0.0f}));
    const engine::Model& model = game->gpu.enemyModelSets[0].models[0];
    std::vector<glm::mat4> palette;
    // The extra bone follows the death placement and no point of the body. The amount by which it
    // lies lower is therefore the sinking alone, untouched by the tumbling.
    const auto sinkOf = [&](const Ragdoll& r) {
        game::ragdollPalette(r, model, palette);
        return r.deathTransform[3].y - palette.back()[3].y;  // the extra bone sinks with the body
    };
    for (int i = 0; i < 96; ++i) updateRagdolls(*game, 1.0f / 60.0f);
    EXPECT_NEAR(sinkOf(game->sim.ragdolls.at(0)), 0.0f, 1e-5f) << "whole until 1.6 s";
    for (int i = 96; i < 132; ++i) updateRagdolls(*game, 1.0f / 60.0f);
    ASSERT_EQ(game->sim.ragdolls.size(), 1u) << "alive after 132 sub-steps";
    // Sinking starts at 1.6 s and this is 2.2 s, so the body went down 0.78 in 0.6 s, 1.3 m/s on
    // average.
    EXPECT_NEAR(sinkOf(game->sim.ragdolls[0]), 0.78f, 0.01f);
    updateRagdolls(*game, 1.0f / 60.0f);
    EXPECT_TRUE(game->sim.ragdolls.empty()) << "gone after the 133rd";
}

TEST_F(Ragdolls, TheOldestLeaveAndTheLastTakesTheirPlace) {
    for (int i = 0; i < 3; ++i) {
        game::EnemyState e = enemyAt({5.0f, 0.0f});
        e.id = i + 1;
        game->spawnRagdoll(e);
    }
    // Two neighbours are just at the end of their life, so the next sub-step removes both in one
    // pass. The third moves to the front, which means that an index into the list does not survive
    // an update.
    game->sim.ragdolls[0].age = 2.2f;
    game->sim.ragdolls[1].age = 2.2f;
    updateRagdolls(*game, 1.0f / 60.0f);
    ASSERT_EQ(game->sim.ragdolls.size(), 1u);
    EXPECT_EQ(game->sim.ragdolls[0].enemyId, 3);
    game::clearRagdollList(game->sim.ragdolls);
    EXPECT_TRUE(game->sim.ragdolls.empty());
}

TEST_F(Ragdolls, APaletteAtDeathDrawsTheDeathPose) {
    game->spawnRagdoll(enemyAt({5.0f, 0.0f}));
    const Ragdoll& r = game->sim.ragdolls.at(0);
    const engine::Model& model = game->gpu.enemyModelSets[0].models[0];
    std::vector<glm::mat4> palette;
    game::ragdollPalette(r, model, palette);
    // The palette has an entry for each bone of the model, including the extra one that has no
    // point.
    ASSERT_EQ(palette.size(), std::size_t(model.boneCount));
    // The body was standing in its bind pose, so every bone (the extra one too) is the death
    // placement itself.
    for (std::size_t j = 0; j < palette.size(); ++j)
        for (int c = 0; c < 4; ++c) EXPECT_LT(glm::length(palette[j][c] - r.deathTransform[c]), 1e-4f) << j;

    // Tipped over: the spine lies along the ground and the head follows it.
    Ragdoll fallen = r;
    const glm::vec3 hips = r.points[Hips];
    const glm::vec3 east(1.0f, 0.0f, 0.0f);
    // The points move onto the east axis at their old distances from the hips, so no bone is
    // stretched and only the turn is tested.
    fallen.points[Spine] = hips + east * glm::length(r.points[Spine] - hips);
    fallen.points[Head] = hips + east * glm::length(r.points[Head] - hips);
    game::ragdollPalette(fallen, model, palette);
    for (const int j : {Hips, Spine, Head}) {
        // The matrix also carries the body's scale, so the direction is normalised before it is
        // compared.
        const glm::vec3 up = glm::normalize(glm::mat3(palette[std::size_t(j)]) * glm::vec3(0, 1, 0));
        EXPECT_GT(glm::dot(up, east), 0.999f) << "joint " << j << " turned with the spine";
        // A palette matrix takes the bind pose to the drawn pose. Applied to the joint's bind
        // position it must land on the ragdoll's point.
        const glm::vec3 placed(palette[std::size_t(j)] * model.bindGlobal[std::size_t(j)][3]);
        EXPECT_LT(glm::length(placed - fallen.points[j]), 1e-4f) << j;
    }
    // The legs kept their points: the thigh still points down to its shin.
    const glm::vec3 thigh = glm::normalize(glm::mat3(palette[LegL]) * glm::vec3(0, -1, 0));
    // The hips have turned by a quarter, yet the thigh still hangs. Its rotation comes from its
    // own points and is not inherited from its parent.
    EXPECT_GT(glm::dot(thigh, glm::vec3(0, -1, 0)), 0.999f);
}

TEST_F(Ragdolls, CastTheShadowInPlaceOfTheirCorpse) {
    game->progress.settings.shadows = true;
    game->spawnRagdoll(enemyAt({5.0f, 0.0f}));
    // Half of the 2.2 s life, so the shadow is expected at half its size below.
    game->sim.ragdolls[0].age = 1.1f;
    game::Corpse own;
    own.enemyId = 77;
    own.position = {5.0f, 0.0f};
    game::Corpse other;
    other.enemyId = 78;
    other.position = {-6.0f, 3.0f};
    game->sim.corpses = {own, other};
    game->sim.heroes[0].joined = false;  // only the ragdoll and the corpses cast
    std::vector<engine::Instance> shadows;
    game::collectBlobShadows(*game, {0.0f, 0.0f}, false, shadows);
    // The corpse with id 77 is left out because a ragdoll of the same enemy casts already. The
    // ragdoll's shadow comes first and the other corpse's after it.
    ASSERT_EQ(shadows.size(), 2u);
    const glm::vec3 root = game->sim.ragdolls[0].points[Hips];
    EXPECT_NEAR(shadows[0].model[3].x, root.x, 1e-5f);
    EXPECT_NEAR(shadows[0].model[3].z, root.z, 1e-5f);
    EXPECT_NEAR(shadows[0].model[0].x, 2.6f * game::enemyKindInfo(0).radius * 0.5f, 1e-5f);
    EXPECT_NEAR(shadows[1].model[3].x, -6.0f, 1e-5f);
}

TEST(RagdollGeometry, FramesAndTurns) {
    glm::mat3 frame;
    EXPECT_FALSE(game::ragdollFrame({0, 0, 0}, {0, 1, 0}, frame)) << "no first direction";
    EXPECT_FALSE(game::ragdollFrame({1, 0, 0}, {-2, 0, 0}, frame)) << "in line";
    // The first direction is normalised to x. The second, (1, 1, 0), loses its part along x and
    // becomes y, and z is their cross product.
    ASSERT_TRUE(game::ragdollFrame({2, 0, 0}, {1, 1, 0}, frame));
    EXPECT_LT(glm::length(frame[0] - glm::vec3(1, 0, 0)), 1e-6f);
    EXPECT_LT(glm::length(frame[1] - glm::vec3(0, 1, 0)), 1e-6f);
    EXPECT_LT(glm::length(frame[2] - glm::vec3(0, 0, 1)), 1e-6f);

    // A quarter turn, no turn at all and two half turns. Opposite directions have a zero cross
    // product and so no axis, and they are tried along x and along y because a fixed substitute
    // axis could lie in line with one of them.
    const glm::vec3 pairs[][2] = {
        {{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, 1}}, {{1, 0, 0}, {-1, 0, 0}}, {{0, 1, 0}, {0, -1, 0}}};
    for (const auto& p : pairs) {
        const glm::mat3 turn = game::rotationOnto(p[0], p[1]);
        EXPECT_LT(glm::length(turn * p[0] - p[1]), 1e-5f);
        // A mirror image would also carry one direction onto its opposite, but its determinant is
        // -1. A value of 1 leaves only a true rotation.
        EXPECT_NEAR(glm::determinant(turn), 1.0f, 1e-5f);
    }
}

}  // namespace
