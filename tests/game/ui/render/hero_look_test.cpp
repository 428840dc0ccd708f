// The hero look without a GL context: look validation, body sliders on a parsed skeleton, the
// hero's model matrix, and what the look's uniform setters and part draws ask of OpenGL (through
// a recording stand-in of the entry-point table). Also the loader's fallbacks and the enemy
// head data.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/files/assets.h"
#include "engine/gfx/look_tables.h"
#include "game/core/game.h"
#include "game/records/look_sanitize.h"
#include "game/ui/render/render_helpers.h"
#include "support/glb_fixture.h"
#include "support/recording_gl.h"

namespace {

using game::Game;
using game::Look;

constexpr float kEps = 1e-4f;

::testing::AssertionResult near(const glm::vec3& a, const glm::vec3& b, float eps = kEps) {
    if (glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(eps)))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

::testing::AssertionResult near(const std::vector<float>& a, const glm::mat4& b, float eps = kEps) {
    // A recorded uniform may be shorter than a matrix, so the size is checked before 16 floats are
    // read. Extra floats are ignored: for a bone array just the first matrix is compared. Both
    // sides are column by column, as glm stores them.
    if (a.size() < 16) return ::testing::AssertionFailure() << "only " << a.size() << " floats";
    const float* m = glm::value_ptr(b);
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a[size_t(i)] - m[i]) > eps)
            return ::testing::AssertionFailure() << "element " << i << ": " << a[size_t(i)] << " vs " << m[i];
    return ::testing::AssertionSuccess();
}

// A uniform with fewer than three floats turns into a value far from any expected one, so the
// comparison fails instead of reading past the end.
glm::vec3 vec3At(const std::vector<float>& v) { return v.size() >= 3 ? glm::vec3(v[0], v[1], v[2]) : glm::vec3(-1e9f); }

// ---------------------------------------------------------------------------------------------
// Look validation

TEST(SanitizeHeroLook, CleansEveryFieldAsTheRulesSay) {
    Look in;
    // Colour limits are the option counts of the channels: 12, 9, 8, 12, 10, 8.
    const std::uint8_t colours[6] = {11, 9, 7, 255, 10, 200};
    // An index at or above its limit falls back to 0, not to the last option: 9 of 9 and 10 of 10
    // become 0, while 11 of 12 stays. 255 stays in channel 3 because it is not an option but the
    // mark for a custom colour.
    const std::uint8_t expected[6] = {11, 0, 7, 255, 0, 0};
    for (int c = 0; c < 6; ++c) in.colour[c] = colours[c];
    // Sliders are clamped to -10..10, unlike the colours, which fall back to 0. -128 is included
    // because its negation does not fit in an int8.
    const std::int8_t sliders[6] = {-128, -10, 0, 10, 11, 127};
    for (int s = 0; s < 6; ++s) in.slider[s] = sliders[s];
    // The custom bytes come through unchanged even though neither channel 2 nor channel 5 ends up
    // with the custom mark, so a look keeps them while a listed option is chosen.
    in.custom[2][0] = 17;
    in.custom[5][2] = 250;
    const Look out = game::sanitizeHeroLook(in);
    for (int c = 0; c < 6; ++c) EXPECT_EQ(out.colour[c], expected[c]) << "channel " << c;
    const std::int8_t clamped[6] = {-10, -10, 0, 10, 10, 10};
    for (int s = 0; s < 6; ++s) EXPECT_EQ(out.slider[s], clamped[s]) << "slider " << s;
    EXPECT_EQ(out.custom[2][0], 17);
    EXPECT_EQ(out.custom[5][2], 250);

    // The three bytes are headwear, hair and beard, in that order. Headwear is decided first,
    // because an own head (0) clears the other two whatever they hold.
    struct Parts {
        std::uint8_t in[3];
        std::uint8_t out[3];
    };
    const Parts table[] = {
        {{0, 4, 3}, {0, 0, 0}},                           // own head: hair and beard go with it
        {{1, 6, 5}, {1, 6, 5}},                           // no headwear, hair and beard kept
        {{3, 7, 6}, {3, 0, 0}},                           // hair above 6 and beard above 5 become 0
        {{2, 1, 1}, {1, 1, 1}},                           // only 0, 1 and 3 exist: other headwear becomes 1
        {{9, 2, 2}, {1, 2, 2}}, {{10, 2, 2}, {0, 0, 0}},  // above 9: own head
    };
    for (const Parts& p : table) {
        Look look;
        for (int i = 0; i < 3; ++i) look.parts[i] = p.in[i];
        const Look clean = game::sanitizeHeroLook(look);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(clean.parts[i], p.out[i]) << int(p.in[0]) << "/" << int(p.in[1]) << "/" << int(p.in[2]);
    }
}

// ---------------------------------------------------------------------------------------------
// Body sliders and the model matrix

// A small rig with the hero bone names: joints 0..13, the head joint driving a box of vertices.
struct Rig {
    // The order is that of the nodes in rigDocument and of the skin's joint list, so an enumerator
    // can index the bone palette and bindGlobal directly. A joint added in one place has to be
    // added in all of them.
    enum Joint { Hips, Spine, Chest, Head, ArmL, ForearmL, ArmR, ForearmR, LegL, ShinL, FootL, LegR, ShinR, FootR };
    static constexpr int kJoints = 14;
};

