// Drawing the props without a GL context: which props are culled, their matrices and colours, the
// see-through pass of props that hide the hero with its fade (from synthetic model bounds), and
// the shrine and teleporter models, all against a recording stand-in of the entry-point table.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "game/core/game.h"
#include "game/ui/render/render_helpers.h"
#include "game/world/props.h"
#include "game/world/world_helpers.h"
#include "support/flat_world.h"
#include "support/recording_gl.h"

namespace {

using game::Game;
using game::PropInstance;
using game::PropKind;

// Default tolerance of near() and of the fade checks. The sinking teleporter passes its own 1e-3,
// since its expected height is given to four decimals only.
constexpr float kEps = 1e-4f;

// The point goes in with w = 1, so the matrix's translation counts. The resulting w is dropped
// without a division, which suits model matrices but not a projection.
glm::vec3 apply(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

::testing::AssertionResult near(const glm::vec3& a, const glm::vec3& b, float eps = kEps) {
    // Each axis is held to eps by itself, not the length of the difference. A NaN in either vector
    // fails, since every comparison with NaN is false.
    if (glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(eps)))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

// A model that counts as loaded, drawn with its own vertex array, with the given box.
void fakeModel(engine::Model& model, GLuint vao, glm::vec3 lo = glm::vec3(-1.0f, 0.0f, -1.0f),
               glm::vec3 hi = glm::vec3(1.0f, 3.0f, 1.0f)) {
    // The array number is the model's label: recorded draws are told apart by it, so models used
    // in one test need different numbers.
    model.vao = vao;
    // A non-zero index count is what makes a model count as loaded; tests set it back to 0 to play
    // a missing model.
    model.indexCount = 36;
    // With one bone a draw uploads a single 4 x 4 matrix, the 16 floats that the matrix test
    // expects in uBones.
    model.boneCount = 1;
    model.boundsMin = lo;
    model.boundsMax = hi;
}

// ---- The occlusion fade ----------------------------------------------------------------------

class PropFade : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        // A crypt-sized box: half extent 0.8 x 1 = 0.8 after the 0.8 factor, 3 high.
        fakeModel(game->gpu.propModels[int(PropKind::Crypt)], 1);
        // This prop is never placed in the world; the tests hand it straight to propOcclusionFade.
        // The expected values rely on its default position at the origin, base height 0 and scale
        // 1.
        prop.kind = std::uint8_t(PropKind::Crypt);
        // With this switch off the fade is 0 whatever the view, so every test of the fixture needs
        // it on.
        game->frameState.occlusionFadeOn = true;
    }
    // A view whose eye and hero head sit on the focus: only the focus term can fade.
    void focusOnly(glm::vec3 focus) { game->frameState.viewFocus = game->frameState.viewEye = game->frameState.viewHeroHead = focus; }
    PropInstance prop;
};

// The distance term blends but the height limits cut off: at 4.49 the fade is still 1, at 4.5 it
// is 0. The value 0.5 in the middle of the blend holds for a linear and for a smoothstep curve
// alike, so this case does not pin the curve.
TEST_F(PropFade, FocusTermByDistanceAndHeight) {
    struct Case {
        glm::vec3 focus;
        float fade;
    };
    const float half = 0.8f;
    const Case cases[] = {
        {{0.0f, 1.4f, 0.0f}, 1.0f},                 // the hero inside the prop's box
        {{half + 1.0f, 1.4f, 0.0f}, 1.0f},          // up to e + 1 away: full
        {{0.0f, 1.4f, half + 1.0f + 1.25f}, 0.5f},  // halfway through the 2.5 blend
        {{half + 1.0f + 2.5f, 1.4f, 0.0f}, 0.0f},   // past it
        {{0.0f, 4.49f, 0.0f}, 1.0f},                // below top + 1.5
        {{0.0f, 4.5f, 0.0f}, 0.0f},                 // on the roof and above
        {{0.0f, -0.49f, 0.0f}, 1.0f},
        {{0.0f, -0.5f, 0.0f}, 0.0f},  // under the bottom - 0.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.focus.x << ", " << c.focus.y << ", " << c.focus.z);
        focusOnly(c.focus);
        EXPECT_NEAR(propOcclusionFade(*game, prop), c.fade, kEps);
    }
}

