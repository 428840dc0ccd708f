// The six procedural foliage meshes: a tuft of nine grass blades, a lumpy bush, a bone, a
// mushroom stem and cap, and a fallen leaf. Per-blade and per-vertex variation comes from the
// ground noise's corner hash, so the meshes are the same on every run.
#include <cmath>

#include <glm/geometric.hpp>

#include "game/world/foliage.h"
#include "game/world/ground_mask.h"

namespace game {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);

std::uint16_t index16(std::size_t i) { return static_cast<std::uint16_t>(i); }

// A flat piece seen from both sides: each triangle once in each winding.
void addTwoSided(std::vector<engine::MeshVertex>& vertices, std::vector<std::uint16_t>& indices,
                 std::initializer_list<glm::vec3> corners) {
    const std::size_t base = vertices.size();
    for (const glm::vec3& c : corners) vertices.push_back({c, kUp});
    indices.insert(indices.end(), {index16(base), index16(base + 1), index16(base + 2), index16(base),
                                   index16(base + 2), index16(base + 1)});
}

void grassTuft(std::vector<engine::MeshVertex>& vertices, std::vector<std::uint16_t>& indices) {
    const auto h = [](int i, int j) { return groundCornerHash(i, j, 5); };
    for (int i = 0; i < 9; ++i) {
        const float theta = 0.6f * h(i, 0) + 2.4f * static_cast<float>(i);
        const float d = 0.09f * h(i, 1) + 0.03f;
        const float height = 0.25f * h(i, 2) + 0.3f;
        const float c = std::cos(theta);
        const float s = std::sin(theta);
        const float lean = (0.1f * h(i, 3) + 0.12f) * c;
        const glm::vec3 root(d * c, 0.0f, d * s);
        const glm::vec3 side = 0.035f * glm::vec3(s, 0.0f, -c);
        addTwoSided(vertices, indices, {root + side, root - side, glm::vec3(d * c + lean, height, d * s + 0.12f * s)});
    }
}

void leaf(std::vector<engine::MeshVertex>& vertices, std::vector<std::uint16_t>& indices) {
    addTwoSided(vertices, indices, {{-0.08f, 0.0f, 0.0f}, {0.0f, 0.012f, 0.045f}, {0.08f, 0.0f, 0.0f}});
    addTwoSided(vertices, indices, {{-0.08f, 0.0f, 0.0f}, {0.08f, 0.0f, 0.0f}, {0.0f, 0.012f, -0.045f}});
}

}  // namespace

void addTube(std::vector<engine::MeshVertex>& vertices, std::vector<std::uint16_t>& indices, glm::vec3 p0, float r0,
             glm::vec3 p1, float r1, int sides) {
    const glm::vec3 d = glm::normalize(p1 - p0);
    const glm::vec3 reference = std::fabs(d.y) > 0.9f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 u = glm::normalize(glm::cross(d, reference));
    const glm::vec3 w = glm::cross(d, u);
    const std::size_t first = vertices.size();
    // sides + 1 rings of two vertices, the last closing the seam.
    for (int i = 0; i <= sides; ++i) {
        const float alpha = static_cast<float>(i) * kTwoPi / static_cast<float>(sides);
        const glm::vec3 dir = u * std::cos(alpha) + w * std::sin(alpha);
        vertices.push_back({p0 + dir * r0, dir});
        vertices.push_back({p1 + dir * r1, dir});
    }
    // The ring turns counter-clockwise about d, so each quad is wound (k, k + 2, k + 1) and
    // (k + 1, k + 2, k + 3) to face outward; the other winding would show only the inside of the
    // tube wherever back faces are culled. No caps.
    for (int i = 0; i < sides; ++i) {
        const std::size_t k = first + 2 * static_cast<std::size_t>(i);
        indices.insert(indices.end(),
                       {index16(k), index16(k + 2), index16(k + 1), index16(k + 1), index16(k + 2), index16(k + 3)});
    }
}