// The head's name is a parameter because the enemy tests look for the head under several
// spellings, and also need a rig where none of them matches.
testsupport::GlbDocument rigDocument(const char* headName) {
    using testsupport::GlbNode;
    testsupport::GlbDocument doc;
    // The translation is relative to the parent. The children are node indexes and may point at
    // nodes that are pushed later, so the order of the calls below matters.
    auto joint = [&](const char* name, glm::vec3 t, std::vector<int> children) {
        GlbNode n;
        n.name = name;
        n.translation = t;
        n.children = std::move(children);
        doc.nodes.push_back(n);
    };
    joint("hips", {0, 1, 0}, {1, 8, 11});
    joint("spine", {0, 0.2f, 0}, {2});
    joint("chest", {0, 0.3f, 0}, {3, 4, 6});
    joint(headName, {0, 0.3f, 0}, {});
    joint("upperarm.l", {0.2f, 0.1f, 0}, {5});
    joint("lowerarm.l", {0, -0.3f, 0}, {});
    joint("upperarm.r", {-0.2f, 0.1f, 0}, {7});
    joint("lowerarm.r", {0, -0.3f, 0}, {});
    joint("upperleg.l", {0.1f, 0, 0}, {9});
    joint("lowerleg.l", {0, -0.45f, 0}, {10});
    joint("foot.l", {0, -0.45f, 0}, {});
    joint("upperleg.r", {-0.1f, 0, 0}, {12});
    joint("lowerleg.r", {0, -0.45f, 0}, {13});
    joint("foot.r", {0, -0.45f, 0}, {});
    // These are the sums of the local translations down the tree: the left foot is at 1 - 0.45 -
    // 0.45 = 0.1. They have to change together with the joints above, or the inverse bind matrices
    // no longer fit the rig.
    const glm::vec3 globals[Rig::kJoints] = {{0, 1, 0},         {0, 1.2f, 0},     {0, 1.5f, 0},     {0, 1.8f, 0},
                                             {0.2f, 1.6f, 0},   {0.2f, 1.3f, 0},  {-0.2f, 1.6f, 0}, {-0.2f, 1.3f, 0},
                                             {0.1f, 1, 0},      {0.1f, 0.55f, 0}, {0.1f, 0.1f, 0},  {-0.1f, 1, 0},
                                             {-0.1f, 0.55f, 0}, {-0.1f, 0.1f, 0}};
    testsupport::GlbSkin skin;
    for (int j = 0; j < Rig::kJoints; ++j) {
        skin.joints.push_back(j);
        // The rig has no rotation or scale, so negating the position is the full inverse. In the
        // rest pose a joint's global matrix and its inverse bind cancel out, and vertices stay
        // where they were modelled.
        skin.inverseBind.push_back(glm::translate(glm::mat4(1.0f), -globals[j]));
    }
    doc.skins.push_back(skin);
    // A box round the head, weighted to the head joint.
    testsupport::GlbPrimitive box;
    const glm::vec3 lo(-0.1f, 1.7f, -0.12f), hi(0.1f, 2.0f, 0.08f);
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is high
        // x, low y, high z.
        box.positions.push_back({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
        box.normals.push_back({0, 1, 0});
        box.joints.push_back({Rig::Head, 0, 0, 0});
        // The whole weight goes to the first joint, so the box follows the head alone and its
        // bounds are the head's bounds.
        box.weights.push_back({1, 0, 0, 0});
    }
    box.indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1, 2, 3, 7, 2, 7, 6};
    doc.meshes.push_back({{box}});
    GlbNode mesh;
    mesh.name = "body";
    mesh.mesh = 0;
    mesh.skin = 0;
    // Appended after the 14 joints, so the mesh node does not shift their indexes.
    doc.nodes.push_back(mesh);
    return doc;
}

// Goes through real file bytes and the model's own parser instead of filling in the fields, so
// bindGlobal and the rest pose are what a loaded file would give. The return value has to be
// checked before the model is used.
bool parseRig(engine::Model& model, const char* headName = "head") {
    const std::vector<unsigned char> bytes = testsupport::writeGlb(rigDocument(headName));
    engine::ModelGeometry geometry;
    return model.parse("rig.glb", bytes.data(), bytes.size(), engine::ModelLoadOptions{}, geometry);
}

glm::vec3 jointPosition(const engine::Model& model, const std::vector<glm::mat4>& palette, int joint) {
    // A palette matrix maps bind space to the posed model and already contains the inverse bind.
    // Multiplying it by the bind matrix cancels that and leaves the joint's current global matrix,
    // whose fourth column is its position.
    return glm::vec3((palette[size_t(joint)] * model.bindGlobal[size_t(joint)])[3]);
}

// Slot 2 plays class 1, so code that confuses the slot with the class reads the wrong look or an
// empty model. Only the first model set is filled, and a test that wants the low-detail set
// prepares it itself.
class BodySliders : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<Game>();
        ASSERT_TRUE(parseRig(game->gpu.heroModelSets[0][1].model));
        // Needs the parsed model: it looks up the bones and derives the leg height, here 1.0 at
        // the upper leg minus 0.1 at the foot, which gives the 0.9 that the expected lifts are
        // built on.
        game::lookUpHeroModel(game->gpu.heroModelSets[0][1]);
        ASSERT_NEAR(game->gpu.heroModelSets[0][1].legHeight, 0.9f, kEps);
        game->sim.heroClasses[2] = 1;  // slot 2 plays class 1
    }
    std::vector<glm::mat4> posedWith(const Look& look) {
        game->progress.looks[1] = look;
        std::vector<glm::mat4> bones;
        model().copyRestPose(bones);
        // The model fills its own joints and the rest become identity, up to the 48 matrices of a
        // hero's palette. applyBodySliders then changes the palette in place.
        bones.resize(48, glm::mat4(1.0f));
        applyBodySliders(*game, 2, bones);
        return bones;
    }
    const engine::Model& model() const { return game->gpu.heroModelSets[0][1].model; }
    std::unique_ptr<Game> game;
};