// Two lines can fade a prop, eye to focus and hero head to focus. Where the head equals the focus,
// the second has no length and only the eye's line counts. The focus term stays out of it: it ends
// 0.8 + 1 + 2.5 = 4.3 from the prop, and the hero is at least 5 away.
TEST_F(PropFade, SightLineTermsFromTheEyeAndTheHeroHead) {
    struct Case {
        const char* what;
        glm::vec2 propAt;
        glm::vec3 eye;
        glm::vec3 head;
        float fade;
    };
    // The hero stands 5 m from the prop along +z; the camera 5 m beyond it, behind the prop.
    const glm::vec3 focus(0.0f, 1.4f, 5.0f);
    const glm::vec3 camera(0.0f, 3.0f, -5.0f);
    // Beside a line the fade falls from 1 at 0.85 e to 0 at 1.25 e, here 0.68 to 1.0, so 0.84
    // gives a half. For height, the line is halfway along when it passes the prop: an eye at 6
    // gives (6 + 1.4) / 2 = 3.7, over the limit of 3.3, while 5.19 gives 3.295, just under it. In
    // the last case the head's line passes over the prop's centre at height 1.7, and the eye's
    // line stays 5 away.
    const Case cases[] = {
        {"camera line through the prop", {0.0f, 0.0f}, camera, focus, 1.0f},
        {"half a fade beside it", {0.85f * 0.8f + 0.2f * 0.8f, 0.0f}, camera, focus, 0.5f},
        {"clear beside it", {1.25f * 0.8f, 0.0f}, camera, focus, 0.0f},
        {"line over the prop's top + 0.3", {0.0f, 0.0f}, {0.0f, 6.0f, -5.0f}, focus, 0.0f},
        {"line just inside the top + 0.3", {0.0f, 0.0f}, {0.0f, 5.19f, -5.0f}, focus, 1.0f},
        {"prop behind the camera", {0.0f, -6.0f}, camera, focus, 0.0f},
        {"camera on the focus", {0.0f, 0.0f}, {0.005f, 3.0f, 5.0f}, focus, 0.0f},
        {"the head line alone", {0.0f, 0.0f}, {9.0f, 3.0f, 5.0f}, {0.0f, 2.0f, -5.0f}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prop.position = c.propAt;
        game->frameState.viewFocus = focus;
        game->frameState.viewEye = c.eye;
        game->frameState.viewHeroHead = c.head;
        EXPECT_NEAR(propOcclusionFade(*game, prop), c.fade, kEps);
    }
}

TEST_F(PropFade, NeverForSmallOrLowPropsOrOutsideTheMainView) {
    // The focus is inside the prop, which alone gives a full fade. Each 0 below therefore comes
    // from the one condition changed before it.
    focusOnly({0.0f, 1.4f, 0.0f});
    ASSERT_EQ(propOcclusionFade(*game, prop), 1.0f);

    engine::Model& model = game->gpu.propModels[int(PropKind::Crypt)];
    // All four sides have to shrink, because the widest one sets e; a side left at 1 would keep e
    // at 0.8.
    model.boundsMax.x = 0.6f;  // the widest side now gives e = 0.8 x 0.6 = 0.48
    model.boundsMin.x = -0.6f;
    model.boundsMin.z = -0.6f;
    model.boundsMax.z = 0.6f;
    EXPECT_EQ(propOcclusionFade(*game, prop), 0.0f) << "e = 0.48";
    // The scale stays 2 to the end of the test: e is then 0.96, and the heights below double too.
    prop.scale = 2.0f;
    EXPECT_EQ(propOcclusionFade(*game, prop), 1.0f) << "scaled up it hides the hero again";
    // The height rule is what gives 0 here: the focus at 1.4 is still below the top + 1.5 = 2.6,
    // so the focus term by itself would fade the prop.
    model.boundsMax.y = 0.55f;
    EXPECT_EQ(propOcclusionFade(*game, prop), 0.0f) << "1.1 high";
    // The full height has to come back first, or the zeros for the view flags would prove nothing.
    model.boundsMax.y = 3.0f;

    game->frameState.drawingPortalView = true;
    EXPECT_EQ(propOcclusionFade(*game, prop), 0.0f);
    game->frameState.drawingPortalView = false;
    game->frameState.portalViewSwapped = 1;
    EXPECT_EQ(propOcclusionFade(*game, prop), 0.0f);
    game->frameState.portalViewSwapped = 0;
    game->frameState.occlusionFadeOn = false;
    EXPECT_EQ(propOcclusionFade(*game, prop), 0.0f);
}

TEST_F(PropFade, NearCameraSightline) {
    game->frameState.viewFocus = {0.0f, 1.4f, 0.0f};
    // On the ground the line runs from the focus at (0, 0) to (0, 10), so a point's z / 10 is its
    // t. With radius 0.5 the focus reaches 3.5, and the points at z = 5 are over 5 away, which
    // leaves them to the line alone.
    game->frameState.viewEye = {0.0f, 6.0f, 10.0f};
    struct Case {
        glm::vec2 point;
        float radius;
        bool near;
    };
    const Case cases[] = {
        {{3.4f, 0.0f}, 0.5f, true},                                  // within radius + 3 of the focus
        {{-3.6f, 0.0f}, 0.5f, false},                                // beside the focus, away from the line
        {{1.6f, 5.0f}, 0.5f, true},                                  // 1.6 from the line at t = 0.5
        {{1.8f, 5.0f}, 0.5f, false},  {{0.0f, 9.5f}, 0.5f, false},   // at t = 0.95, past 0.9
        {{0.0f, 8.5f}, 0.5f, true},   {{0.0f, -4.0f}, 0.5f, false},  // behind the focus (t < 0) and beyond radius + 3
    };
    for (const Case& c : cases)
        EXPECT_EQ(game->nearCameraSightline(c.point, c.radius), c.near) << c.point.x << ", " << c.point.y;
    // On the ground the eye is now 0.001 from the focus, too short for a direction. The two points
    // lie either side of the focus reach of 3.5.
    game->frameState.viewEye = {0.001f, 6.0f, 0.0f};  // no line: only the focus counts
    EXPECT_FALSE(game->nearCameraSightline({0.0f, 3.6f}, 0.5f));
    EXPECT_TRUE(game->nearCameraSightline({0.0f, 3.4f}, 0.5f));
}

// ---- Drawing ---------------------------------------------------------------------------------

class PropDrawing : public testsupport::FlatWorldTest {
protected:
    void SetUp() override {
        FlatWorldTest::SetUp();
        // An arbitrary program number; each recorded draw carries the program in use, which shows
        // that the props went through the skinned shader.
        game->gpu.shaders.skinned.program = 12;
        game->gpu.shaders.activeSkinned = &game->gpu.shaders.skinned;
        game->progress.settings.viewDistance = 1;  // detail range 110
        // Every kind gets a model, numbered 100 plus the kind, so a list of drawn arrays reads as
        // a list of kinds.
        for (int k = 0; k < game::kPropKindCount; ++k) fakeModel(game->gpu.propModels[k], GLuint(100 + k));
        // Looking down -z from above the origin.
        const glm::mat4 proj = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 400.0f);
        // The far plane at 400 lies well past the detail range of 110, so a prop ahead at 111 is
        // dropped by its distance and not by the frustum.
        updateFrustum(*game, proj * glm::lookAt(glm::vec3(0, 5, 0), glm::vec3(0, 3, -20), glm::vec3(0, 1, 0)));
    }
    // The vertex arrays drawn, in order.
    std::vector<GLuint> drawnArrays() const {
        std::vector<GLuint> out;
        for (const testsupport::GlDraw& d : gl.draws) out.push_back(d.vertexArray);
        return out;
    }
    testsupport::RecordingGl gl;
};

