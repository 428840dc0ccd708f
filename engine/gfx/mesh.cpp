/*
 * Generates indexed triangle meshes for a cube, a ground square, a disc and a sphere and keeps
 * them on the GPU. Each make method has a build function fill two temporary vectors, which upload
 * copies into GL buffers; draw then needs only the vertex array and the index count. Triangles
 * wind counter-clockwise seen from the side their normals point to. Indices are 16 bits wide, so a
 * mesh may have at most 65536 vertices.
 */
#include "engine/gfx/mesh.h"

#include <math.h>

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/runner/gl_api.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2.0f * kPi;

// Keeps a negative count from becoming a huge size_t in reserve; the long long argument lets
// callers add or double without int overflow.
size_t atLeastZero(long long n) { return n > 0 ? size_t(n) : 0; }

}  // namespace

void buildCube(float edge, std::vector<MeshVertex>& vertices, std::vector<uint16_t>& indices) {
    vertices.clear();
    indices.clear();
    vertices.reserve(24);
    indices.reserve(36);
    const float h = edge * 0.5f;
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // u must be perpendicular to n: +y serves the side faces, but for top and bottom it would
        // be parallel and the cross product zero, so they use z.
        const glm::vec3 u = n.y == 0.0f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, n.y);
        const glm::vec3 r = glm::cross(n, u);
        const uint16_t b = uint16_t(vertices.size());
        // For n = (1, 0, 0), r is (0, 0, 1) and the first corner is (1, -1, -1) * h. Faces share
        // no corners because each needs its own normal, hence 24 vertices.
        vertices.push_back({(n - u - r) * h, n});
        vertices.push_back({(n + u - r) * h, n});
        vertices.push_back({(n + u + r) * h, n});
        vertices.push_back({(n - u + r) * h, n});
        const uint16_t face[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
        indices.insert(indices.end(), face, face + 6);
    }
}

void buildGroundQuad(std::vector<MeshVertex>& vertices, std::vector<uint16_t>& indices) {
    const glm::vec3 up(0, 1, 0);
    vertices = {{glm::vec3(-0.5f, 0.0f, -0.5f), up},
                {glm::vec3(-0.5f, 0.0f, 0.5f), up},
                {glm::vec3(0.5f, 0.0f, 0.5f), up},
                {glm::vec3(0.5f, 0.0f, -0.5f), up}};
    indices = {0, 1, 2, 0, 2, 3};
}

void buildDisc(int segments, int rings, std::vector<MeshVertex>& vertices, std::vector<uint16_t>& indices) {
    const int S = segments;
    const int R = rings;
    vertices.clear();
    indices.clear();
    // One centre plus R rings of S + 1 vertices; the fan has S triangles, each further ring 2S. S
    // = 4 and R = 2 give 11 vertices and 36 indices.
    vertices.reserve(1 + atLeastZero(R) * atLeastZero(S + 1LL));
    indices.reserve(3 * atLeastZero(S) * atLeastZero(2LL * R - 1));
    const glm::vec3 up(0, 1, 0);
    vertices.push_back({glm::vec3(0.0f), up});
    for (int i = 1; i <= R; ++i) {
        const float rho = float(i) * 0.5f / float(R);
        // The last vertex repeats the first at a full turn, so index j + 1 needs no wrapping.
        for (int j = 0; j <= S; ++j) {
            const float a = float(j) * kTwoPi / float(S);
            vertices.push_back({glm::vec3(cosf(a) * rho, 0.0f, sinf(a) * rho), up});
        }
    }
    if (R < 1) return;  // only the centre: nothing to fan out to
    for (int j = 0; j < S; ++j) {
        indices.push_back(0);
        // A growing angle turns clockwise seen from above, so j + 2 comes before j + 1 to make the
        // triangle face up.
        indices.push_back(uint16_t(j + 2));
        indices.push_back(uint16_t(j + 1));
    }
    for (int k = 1; k < R; ++k) {
        // First vertices of ring k and of the next one: 1 and 6 for S = 4, k = 1.
        const int p = 1 + (k - 1) * (S + 1);
        const int q = p + S + 1;
        for (int j = 0; j < S; ++j) {
            const uint16_t tri[6] = {uint16_t(p + j), uint16_t(p + j + 1), uint16_t(q + j + 1),
                                     uint16_t(p + j), uint16_t(q + j + 1), uint16_t(q + j)};
            indices.insert(indices.end(), tri, tri + 6);
        }
    }
}

void buildSphere(int stacks, int slices, std::vector<MeshVertex>& vertices, std::vector<uint16_t>& indices) {
    const int T = stacks;
    const int L = slices;
    vertices.clear();
    indices.clear();
    vertices.reserve(atLeastZero(T + 1LL) * atLeastZero(L + 1LL));
    indices.reserve(6 * atLeastZero(T) * atLeastZero(L));
    for (int i = 0; i <= T; ++i) {
        const float phi = float(i) * kPi / float(T);
        for (int j = 0; j <= L; ++j) {
            const float theta = float(j) * kTwoPi / float(L);
            const glm::vec3 n(cosf(theta) * sinf(phi), cosf(phi), sinf(theta) * sinf(phi));
            vertices.push_back({n * 0.5f, n});
        }
    }
    for (int i = 0; i < T; ++i) {
        for (int j = 0; j < L; ++j) {
            const int a = i * (L + 1) + j;
            const int b = (i + 1) * (L + 1) + j;
            // In the top row a and a + 1 meet at the pole, as b and b + 1 do in the bottom row, so
            // one triangle of each quad there has no area.
            const uint16_t tri[6] = {uint16_t(a), uint16_t(b + 1), uint16_t(b),
                                     uint16_t(a), uint16_t(a + 1), uint16_t(b + 1)};
            indices.insert(indices.end(), tri, tri + 6);
        }
    }
}

void Mesh::upload(const std::vector<MeshVertex>& vertices, const std::vector<uint16_t>& indices) {
    // Names are created once and reused by later uploads, so an InstancedMesh built over vbo and
    // ebo keeps pointing at live buffers.
    if (vao == 0) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ebo);
    }
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(MeshVertex)), vertices.data(), GL_STATIC_DRAW);
    // Bound while vao is, because the vertex array remembers the index buffer that draw relies on.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    bindVertexLayout();
    glBindVertexArray(0);
    indexCount = int32_t(indices.size());
}

void Mesh::bindVertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(12));
}

void Mesh::draw() const {
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr);
}

void Mesh::destroy() {
    if (ebo != 0) glDeleteBuffers(1, &ebo);
    if (vbo != 0) glDeleteBuffers(1, &vbo);
    if (vao != 0) glDeleteVertexArrays(1, &vao);
    // Zeroed names make a second destroy do nothing and a later upload create new objects.
    ebo = 0;
    vbo = 0;
    vao = 0;
}

void Mesh::makeCube(float edge) {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    buildCube(edge, vertices, indices);
    upload(vertices, indices);
}

void Mesh::makeDisc(int segments, int rings) {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    buildDisc(segments, rings, vertices, indices);
    upload(vertices, indices);
}

void Mesh::makeGroundQuad() {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    buildGroundQuad(vertices, indices);
    upload(vertices, indices);
}

void Mesh::makeSphere(int stacks, int slices) {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    buildSphere(stacks, slices, vertices, indices);
    upload(vertices, indices);
}

}  // namespace engine