// Lengths are measured between posed joints, so they include the scale of the parent bones, and a
// slider that leaks into another limb shows up in that limb's column.
TEST_F(BodySliders, ScaleTheBonesOfEachSliderAsItsStrengthSays) {
    struct Case {
        const char* what;
        std::int8_t sliders[6];
        float leg;        // length from upper leg to foot (rest 0.9)
        float arm;        // upper arm to forearm joint (rest 0.3)
        float headScale;  // growth of the head's own geometry
        float hipWidth;   // x distance between the legs' roots (rest 0.2)
    };
    // The strengths per slider step can be read from the rows: legs 3 percent (-10 gives 0.7, +5
    // gives 1.15), head and arm length 2.5 percent, build 2.2 percent. Build +10 moves the legs'
    // roots from 0.2 to 0.244 apart and leaves the lengths alone.
    const Case table[] = {
        {"neutral", {0, 0, 0, 0, 0, 0}, 0.9f, 0.3f, 1.0f, 0.2f},
        {"height alone scales no bone", {10, 0, 0, 0, 0, 0}, 0.9f, 0.3f, 1.0f, 0.2f},
        {"leg length -10", {0, 0, 0, 0, 0, -10}, 0.9f * 0.7f, 0.3f, 1.0f, 0.2f},
        {"leg length +5", {0, 0, 0, 0, 0, 5}, 0.9f * 1.15f, 0.3f, 1.0f, 0.2f},
        {"head +10", {0, 0, 10, 0, 0, 0}, 0.9f, 0.3f, 1.25f, 0.2f},
        {"arm length -10", {0, 0, 0, -10, 0, 0}, 0.9f, 0.3f * 0.75f, 1.0f, 0.2f},
        {"build +10 widens, never lengthens", {0, 10, 0, 0, 0, 0}, 0.9f, 0.3f, 1.0f, 0.2f * 1.22f},
    };
    for (const Case& c : table) {
        Look look;
        for (int i = 0; i < 6; ++i) look.slider[i] = c.sliders[i];
        const std::vector<glm::mat4> bones = posedWith(look);
        const engine::Model& m = model();
        EXPECT_NEAR(glm::length(jointPosition(m, bones, Rig::LegL) - jointPosition(m, bones, Rig::FootL)), c.leg, kEps)
            << c.what;
        EXPECT_NEAR(glm::length(jointPosition(m, bones, Rig::ArmL) - jointPosition(m, bones, Rig::ForearmL)), c.arm,
                    kEps)
            << c.what;
        EXPECT_NEAR(std::fabs(jointPosition(m, bones, Rig::LegL).x - jointPosition(m, bones, Rig::LegR).x), c.hipWidth,
                    kEps)
            << c.what;
        // A vertex of the head box keeps its offset from the head joint times the head's scale.
        const glm::vec3 vertex(0.1f, 2.0f, 0.08f), headJoint(0.0f, 1.8f, 0.0f);
        // The palette takes bind-space vertices, so the corner goes in as modelled. At head +10
        // its offset from the joint grows from (0.1, 0.2, 0.08) to (0.125, 0.25, 0.1), wherever
        // the joint itself has moved.
        const glm::vec3 moved = glm::vec3(bones[Rig::Head] * glm::vec4(vertex, 1.0f));
        EXPECT_TRUE(near(moved - jointPosition(m, bones, Rig::Head), (vertex - headJoint) * c.headScale)) << c.what;
    }
}

TEST_F(BodySliders, NeutralLookLeavesThePoseUntouched) {
    std::vector<glm::mat4> rest;
    model().copyRestPose(rest);
    // The entries after the model's joints hold something other than identity, so even a write
    // that just resets them to identity would be noticed.
    rest.resize(48, glm::mat4(2.0f));
    std::vector<glm::mat4> bones = rest;
    game->progress.looks[1] = Look{};
    applyBodySliders(*game, 2, bones);
    // Compared exactly: a neutral look has to skip the work. Recomputing the pose with factors of
    // 1 could already change the last digits.
    EXPECT_EQ(bones, rest);
}

TEST(LookBoneScales, FactorsPerBoneGroup) {
    // One bone per group is enough here. Bone 4 belongs to none of them and has to come out with
    // scale 1.
    engine::LookBodyBones bones;
    bones.head = 0;
    bones.torso[0] = 1;
    bones.arms[0] = 2;
    bones.legs[0] = 3;
    bones.legs[1] = -1;  // absent bones are skipped
    // In order these are height, build, head, arm length, arm thickness and leg length. Height is
    // at 10 but must not appear in any factor below, since it scales the whole model and not a
    // bone.
    const std::int8_t sliders[6] = {10, 10, -4, 10, 10, -10};
    std::vector<glm::vec3> scales;
    ASSERT_TRUE(engine::lookBoneScales(sliders, bones, 5, scales));
    ASSERT_EQ(scales.size(), 5u);
    // Each factor is 1 plus slider times strength: the head at -4 gives 1 - 4 x 0.025 = 0.9. Build
    // acts in full on the torso but by its square root on arms and legs, about 1.10 instead of
    // 1.22, and never along y, the length of the bone.
    const float f1 = 1.22f, f2 = 0.9f, f3 = 1.25f, f4 = 1.35f, f5 = 0.7f;
    EXPECT_TRUE(near(scales[0], glm::vec3(f2)));
    EXPECT_TRUE(near(scales[1], {f1, 1.0f, f1}));
    EXPECT_TRUE(near(scales[2], {std::sqrt(f1) * f4, f3, std::sqrt(f1) * f4}));
    EXPECT_TRUE(near(scales[3], {std::sqrt(f1), f5, std::sqrt(f1)}));
    EXPECT_TRUE(near(scales[4], glm::vec3(1.0f)));

    // Nothing for a neutral look, a model without joints or one of more than 48.
    const std::int8_t neutral[6] = {};
    // Holds one odd entry, so a refused call that still resized the output would be caught by the
    // size check at the end.
    std::vector<glm::vec3> untouched{glm::vec3(7.0f)};
    EXPECT_FALSE(engine::lookBoneScales(neutral, bones, 5, untouched));
    EXPECT_FALSE(engine::lookBoneScales(sliders, bones, 0, untouched));
    EXPECT_FALSE(engine::lookBoneScales(sliders, bones, 49, untouched));
    EXPECT_EQ(untouched.size(), 1u);
}