TEST_F(PropDrawing, CullsByDistanceSizeFrustumAndMissingModel) {
    // Returns the array number the prop would be drawn with. Calls for props that must be culled
    // ignore it, so any of them drawn by mistake shows up as an extra entry.
    const auto at = [&](PropKind kind, glm::vec2 p, float scale = 1.0f) {
        game->placeProp(kind, p, 0.0f, scale);
        return GLuint(100 + int(kind));
    };
    const GLuint nearBehind = at(PropKind::Statue, {0.0f, 15.0f});          // behind, but within 20
    at(PropKind::BrokenColumn, {0.0f, 30.0f});                              // behind and beyond 20
    const GLuint ahead = at(PropKind::Crypt, {0.0f, -100.0f});              // ahead, within 110
    at(PropKind::BurntHouse, {0.0f, -111.0f});                              // beyond the draw distance
    at(PropKind::Candles, {0.0f, -75.0f});                                  // small (0.35) beyond 70
    const GLuint bigCandles = at(PropKind::Candles, {0.0f, -75.0f}, 2.0f);  // 0.7 is not small
    const GLuint smallNear = at(PropKind::DeadBush, {3.0f, -69.0f});        // small within 70
    // At 5 units ahead the coffin passes every other test, which leaves the missing model as the
    // only reason to skip it.
    game->gpu.propModels[int(PropKind::Coffin)].indexCount = 0;
    at(PropKind::Coffin, {1.0f, -5.0f});  // not loaded

    game->drawProps({0.0f, 0.0f});
    // The comparison covers order too: opaque props are drawn in the order they were placed.
    EXPECT_EQ(drawnArrays(), (std::vector<GLuint>{nearBehind, ahead, bigCandles, smallNear}));
    EXPECT_EQ(game->frameState.drawCalls, 4);
    // The glow texture switch is on while props draw and off after; no see-through pass.
    EXPECT_EQ(gl.history("uGlowTexture"), (std::vector<std::vector<float>>{{1.0f}, {0.0f}}));
    EXPECT_EQ(gl.eventCount("depthMask"), 0);
    for (const testsupport::GlDraw& d : gl.draws) EXPECT_EQ(d.program, 12u);
}

