// Model loading without a GL context: glTF files written by the test are parsed into the
// model's tables and geometry, then checked against what the file says. Also the CPU side of the
// skinned instancer (baked texels and frame rows).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/gfx/model.h"
#include "engine/gfx/skinned_instancer.h"
#include "support/glb_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::Model;
using engine::ModelGeometry;
using engine::ModelLoadOptions;
using testsupport::GlbDocument;
using testsupport::GlbNode;
using testsupport::GlbPrimitive;

constexpr float kEps = 1e-4f;
const float kHalfPi = 1.57079633f;

bool parseDoc(const GlbDocument& doc, Model& model, ModelGeometry& geometry, const ModelLoadOptions& options = {},
              const char* name = "fixture.glb") {
    const std::vector<unsigned char> bytes = testsupport::writeGlb(doc);
    return model.parse(name, bytes.data(), bytes.size(), options, geometry);
}

::testing::AssertionResult near(const glm::vec3& a, const glm::vec3& b, float eps = kEps) {
    if (glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(eps)))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

::testing::AssertionResult near(const glm::mat4& a, const glm::mat4& b, float eps = kEps) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::fabs(a[c][r] - b[c][r]) > eps)
                return ::testing::AssertionFailure()
                       << "differs at [" << c << "][" << r << "]: " << a[c][r] << " vs " << b[c][r];
    return ::testing::AssertionSuccess();
}

glm::vec3 apply(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

glm::mat4 trsMatrix(glm::vec3 t, glm::quat r, glm::vec3 s) {
    return glm::translate(glm::mat4(1.0f), t) * glm::mat4_cast(r) * glm::scale(glm::mat4(1.0f), s);
}

GlbPrimitive triangle(glm::vec3 offset, int material = -1) {
    GlbPrimitive p;
    p.positions = {offset, offset + glm::vec3(1, 0, 0), offset + glm::vec3(0, 1, 0)};
    p.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    p.uvs = {{0, 0}, {1, 0}, {0, 1}};
    p.material = material;
    return p;
}

// ---- Unskinned models --------------------------------------------------------------------

TEST(ModelParse, UnskinnedMeshesSitAtTheirRestGlobalsOnTheExtraBone) {
    const glm::quat rot = glm::angleAxis(kHalfPi, glm::vec3(0, 1, 0));
    GlbDocument doc;
    GlbNode root;
    root.name = "Root";
    root.translation = glm::vec3(1, 2, 3);
    root.rotation = rot;
    root.children = {1};
    GlbNode body;
    body.name = "Body";
    body.scale = glm::vec3(2, 2, 2);
    body.mesh = 0;
    doc.nodes = {root, body};
    // Indexed with bytes and with 32-bit words, one not indexed, and a line primitive that is
    // skipped; glow from the emissive factor or from "Glow" in the material name.
    GlbPrimitive a = triangle({0, 0, 0}, 0);
    a.indices = {2, 1, 0};
    a.indexComponent = testsupport::kGlbUnsignedByte;
    GlbPrimitive b = triangle({0, 0, 1}, 1);
    GlbPrimitive c = triangle({0, 0, 2}, 2);
    c.indices = {0, 2, 1};
    c.indexComponent = testsupport::kGlbUnsignedInt;
    GlbPrimitive lines = triangle({5, 5, 5}, 2);
    lines.mode = 1;
    doc.meshes = {{{a, b, c, lines}}};
    doc.materials = {{"Skin", glm::vec3(0.0f, 0.6f, 0.0f), -1},
                     {"EyeGlow", glm::vec3(0.0f), -1},
                     {"Cloth", glm::vec3(0.5f, 0.5f, 0.5f), -1}};
    testsupport::GlbChannel move{0, "translation", "LINEAR", {0.0f, 1.0f}, {0, 0, 0, 5, 0, 0}};
    doc.animations = {{"Drift", {move}}};

    Model model;
    ModelGeometry geometry;
    ASSERT_TRUE(parseDoc(doc, model, geometry));
    EXPECT_EQ(model.boneCount, 1);
    EXPECT_TRUE(model.jointNames.empty());
    ASSERT_EQ(model.restPose.size(), 1u);
    EXPECT_TRUE(near(model.restPose[0], glm::mat4(1.0f)));
    EXPECT_TRUE(geometry.image.empty());

    ASSERT_EQ(geometry.vertices.size(), 9u);
    EXPECT_EQ(geometry.indices, (std::vector<uint32_t>{2, 1, 0, 3, 4, 5, 6, 8, 7}));
    const glm::mat4 global = trsMatrix({1, 2, 3}, rot, {1, 1, 1}) * glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));
    const std::vector<GlbPrimitive> drawn = {a, b, c};
    const float glow[3] = {1.0f, 1.0f, 0.0f};
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (size_t p = 0; p < 3; ++p) {
        for (size_t k = 0; k < 3; ++k) {
            const engine::SkinnedVertex& v = geometry.vertices[p * 3 + k];
            const glm::vec3 expected = apply(global, drawn[p].positions[k]);
            EXPECT_TRUE(near(v.position, expected)) << "primitive " << p << " vertex " << k;
            EXPECT_TRUE(near(v.normal, glm::vec3(1, 0, 0)));  // +Z turned a quarter about Y, unit length
            EXPECT_EQ(v.uv, drawn[p].uvs[k]);
            EXPECT_EQ(v.joints, glm::vec4(0, 0, 0, 0));
            EXPECT_EQ(v.weights, glm::vec4(1, 0, 0, 0));
            EXPECT_EQ(v.glow, glow[p]);
            lo = glm::min(lo, expected);
            hi = glm::max(hi, expected);
        }
    }
    EXPECT_TRUE(near(model.boundsMin, lo));
    EXPECT_TRUE(near(model.boundsMax, hi));

    // Animations of a model without a skin move nothing: every frame is the identity.
    ASSERT_EQ(model.animations.size(), 1u);
    const engine::ModelAnimation& drift = model.animations[0];
    EXPECT_EQ(drift.name, "Drift");
    EXPECT_FLOAT_EQ(drift.duration, 1.0f);
    EXPECT_EQ(drift.frameCount, 31);
    ASSERT_EQ(drift.frames.size(), 31u);
    for (const glm::mat4& m : drift.frames) EXPECT_EQ(m, glm::mat4(1.0f));
}