void addEllipsoid(std::vector<engine::MeshVertex>& vertices, std::vector<std::uint16_t>& indices, glm::vec3 centre,
                  glm::vec3 radii, int stacks, int slices, float jitter, std::int32_t seed, float floor) {
    const std::size_t first = vertices.size();
    for (int i = 0; i <= stacks; ++i) {
        const float theta = static_cast<float>(i) * kPi / static_cast<float>(stacks);
        const float interior = i > 0 && i < stacks ? 1.0f : 0.0f;
        for (int j = 0; j <= slices; ++j) {
            // The seam column repeats column 0, with the same jitter; the poles are never jittered.
            const int l = j % slices;
            const float phi = static_cast<float>(l) * kTwoPi / static_cast<float>(slices);
            const float k = 1.0f + (groundCornerHash(i, l, seed) - 0.5f) * jitter * interior;
            const float cp = std::cos(phi), sp = std::sin(phi), ct = std::cos(theta), st = std::sin(theta);
            const glm::vec3 position(centre.x + cp * st * radii.x * k,
                                     std::max(centre.y + radii.y * floor, centre.y + radii.y * ct * k),
                                     centre.z + sp * st * radii.z * k);
            const glm::vec3 normal = glm::normalize(glm::vec3(cp * st / radii.x, ct / radii.y, sp * st / radii.z));
            vertices.push_back({position, normal});
        }
    }
    const std::size_t row = static_cast<std::size_t>(slices) + 1;
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            const std::size_t f = first + static_cast<std::size_t>(i) * row + static_cast<std::size_t>(j);
            indices.insert(indices.end(), {index16(f), index16(f + 1), index16(f + row), index16(f + 1),
                                           index16(f + row + 1), index16(f + row)});
        }
}

void buildFoliageMesh(std::int32_t kind, std::vector<engine::MeshVertex>& vertices,
                      std::vector<std::uint16_t>& indices) {
    vertices.clear();
    indices.clear();
    switch (kind) {
        case 0: grassTuft(vertices, indices); break;
        case 1: addEllipsoid(vertices, indices, {0.0f, 0.0f, 0.0f}, {0.5f, 0.32f, 0.42f}, 4, 7, 0.45f, 9, -0.2f); break;
        case 2:
            addTube(vertices, indices, {-0.22f, 0.04f, 0.0f}, 0.028f, {0.22f, 0.04f, 0.0f}, 0.028f, 6);
            for (const float x : {-0.24f, 0.24f})
                for (const float z : {-0.03f, 0.03f})
                    addEllipsoid(vertices, indices, {x, 0.045f, z}, glm::vec3(0.045f), 3, 6, 0.0f, 1, -1.0f);
            break;
        case 3: addTube(vertices, indices, {0.0f, -0.02f, 0.0f}, 0.035f, {0.0f, 0.17f, 0.0f}, 0.026f, 6); break;
        case 4:
            // The floor flattens the lower half onto the centre plane.
            addEllipsoid(vertices, indices, {0.0f, 0.15f, 0.0f}, {0.1f, 0.075f, 0.1f}, 4, 8, 0.0f, 1, 0.0f);
            break;
        case 5: leaf(vertices, indices); break;
        default: break;
    }
}

void Foliage::buildMeshes() {
    std::vector<engine::MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    for (std::int32_t kind = 0; kind < kFoliageKindCount; ++kind) {
        buildFoliageMesh(kind, vertices, indices);
        kinds[kind].mesh.upload(vertices, indices);
        // Only the grass sways and is shaded as grass.
        kinds[kind].sway = kind == 0 ? 0.35f : 0.0f;
        kinds[kind].foliage = kind == 0 ? 1.0f : 0.0f;
    }
    for (FoliageKind& k : kinds)
        for (engine::InstancedMesh& view : k.views) view.create(k.mesh);
}

}  // namespace game