TEST_F(PropDrawing, MatrixPutsThePropOnItsBaseTurnedAndScaled) {
    game->placeProp(PropKind::Statue, {2.0f, -6.0f}, 0.5f, 1.5f);
    game->drawProps({0.0f, 0.0f});
    ASSERT_EQ(gl.draws.size(), 1u);
    const glm::mat4 m = glm::make_mat4(gl.draws[0].uniforms.at("uModel").data());
    // The base is read back from the placed prop because placing sinks it slightly below the
    // ground; 0 would be wrong here.
    const float y = game->sim.world.props[0].y;
    EXPECT_TRUE(near(apply(m, {0, 0, 0}), {2.0f, y, -6.0f}));
    // Local x lies along (cos r, -sin r), the front (local z) along (sin r, cos r).
    EXPECT_TRUE(
        near(apply(m, {1, 0, 0}), glm::vec3(2.0f, y, -6.0f) + 1.5f * glm::vec3(std::cos(0.5f), 0, -std::sin(0.5f))));
    // The fixture has a member called game, but a name before :: is looked up among namespaces and
    // types only, so this still means the namespace. The y of the returned vector is the world z.
    const glm::vec2 front = game::propForward(0.5f);
    EXPECT_TRUE(near(apply(m, {0, 0, 1}), glm::vec3(2.0f, y, -6.0f) + 1.5f * glm::vec3(front.x, 0, front.y)));
    EXPECT_TRUE(near(apply(m, {0, 1, 0}), {2.0f, y + 1.5f, -6.0f}));
    const std::vector<float>& bones = gl.draws[0].uniforms.at("uBones");
    ASSERT_EQ(bones.size(), 16u) << "one bone: the model's own";
    EXPECT_EQ(glm::make_mat4(bones.data()), glm::mat4(1.0f));
}

TEST_F(PropDrawing, AshLandsTintTheGraveyardPropsButNotTheBurntOnes) {
    const PropKind kinds[] = {PropKind::GravestoneRound, PropKind::RockLarge, PropKind::RocksSmall, PropKind::Candles,
                              PropKind::BurntHouse,      PropKind::TownTree,  PropKind::DeadTree};
    const glm::vec3 soot(0.45f, 0.4f, 0.38f), rock(0.55f, 0.5f, 0.5f), own(1.0f);
    // Runs parallel to kinds: entry i is the stage 2 colour of kind i, so both lists must change
    // together.
    const glm::vec3 ash[] = {soot, rock, rock, own, own, own, soot};
    // All stand on one spot within 20 units, where nothing is culled, so draw i belongs to kind i.
    for (const PropKind k : kinds) game->placeProp(k, {0.0f, -5.0f}, 0.0f, 1.0f);
    for (const int stage : {1, 2}) {
        SCOPED_TRACE(stage);
        // The props are placed once and only the stage changes, so the tint has to be chosen while
        // drawing. Stage 1 is the control, with every prop in its own colour.
        game->sim.world.stage = stage;
        gl.clear();
        game->drawProps({0.0f, 0.0f});
        ASSERT_EQ(gl.draws.size(), 7u);
        for (size_t i = 0; i < 7; ++i) {
            const std::vector<float>& c = gl.draws[i].uniforms.at("uColor");
            EXPECT_TRUE(near({c[0], c[1], c[2]}, stage == 2 ? ash[i] : own)) << i;
        }
    }
}