// A hero's feet have to stay on the ground when the legs change. The matrix therefore moves the
// model's origin by the change in leg length, scaled like the rest of the body.
TEST_F(BodySliders, ModelMatrixScalesByHeightAndLiftsByLegLength) {
    struct Case {
        std::int8_t height, leg;
        float scale;  // length of each axis
        float lift;   // world height of the model's origin above the position
    };
    // The base scale is 0.8 and height adds 1.2 percent per step. Legs at -10 are 0.3 x 0.9
    // shorter, which lowers the origin by 0.216 after scaling. In the last row the lift is 0.27 x
    // 0.88 x 0.8, about 0.19, so the height slider counts in the lift too.
    const Case table[] = {
        {0, 0, 0.8f, 0.0f},
        {10, 0, 1.12f * 0.8f, 0.0f},
        {0, -10, 0.8f, -0.3f * 0.9f * 0.8f},
        {-10, 10, 0.88f * 0.8f, 0.3f * 0.9f * 0.88f * 0.8f},
    };
    const glm::vec3 position(3.0f, 1.5f, -2.0f);
    const float yaw = 0.7f;
    for (const Case& c : table) {
        Look look;
        look.slider[0] = c.height;
        look.slider[5] = c.leg;
        game->progress.looks[1] = look;
        const glm::mat4 m = playerModelMatrix(*game, 2, position, yaw);
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(glm::length(glm::vec3(m[axis])), c.scale, kEps);
        EXPECT_TRUE(near(glm::vec3(m[3]), position + glm::vec3(0.0f, c.lift, 0.0f)))
            << int(c.height) << "/" << int(c.leg);
        // The yaw turns about y: the model's +z axis ends up at (sin yaw, 0, cos yaw).
        EXPECT_TRUE(near(glm::normalize(glm::vec3(m[2])), {std::sin(yaw), 0.0f, std::cos(yaw)}));
    }

    // With the hero detail setting off and the low-detail models loaded, their leg height counts.
    game->gpu.heroModelSets[1][1].legHeight = 2.0f;
    Look look;
    look.slider[5] = -10;
    game->progress.looks[1] = look;
    // The low-detail set is used when it is loaded and the detail setting is off. With its leg
    // height of 2 the origin lies at 1.5 - 0.48 = 1.02; with the detailed set's 0.9 it returns to
    // 1.284.
    game->gpu.heroModelsLoaded[1] = true;
    game->progress.settings.heroDetail = false;
    EXPECT_NEAR(playerModelMatrix(*game, 2, position, yaw)[3].y, position.y - 0.3f * 2.0f * 0.8f, kEps);
    game->progress.settings.heroDetail = true;
    EXPECT_NEAR(playerModelMatrix(*game, 2, position, yaw)[3].y, position.y - 0.3f * 0.9f * 0.8f, kEps);
}

// ---------------------------------------------------------------------------------------------
// Which look a slot wears

TEST(PlayerLook, ComesFromTheSessionInPlayElseFromTheProgressOfTheClass) {
    auto game = std::make_unique<Game>();
    // Slot 1 plays class 2. Progress looks are indexed by class and session looks by slot, so the
    // two lookups below use different indexes.
    game->sim.heroClasses[1] = 2;
    game->progress.looks[2].parts[0] = 4;  // validated to 1
    game->progress.looks[2].colour[0] = 3;
    game->netSession.netLooks[1].colour[0] = 200;  // out of range: validated to 0
    // Headwear 3 here against the validated 1 from progress tells the two sources apart.
    game->netSession.netLooks[1].parts[0] = 3;

    EXPECT_EQ(playerLook(*game, 1).parts[0], 1);
    EXPECT_EQ(playerLook(*game, 1).colour[0], 3);
    game->netSession.netMode = game::NetMode::Host;  // in a session, but not in play yet: still the progress look
    EXPECT_EQ(playerLook(*game, 1).parts[0], 1);
    // Only both together, a session and the run screen, switch to the session's look. It is
    // validated as well: colour 200 comes out as 0.
    game->screen = game::Screen::InRun;
    EXPECT_EQ(playerLook(*game, 1).parts[0], 3);
    EXPECT_EQ(playerLook(*game, 1).colour[0], 0);

    game->netSession.netMode = game::NetMode::None;
    // A slot without a class must not index the looks at all. heroLook guards its class index in
    // the same way, as the call with 7 shows.
    game->sim.heroClasses[1] = 4;  // no class: the zero look
    EXPECT_EQ(playerLook(*game, 1).parts[0], 0);
    EXPECT_EQ(playerLook(*game, 1).colour[0], 0);
    EXPECT_EQ(game->heroLook(7).parts[0], 0);
    EXPECT_EQ(game->heroLook(2).parts[0], 1);
}

// ---------------------------------------------------------------------------------------------
// Body uniforms

class LookUniforms : public ::testing::Test {
protected:
    // The names are plain numbers, with no program or texture behind them. Slot, mask and head
    // bone all belong to class 1, so a value taken from another class would differ.
    void SetUp() override {
        game = std::make_unique<Game>();
        game->gpu.shaders.skinnedLookCut.program = 31;
        game->gpu.shaders.activeSkinned = &game->gpu.shaders.skinnedLookCut;
        game->gpu.heroModelSets[0][1].headBone = 7;
        game->gpu.heroMasks[1].id = 55;
    }
    std::unique_ptr<Game> game;
    testsupport::RecordingGl gl;
};

// uLookCut says what happens to the body's own head: 0 leaves it, 1 cuts the worn gear out by the
// mask, and 2 removes the head by its bone because a base head is drawn instead. Mode 2 sends the
// bone, and the other modes send -1.
TEST_F(LookUniforms, DecisionTable) {
    struct Case {
        const char* what;
        std::uint8_t colour0;
        std::uint8_t headwear, beard;
        bool heroMask, baseHead, lookAssets;
        float recolor, lookCut, headBone;
        bool maskBound;
    };
    // The mask has two uses, recolouring and cut 1, and is bound if either applies. That is why
    // "headwear without base head" binds it with no colour chosen, while cut 2 works without a
    // mask. Without usable parts nothing may be cut, or the hero would have no head.
    const Case table[] = {
        {"neutral", 0, 0, 0, true, true, true, 0, 0, -1, false},
        {"colour with mask", 2, 0, 0, true, true, true, 1, 0, -1, true},
        {"colour without mask", 2, 0, 0, false, true, true, 0, 0, -1, false},
        {"colour out of range is dropped first", 40, 0, 0, true, true, true, 0, 0, -1, false},
        {"headwear with base head: head replaced", 0, 3, 0, true, true, true, 0, 2, 7, false},
        {"headwear 5 validates to 1, still replaced", 0, 5, 0, true, true, true, 0, 2, 7, false},
        {"beard only with base head", 0, 1, 2, false, true, true, 0, 2, 7, false},
        {"headwear without base head hides own gear", 0, 3, 0, true, false, true, 0, 1, -1, true},
        {"headwear, no base head, no mask", 0, 3, 0, false, false, true, 0, 0, -1, false},
        {"headwear without usable parts", 0, 3, 0, true, true, false, 0, 0, -1, false},
    };
    for (const Case& c : table) {
        gl.clear();
        // Texture bindings are kept apart from the events and outlive them. Without this, unit 9
        // would still look bound from an earlier row.
        gl.textures.clear();
        game->gpu.heroMasks[1].id = c.heroMask ? 55 : 0;
        game->gpu.baseHeadLoaded = c.baseHead;
        game->gpu.lookAssetsLoaded = c.lookAssets;
        Look look;
        look.colour[0] = c.colour0;
        look.parts[0] = c.headwear;
        // Hair goes along with headwear but is not part of the decision; only headwear, beard and
        // colour are varied.
        look.parts[1] = c.headwear ? 2 : 0;
        look.parts[2] = c.beard;
        setLookUniforms(*game, 1, look);
        EXPECT_EQ(gl.number("uRecolor"), c.recolor) << c.what;
        EXPECT_EQ(gl.number("uLookCut"), c.lookCut) << c.what;
        EXPECT_EQ(gl.number("uHeadBone"), c.headBone) << c.what;
        EXPECT_EQ(gl.textures[9] == 55, c.maskBound) << c.what;
        EXPECT_EQ(gl.wasSet("uLookMask"), c.maskBound) << c.what;
        EXPECT_EQ(gl.wasSet("uLookOn[1]"), c.recolor == 1.0f) << c.what;
        EXPECT_EQ(gl.activeUnit, 0) << c.what;  // model textures go to unit 0 again
        for (const testsupport::GlEvent& e : gl.events)
            if (e.what == "uniform") {
                EXPECT_EQ(e.program, 0u) << "uses the active program, never binds one";
            }
    }
}

