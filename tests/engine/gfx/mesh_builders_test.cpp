// The shape builders without a GL context: sizes, layout, winding and the covered shape.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/gfx/mesh.h"

namespace {

using engine::MeshVertex;
constexpr double kPi = std::numbers::pi;

struct Shape {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
};

enum class Kind { Cube, Disc, Sphere, GroundQuad };

Shape build(Kind kind, int a, int b, float edge = 1.0f) {
    Shape s;
    switch (kind) {
        case Kind::Cube: engine::buildCube(edge, s.vertices, s.indices); break;
        case Kind::Disc: engine::buildDisc(a, b, s.vertices, s.indices); break;
        case Kind::Sphere: engine::buildSphere(a, b, s.vertices, s.indices); break;
        case Kind::GroundQuad: engine::buildGroundQuad(s.vertices, s.indices); break;
    }
    return s;
}

// Orientation summary of a shape: every triangle's geometric normal (right-hand rule over its
// index order) compared with the vertex normals it carries.
struct Winding {
    int counterClockwise = 0;  // facing the side the normals point to
    int clockwise = 0;
    int degenerate = 0;         // no area to speak of (the pole rows of a sphere)
    double area = 0.0;          // of the non-degenerate triangles
    double signedVolume = 0.0;  // of the whole surface, positive when it faces outwards
};

Winding windingOf(const Shape& s) {
    Winding w;
    for (size_t t = 0; t + 2 < s.indices.size(); t += 3) {
        const MeshVertex& v0 = s.vertices.at(s.indices[t]);
        const MeshVertex& v1 = s.vertices.at(s.indices[t + 1]);
        const MeshVertex& v2 = s.vertices.at(s.indices[t + 2]);
        const glm::dvec3 p0(v0.position), p1(v1.position), p2(v2.position);
        const glm::dvec3 face = glm::cross(p1 - p0, p2 - p0);
        w.signedVolume += glm::dot(p0, glm::cross(p1, p2)) / 6.0;
        const double twiceArea = glm::length(face);
        if (twiceArea < 1e-6) {
            ++w.degenerate;
            continue;
        }
        w.area += twiceArea / 2.0;
        const glm::dvec3 n = glm::dvec3(v0.normal) + glm::dvec3(v1.normal) + glm::dvec3(v2.normal);
        (glm::dot(face, n) > 0.0 ? w.counterClockwise : w.clockwise)++;
    }
    return w;
}

struct Case {
    const char* name;
    Kind kind;
    int a, b;
    size_t vertices;
    size_t indices;
    int degenerate;
};

// The shapes the game builds at start, plus small and uneven ones.
const Case kCases[] = {
    {"cube", Kind::Cube, 0, 0, 24, 36, 0},
    {"disc 24x1", Kind::Disc, 24, 1, 24 + 2, 3 * 24, 0},
    {"disc 32x6", Kind::Disc, 32, 6, 1 + 6 * 33, 3 * 32 * 11, 0},
    {"disc 3x2", Kind::Disc, 3, 2, 1 + 2 * 4, 3 * 3 * 3, 0},
    {"sphere 12x18", Kind::Sphere, 12, 18, 13 * 19, 6 * 12 * 18, 2 * 18},
    {"sphere 4x6", Kind::Sphere, 4, 6, 5 * 7, 6 * 4 * 6, 2 * 6},
    {"sphere 2x3", Kind::Sphere, 2, 3, 3 * 4, 6 * 2 * 3, 2 * 3},
    {"ground quad", Kind::GroundQuad, 0, 0, 4, 6, 0},
};

TEST(MeshBuilders, SizesAndWindingOfEveryShape) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Shape s = build(c.kind, c.a, c.b);
        EXPECT_EQ(s.vertices.size(), c.vertices);
        EXPECT_EQ(s.indices.size(), c.indices);
        for (uint16_t i : s.indices) ASSERT_LT(i, s.vertices.size());
        const Winding w = windingOf(s);
        EXPECT_EQ(w.clockwise, 0);
        EXPECT_EQ(w.degenerate, c.degenerate);
        EXPECT_EQ(w.counterClockwise, int(c.indices / 3) - c.degenerate);
    }
}

TEST(MeshBuilders, GroundQuadCoversTheUnitSquareFacingUp) {
    const Shape s = build(Kind::GroundQuad, 0, 0);
    for (const MeshVertex& v : s.vertices) {
        EXPECT_EQ(v.normal, glm::vec3(0.0f, 1.0f, 0.0f));
        EXPECT_EQ(v.position.y, 0.0f);
        EXPECT_EQ(std::fabs(v.position.x), 0.5f);
        EXPECT_EQ(std::fabs(v.position.z), 0.5f);
    }
    EXPECT_DOUBLE_EQ(windingOf(s).area, 1.0);
}