TEST_F(PropDrawing, PropsHidingTheHeroAreDrawnSeeThroughAfterTheRest) {
    // Placed first, so it has index 0 in the props list, yet it must be drawn last.
    game->placeProp(PropKind::Crypt, {0.0f, -4.0f}, 0.0f, 1.0f);    // the hero stands in it
    game->placeProp(PropKind::Statue, {6.0f, -12.0f}, 0.0f, 1.0f);  // far from the hero
    // The shrine shows where the see-through pass comes: after the shrine models as well as the
    // opaque props, so that they can be seen through the crypt.
    game->sim.world.shrines.push_back({});
    game->sim.world.shrines[0].position = {-3.0f, -8.0f};
    fakeModel(game->gpu.shrineModels[0], 300);
    game->frameState.occlusionFadeOn = true;
    game->frameState.viewFocus = game->frameState.viewEye = game->frameState.viewHeroHead = {0.0f, 1.4f, -4.0f};

    game->drawProps({0.0f, 0.0f});
    ASSERT_EQ(drawnArrays(), (std::vector<GLuint>{100 + int(PropKind::Statue), 300, 100 + int(PropKind::Crypt)}));
    ASSERT_EQ(game->frameState.fadedProps.size(), 1u);
    EXPECT_EQ(game->frameState.fadedProps[0].index, 0u);
    EXPECT_EQ(game->frameState.fadedProps[0].fade, 1.0f);
    EXPECT_EQ(gl.draws[2].uniforms.at("uAlpha"), std::vector<float>{0.25f});
    EXPECT_EQ(gl.draws[1].uniforms.count("uAlpha"), 0u) << "the opaque draws leave uAlpha alone";

    // Blending and depth writes change around the faded draw only, and come back after it.
    std::vector<std::string> order;
    for (const testsupport::GlEvent& e : gl.events) {
        // Recorded values are floats, and GL constants of this size convert exactly, so comparing
        // with == is sound.
        if (e.what == "enable" && e.values[0] == float(GL_BLEND)) order.push_back("blend on");
        if (e.what == "disable" && e.values[0] == float(GL_BLEND)) order.push_back("blend off");
        if (e.what == "blendFunc") {
            // The first pair blends the colour by the source's alpha; GL_ZERO and GL_ONE keep the
            // alpha already in the framebuffer.
            EXPECT_EQ(e.values, (std::vector<float>{float(GL_SRC_ALPHA), float(GL_ONE_MINUS_SRC_ALPHA), float(GL_ZERO),
                                                    float(GL_ONE)}));
            order.push_back("blend func");
        }
        if (e.what == "depthMask") order.push_back(e.values[0] != 0.0f ? "depth on" : "depth off");
        if (e.what == "draw") order.push_back("draw");
        if (e.what == "uniform" && e.name == "uAlpha") order.push_back("alpha " + std::to_string(e.values[0]));
        if (e.what == "uniform" && e.name == "uGlowTexture") order.push_back("glow " + std::to_string(e.values[0]));
    }
    // Setting alpha back to 1 matters because opaque draws never set uAlpha: without it they would
    // inherit 0.25 in the next frame. Depth writes likewise have to return for later opaque draws.
    // The glow switch spans both passes.
    EXPECT_EQ(order, (std::vector<std::string>{"glow 1.000000", "draw", "draw", "blend on", "blend func", "depth off",
                                               "alpha 0.250000", "draw", "alpha 1.000000", "depth on", "blend off",
                                               "glow 0.000000"}));

    // The list is reused: the next frame starts from it empty.
    game->frameState.occlusionFadeOn = false;
    gl.clear();
    game->drawProps({0.0f, 0.0f});
    EXPECT_TRUE(game->frameState.fadedProps.empty());
    EXPECT_EQ(gl.eventCount("depthMask"), 0);
}