// The arrays in the shader count channels from 1, the look from 0: weapon channel 5 ends up in
// uLookColor[6]. The mask is read from texture unit 9.
TEST_F(LookUniforms, ChannelColoursComeFromOptionsOrCustomBytes) {
    Look look;
    look.colour[0] = 1;    // "Szkarłat"
    look.colour[3] = 255;  // custom hair
    // Custom bytes are divided by 255, so 51, 102 and 255 become 0.2, 0.4 and 1.0. They count
    // because channel 3 is set to 255 above.
    look.custom[3][0] = 51;
    look.custom[3][1] = 102;
    look.custom[3][2] = 255;
    look.colour[5] = 4;  // weapon "Srebrna", from the armour options
    setLookUniforms(*game, 1, look);
    ASSERT_EQ(gl.number("uRecolor"), 1.0f);
    EXPECT_EQ(gl.number("uLookMask"), 9.0f);
    const float on[7] = {0, 1, 0, 0, 1, 0, 1};
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(gl.number("uLookOn[" + std::to_string(i) + "]"), on[i]) << i;
        // The reference colours go out for all six channels, including those switched off, and
        // come from the row of class 1.
        EXPECT_TRUE(near(gl.vec3("uLookRef[" + std::to_string(i) + "]"), engine::kLookReference[1][i - 1])) << i;
    }
    EXPECT_TRUE(near(gl.vec3("uLookColor[1]"), {0.5f, 0.05f, 0.06f}));
    EXPECT_TRUE(near(gl.vec3("uLookColor[4]"), {0.2f, 0.4f, 1.0f}));
    EXPECT_TRUE(near(gl.vec3("uLookColor[6]"), {0.74f, 0.77f, 0.84f}));
}

// ---------------------------------------------------------------------------------------------
// Head parts

// A game whose look parts are "loaded" as plain records (vertex array names tell them apart).
class LookParts : public ::testing::Test {
protected:
    static constexpr GLuint kBaseHeadVao = 500;
    // The number encodes the part, so a draw list can be read directly: the helm at row 0, index 1
    // is 601, hair 2 is 702 and the first beard is 800. The base head's 500 lies outside these
    // ranges.
    static GLuint partVao(int row, int k) { return GLuint(600 + 100 * row + k); }

    void SetUp() override {
        game = std::make_unique<Game>();
        game->gpu.shaders.skinnedLookCut.program = 31;
        game->gpu.shaders.activeSkinned = &game->gpu.shaders.skinnedLookCut;
        game->gpu.lookAssetsLoaded = true;
        game->gpu.baseHeadLoaded = true;
        game->gpu.baseHead.vao = kBaseHeadVao;
        game->gpu.baseHead.indexCount = 36;
        game->gpu.baseHead.boneCount = 1;
        game->gpu.baseHeadMask.id = 71;
        game->gpu.lookPartsMask.id = 72;
        // Models, loaded flags and masks are parallel lists, one entry per model of the row. They
        // must have the same length, because one index is used for all three.
        for (int row = 0; row < 3; ++row) {
            const int n = engine::kLookParts[row].modelCount;
            game->gpu.lookPartModels[row] = std::vector<engine::Model>(size_t(n));
            game->gpu.lookPartLoaded[row].assign(size_t(n), true);
            game->gpu.lookPartMasks[row].assign(size_t(n), engine::Texture{});
            for (int k = 0; k < n; ++k) {
                engine::Model& m = game->gpu.lookPartModels[row][size_t(k)];
                m.vao = partVao(row, k);
                // Counts other than zero, so there is something to draw. One bone per part means
                // that uBones carries a single matrix, the placement on the head.
                m.indexCount = 12;
                m.boneCount = 1;
            }
        }
        game->sim.heroClasses[0] = 2;
        game->gpu.heroModelSets[0][2].headBone = 4;
        // A shift and a tilt together, so the order of the product matters: head times local
        // placement differs from the reverse, and a swapped product fails.
        head = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.2f, 0.1f)) *
               glm::rotate(glm::mat4(1.0f), 0.3f, glm::vec3(1.0f, 0.0f, 0.0f));
        game->frameState.heroBones[0].assign(48, glm::mat4(1.0f));
        game->frameState.heroBones[0][4] = head;
    }

    // Writes the look of class 2, which slot 0 plays. It replaces the whole look, so a test that
    // wants other colours has to set them after this call.
    void wear(std::uint8_t headwear, std::uint8_t hair, std::uint8_t beard) {
        Look look;
        look.parts[0] = headwear;
        look.parts[1] = hair;
        look.parts[2] = beard;
        // One chosen colour switches recolouring on, so the tests can also see where it must not
        // happen.
        look.colour[4] = 2;
        game->progress.looks[2] = look;
    }

    std::vector<GLuint> drawnVaos() const {
        std::vector<GLuint> out;
        for (const testsupport::GlDraw& d : gl.draws) out.push_back(d.vertexArray);
        return out;
    }

    // With the base head everything sits 0.035 lower and is scaled by 0.9 more; without it the
    // class placement is used as it is. The translation comes before the scale, so the offset
    // itself is not scaled.
    glm::mat4 headLocal(bool base) const {
        const engine::LookHeadPlacement& p = engine::kLookHeadPlacement[2];
        return glm::scale(glm::translate(glm::mat4(1.0f), p.headOffset - glm::vec3(0.0f, base ? 0.035f : 0.0f, 0.0f)),
                          p.headScale * (base ? 0.9f : 1.0f));
    }

    std::unique_ptr<Game> game;
    testsupport::RecordingGl gl;
    glm::mat4 head{1.0f};
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(5.0f, 0.0f, 1.0f));
};

