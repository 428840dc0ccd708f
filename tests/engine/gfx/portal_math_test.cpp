// Portal geometry without OpenGL: placement queries, the view transfer between two portals, the
// clip plane at the exit and the oblique projection that clips at it, screen rectangles, and
// the shapes of the portal surface.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>

#include "engine/gfx/portal.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;

::testing::AssertionResult near3(const glm::vec3& a, const glm::vec3& b, float eps) {
    if (glm::length(a - b) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

glm::vec3 transformPoint(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

glm::vec3 toNdc(const glm::mat4& m, const glm::vec3& p) {
    const glm::vec4 c = m * glm::vec4(p, 1.0f);
    return glm::vec3(c) / c.w;
}

// Twice the signed area of a triangle in the XY plane: positive when counter-clockwise seen
// from +Z.
float area2(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

TEST(PortalFrame, PlacementAndLocalQueries) {
    const engine::PortalFrame f = engine::makePortalFrame({3.0f, 2.0f, -4.0f}, kPi / 2.0f, {1.5f, 2.5f});
    EXPECT_EQ(f.halfSize, glm::vec2(1.5f, 2.5f));
    // The centre is half a height above the foot; a quarter turn makes local +Z face world +X.
    EXPECT_TRUE(near3(glm::vec3(f.transform[3]), {3.0f, 4.5f, -4.0f}, 1e-6f));
    EXPECT_TRUE(near3(glm::vec3(f.transform[2]), {1.0f, 0.0f, 0.0f}, 1e-6f));
    EXPECT_TRUE(near3(glm::vec3(f.transform[1]), {0.0f, 1.0f, 0.0f}, 1e-6f));
    EXPECT_TRUE(near3(glm::vec3(f.transform[0]), {0.0f, 0.0f, -1.0f}, 1e-6f));

    struct Case {
        glm::vec3 world;
        glm::vec3 local;
        bool inside;            // within the opening, margin 0
        bool insideWithMargin;  // margin 0.5
    };
    const Case cases[] = {
        {{3.0f, 4.5f, -4.0f}, {0.0f, 0.0f, 0.0f}, true, true},     // the centre
        {{5.0f, 4.5f, -4.0f}, {0.0f, 0.0f, 2.0f}, true, true},     // 2 m in front
        {{1.0f, 4.5f, -4.0f}, {0.0f, 0.0f, -2.0f}, true, true},    // 2 m behind
        {{3.5f, 6.5f, -5.0f}, {1.0f, 2.0f, 0.5f}, true, true},     // inside, off the plane
        {{3.0f, 4.5f, -5.75f}, {1.75f, 0.0f, 0.0f}, false, true},  // just beyond the side
        {{3.0f, 7.25f, -4.0f}, {0.0f, 2.75f, 0.0f}, false, true},  // just above the top
        {{3.0f, 1.0f, -4.0f}, {0.0f, -3.5f, 0.0f}, false, false},  // well below the foot
        {{3.0f, 4.5f, -2.0f}, {-2.0f, 0.0f, 0.0f}, false, true},   // exactly on the widened edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "world " << c.world.x << " " << c.world.y << " " << c.world.z);
        const glm::vec3 local = f.toLocal(c.world);
        EXPECT_TRUE(near3(local, c.local, 1e-5f));
        EXPECT_NEAR(f.signedDistance(c.world), c.local.z, 1e-5f);
        EXPECT_EQ(f.containsLocal(c.local, 0.0f), c.inside);
        EXPECT_EQ(f.containsLocal(c.local, 0.5f), c.insideWithMargin);
    }

    // The distance is measured along the unit normal even when the frame is scaled.
    engine::PortalFrame scaled = f;
    scaled.transform[2] *= 3.0f;
    EXPECT_NEAR(scaled.signedDistance({5.0f, 0.0f, 0.0f}), 2.0f, 1e-5f);
}

// A line of sight goes through the opening only where the arch is open: inside the rectangle
// under the half circle's centre or inside the half circle itself, from one side to the other.
TEST(PortalFrame, ALineCrossesTheOpeningOnlyThroughTheArch) {
    // Half width 1.5 and half height 2.5: the arch's circle is centred 1 above the middle.
    const engine::PortalFrame f = engine::makePortalFrame({0.0f, 0.0f, 0.0f}, 0.0f, {1.5f, 2.5f});
    const glm::vec3 centre(f.transform[3]);
    struct Case {
        const char* what;
        glm::vec3 from;  // both relative to the opening's centre; +z is the side it faces
        glm::vec3 to;
        bool crosses;
    };
    const Case cases[] = {
        {"straight through the middle", {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -3.0f}, true},
        {"the other way", {0.5f, -1.0f, -2.0f}, {0.5f, -1.0f, 4.0f}, true},
        {"aslant through the middle", {4.0f, 1.0f, 2.0f}, {-4.0f, -1.0f, -2.0f}, true},
        {"both ends before it", {0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 0.5f}, false},
        {"beside a post", {1.8f, 0.0f, 2.0f}, {1.8f, 0.0f, -2.0f}, false},
        {"under the arch's top", {0.0f, 2.3f, 2.0f}, {0.0f, 2.3f, -2.0f}, true},
        {"the arch's corner, outside its circle", {1.3f, 2.3f, 2.0f}, {1.3f, 2.3f, -2.0f}, false},
        {"below the lower edge", {0.0f, -2.6f, 2.0f}, {0.0f, -2.6f, -2.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(f.openingCrossedBy(centre + c.from, centre + c.to), c.crosses);
    }
}

TEST(PortalMatrices, ViewTransferCarriesAPointInFrontOfAToBehindB) {
    struct Pair {
        glm::vec3 footA;
        float yawA;
        glm::vec3 footB;
        float yawB;
    };
    const Pair pairs[] = {
        {{0, 0, 0}, 0.0f, {0, 0, 0}, 0.0f},
        {{10, 1, -3}, 0.0f, {-40, 5, 7}, 0.0f},
        {{2, 0, 2}, 0.7f, {100, -2, 50}, -2.3f},
        {{-5, 3, 8}, kPi, {5, 3, 8}, kPi / 2.0f},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(testing::Message() << "yaws " << p.yawA << " " << p.yawB);
        const engine::PortalFrame a = engine::makePortalFrame(p.footA, p.yawA, {1.0f, 2.0f});
        const engine::PortalFrame b = engine::makePortalFrame(p.footB, p.yawB, {1.0f, 2.0f});
        const glm::mat4 m = engine::portalViewMatrix(a.transform, b.transform);

        // 1 m in front of A's centre lands 1 m behind B's centre.
        const glm::vec3 front = transformPoint(a.transform, {0.0f, 0.0f, 1.0f});
        const glm::vec3 moved = transformPoint(m, front);
        EXPECT_NEAR(a.signedDistance(front), 1.0f, 1e-5f);
        EXPECT_NEAR(b.signedDistance(moved), -1.0f, 1e-4f);
        EXPECT_TRUE(near3(moved, transformPoint(b.transform, {0.0f, 0.0f, -1.0f}), 1e-4f));

        // Any point: local (x, y, z) at A becomes local (-x, y, -z) at B (half a turn about up).
        const glm::vec3 local(0.6f, -1.3f, 2.5f);
        const glm::vec3 world = transformPoint(m, transformPoint(a.transform, local));
        EXPECT_TRUE(near3(b.toLocal(world), {-local.x, local.y, -local.z}, 1e-4f));
    }
}

TEST(PortalMatrices, ClipPlaneFacesAwayFromTheEye) {
    const engine::PortalFrame f = engine::makePortalFrame({2.0f, 0.0f, 3.0f}, 0.0f, {1.0f, 2.0f});
    // The portal plane is z = 3 with its normal +Z.
    struct Case {
        const char* name;
        glm::vec3 eye;
        float offset;
        glm::vec4 plane;
    };
    const Case cases[] = {
        {"eye behind keeps the portal's orientation", {2.0f, 1.0f, 0.0f}, 0.0f, {0.0f, 0.0f, 1.0f, -3.0f}},
        {"eye in front flips it", {2.0f, 1.0f, 7.0f}, 0.0f, {0.0f, 0.0f, -1.0f, 3.0f}},
        {"eye on the plane keeps it", {5.0f, 1.0f, 3.0f}, 0.0f, {0.0f, 0.0f, 1.0f, -3.0f}},
        {"offset after orientation, eye behind", {2.0f, 1.0f, 0.0f}, 0.02f, {0.0f, 0.0f, 1.0f, -2.98f}},
        {"offset after orientation, eye in front", {2.0f, 1.0f, 7.0f}, 0.02f, {0.0f, 0.0f, -1.0f, 3.02f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec4 p = engine::portalClipPlane(f, c.eye, c.offset);
        EXPECT_TRUE(near3(glm::vec3(p), glm::vec3(c.plane), 1e-6f));
        EXPECT_NEAR(p.w, c.plane.w, 1e-6f);
        EXPECT_LE(glm::dot(p, glm::vec4(c.eye, 1.0f)), c.offset + 1e-6f) << "the eye is never on the positive side";
    }
}

TEST(PortalMatrices, TransformPlaneKeepsPointsOnThePlane) {
    const glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(4.0f, -2.0f, 9.0f)) *
                        glm::rotate(glm::mat4(1.0f), 0.8f, glm::normalize(glm::vec3(1.0f, 2.0f, -0.5f))) *
                        glm::scale(glm::mat4(1.0f), glm::vec3(2.0f, 1.0f, 0.5f));
    const glm::vec4 plane(glm::normalize(glm::vec3(0.3f, -1.0f, 0.6f)), 1.7f);
    const glm::vec4 moved = engine::transformPlane(m, plane);
    // Points on the plane (three of them, off the axes) stay on the carried plane.
    const glm::vec3 n(plane);
    const glm::vec3 u = glm::normalize(glm::cross(n, glm::vec3(0, 0, 1)));
    const glm::vec3 v = glm::cross(n, u);
    const glm::vec3 base = -plane.w * n;
    for (const glm::vec3& p : {base, base + 3.0f * u, base - 2.0f * u + 5.0f * v}) {
        EXPECT_NEAR(glm::dot(moved, glm::vec4(transformPoint(m, p), 1.0f)), 0.0f, 1e-4f);
    }
    // A point on the positive side stays on the positive side.
    EXPECT_GT(glm::dot(moved, glm::vec4(transformPoint(m, base + n), 1.0f)), 0.0f);
}

TEST(PortalMatrices, ObliqueProjectionPutsTheClipPlaneAtTheNearPlane) {
    const glm::mat4 proj = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 500.0f);
    // View-space planes with the eye (the origin) on their negative side, tilted in various ways.
    const glm::vec4 planes[] = {
        {0.0f, 0.0f, -1.0f, -5.0f},  // facing straight ahead, 5 m out
        {glm::normalize(glm::vec3(0.4f, -0.2f, -1.0f)), -3.0f},
        {glm::normalize(glm::vec3(-0.9f, 0.3f, -0.5f)), -0.8f},
        {glm::normalize(glm::vec3(0.1f, 0.8f, -0.6f)), -12.0f},
    };
    for (const glm::vec4& c : planes) {
        SCOPED_TRACE(testing::Message() << "plane " << c.x << " " << c.y << " " << c.z << " " << c.w);
        const glm::mat4 p = engine::obliqueProjection(proj, c);
        const glm::vec3 n(c);
        const glm::vec3 u = glm::normalize(glm::cross(n, glm::vec3(0, 1, 0)));
        const glm::vec3 v = glm::cross(n, u);
        const glm::vec3 onPlane = -c.w * n;  // the plane point nearest the eye
        for (const glm::vec3& q : {onPlane, onPlane + 0.5f * u, onPlane - 0.3f * u + 0.4f * v}) {
            EXPECT_NEAR(toNdc(p, q).z, -1.0f, 1e-4f);
        }
        // Beyond the plane is kept, between the eye and the plane is clipped.
        const float beyond = toNdc(p, onPlane + 0.5f * n).z;
        EXPECT_GT(beyond, -1.0f);
        EXPECT_LT(beyond, 1.0f);
        EXPECT_LT(toNdc(p, onPlane * 0.5f).z, -1.0f);
        // Only the depth row changes: the picture itself is the same.
        for (int col = 0; col < 4; ++col) {
            for (int row : {0, 1, 3}) EXPECT_EQ(p[col][row], proj[col][row]);
        }
    }
}

TEST(PortalMatrices, ObliqueProjectionLeavesADegeneratePlaneAlone) {
    const glm::mat4 proj = glm::perspective(glm::radians(70.0f), 1.5f, 0.3f, 300.0f);
    // A plane through the eye that contains the far corner the construction aims at: c · q = 0.
    const glm::vec4 q = glm::inverse(proj) * glm::vec4(1.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_GT(q.w * -q.z, 0.0f);
    const glm::vec4 parallel(-q.z, 0.0f, q.x, 0.0f);
    ASSERT_GT(parallel.x, 0.0f);
    const glm::vec4 zero(0.0f);
    for (const glm::vec4& c : {parallel, zero}) {
        const glm::mat4 p = engine::obliqueProjection(proj, c);
        for (int col = 0; col < 4; ++col) {
            for (int row = 0; row < 4; ++row) EXPECT_EQ(p[col][row], proj[col][row]);
        }
    }
}

// The order the portal views use them in: the camera looks into portal A, the view is rendered
// from the matching place behind B and clipped at B's plane.
TEST(PortalMatrices, ViewThroughAPortalClipsAtThePartnerPlane) {
    const engine::PortalFrame a = engine::makePortalFrame({0.0f, 0.0f, 0.0f}, 0.0f, {1.2f, 2.0f});
    const engine::PortalFrame b = engine::makePortalFrame({30.0f, 4.0f, -12.0f}, 1.1f, {1.2f, 2.0f});
    const glm::vec3 eye(0.5f, 2.0f, 6.0f);
    const glm::mat4 view = glm::lookAt(eye, glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(0, 1, 0));
    const glm::mat4 proj = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 500.0f);

    const glm::mat4 m = engine::portalViewMatrix(a.transform, b.transform);
    const glm::mat4 viewThrough = view * glm::inverse(m);
    const glm::vec3 eyeThrough = transformPoint(m, eye);
    ASSERT_GT(std::fabs(b.signedDistance(eyeThrough)), 0.05f);
    const glm::vec4 plane = engine::portalClipPlane(b, eyeThrough, 0.0f);
    const glm::mat4 projThrough = engine::obliqueProjection(proj, engine::transformPlane(viewThrough, plane));
    const glm::mat4 vp = projThrough * viewThrough;

    // The carried eye stands behind B and looks through it. Points of B's opening are on the
    // near plane; what lies beyond B (on its front side) is drawn, what lies between the
    // carried eye and B is clipped.
    ASSERT_LT(b.signedDistance(eyeThrough), 0.0f);
    for (const glm::vec3& l : {glm::vec3(0, 0, 0), glm::vec3(0.8f, 1.5f, 0), glm::vec3(-1.0f, -1.8f, 0)}) {
        EXPECT_NEAR(toNdc(vp, transformPoint(b.transform, l)).z, -1.0f, 1e-3f);
    }
    const float beyond = toNdc(vp, transformPoint(b.transform, {0.0f, 0.0f, 2.0f})).z;
    EXPECT_GT(beyond, -1.0f);
    EXPECT_LT(beyond, 1.0f);
    EXPECT_LT(toNdc(vp, transformPoint(b.transform, {0.0f, 0.0f, -3.0f})).z, -1.0f);
    // The carried view sees B's centre where the camera sees A's centre.
    const glm::vec3 seenA = toNdc(proj * view, glm::vec3(a.transform[3]));
    const glm::vec3 seenB = toNdc(vp, glm::vec3(b.transform[3]));
    EXPECT_NEAR(seenA.x, seenB.x, 1e-4f);
    EXPECT_NEAR(seenA.y, seenB.y, 1e-4f);
}

TEST(PortalMatrices, NearPlaneCornerDistance) {
    struct Case {
        float fovY, aspect, nearDistance, expected;
    };
    const Case cases[] = {
        {kPi / 2.0f, 1.0f, 1.0f, std::sqrt(3.0f)},         // tan 45° = 1: corner (1, 1, 1)
        {kPi / 2.0f, 2.0f, 0.5f, 0.5f * std::sqrt(6.0f)},  // corner (2, 1, 1) × 0.5
        {glm::radians(60.0f), 16.0f / 9.0f, 0.3f,
         0.3f * std::sqrt((16.0f / 9.0f) * (16.0f / 9.0f) / 3.0f + 1.0f / 3.0f + 1.0f)},
        {0.0f, 1.5f, 0.3f, 0.3f},  // no field of view: straight ahead
    };
    for (const Case& c : cases)
        EXPECT_NEAR(engine::nearPlaneCornerDistance(c.fovY, c.aspect, c.nearDistance), c.expected, 1e-5f);
}

TEST(PortalFrame, ScreenRectangles) {
    // A camera at the origin looking down -Z with a 90° field of view and aspect 1, so that NDC
    // x = x / -z and y = y / -z in front of it.
    const glm::mat4 vp = glm::perspective(kPi / 2.0f, 1.0f, 0.1f, 100.0f);
    struct Case {
        const char* name;
        glm::vec3 foot;
        float yaw;
        glm::vec2 half;
        float margin;
        bool visible;
        glm::vec4 rect;
        bool exactQuarterTurn = false;  // the quarter turn without rounding in its sine and cosine
    };
    const Case cases[] = {
        {"facing the camera, 5 m ahead", {0, -1, -5}, 0.0f, {1, 1}, 0.0f, true, {-0.2f, -0.2f, 0.2f, 0.2f}},
        {"a depth margin adds the slices in front and behind",
         {0, -1, -5},
         0.0f,
         {1, 1},
         1.0f,
         true,
         {-0.25f, -0.25f, 0.25f, 0.25f}},
        {"entirely behind the camera", {0, -1, 5}, 0.0f, {1, 1}, 0.0f, false, {}},
        {"behind the camera with a margin", {0, -1, 5}, 0.0f, {1, 1}, 1.0f, false, {}},
        // A side wall at x = 1 reaching from 2 m behind to 2 m in front of the eye: only the part
        // in front of the near plane counts, from NDC x = 1 / 2 out past the edge.
        {"crossing the near plane", {1, -1, 0}, kPi / 2.0f, {2, 1}, 0.0f, true, {0.5f, -1.0f, 1.0f, 1.0f}},
        {"partly off the right edge", {5, -1, -5}, 0.0f, {1, 1}, 0.0f, true, {0.8f, -0.2f, 1.0f, 0.2f}},
        {"in front but off to the side", {10, -1, -5}, 0.0f, {1, 1}, 0.0f, false, {}},
        // Seen edge-on the opening is a line, until a margin gives it thickness.
        {"edge-on", {0, -1, -5}, kPi / 2.0f, {1, 1}, 0.0f, false, {}, true},
        {"edge-on with a margin", {0, -1, -5}, kPi / 2.0f, {1, 1}, 0.5f, true, {-0.125f, -0.25f, 0.125f, 0.25f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PortalFrame f = engine::makePortalFrame(c.foot, c.yaw, c.half);
        if (c.exactQuarterTurn) {
            f.transform[0] = glm::vec4(0.0f, 0.0f, -1.0f, 0.0f);
            f.transform[2] = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
        }
        const glm::vec4 untouched(7.0f);
        glm::vec4 rect = untouched;
        ASSERT_EQ(f.screenRect(vp, rect, c.margin), c.visible);
        if (!c.visible) {
            EXPECT_EQ(rect, untouched);
            continue;
        }
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(rect[i], c.rect[i], 1e-5f) << "component " << i;
    }

    // The cut is at the near plane, not at the eye: with the near plane 2 m out, a side wall at
    // x = 1 from 1 m to 5 m ahead shows only from 2 m on (NDC x from 1 / 5 to 1 / 2).
    const glm::mat4 farNear = glm::perspective(kPi / 2.0f, 1.0f, 2.0f, 100.0f);
    const engine::PortalFrame wall = engine::makePortalFrame({1.0f, -0.5f, -3.0f}, kPi / 2.0f, {2.0f, 0.5f});
    glm::vec4 rect(0.0f);
    ASSERT_TRUE(wall.screenRect(farNear, rect, 0.0f));
    const glm::vec4 expected(0.2f, -0.25f, 0.5f, 0.25f);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(rect[i], expected[i], 1e-5f) << "component " << i;
}

TEST(PortalMesh, OutlineIsAnArchFromBottomToTop) {
    const glm::vec2 h(1.0f, 1.5f);
    glm::vec2 outline[engine::kPortalOutlinePoints];
    engine::buildPortalOutline(h, outline);
    EXPECT_EQ(outline[0], glm::vec2(-1.0f, -1.5f));
    EXPECT_EQ(outline[1], glm::vec2(1.0f, -1.5f));
    // The half circle of radius hx sits on the shoulders at hy - hx and peaks at hy.
    const glm::vec2 centre(0.0f, 0.5f);
    EXPECT_NEAR(outline[2].x, 1.0f, 1e-6f);
    EXPECT_NEAR(outline[2].y, 0.5f, 1e-6f);
    EXPECT_NEAR(outline[11].x, 0.0f, 1e-6f);
    EXPECT_NEAR(outline[11].y, 1.5f, 1e-6f);
    EXPECT_NEAR(outline[20].x, -1.0f, 1e-6f);
    EXPECT_NEAR(outline[20].y, 0.5f, 1e-6f);
    for (int i = 2; i <= 20; ++i) EXPECT_NEAR(glm::length(outline[i] - centre), 1.0f, 1e-6f) << i;
}

TEST(PortalMesh, FrontFanAndTunnel) {
    struct Case {
        glm::vec2 half;
        glm::vec3 fanCentre;
    };
    const Case cases[] = {
        {{1.0f, 1.5f}, {0.0f, -0.5f, 0.0f}},
        {{2.4975f, 3.8525f}, {0.0f, -1.24875f, 0.0f}},
        {{1.776f, 3.216f}, {0.0f, -0.888f, 0.0f}},
        {{1.0f, 0.75f}, {0.0f, -0.5f, 0.0f}},  // wider than tall, the half circle still fits
        // Too low for a half circle of radius hx: the top becomes a half ellipse and the fan
        // turns about the middle, which stays inside.
        {{1.0f, 0.5f}, {0.0f, 0.0f, 0.0f}},
        {{3.0f, 0.4f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "half size " << c.half.x << " x " << c.half.y);
        glm::vec2 outline[engine::kPortalOutlinePoints];
        engine::buildPortalOutline(c.half, outline);
        for (const glm::vec2& p : outline) {
            EXPECT_LE(std::fabs(p.x), c.half.x + 1e-6f);
            EXPECT_LE(std::fabs(p.y), c.half.y + 1e-6f);
        }

        std::vector<engine::MeshVertex> v;
        std::vector<uint16_t> idx;
        engine::buildPortalFront(c.half, v, idx);
        ASSERT_EQ(v.size(), 22u);
        ASSERT_EQ(idx.size(), 63u);
        EXPECT_TRUE(near3(v[0].position, c.fanCentre, 1e-6f));
        for (int i = 0; i < 21; ++i) {
            EXPECT_EQ(v[i + 1].position, glm::vec3(outline[i], 0.0f));
            EXPECT_EQ(idx[3 * i], 0);
            EXPECT_EQ(idx[3 * i + 1], i + 1);
            EXPECT_EQ(idx[3 * i + 2], (i + 1) % 21 + 1);
        }
        for (const engine::MeshVertex& vert : v) EXPECT_EQ(vert.normal, glm::vec3(0, 0, 1));
        // Counter-clockwise seen from +Z, no triangle folded over. Where the straight sides
        // have no height left their outline points coincide and two triangles are flat.
        const int flatAllowed = c.half.y * 2.0f > c.half.x ? 0 : 2;
        int flat = 0;
        for (size_t t = 0; t < idx.size(); t += 3) {
            const float a = area2(v[idx[t]].position, v[idx[t + 1]].position, v[idx[t + 2]].position);
            EXPECT_GE(a, -1e-6f) << "triangle " << t / 3;
            if (a <= 1e-4f) ++flat;
        }
        EXPECT_LE(flat, flatAllowed);

        engine::buildPortalTunnel(c.half, v, idx);
        ASSERT_EQ(v.size(), 43u);
        ASSERT_EQ(idx.size(), 189u);
        for (int i = 0; i < 21; ++i) {
            EXPECT_EQ(v[2 * i].position, glm::vec3(outline[i], 0.0f));
            EXPECT_EQ(v[2 * i + 1].position, glm::vec3(outline[i], -1.0f));
        }
        EXPECT_TRUE(near3(v[42].position, c.fanCentre + glm::vec3(0, 0, -1), 1e-6f));
        for (const engine::MeshVertex& vert : v) EXPECT_EQ(vert.normal, glm::vec3(0, 0, 1));
        int sides = 0, cap = 0;
        for (size_t t = 0; t < idx.size(); t += 3) {
            for (size_t j = t; j < t + 3; ++j) ASSERT_LT(idx[j], 43);
            if (idx[t] == 42) {
                // The back cap turns the same way as the front.
                EXPECT_GE(area2(v[idx[t]].position, v[idx[t + 1]].position, v[idx[t + 2]].position), -1e-6f);
                ++cap;
            } else {
                // A side quad half: one edge along the outline, one along the extrusion.
                const float z0 = v[idx[t]].position.z, z1 = v[idx[t + 1]].position.z, z2 = v[idx[t + 2]].position.z;
                EXPECT_FALSE(z0 == z1 && z1 == z2);
                ++sides;
            }
        }
        EXPECT_EQ(sides, 42);
        EXPECT_EQ(cap, 21);
    }
}

}  // namespace