TEST(ModelParse, NodesGivenByMatricesPlaceLikeTheirDecomposition) {
    const glm::quat rot = glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 3)));
    struct Case {
        const char* what;
        glm::mat4 matrix;
        glm::mat4 expected;
    };
    const glm::mat4 full = trsMatrix({1, -2, 3}, rot, {2, 3, 0.5f});
    // A zero scale cannot be decomposed; the node keeps its place and collapses.
    const glm::mat4 flat = trsMatrix({4, 5, 6}, glm::quat(1, 0, 0, 0), {1, 0, 1});
    const Case cases[] = {{"rotated and scaled", full, full}, {"collapsed axis", flat, flat}};
    for (const Case& c : cases) {
        GlbDocument doc;
        GlbNode node;
        node.matrix = c.matrix;
        node.mesh = 0;
        doc.nodes = {node};
        doc.meshes = {{{triangle({1, 1, 1})}}};
        Model model;
        ModelGeometry geometry;
        ASSERT_TRUE(parseDoc(doc, model, geometry)) << c.what;
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(near(geometry.vertices[size_t(k)].position,
                             apply(c.expected, doc.meshes[0].primitives[0].positions[size_t(k)])))
                << c.what;
    }
}

// ---- Skins, rigid parts and joint tables --------------------------------------------------

// Hips (joint 0) at (0, 1, 0) with Hand (joint 1) one unit along x; in the file's rest pose the
// hand is turned a quarter about z, in the bind pose it is not. A sword hangs under the hand as
// a rigid mesh; a skinned body is split between the two joints.
struct RiggedFixture {
    GlbDocument doc;
    glm::mat4 bindHips = glm::translate(glm::mat4(1.0f), glm::vec3(0, 1, 0));
    glm::mat4 bindHand = glm::translate(glm::mat4(1.0f), glm::vec3(1, 1, 0));
    glm::quat handRest = glm::angleAxis(kHalfPi, glm::vec3(0, 0, 1));
    GlbPrimitive sword = triangle({0, 0, 0});

    RiggedFixture() {
        GlbNode hips;
        hips.name = "Hips";
        hips.translation = glm::vec3(0, 1, 0);
        hips.children = {1};
        GlbNode hand;
        hand.name = "Hand";
        hand.translation = glm::vec3(1, 0, 0);
        hand.rotation = handRest;
        hand.children = {2};
        GlbNode swordNode;
        swordNode.name = "Sword";
        swordNode.translation = glm::vec3(0, 0.5f, 0);
        swordNode.mesh = 1;
        GlbNode body;
        body.name = "Body";
        body.mesh = 0;
        body.skin = 0;
        doc.nodes = {hips, hand, swordNode, body};
        GlbPrimitive skinned;
        skinned.positions = {{0, 1, 0}, {1, 1, 0}, {0, 2, 0}};
        skinned.joints = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
        skinned.jointComponent = testsupport::kGlbUnsignedByte;
        skinned.weights = {{1, 0, 0, 0}, {1, 0, 0, 0}, {0.4f, 0.6f, 0, 0}};
        doc.meshes = {{{skinned}}, {{sword}}};
        doc.skins = {{{0, 1}, {glm::inverse(bindHips), glm::inverse(bindHand)}}};
    }
    glm::mat4 restHand() const {
        return glm::translate(glm::mat4(1.0f), glm::vec3(1, 1, 0)) * glm::mat4_cast(handRest);
    }
    glm::mat4 swordLocal() const { return glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.5f, 0)); }
};