TEST_F(LookParts, HornedHelmWithBaseHeadDrawsHeadHairHelmAndBeard) {
    wear(3, 2, 1);
    drawPlayerLook(*game, 0, model, glm::vec3(0.9f), 0.25f, false);
    // Three numberings meet here. Hair 2 is model 2, beard 1 is model 0, since 0 stands for no
    // beard, and headwear 3 is model 1. The order is fixed too: the base head first, then hair,
    // headwear and beard.
    ASSERT_EQ(drawnVaos(), (std::vector<GLuint>{kBaseHeadVao, partVao(1, 2), partVao(0, 1), partVao(2, 0)}));
    EXPECT_EQ(game->frameState.drawCalls, 4);
    // One matrix serves all four draws, because a helm placed differently from the hair under it
    // would not fit.
    const glm::mat4 placed = head * headLocal(true);
    for (const testsupport::GlDraw& d : gl.draws) {
        EXPECT_FALSE(d.cullFace);
        EXPECT_TRUE(near(d.uniforms.at("uBones"), placed));
        EXPECT_TRUE(near(d.uniforms.at("uModel"), model));
        EXPECT_EQ(d.uniforms.at("uFlash")[0], 0.25f);
        // The flash is passed on to each part so that the head lights up together with the body,
        // while the emissive value is set to 0 for each of them.
        EXPECT_EQ(d.uniforms.at("uEmissive")[0], 0.0f);
    }
    // The base head with its own mask and references; the parts with the shared mask.
    EXPECT_EQ(gl.draws[0].textures.at(9), 71u);
    EXPECT_EQ(gl.draws[0].uniforms.at("uLookCut")[0], 0.0f);
    EXPECT_TRUE(
        near(vec3At(gl.draws[0].uniforms.at("uLookRef[4]")), engine::kLookReference[engine::kLookRefBaseHead][3]));
    EXPECT_EQ(gl.draws[1].textures.at(9), 72u);
    EXPECT_TRUE(
        near(vec3At(gl.draws[1].uniforms.at("uLookRef[4]")), engine::kLookReference[engine::kLookRefHeadParts][3]));
    // Hair is clipped under the horned helm; the helm itself is not.
    EXPECT_EQ(gl.draws[1].uniforms.at("uLookCut")[0], 3.0f);
    EXPECT_NEAR(gl.draws[1].uniforms.at("uHairClip")[0], -0.35f, kEps);
    EXPECT_EQ(gl.draws[2].uniforms.at("uLookCut")[0], 0.0f);
    EXPECT_TRUE(gl.cullFace);
    // Both are put back after the last part. Recolouring left on would tint the next model drawn
    // with the same program.
    EXPECT_EQ(gl.number("uRecolor"), 0.0f);
}

TEST_F(LookParts, HeadUniformsSwitchChannelsPerModel) {
    wear(1, 0, 0);
    // Set after wear, which replaces the whole look. The cloth is now chosen and the skin is not,
    // so the two kinds of head model need different switches.
    game->progress.looks[2].colour[0] = 3;  // cloth chosen
    game->progress.looks[2].colour[4] = 0;  // skin: the class's own
    drawPlayerLook(*game, 0, model, glm::vec3(1.0f), 0.0f, false);
    ASSERT_EQ(drawnVaos(), (std::vector<GLuint>{kBaseHeadVao, partVao(1, 0)}));
    const auto& base = gl.draws[0].uniforms;
    const auto& hair = gl.draws[1].uniforms;
    // Base head: hair always, skin only when chosen, nothing else.
    const float baseOn[7] = {0, 0, 0, 0, 1, 0, 0};
    // Parts: cloth to armour as chosen, hair and skin always, never the weapon.
    const float partOn[7] = {0, 1, 0, 0, 1, 1, 0};
    // The base head takes the skin only if it was chosen, while the parts take it every time, in
    // the class's own colour if need be: their skin has to match a face that they were not painted
    // for.
    for (int i = 1; i <= 6; ++i) {
        const std::string on = "uLookOn[" + std::to_string(i) + "]";
        EXPECT_EQ(base.at(on)[0], baseOn[i]) << on;
        EXPECT_EQ(hair.at(on)[0], partOn[i]) << on;
    }
    // An unchosen channel keeps the class's own colour; the parts' skin is darkened.
    EXPECT_TRUE(near(vec3At(base.at("uLookColor[5]")), engine::kLookReference[2][4]));
    // The 0.78 applies to the parts' skin alone. The base head above gets the same reference
    // colour undarkened.
    EXPECT_TRUE(near(vec3At(hair.at("uLookColor[5]")), engine::kLookReference[2][4] * 0.78f));
    EXPECT_TRUE(near(vec3At(hair.at("uLookColor[1]")), engine::lookOptionColour(0, 3)));
}

// A part that failed to load drops out on its own. The horned helm is gone, but the base head,
// hair and beard still go out, so the hero is not left without a head.
TEST_F(LookParts, MissingHeadwearModelStillReplacesTheHead) {
    wear(3, 4, 2);
    game->gpu.lookPartLoaded[0][1] = false;  // the horned helm did not load
    drawPlayerLook(*game, 0, model, glm::vec3(1.0f), 0.0f, false);
    EXPECT_EQ(drawnVaos(), (std::vector<GLuint>{kBaseHeadVao, partVao(1, 4), partVao(2, 1)}));
}

// Without the base head the body's own head stays, and it has another shape. Hair keeps the
// class's head placement without the 0.035 and 0.9 corrections, while the beard has an offset of
// its own.
TEST_F(LookParts, BeardWithoutBaseHeadSitsAtTheClassBeardOffset) {
    game->gpu.baseHeadLoaded = false;
    wear(1, 3, 5);
    drawPlayerLook(*game, 0, model, glm::vec3(1.0f), 0.0f, false);
    ASSERT_EQ(drawnVaos(), (std::vector<GLuint>{partVao(1, 3), partVao(2, 4)}));
    EXPECT_TRUE(near(gl.draws[0].uniforms.at("uBones"), head * headLocal(false)));
    const engine::LookHeadPlacement& p = engine::kLookHeadPlacement[2];
    // The beard is scaled evenly by the x factor of the head scale, so it keeps its shape even
    // where the head is stretched.
    const glm::mat4 beard = glm::scale(glm::translate(glm::mat4(1.0f), p.beardOffset), glm::vec3(p.headScale.x));
    EXPECT_TRUE(near(gl.draws[1].uniforms.at("uBones"), head * beard));
}