TEST_F(PropDrawing, ShrinesFaceTheOriginAndSwellWithTheirGlow) {
    for (int k = 0; k < 3; ++k) fakeModel(game->gpu.shrineModels[k], GLuint(300 + k));
    // A shrine's kind picks its model, so only the shrine of kind 2 is skipped and the other two
    // still draw.
    game->gpu.shrineModels[2].indexCount = 0;  // the challenge shrine's model is missing
    const auto shrine = [&](glm::vec2 p, std::uint8_t kind, float glow, bool depleted) {
        game::Shrine s;
        s.position = p;
        s.kind = kind;
        s.glow = glow;
        s.depleted = depleted;
        game->sim.world.shrines.push_back(s);
    };
    // This spot is 10 from the origin, so the unit direction home is (-6, 8) / 10 = (-0.6, 0.8),
    // the front expected below.
    shrine({6.0f, -8.0f}, 0, 0.0f, false);
    // At the origin there is no direction home, so the yaw has to fall back to 0. Full glow and
    // depletion are tested together: one changes the scale, the other the colour.
    shrine({0.0f, 0.0f}, 1, 1.0f, true);
    shrine({-4.0f, 3.0f}, 2, 0.0f, false);
    drawShrineModels(*game);
    ASSERT_EQ(drawnArrays(), (std::vector<GLuint>{300, 301}));

    const glm::mat4 first = glm::make_mat4(gl.draws[0].uniforms.at("uModel").data());
    const glm::vec3 base(6.0f, 0.0f, -8.0f);
    EXPECT_TRUE(near(apply(first, {0, 0, 0}), base));
    EXPECT_TRUE(near(apply(first, {0, 0, 1}), base + glm::vec3(-0.6f, 0.0f, 0.8f))) << "its front points home";
    const std::vector<float>& c0 = gl.draws[0].uniforms.at("uColor");
    EXPECT_TRUE(near({c0[0], c0[1], c0[2]}, glm::vec3(1.0f)));

    const glm::mat4 second = glm::make_mat4(gl.draws[1].uniforms.at("uModel").data());
    EXPECT_TRUE(near(apply(second, {0, 0, 1}), {0.0f, 0.0f, 1.06f})) << "yaw 0 at the origin, scaled 1.06";
    const std::vector<float>& c1 = gl.draws[1].uniforms.at("uColor");
    EXPECT_TRUE(near({c1[0], c1[1], c1[2]}, {0.45f, 0.45f, 0.5f})) << "depleted";
}

TEST_F(PropDrawing, TeleporterUntilItsPortalHasOpened) {
    fakeModel(game->gpu.teleporterModel, 400);
    game->sim.world.teleporterPos = {12.0f, -20.0f};
    struct Case {
        const char* what;
        std::uint8_t state;
        float charge;
        bool hidden;
        bool finalStage;
        float openTime;
        float grey;  // < 0: not drawn
        float y;     // lowered by the sink depth: nearly sunk 2.5 s after the portal opened
    };
    const Case cases[] = {
        {"dormant", 0, 0.0f, false, false, 0.0f, 0.75f, 0.0f},
        {"charging", 1, 0.5f, false, false, 0.0f, 0.925f, 0.0f},
        {"open, charge capped", 2, 3.0f, false, false, 2.5f, 1.0f, -4.4612f},
        {"sunk once the portal is open", 2, 1.0f, false, false, 2.6f, -1.0f, 0.0f},
        {"hidden", 0, 0.0f, true, false, 0.0f, -1.0f, 0.0f},
        {"final lair", 0, 0.0f, false, true, 0.0f, -1.0f, 0.0f},
    };
    // Each case sets all five world fields, so nothing carries over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->sim.world.teleporterState = c.state;
        game->sim.world.teleporterCharge = c.charge;
        game->sim.world.teleporterHidden = c.hidden;
        game->sim.world.finalStage = c.finalStage;
        game->sim.world.portalOpenTime = c.openTime;
        gl.clear();
        drawShrineModels(*game);
        // A negative grey marks a case without a draw. Leaving here also keeps the code below from
        // indexing an empty list.
        if (c.grey < 0.0f) {
            EXPECT_TRUE(gl.draws.empty());
            continue;
        }
        ASSERT_EQ(drawnArrays(), std::vector<GLuint>{400});
        const std::vector<float>& colour = gl.draws[0].uniforms.at("uColor");
        EXPECT_TRUE(near({colour[0], colour[1], colour[2]}, glm::vec3(c.grey)));
        const glm::mat4 m = glm::make_mat4(gl.draws[0].uniforms.at("uModel").data());
        // Local (1, 0, 0) lands exactly 1 further along x, so this one point checks the position,
        // the sink depth and that the model is neither turned nor scaled along x.
        EXPECT_TRUE(near(apply(m, {1, 0, 0}), {13.0f, c.y, -20.0f}, 1e-3f));
    }
}

}  // namespace