TEST(ModelParse, RigidPartFollowsItsJointAndSkinnedVerticesStayAsRead) {
    RiggedFixture f;
    // The hand swings back to the bind pose over one second.
    testsupport::GlbChannel swing{1, "rotation", "LINEAR", {0.0f, 1.0f}, {}};
    const glm::quat end(1, 0, 0, 0);
    swing.values = {f.handRest.x, f.handRest.y, f.handRest.z, f.handRest.w, end.x, end.y, end.z, end.w};
    f.doc.animations = {{"Swing", {swing}}};

    Model model;
    ModelGeometry geometry;
    ASSERT_TRUE(parseDoc(f.doc, model, geometry));
    EXPECT_EQ(model.boneCount, 3);
    EXPECT_EQ(model.jointNames, (std::vector<std::string>{"Hips", "Hand"}));
    EXPECT_EQ(model.jointParents, (std::vector<int32_t>{-1, 0}));
    EXPECT_EQ(model.jointOrder, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(model.findNode("Hand"), 1);
    EXPECT_EQ(model.findNode("Sword"), -1);  // a node, but not a joint
    EXPECT_TRUE(near(model.nodePosition(1), glm::vec3(1, 1, 0)));
    EXPECT_TRUE(near(model.nodePosition(7), glm::vec3(0, 0, 0)));
    EXPECT_TRUE(near(model.bindGlobal[1], f.bindHand));
    EXPECT_TRUE(near(model.restPose[1], f.restHand() * glm::inverse(f.bindHand)));
    EXPECT_EQ(model.restPose[2], glm::mat4(1.0f));

    ASSERT_EQ(geometry.vertices.size(), 6u);
    // Mesh nodes come in node order: the sword (node 2) first, then the body (node 3).
    // Skinned: positions and joint data as the file has them.
    EXPECT_EQ(geometry.vertices[5].position, glm::vec3(0, 2, 0));
    EXPECT_EQ(geometry.vertices[5].joints, glm::vec4(0, 1, 0, 0));
    EXPECT_EQ(geometry.vertices[5].weights, glm::vec4(0.4f, 0.6f, 0, 0));
    // Rigid: bound to the hand with weight 1, stored in the hand's bind pose, so that the rest
    // palette puts it back where the file's hierarchy does.
    for (size_t k = 0; k < 3; ++k) {
        const engine::SkinnedVertex& v = geometry.vertices[k];
        EXPECT_EQ(v.joints, glm::vec4(1, 0, 0, 0));
        EXPECT_EQ(v.weights, glm::vec4(1, 0, 0, 0));
        const glm::vec3 inFile = apply(f.restHand() * f.swordLocal(), f.sword.positions[k]);
        EXPECT_TRUE(near(apply(model.restPose[1], v.position), inFile));
        EXPECT_TRUE(near(v.position, apply(f.bindHand * f.swordLocal(), f.sword.positions[k])));
    }
    // And it follows the animated hand: halfway through, the hand is turned an eighth.
    std::vector<glm::mat4> pose;
    model.samplePose(0, 0.5f, false, pose);
    ASSERT_EQ(pose.size(), 3u);
    const glm::mat4 handHalf = glm::translate(glm::mat4(1.0f), glm::vec3(1, 1, 0)) *
                               glm::mat4_cast(glm::angleAxis(kHalfPi / 2, glm::vec3(0, 0, 1)));
    EXPECT_TRUE(
        near(apply(pose[1], geometry.vertices[1].position), apply(handHalf * f.swordLocal(), f.sword.positions[1])));

    // Joint boxes hold the vertices each joint drives with weight above 0.5.
    glm::vec3 lo, hi;
    ASSERT_TRUE(model.nodeBounds(1, lo, hi));
    EXPECT_TRUE(near(lo, glm::vec3(0, 1, 0)));  // the body's third vertex and the sword
    EXPECT_TRUE(near(hi, glm::vec3(2, 2.5f, 0)));
    const glm::vec3 untouched(42.0f);
    lo = hi = untouched;
    EXPECT_FALSE(model.nodeBounds(2, lo, hi));  // the extra bone has no box
    EXPECT_FALSE(model.nodeBounds(-1, lo, hi));
    EXPECT_EQ(lo, untouched);
}

TEST(ModelParse, HiddenNodesDropTheirSubtreesMeshesButKeepTheirJoints) {
    RiggedFixture f;
    Model model;
    ModelGeometry geometry;
    ModelLoadOptions options;
    options.hiddenNodes = {"Hand"};
    ASSERT_TRUE(parseDoc(f.doc, model, geometry, options));
    EXPECT_EQ(model.boneCount, 3);
    EXPECT_EQ(geometry.vertices.size(), 3u);  // the sword two levels down is gone, the body stays
    glm::vec3 lo, hi;
    EXPECT_TRUE(model.nodeBounds(1, lo, hi));  // the body vertex it drives

    options.hiddenNodes = {"Hips", "Body"};
    Model none;
    testsupport::LogCapture log;
    EXPECT_FALSE(parseDoc(f.doc, none, geometry, options, "hidden.glb"));
    EXPECT_EQ(log.count("hidden.glb: brak siatek"), 1);
}

TEST(ModelParse, JointIndicesOutsideTheSkeletonGoToTheIdentityBone) {
    RiggedFixture f;
    GlbPrimitive& body = f.doc.meshes[0].primitives[0];
    body.jointComponent = testsupport::kGlbShort;
    body.joints = {{0, 9, 0, 0}, {-1, 0, 0, 0}, {1, 0, 300, 0}};
    body.weights = {{0.5f, 0.5f, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
    testsupport::LogCapture log;
    Model model;
    ModelGeometry geometry;
    ASSERT_TRUE(parseDoc(f.doc, model, geometry, {}, "odd.glb"));
    EXPECT_EQ(geometry.vertices[3].joints, glm::vec4(0, 2, 0, 0));  // after the sword's three
    EXPECT_EQ(geometry.vertices[4].joints, glm::vec4(2, 0, 0, 0));
    EXPECT_EQ(geometry.vertices[5].joints, glm::vec4(1, 0, 2, 0));
    EXPECT_EQ(geometry.vertices[3].weights, glm::vec4(0.5f, 0.5f, 0, 0));  // weights kept
    // Only influences that carried weight are counted.
    EXPECT_EQ(log.count("odd.glb: 2 wplywow kosci spoza szkieletu"), 1);
    EXPECT_GT(model.boundsMax.x, model.boundsMin.x);
}

// A chain of joints, each one unit above its parent, with one skinned triangle on the first.
GlbDocument jointChain(int joints) {
    GlbDocument doc;
    testsupport::GlbSkin skin;
    for (int j = 0; j < joints; ++j) {
        GlbNode n;
        n.name = "Bone" + std::to_string(j);
        n.translation = glm::vec3(0, j == 0 ? 0.0f : 1.0f, 0);
        if (j + 1 < joints) n.children = {j + 1};
        doc.nodes.push_back(n);
        skin.joints.push_back(j);
        skin.inverseBind.push_back(glm::translate(glm::mat4(1.0f), glm::vec3(0, -float(j), 0)));
    }
    GlbNode mesh;
    mesh.mesh = 0;
    mesh.skin = 0;
    doc.nodes.push_back(mesh);
    GlbPrimitive p = triangle({0, 0, 0});
    p.joints = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    p.weights = {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
    doc.meshes = {{{p}}};
    doc.skins = {skin};
    return doc;
}

TEST(ModelParse, FortySevenJointsLoadAndFortyEightAreRefused) {
    {
        Model model;
        ModelGeometry geometry;
        ASSERT_TRUE(parseDoc(jointChain(47), model, geometry));
        EXPECT_EQ(model.boneCount, engine::kMaxModelBones);
        EXPECT_EQ(model.jointOrder.size(), 47u);
        EXPECT_TRUE(near(model.nodePosition(46), glm::vec3(0, 46, 0)));
    }
    testsupport::LogCapture log;
    Model model;
    ModelGeometry geometry;
    EXPECT_FALSE(parseDoc(jointChain(48), model, geometry, {}, "cap.glb"));
    EXPECT_EQ(log.count("cap.glb: za duzo kosci (48)"), 1);
}

TEST(ModelParse, AClipOfMorphWeightsOnlyBakesTwoRestFrames) {
    GlbDocument doc = jointChain(2);
    doc.meshes[0].primitives[0].morphTargets = 1;
    doc.animations = {{"Blink", {{2, "weights", "LINEAR", {0.0f, 0.5f}, {0.0f, 1.0f}}}}};
    Model model;
    ModelGeometry geometry;
    ASSERT_TRUE(parseDoc(doc, model, geometry));
    ASSERT_EQ(model.animations.size(), 1u);
    const engine::ModelAnimation& blink = model.animations[0];
    EXPECT_EQ(blink.duration, 0.0f);
    EXPECT_EQ(blink.frameCount, 2);
    ASSERT_EQ(blink.frames.size(), 6u);
    for (int f = 0; f < 2; ++f)
        for (int b = 0; b < 3; ++b) EXPECT_TRUE(near(blink.frames[size_t(f * 3 + b)], model.restPose[size_t(b)]));
    std::vector<glm::mat4> pose;
    model.samplePose(0, 0.3f, true, pose);
    EXPECT_TRUE(near(pose[1], model.restPose[1]));
}

// ---- Baking and sampling ------------------------------------------------------------------

// One joint at the origin. "Jump" steps x from 0 to 10 just before its end (1 s), so its last
// frame differs from the one before it; "Override" drives the same path twice (the later wins).
GlbDocument clipFixture() {
    GlbDocument doc = jointChain(1);
    doc.animations = {
        {"Jump", {{0, "translation", "STEP", {0.0f, 0.98f, 1.0f}, {0, 0, 0, 10, 0, 0, 10, 0, 0}}}},
        {"Override",
         {{0, "translation", "LINEAR", {0.0f, 0.5f}, {5, 0, 0, 5, 0, 0}},
          {0, "translation", "LINEAR", {0.0f, 0.5f}, {1, 0, 0, 1, 0, 0}}}},
        {"", {}},
    };
    return doc;
}

float poseX(const Model& model, int32_t animation, float t, bool loop) {
    std::vector<glm::mat4> pose;
    model.samplePose(animation, t, loop, pose);
    EXPECT_EQ(pose.size(), size_t(model.boneCount));
    return pose[0][3].x;
}

TEST(ModelParse, AnimationsBakeAtTheSampleRate) {
    Model model;
    ModelGeometry geometry;
    ASSERT_TRUE(parseDoc(clipFixture(), model, geometry));
    ASSERT_EQ(model.animations.size(), 3u);
    EXPECT_EQ(model.sampleRate, 30.0f);
    const engine::ModelAnimation& jump = model.animations[0];
    EXPECT_EQ(jump.frameCount, 31);
    EXPECT_EQ(jump.frames[29 * 2][3].x, 0.0f);            // t = 0.967 s, before the step
    EXPECT_EQ(jump.frames[30 * 2][3].x, 10.0f);           // frame 30 is the end of the clip
    EXPECT_EQ(jump.frames[30 * 2 + 1], glm::mat4(1.0f));  // the extra bone
    EXPECT_EQ(model.animations[1].frameCount, 16);
    EXPECT_EQ(model.animations[1].frames[7 * 2][3].x, 1.0f);  // the later channel wins
    EXPECT_EQ(model.animations[2].name, "");
    EXPECT_EQ(model.animations[2].duration, 0.0f);
    EXPECT_EQ(model.animations[2].frameCount, 2);

    EXPECT_EQ(model.findAnimation("Override"), 1);
    EXPECT_EQ(model.findAnimation("override"), -1);
    EXPECT_EQ(model.animationDuration(1), 0.5f);
    EXPECT_EQ(model.animationDuration(3), 0.0f);
    EXPECT_EQ(model.animationDuration(-1), 0.0f);

    // A slower rate bakes fewer frames.
    ModelLoadOptions slow;
    slow.sampleRate = 10.0f;
    ASSERT_TRUE(parseDoc(clipFixture(), model, geometry, slow));
    EXPECT_EQ(model.sampleRate, 10.0f);
    EXPECT_EQ(model.animations[0].frameCount, 11);
}

TEST(ModelParse, SamplePoseBlendsNeighbouringFramesAndWrapsOrClamps) {
    Model model;
    ModelGeometry geometry;
    ASSERT_TRUE(parseDoc(clipFixture(), model, geometry));
    struct Case {
        float t;
        bool loop;
        float x;
    };
    const Case cases[] = {
        {0.99f, true, 7.0f},                         // frames 29 (0) and 30 (10), 0.7 of the way
        {0.99f, false, 7.0f}, {1.0f, true, 0.0f},    // exactly the duration wraps to time 0
        {1.0f, false, 10.0f}, {5.0f, false, 10.0f},  // past the end: the pose at the duration
        {-3.0f, false, 0.0f}, {-3.0f, true, 0.0f},  {2.99f, true, 7.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(poseX(model, 0, c.t, c.loop), c.x, 1e-3f) << c.t << (c.loop ? " loop" : "");

    // Out of range: the rest pose.
    std::vector<glm::mat4> pose, rest;
    model.copyRestPose(rest);
    model.samplePose(-1, 0.5f, true, pose);
    EXPECT_EQ(pose, rest);
    model.samplePose(3, 0.5f, true, pose);
    EXPECT_EQ(pose, rest);
}

// One joint with one translation clip per entry of `lastTimes`, each keyed at 0 and at its
// last time.
GlbDocument clipsEndingAt(const std::vector<float>& lastTimes) {
    GlbDocument doc = jointChain(1);
    for (float last : lastTimes)
        doc.animations.push_back({"", {{0, "translation", "LINEAR", {0.0f, last}, {0, 0, 0, 1, 0, 0}}}});
    return doc;
}

TEST(ModelParse, ClipsWithBrokenOrEndlessKeyTimesFailTheLoad) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    GlbDocument nanInside = clipsEndingAt({1.0f, 1.0f});
    nanInside.animations[1].channels[0].times = {0.0f, nan, 2.0f};  // not the last key
    nanInside.animations[1].channels[0].values = {0, 0, 0, 1, 0, 0, 2, 0, 0};
    struct Case {
        const char* name;
        GlbDocument doc;
        const char* message;
    };
    const Case cases[] = {
        {"nan.glb", clipsEndingAt({nan}), "nan.glb: niepoprawne czasy animacji 0"},
        {"inner.glb", nanInside, "inner.glb: niepoprawne czasy animacji 1"},
        {"inf.glb", clipsEndingAt({1.0f, inf}), "inf.glb: niepoprawne czasy animacji 1"},
        {"before.glb", clipsEndingAt({-inf}), "before.glb: niepoprawne czasy animacji 0"},
        // 30 million frames at 30 per second.
        {"long.glb", clipsEndingAt({1e6f}), "long.glb: za dluga animacja 0 (1000000 s)"},
        // Finite, but the frame count overflows a float: it must not become an integer.
        {"max.glb", clipsEndingAt({std::numeric_limits<float>::max()}), nullptr},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        Model model;
        ModelGeometry geometry;
        EXPECT_FALSE(parseDoc(c.doc, model, geometry, {}, c.name)) << c.name;
        ASSERT_EQ(log.messages().size(), 1u) << c.name;
        if (c.message)
            EXPECT_EQ(log.messages()[0], c.message);
        else
            EXPECT_TRUE(log.containsPrefix(std::string(c.name) + ": za dluga animacja 0 (")) << log.messages()[0];
    }
}

TEST(ModelParse, BakedFramesAreBoundedOverAllClips) {
    // At one frame per second a clip ending at T bakes T + 1 frames.
    ModelLoadOptions perSecond;
    perSecond.sampleRate = 1.0f;
    const float bound = float(engine::kMaxBakedFrames);
    {
        Model model;
        ModelGeometry geometry;
        ASSERT_TRUE(parseDoc(clipsEndingAt({bound - 1.0f}), model, geometry, perSecond));
        EXPECT_EQ(model.animations[0].frameCount, engine::kMaxBakedFrames);
        ASSERT_TRUE(parseDoc(clipsEndingAt({9999.0f, bound - 10001.0f}), model, geometry, perSecond));
        EXPECT_EQ(model.animations[0].frameCount + model.animations[1].frameCount, engine::kMaxBakedFrames);
    }
    struct Case {
        std::vector<float> lastTimes;
        const char* message;
    };
    const Case cases[] = {
        {{bound}, "over.glb: za dluga animacja 0 (16384 s)"},
        // Each clip alone is short enough; the second one takes the model over the bound.
        {{9999.0f, bound - 10000.0f}, "over.glb: za dluga animacja 1 (6384 s)"},
        {{0.0f, 0.0f, bound - 4.0f}, "over.glb: za dluga animacja 2 (16380 s)"},  // empty clips bake two frames
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        Model model;
        ModelGeometry geometry;
        EXPECT_FALSE(parseDoc(clipsEndingAt(c.lastTimes), model, geometry, perSecond, "over.glb"));
        EXPECT_EQ(log.count(c.message), 1) << c.message;
    }
}

TEST(ModelParse, ChannelSamplingInterpolatesEachPath) {
    using engine::AnimationChannel;
    AnimationChannel move;
    move.times = {1.0f, 2.0f, 4.0f};
    move.values = {0, 0, 0, 10, 0, 0, 10, 20, 0};
    struct Case {
        AnimationChannel::Interpolation how;
        float t;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {AnimationChannel::Interpolation::Linear, 0.0f, {0, 0, 0}},  // before the first key
        {AnimationChannel::Interpolation::Linear, 1.5f, {5, 0, 0}},
        {AnimationChannel::Interpolation::Linear, 3.0f, {10, 10, 0}},
        {AnimationChannel::Interpolation::Linear, 9.0f, {10, 20, 0}},  // after the last key
        {AnimationChannel::Interpolation::Step, 1.9f, {0, 0, 0}},
        {AnimationChannel::Interpolation::Step, 2.0f, {10, 0, 0}},
    };
    for (const Case& c : cases) {
        move.interpolation = c.how;
        engine::NodeTrs trs;
        engine::sampleAnimationChannel(move, c.t, trs);
        EXPECT_TRUE(near(trs.translation, c.expected)) << c.t;
        EXPECT_EQ(trs.scale, glm::vec3(1.0f));
    }

    // Cubic spline keys are (in-tangent, value, out-tangent): only the values count.
    AnimationChannel grow;
    grow.path = AnimationChannel::Path::Scale;
    grow.interpolation = AnimationChannel::Interpolation::CubicSpline;
    grow.times = {0.0f, 1.0f};
    grow.values = {9, 9, 9, 1, 1, 1, 9, 9, 9, 9, 9, 9, 3, 3, 3, 9, 9, 9};
    engine::NodeTrs scaled;
    engine::sampleAnimationChannel(grow, 0.25f, scaled);
    EXPECT_TRUE(near(scaled.scale, glm::vec3(1.5f)));

    // Rotation takes the short way even when the keys lie in opposite hemispheres.
    AnimationChannel turn;
    turn.path = AnimationChannel::Path::Rotation;
    turn.times = {0.0f, 1.0f};
    const glm::quat quarter = glm::angleAxis(kHalfPi, glm::vec3(0, 1, 0));
    turn.values = {0, 0, 0, 1, -quarter.x, -quarter.y, -quarter.z, -quarter.w};
    engine::NodeTrs turned;
    engine::sampleAnimationChannel(turn, 0.5f, turned);
    const glm::quat eighth = glm::angleAxis(kHalfPi / 2, glm::vec3(0, 1, 0));
    EXPECT_NEAR(std::fabs(glm::dot(turned.rotation, eighth)), 1.0f, 1e-5f);
    // Nearly equal keys blend linearly and stay unit length; a zero blend becomes identity.
    turn.values = {0, 0, 0, 0, 0, 0, 0, 0};
    engine::sampleAnimationChannel(turn, 0.5f, turned);
    EXPECT_EQ(turned.rotation, glm::quat(1, 0, 0, 0));

    // No keys: nothing changes.
    AnimationChannel empty;
    engine::NodeTrs untouched;
    untouched.translation = glm::vec3(7);
    engine::sampleAnimationChannel(empty, 1.0f, untouched);
    EXPECT_EQ(untouched.translation, glm::vec3(7));
}

TEST(ModelParse, ScaleBonesScalesEachJointAndItsChildrensOffsets) {
    RiggedFixture f;
    Model model;
    ModelGeometry geometry;
    ASSERT_TRUE(parseDoc(f.doc, model, geometry));
    std::vector<glm::mat4> palette;
    model.copyRestPose(palette);

    std::vector<glm::mat4> same = palette;
    model.scaleBones(same, {glm::vec3(1), glm::vec3(1)});
    for (size_t b = 0; b < same.size(); ++b) EXPECT_TRUE(near(same[b], palette[b])) << b;

    // Doubling the hips doubles their own geometry about the joint and the hand's offset.
    std::vector<glm::mat4> big = palette;
    big[2] = glm::mat4(5.0f);  // the extra bone is left as it was
    model.scaleBones(big, {glm::vec3(2), glm::vec3(1)});
    EXPECT_TRUE(near(apply(big[0], glm::vec3(0, 2, 0)), glm::vec3(0, 3, 0)));  // one unit above the hips
    EXPECT_TRUE(near(glm::vec3((big[1] * model.bindGlobal[1])[3]), glm::vec3(2, 1, 0)));
    EXPECT_TRUE(near(big[1] * model.bindGlobal[1] * glm::vec4(0, 1, 0, 0), f.restHand() * glm::vec4(0, 1, 0, 0)));
    EXPECT_EQ(big[2], glm::mat4(5.0f));

    Model empty;
    std::vector<glm::mat4> untouched = {glm::mat4(3.0f)};
    empty.scaleBones(untouched, {glm::vec3(2)});
    EXPECT_EQ(untouched[0], glm::mat4(3.0f));
}

// ---- Images and failures ------------------------------------------------------------------

TEST(ModelParse, TheFirstBaseColourImageInABufferViewIsChosen) {
    GlbDocument doc;
    GlbNode node;
    node.mesh = 0;
    doc.nodes = {node};
    doc.meshes = {{{triangle({0, 0, 0}, 0), triangle({0, 0, 1}, 1), triangle({0, 0, 2}, 2)}}};
    doc.materials = {{"Plain", glm::vec3(0), -1}, {"Skin", glm::vec3(0), 1}, {"Cloth", glm::vec3(0), 0}};
    doc.images = {{{1, 2, 3, 4, 5}, "image/png"}, {{9, 8, 7}, "image/png"}};
    Model model;
    ModelGeometry geometry;
    ASSERT_TRUE(parseDoc(doc, model, geometry));
    EXPECT_EQ(geometry.image, (std::vector<unsigned char>{9, 8, 7}));
}

TEST(ModelParse, BrokenFilesFailCleanlyWithTheirMessage) {
    GlbDocument good = jointChain(2);
    std::vector<unsigned char> truncated = testsupport::writeGlb(good);
    truncated.resize(truncated.size() / 2);
    const std::string external = testsupport::writeGltfWithExternalBuffer(good, "fixture.bin");
    GlbDocument nodesOnly;
    nodesOnly.nodes = {GlbNode{}};
    GlbDocument linesOnly = jointChain(2);
    linesOnly.meshes[0].primitives[0].mode = 1;
    GlbDocument noPositions = jointChain(2);
    noPositions.meshes[0].primitives[0].positions.clear();
    GlbDocument badIndex = jointChain(2);
    badIndex.meshes[0].primitives[0].indices = {0, 1, 3};

    const std::vector<unsigned char> garbage = {'n', 'o', 't', ' ', 'g', 'l', 'T', 'F'};
    const std::vector<unsigned char> externalBytes(external.begin(), external.end());
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* message;
    };
    const Case cases[] = {
        {"garbage.glb", garbage, "garbage.glb: niepoprawny plik glTF"},
        {"empty.glb", {}, "empty.glb: niepoprawny plik glTF"},
        {"cut.glb", truncated, "cut.glb: niepoprawny plik glTF"},
        {"outside.gltf", externalBytes, "outside.gltf: nie mozna wczytac danych binarnych"},
        {"index.glb", testsupport::writeGlb(badIndex), "index.glb: nie mozna wczytac danych binarnych"},
        {"nodes.glb", testsupport::writeGlb(nodesOnly), "nodes.glb: brak siatek"},
        {"lines.glb", testsupport::writeGlb(linesOnly), "lines.glb: brak siatek"},
        {"nopos.glb", testsupport::writeGlb(noPositions), "nopos.glb: brak siatek"},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        Model model;
        ModelGeometry geometry;
        EXPECT_FALSE(model.parse(c.name, c.bytes.data(), c.bytes.size(), {}, geometry)) << c.name;
        EXPECT_EQ(log.count(c.message), 1) << c.name;
    }
}

// ---- The skinned instancer's CPU side -----------------------------------------------------

TEST(SkinnedInstancerBake, BoneMatricesArePackedAsThreeRowTexels) {
    glm::mat4 a, b;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            a[c][r] = float(1 + c * 4 + r);
            b[c][r] = float(101 + c * 4 + r);
        }
    const glm::mat4 palette[2] = {a, b};
    std::vector<float> texels(2 * 3 * 4 * 3, -1.0f);  // three rows of two bones
    engine::packBoneMatrices(texels, 2, 1, palette);
    const std::vector<float> row1(texels.begin() + 24, texels.begin() + 48);
    // Texel 3b + k = (M[0][k], M[1][k], M[2][k], M[3][k]).
    EXPECT_EQ(row1, (std::vector<float>{1,   5,   9,   13,  2,   6,   10,  14,  3,   7,   11,  15,  //
                                        101, 105, 109, 113, 102, 106, 110, 114, 103, 107, 111, 115}));
    EXPECT_EQ(texels[0], -1.0f);
    EXPECT_EQ(texels[48], -1.0f);
    engine::packBoneMatrices(texels, 2, 3, palette);  // outside the buffer: nothing written
    EXPECT_EQ(texels.back(), -1.0f);
}

TEST(SkinnedInstancerBake, RowsFollowTheAnimationsAfterTheRestPose) {
    Model model;
    ModelGeometry geometry;
    ASSERT_TRUE(parseDoc(clipFixture(), model, geometry));
    std::vector<int32_t> firstRow;
    std::vector<float> texels;
    const int32_t height = engine::bakeAnimationTexels(model, firstRow, texels);
    EXPECT_EQ(firstRow, (std::vector<int32_t>{1, 32, 48}));
    EXPECT_EQ(height, 50);
    const size_t rowFloats = 2 * 3 * 4;
    ASSERT_EQ(texels.size(), rowFloats * 50);
    // Bone 0's translation x is texel 0's fourth component; the extra bone is the identity.
    auto x = [&](int32_t row) { return texels[size_t(row) * rowFloats + 3]; };
    EXPECT_EQ(x(0), 0.0f);
    EXPECT_EQ(x(1 + 29), 0.0f);
    EXPECT_EQ(x(1 + 30), 10.0f);
    EXPECT_EQ(x(32 + 3), 1.0f);
    const float identityRows[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(texels[31 * rowFloats + 12 + size_t(i)], identityRows[i]);

    // Without animations: one row, the rest pose (here unlike the bind pose).
    RiggedFixture f;
    Model still;
    ASSERT_TRUE(parseDoc(f.doc, still, geometry));
    EXPECT_EQ(engine::bakeAnimationTexels(still, firstRow, texels), 1);
    EXPECT_TRUE(firstRow.empty());
    std::vector<float> expected(size_t(3 * 3 * 4), 0.0f);
    engine::packBoneMatrices(expected, 3, 0, still.restPose.data());
    EXPECT_EQ(texels, expected);
    EXPECT_NEAR(texels[12 + 3], 2.0f, kEps);  // the hand's rest translation x
}

TEST(SkinnedInstancerBake, FrameRowPicksTheNearestWholeFrame) {
    Model model;
    ModelGeometry geometry;
    ASSERT_TRUE(parseDoc(clipFixture(), model, geometry));
    engine::SkinnedInstancer crowd;
    EXPECT_EQ(crowd.frameRow(0, 0.5f, true), 0.0f);  // nothing baked yet
    std::vector<float> texels;
    engine::bakeAnimationTexels(model, crowd.firstRow, texels);
    crowd.model = &model;
    struct Case {
        int32_t animation;
        float t;
        bool loop;
        float row;
    };
    const Case cases[] = {
        {-1, 0.5f, true, 0.0f},         {3, 0.5f, true, 0.0f},   {0, 0.0166f, false, 1.0f},  // 0.498 frames
        {0, 0.0167f, false, 2.0f},                                                           // 0.501 frames
        {0, 1.0f, true, 1.0f},    // looping at the duration: frame 0
        {0, 1.0f, false, 31.0f},  // the last frame
        {0, 7.5f, false, 31.0f},        {0, -2.0f, false, 1.0f}, {0, 1.5f, true, 16.0f},
        {1, 0.25f, true, 32.0f + 8.0f},  // 7.5 frames round away from zero
        {2, 3.0f, true, 48.0f},          // no duration: frame 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(crowd.frameRow(c.animation, c.t, c.loop), c.row) << c.animation << " at " << c.t;
}

}  // namespace