TEST_F(LookParts, OwnPartMaskIsBoundForItsDrawOnly) {
    wear(3, 2, 0);
    game->gpu.lookPartMasks[0][1].id = 90;  // the helm has its own mask
    drawPlayerLook(*game, 0, model, glm::vec3(1.0f), 0.0f, false);
    // Base head, hair and helm. The helm goes last here, so the state after the call shows whether
    // the shared mask was bound again.
    ASSERT_EQ(gl.draws.size(), 3u);
    EXPECT_EQ(gl.draws[1].textures.at(9), 72u);
    EXPECT_EQ(gl.draws[2].textures.at(9), 90u);
    // Had 90 stayed bound, a part drawn after the helm would have been coloured by the helm's
    // mask.
    EXPECT_EQ(gl.textures[9], 72u);
    EXPECT_EQ(gl.activeUnit, 0);
}

TEST_F(LookParts, PlainDrawsShapesWithoutRecolouring) {
    wear(3, 2, 1);
    // Even a part with its own mask must not bind it here. Unit 9 stays untouched in a plain draw.
    game->gpu.lookPartMasks[0][1].id = 90;
    drawPlayerLook(*game, 0, model, glm::vec3(0.2f), 0.0f, true);
    EXPECT_EQ(gl.draws.size(), 4u);
    EXPECT_FALSE(gl.wasSet("uRecolor"));
    EXPECT_FALSE(gl.wasSet("uLookOn[1]"));
    // Asked with count and not with an index, since indexing would create the entry in the map.
    EXPECT_EQ(gl.textures.count(9), 0u);
    // The cut is still set, and its first value is 0. Otherwise the base head would be drawn with
    // whatever cut the body left behind.
    EXPECT_EQ(gl.history("uLookCut").front()[0], 0.0f);
}

// Each row removes one thing that drawPlayerLook needs: a look with headwear, loaded parts, a
// class, a head bone or a pose. Any one missing has to end the call before the first OpenGL call,
// not just before the first draw.
TEST_F(LookParts, NothingToDraw) {
    struct Case {
        const char* what;
        std::function<void(Game&)> setup;
    };
    const Case table[] = {
        {"own head", [](Game& g) { g.progress.looks[2] = Look{}; }},
        {"no hair models", [](Game& g) { g.gpu.lookAssetsLoaded = false; }},
        {"slot without class", [](Game& g) { g.sim.heroClasses[0] = 4; }},
        {"model without head bone", [](Game& g) { g.gpu.heroModelSets[0][2].headBone = -1; }},
        {"not posed", [](Game& g) { g.frameState.heroBones[0].clear(); }},
    };
    for (const Case& c : table) {
        // Every row damages the game in its own way, so a new one is built each time. Otherwise
        // the later rows would pass because of an earlier row's damage.
        SetUp();
        wear(3, 2, 1);
        c.setup(*game);
        // Cleared after the setup, so just the calls of drawPlayerLook count.
        gl.clear();
        drawPlayerLook(*game, 0, model, glm::vec3(1.0f), 0.0f, false);
        EXPECT_TRUE(gl.events.empty()) << c.what;
        EXPECT_EQ(game->frameState.drawCalls, 0) << c.what;
    }
}

// ---------------------------------------------------------------------------------------------
// Loading and enemy heads

TEST(LookAssets, LoaderKeepsOneEntryPerModelAndFallsBackWithoutHair) {
    testsupport::RecordingGl gl;
    auto game = std::make_unique<Game>();
    // The lists must have full length even when no file is found, because the draw code indexes
    // them by part number and tells missing models by the flag.
    game->loadLookAssets();
    bool anyHair = false;
    for (int row = 0; row < 3; ++row) {
        const engine::LookPartInfo& info = engine::kLookParts[row];
        ASSERT_EQ(game->gpu.lookPartModels[row].size(), size_t(info.modelCount));
        ASSERT_EQ(game->gpu.lookPartLoaded[row].size(), size_t(info.modelCount));
        ASSERT_EQ(game->gpu.lookPartMasks[row].size(), size_t(info.modelCount));
        for (int i = 0; i < info.modelCount; ++i) {
            const std::string stem = std::string("models/look/") + info.fileStem + "_" + std::to_string(i);
            // The expectation follows the files that are there, so the test holds with all look
            // models, with some and with none.
            const bool present = engine::assetExists((stem + ".glb").c_str());
            EXPECT_EQ(bool(game->gpu.lookPartLoaded[row][size_t(i)]), present) << stem;
            // A mask only for a model that loaded and whose mask file exists.
            const bool mask = present && engine::assetExists((stem + "_mask.png").c_str());
            EXPECT_EQ(game->gpu.lookPartMasks[row][size_t(i)].id != 0, mask) << stem;
            // Hair alone decides whether look parts count as loaded. Headwear or beards without
            // hair models do not switch them on.
            if (row == engine::kLookRowHair) anyHair = anyHair || present;
        }
    }
    EXPECT_EQ(game->gpu.lookAssetsLoaded, anyHair);
    EXPECT_EQ(game->gpu.baseHeadLoaded, engine::assetExists("models/look/glowa_bazowa.glb"));
    EXPECT_EQ(game->gpu.baseHeadMask.id != 0,
              game->gpu.baseHeadLoaded && engine::assetExists("models/look/glowa_bazowa_mask.png"));

    // Without parts a look only recolours the body: no cut, no part draws.
    if (!anyHair) {
        // Mask, head bone and pose are all supplied, so the missing parts are the only reason left
        // for an uncut, undrawn head. The mask also allows the recolouring, which has to go on
        // working.
        game->gpu.heroMasks[0].id = 3;
        game->gpu.heroModelSets[0][0].headBone = 2;
        game->frameState.heroBones[0].assign(48, glm::mat4(1.0f));
        game->progress.looks[0].parts[0] = 3;
        game->progress.looks[0].colour[1] = 1;
        gl.clear();
        setLookUniforms(*game, 0, playerLook(*game, 0));
        EXPECT_EQ(gl.number("uLookCut"), 0.0f);
        EXPECT_EQ(gl.number("uRecolor"), 1.0f);
        drawPlayerLook(*game, 0, glm::mat4(1.0f), glm::vec3(1.0f), 0.0f, false);
        EXPECT_TRUE(gl.draws.empty());
    }
    // Released while the recorder is still there. The lists become empty and the flags false
    // together, so no flag is left pointing at a model that is gone.
    game::releaseLookAssets(*game);
    EXPECT_TRUE(game->gpu.lookPartModels[0].empty());
    EXPECT_FALSE(game->gpu.lookAssetsLoaded);
    EXPECT_FALSE(game->gpu.baseHeadLoaded);
}