TEST(MeshBuilders, CubeIsClosedCentredAndFacesOutwards) {
    const Shape s = build(Kind::Cube, 0, 0, 2.0f);
    for (const MeshVertex& v : s.vertices) {
        // Each vertex sits on the face its normal names, at a corner of the 2 x 2 x 2 cube.
        EXPECT_FLOAT_EQ(glm::dot(v.position, v.normal), 1.0f);
        EXPECT_FLOAT_EQ(std::fabs(v.position.x), 1.0f);
        EXPECT_FLOAT_EQ(std::fabs(v.position.y), 1.0f);
        EXPECT_FLOAT_EQ(std::fabs(v.position.z), 1.0f);
    }
    // Faces in the order +X, -X, +Y, -Y, +Z, -Z, four vertices each.
    const glm::vec3 order[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(s.vertices[size_t(4 * f + k)].normal, order[f]) << f;
    const Winding w = windingOf(s);
    EXPECT_NEAR(w.area, 24.0, 1e-9);
    EXPECT_NEAR(w.signedVolume, 8.0, 1e-9);  // closed and outward: the whole volume, positive
}

TEST(MeshBuilders, DiscRingsLieWhereTheirIndicesSay) {
    const int S = 8;
    const int R = 3;
    const Shape s = build(Kind::Disc, S, R);
    EXPECT_EQ(s.vertices[0].position, glm::vec3(0.0f));
    for (const MeshVertex& v : s.vertices) {
        EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
        EXPECT_EQ(v.position.y, 0.0f);
    }
    for (int i = 1; i <= R; ++i) {
        const int start = 1 + (i - 1) * (S + 1);
        for (int j = 0; j <= S; ++j) {
            const glm::vec3 p = s.vertices[size_t(start + j)].position;
            EXPECT_NEAR(glm::length(p), i * 0.5 / R, 1e-6) << i << " " << j;
            const double angle = j * 2.0 * kPi / S;
            EXPECT_NEAR(p.x, std::cos(angle) * i * 0.5 / R, 1e-6);
            EXPECT_NEAR(p.z, std::sin(angle) * i * 0.5 / R, 1e-6);
        }
        // The seam vertex repeats the first one of its ring.
        EXPECT_NEAR(glm::distance(s.vertices[size_t(start)].position, s.vertices[size_t(start + S)].position), 0.0,
                    1e-6);
    }
    // The triangles tile the outer polygon exactly once: no gaps, no overlaps.
    const double polygon = 0.5 * S * 0.25 * std::sin(2.0 * kPi / S);
    EXPECT_NEAR(windingOf(s).area, polygon, 1e-6);
}

TEST(MeshBuilders, SphereRowsRunFromTheTopPoleAndEncloseTheBall) {
    const int T = 12;
    const int L = 18;
    const Shape s = build(Kind::Sphere, T, L);
    for (const MeshVertex& v : s.vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0, 1e-6);
        EXPECT_NEAR(glm::distance(v.position, v.normal * 0.5f), 0.0, 1e-7);
    }
    for (int j = 0; j <= L; ++j) {
        EXPECT_NEAR(s.vertices[size_t(j)].position.y, 0.5, 1e-7);                 // row 0: top pole
        EXPECT_NEAR(s.vertices[size_t(T * (L + 1) + j)].position.y, -0.5, 1e-7);  // row T: bottom pole
    }
    const int equator = (T / 2) * (L + 1);
    EXPECT_NEAR(s.vertices[size_t(equator)].position.x, 0.5, 1e-6);
    EXPECT_NEAR(s.vertices[size_t(equator + L / 4)].position.z, 0.5 * std::sin(2.0 * kPi * (L / 4) / L), 1e-6);
    // A closed outward surface: its signed volume is that of the inscribed polyhedron, a little
    // under the ball's.
    const Winding w = windingOf(s);
    const double ball = 4.0 / 3.0 * kPi * 0.125;
    EXPECT_GT(w.signedVolume, 0.9 * ball);
    EXPECT_LT(w.signedVolume, ball);
}

TEST(MeshBuilders, BuildersReplaceWhatTheArraysHeld) {
    Shape s = build(Kind::Sphere, 4, 6);
    engine::buildCube(1.0f, s.vertices, s.indices);
    EXPECT_EQ(s.vertices.size(), 24u);
    EXPECT_EQ(s.indices.size(), 36u);
    engine::buildDisc(5, 1, s.vertices, s.indices);
    EXPECT_EQ(s.vertices.size(), 7u);
    EXPECT_EQ(s.indices.size(), 15u);
}

TEST(MeshBuilders, DiscWithoutRingsIsOnlyItsCentre) {
    // No fan may point at ring vertices that were never made.
    const Shape s = build(Kind::Disc, 16, 0);
    EXPECT_EQ(s.vertices.size(), 1u);
    EXPECT_TRUE(s.indices.empty());
}

}  // namespace