TEST(EnemyHeads, FindHeadNodesPlacesTheHeadBoxOnTheHeadBounds) {
    auto game = std::make_unique<Game>();
    // Kinds 0 and 3 name the head differently and must give the same result. Each is parsed into
    // its own place in set 1, and the other kinds stay without a model.
    ASSERT_TRUE(parseRig(game->gpu.enemyModelSets[1].models[0], "mixamorig:Head"));
    ASSERT_TRUE(parseRig(game->gpu.enemyModelSets[1].models[3], "Head"));
    ASSERT_TRUE(parseRig(game->gpu.enemyModelSets[1].models[5], "skull"));  // no head by any of the names
    game->gpu.enemyModelSets[1].heads[5].headNode = 9;                      // stale values are reset
    game->gpu.enemyModelSets[1].heads[5].headBox = glm::mat4(3.0f);
    findHeadNodes(*game, 1);

    // The head's vertices reach from 1.7 to 2.0 in y and over 0.2 in x and z, so the half sizes
    // are 0.15 and 0.1. Shrunk by 0.72 and 0.78 they give a box of half height 0.108 and half
    // width 0.078.
    const float hy = 0.72f * 0.15f, hxz = 0.78f * 0.1f;
    // The box hangs from the top of the head: its centre lies 0.85 of its half height below 2.0,
    // at about 1.908, so its upper side is slightly above the highest vertex. In z it sits on the
    // middle of the bounds, -0.02, and not on the joint.
    const glm::mat4 box = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 2.0f - 0.85f * hy, -0.02f)),
                                     glm::vec3(hxz, hy, hxz));
    for (int kind : {0, 3}) {
        const game::EnemyKindHead& head = game->gpu.enemyModelSets[1].heads[kind];
        EXPECT_EQ(head.headNode, Rig::Head) << kind;
        EXPECT_TRUE(near(head.headPosition, {0.0f, 1.8f, 0.0f})) << kind;
        const float* m = glm::value_ptr(head.headBox);
        EXPECT_TRUE(near(std::vector<float>(m, m + 16), box)) << kind;
    }
    for (int kind : {1, 5}) {  // 1: no model at all
        // -1 marks a kind without a head, and the box goes back to identity. Kind 5 shows that old
        // values are overwritten and not merely left alone.
        EXPECT_EQ(game->gpu.enemyModelSets[1].heads[kind].headNode, -1);
        EXPECT_EQ(game->gpu.enemyModelSets[1].heads[kind].headBox, glm::mat4(1.0f));
    }
}

TEST(EnemyHeads, AttachLookPartsLendsLoadedHeadwearToKindsWithAHeadChance) {
    testsupport::RecordingGl gl;
    auto game = std::make_unique<Game>();
    game::EnemyModelSet& set = game->gpu.enemyModelSets[0];
    game->gpu.enemyModelsLoaded[0] = true;
    // Three kinds cover the rule: kind 0 has a head and a chance, kind 2 a head without a chance,
    // kind 4 a chance without a head. Only the first may get parts.
    set.heads[0].headNode = 3;  // kind 0 (head chance 0.5)
    set.heads[2].headNode = 3;  // kind 2 has no head chance
    set.heads[4].headNode = -1;
    game->frameState.enemyHeadChance[4] = 0.3f;  // a head chance but no head

    // A call that comes too early must leave the set unmarked. If it were marked here, the later
    // call with the parts loaded would return at once and the enemies would never get headwear.
    attachLookParts(*game, 0);  // no part list yet: nothing, and not marked
    EXPECT_FALSE(set.headPartsAttached);

    game->gpu.lookPartModels[0] = std::vector<engine::Model>(8);
    game->gpu.lookPartLoaded[0].assign(8, false);
    game->gpu.lookPartLoaded[0][1] = true;  // only the horned helm loaded
    game->gpu.lookPartLoaded[0][5] = true;
    game->gpu.enemyModelsLoaded[0] = false;
    attachLookParts(*game, 0);  // the set is not loaded
    EXPECT_FALSE(set.headPartsAttached);

    game->gpu.enemyModelsLoaded[0] = true;
    attachLookParts(*game, 0);
    EXPECT_TRUE(set.headPartsAttached);
    for (int k = 0; k < 8; ++k) {
        // Readiness follows the loaded flag of each part, so a gap in the list stays a gap and the
        // part indexes of heroes and enemies remain the same.
        EXPECT_EQ(set.heads[0].headPartReady[k], k == 1 || k == 5) << k;
        EXPECT_EQ(set.heads[0].headParts[k].vao != 0, k == 1 || k == 5) << k;
        EXPECT_FALSE(set.heads[2].headPartReady[k]);
        EXPECT_FALSE(set.heads[4].headPartReady[k]);
    }
    EXPECT_FALSE(set.heads[0].headParts[1].ownsTexture);  // drawn with the kind's baked animation

    // A second call must not build the vertex arrays again: the old ones would be overwritten
    // while still allocated. The same name before and after shows that it returned early.
    const GLuint before = set.heads[0].headParts[1].vao;
    attachLookParts(*game, 0);  // once per set
    EXPECT_EQ(set.heads[0].headParts[1].vao, before);
    // The lent parts depend on the look models, so releasing those has to clear them in the enemy
    // sets too. The mark is taken back as well, which lets a later load attach them anew.
    game::releaseLookAssets(*game);
    EXPECT_FALSE(set.headPartsAttached);
    EXPECT_FALSE(set.heads[0].headPartReady[1]);
    EXPECT_EQ(set.heads[0].headParts[1].vao, 0u);
}

}  // namespace
