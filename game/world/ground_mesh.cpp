// The island-mode ground: cliffs and undersides from rings of 72 points, the floating isles and
// their trees, and the ground draw of the town hub with the island-cut program. Plain
// single-precision sin and cos: this is drawing, not simulation.
#include "game/world/ground_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/gfx/draw_math.h"
#include "game/core/game.h"
#include "game/world/terrain.h"

namespace game {

// Builds the island world's cliffs, undersides and floating isles as ring meshes on the CPU,
// uploads them and draws them together with the terrain. drawGround compares the terrain's version
// with the one last built and, when they differ, rebuilds the shapes: rings of points, an
// underside below them, then triangles and normals. Shapes and placement draw their variation from
// an integer hash with fixed seeds, so the same terrain gives the same result. That rebuild also
// refreshes the isle list which drawIsleTrees reads, and both place isles with isleTransform, so
// the trees bob with their ground.
static glm::mat4 isleTransform(const Game& game, const FloatingIsle& isle);
namespace {

constexpr float kTwoPi = 6.2831855f;

// Points are 5 degrees apart, so j = 18 is a quarter turn.
float ringAngle(int j) { return static_cast<float>(j) * kTwoPi / static_cast<float>(kRingPoints); }

// The wobble of four sines with the given phases, in [-1, 1].
float wobble(float x, const float (&phase)[4]) {
    // The frequencies are whole numbers, so the curve closes after a full turn and the ring has no
    // step at its seam. The weights add up to 1, which bounds the result.
    return std::sin(2.0f * x + phase[0]) * 0.4f + std::sin(3.0f * x + phase[1]) * 0.3f +
           std::sin(5.0f * x + phase[2]) * 0.2f + std::sin(9.0f * x + phase[3]) * 0.1f;
}

// Each value of first owns a block of four hash inputs: 3 reads 12 to 15, 4 reads 16 to 19.
void phases(std::int32_t first, float (&phase)[4]) {
    for (int k = 0; k < 4; ++k) phase[k] = groundMeshHash(first * 4 + k) * kTwoPi;
}

void upload(engine::Mesh& mesh, const RingMeshBuilder& builder) { mesh.upload(builder.vertices, builder.indices); }

// One draw of a mesh with the island-cut program, counted.
void drawIslandPiece(Game& game, const engine::Mesh& mesh, const glm::mat4& model) {
    // Sets only the uniforms of one piece; drawGround must already have set the frame, cut and
    // grass uniforms on this same program.
    const engine::Shader& program = game.gpu.shaders.islandCut;
    program.setMat4("uModel", glm::value_ptr(model));
    program.setVec3("uColor", glm::value_ptr(game.sim.world.lighting.groundColor));
    program.setFloat("uEmissive", 0.0f);
    program.setFloat("uFlash", 0.0f);
    mesh.draw();
    ++game.frameState.drawCalls;
}

}  // namespace

float groundMeshHash(std::int32_t n) {
    // The mixing runs on unsigned values, where overflow wraps by definition and right shifts
    // bring in zeros.
    std::uint32_t m = static_cast<std::uint32_t>(n);
    m ^= m >> 16;
    m *= 0x7feb352du;
    m ^= m >> 15;
    m *= 0x846ca68bu;
    m ^= m >> 16;
    // 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and 1 is not
    // reached; rounding a full 32-bit value could give 1.
    return static_cast<float>(m & 0xffffffu) * (1.0f / 16777216.0f);
}

void RingMeshBuilder::addOrientedTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const glm::vec3 pa = vertices[a].position, pb = vertices[b].position, pc = vertices[c].position;
    // Left unnormalised on purpose of the sum: its length is twice the triangle's area, so large
    // triangles weigh more in the smooth vertex normals.
    glm::vec3 n = glm::cross(pb - pa, pc - pa);
    glm::vec3 d(0.0f, 1.0f, 0.0f);
    if (!upFacing) {
        const float mx = (pa.x + pb.x + pc.x) / 3.0f;
        const float mz = (pa.z + pb.z + pc.z) / 3.0f;
        const float length = std::sqrt(mx * mx + mz * mz);
        // Only the sign of the dot product with d matters, so d need not have unit length. A
        // centroid on the y axis has no outward direction and falls back to straight down.
        d = length > 1e-5f ? glm::vec3(mx / length, -0.25f, mz / length) : glm::vec3(0.0f, -0.25f, 0.0f);
    }
    // The winding and the normal must flip together, or lighting and face orientation would
    // disagree. Callers can therefore pass corners in either order.
    if (glm::dot(n, d) < 0.0f) {
        std::swap(b, c);
        n = -n;
    }
    // Indices are narrowed to 16 bits, so one builder may hold at most 65536 vertices; a floating
    // isle needs 217 for its top and 1009 for its underside.
    indices.insert(indices.end(),
                   {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b), static_cast<std::uint16_t>(c)});
    vertices[a].normal += n;
    vertices[b].normal += n;
    vertices[c].normal += n;
}

void buildRingMesh(RingMeshBuilder& mesh, const std::vector<Ring>& rings, const glm::vec3* top, const glm::vec3* bottom,
                   bool upFacing) {
    mesh.upFacing = upFacing;
    // The builder may already hold another surface, so the new indices start here and the final
    // normalisation leaves earlier vertices alone.
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    if (top) mesh.vertices.push_back({*top, glm::vec3(0.0f)});
    const std::uint32_t ringStart = first + (top ? 1u : 0u);
    for (const Ring& ring : rings)
        for (const glm::vec3& p : ring) mesh.vertices.push_back({p, glm::vec3(0.0f)});
    const auto bottomIndex = static_cast<std::uint32_t>(mesh.vertices.size());
    if (bottom) mesh.vertices.push_back({*bottom, glm::vec3(0.0f)});

    const auto at = [&](std::size_t ring, int j) {
        // The modulo joins point 72 back to point 0, which closes the ring without a duplicate
        // vertex.
        return ringStart + static_cast<std::uint32_t>(ring * kRingPoints) + static_cast<std::uint32_t>(j % kRingPoints);
    };
    if (top && !rings.empty())
        for (int j = 0; j < kRingPoints; ++j) mesh.addOrientedTriangle(first, at(0, j), at(0, j + 1));
    // Written as r + 1 < size because size - 1 would wrap around for an empty list. Each quad
    // between two rings becomes two triangles sharing a diagonal.
    for (std::size_t r = 0; r + 1 < rings.size(); ++r)
        for (int j = 0; j < kRingPoints; ++j) {
            mesh.addOrientedTriangle(at(r, j), at(r, j + 1), at(r + 1, j + 1));
            mesh.addOrientedTriangle(at(r, j), at(r + 1, j + 1), at(r + 1, j));
        }
    if (bottom && !rings.empty())
        for (int j = 0; j < kRingPoints; ++j)
            mesh.addOrientedTriangle(bottomIndex, at(rings.size() - 1, j), at(rings.size() - 1, j + 1));

    // Runs after all triangles are in, since the normals are still sums until then. A vertex with
    // almost no sum gets an upward normal instead of a division by zero.
    for (std::size_t i = first; i < mesh.vertices.size(); ++i) {
        glm::vec3& n = mesh.vertices[i].normal;
        const float length = glm::length(n);
        n = length > 1e-6f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

void buildUnderside(RingMeshBuilder& mesh, std::vector<Ring> rings, float depth, std::int32_t b) {
    // The list must not be empty. This is a copy because the push_back calls below can reallocate
    // rings and would leave a reference dangling.
    const Ring last = rings.back();
    // The height of point 0 stands for the whole ring, so the last ring passed in has to be level;
    // the callers here give it one constant height.
    const float y0 = last[0].y;
    for (int i = 1; i <= 12; ++i) {
        const float d = static_cast<float>(i) / 13.0f;
        // The rings shrink slowly at first and quickly near the tip: before the noise, ring 1
        // keeps about 96% of the last ring's width and ring 12 about 12%.
        const float e = std::pow(1.0f - d, 0.85f);
        float phase[4];
        phases(i + 31 * b, phase);
        Ring ring(kRingPoints);
        for (int j = 0; j < kRingPoints; ++j) {
            const float a = ringAngle(j);
            // The wobble gives 0.86 to 1.10 and the hash adds up to 0.04 either way. The inputs 72
            // * i + j stay between 72 and 935, below 977, so different seeds b share no hash input
            // here.
            const float t = (wobble(a, phase) * 0.5f + 0.5f) * 0.24f + 0.86f +
                            (groundMeshHash(977 * b + 72 * i + j) - 0.5f) * 0.08f;
            const float spread = e * (d * 0.35f * (1.0f - d) + 1.0f);
            // Scaling x and z narrows the ring towards the y axis, so the rings must be centred on
            // it. The second wobble moves the height by at most 4% of depth.
            ring[static_cast<std::size_t>(j)] =
                glm::vec3(last[static_cast<std::size_t>(j)].x * spread * t,
                          y0 - d * depth - ((wobble(a + 1.0f, phase) * 0.5f + 0.5f) - 0.5f) * depth * 0.08f,
                          last[static_cast<std::size_t>(j)].z * spread * t);
        }
        rings.push_back(std::move(ring));
    }
    // The tip stays the lowest point: ring 12 reaches at most 12/13 + 0.04, about 0.963 of depth,
    // against 1.05 here.
    const glm::vec3 tip((groundMeshHash(b) - 0.5f) * depth * 0.04f, y0 - depth * 1.05f,
                        (groundMeshHash(b + 7) - 0.5f) * depth * 0.04f);
    buildRingMesh(mesh, rings, nullptr, &tip, false);
}

void buildMainCliff(const Terrain& terrain, RingMeshBuilder& mesh) {
    const float radius = terrain.mainRadius;
    Ring inner(kRingPoints), outer(kRingPoints);
    for (int j = 0; j < kRingPoints; ++j) {
        const float ca = std::cos(ringAngle(j)), sa = std::sin(ringAngle(j));
        const float coast = terrain.mainCoastRadius({radius * ca, radius * sa});
        // The inner ring lies 1.5 units inside the coast and 0.6 below the surface, which hides
        // the cliff's upper edge under the terrain.
        const glm::vec2 a((coast - 1.5f) * ca, (coast - 1.5f) * sa);
        inner[static_cast<std::size_t>(j)] = glm::vec3(a.x, terrain.height(a) - 0.6f, a.y);
        // At -3 this ring is 0.5 above kIslandCutHeight, so the cliff overlaps the terrain's cut
        // edge instead of leaving a gap.
        outer[static_cast<std::size_t>(j)] = glm::vec3((coast + 0.8f) * ca, -3.0f, (coast + 0.8f) * sa);
    }
    buildUnderside(mesh, {inner, outer}, 1.9f * radius, 11);
}

bool buildIsleCliff(const Terrain& terrain, std::int32_t k, RingMeshBuilder& mesh) {
    if (k < 0 || k >= static_cast<std::int32_t>(terrain.isles.size())) return false;
    const Isle& isle = terrain.isles[static_cast<std::size_t>(k)];
    Ring inner(kRingPoints), outer(kRingPoints);
    for (int j = 0; j < kRingPoints; ++j) {
        const float ca = std::cos(ringAngle(j)), sa = std::sin(ringAngle(j));
        // The coast and height queries take world coordinates, while the stored points drop the
        // isle's x and z; drawGround adds those back in the model matrix. Heights stay absolute,
        // so that matrix must not move y.
        const float v = terrain.isleCoastRadius(k, {isle.x + isle.radius * ca, isle.z + isle.radius * sa});
        const float h = terrain.height({isle.x + (v - 1.5f) * ca, isle.z + (v - 1.5f) * sa});
        // Relative to the isle's centre at height 0.
        inner[static_cast<std::size_t>(j)] = glm::vec3((v - 1.5f) * ca, h - 0.6f, (v - 1.5f) * sa);
        outer[static_cast<std::size_t>(j)] = glm::vec3((v + 0.8f) * ca, isle.height - 3.5f + 0.5f, (v + 0.8f) * sa);
    }
    // The seeds 21, 28, 35 and so on differ from one another and from the main island's 11, so the
    // undersides differ.
    buildUnderside(mesh, {inner, outer}, 2.2f * isle.radius, 7 * k + 21);
    return true;
}

void buildFloatingIsleShape(std::int32_t k, RingMeshBuilder& mesh) {
    float phase[4];
    phases(17 * k + 101, phase);
    std::vector<Ring> rings;
    for (const float o : {0.35f, 0.7f, 1.0f}) {
        Ring ring(kRingPoints);
        for (int j = 0; j < kRingPoints; ++j) {
            const float a = ringAngle(j);
            // The three rings share their phases, so they are scaled copies of one outline whose
            // radius varies from 0.8 to 1.2. The shape is in units of the isle's size.
            const float rho = ((wobble(a, phase) * 0.5f + 0.5f) * 0.4f + 0.8f) * o;
            ring[static_cast<std::size_t>(j)] = glm::vec3(rho * std::cos(a), (1.0f - o * o) * 0.12f, rho * std::sin(a));
        }
        rings.push_back(std::move(ring));
    }
    const glm::vec3 top(0.0f, 0.13f, 0.0f);
    buildRingMesh(mesh, rings, &top, nullptr, true);
    Ring rim = rings.back();
    for (glm::vec3& p : rim) p = glm::vec3(p.x * 1.03f, -0.1f, p.z * 1.03f);
    // The rim ring is passed again and gets new vertices, so top and underside share no normals
    // and the edge stays sharp.
    buildUnderside(mesh, {rings.back(), rim}, 1.7f + 0.3f * static_cast<float>(k), 17 * k + 101);
}

std::vector<FloatingIsle> placeFloatingIsles(const Terrain& terrain) {
    const float radius = terrain.mainRadius;
    const auto q = groundMeshHash;
    std::vector<FloatingIsle> isles;
    for (int n = 0; n < kFloatingIsleCount; ++n) {
        const int t = 2 + 3 * n, u = 4 + 5 * n, v = 6 + 7 * n;
        // Between 2.2 and 4.8 main radii from the origin. The size below grows with this distance
        // and lies between 4 and 15.2.
        const float distance = (q(t) * 2.6f + 2.2f) * radius;
        const float size = (distance / (radius * 4.8f) + 0.4f) * (q(t + 1) * 8.0f) + 4.0f;
        // Each isle has its own 40 degree sector and moves at most 24 degrees within it, so
        // neighbours start at least 16 degrees apart.
        const float angle = (q(t - 1) * 0.6f + static_cast<float>(n)) * kTwoPi / 9.0f + 1.7139592f;
        FloatingIsle isle;
        isle.position = glm::vec3(std::cos(angle) * distance, q(u) * 26.0f - 10.0f, std::sin(angle) * distance);
        isle.size = size;
        isle.yaw = q(v) * kTwoPi;
        isle.mesh = n % kFloatingIsleShapes;
        // Away from the town's own isles, each testing the point as earlier isles left it.
        for (const Isle& other : terrain.isles) {
            const float clearance = 1.3f * other.radius + 1.3f * size + 10.0f;
            const float dx = isle.position.x - other.x, dz = isle.position.z - other.z;
            if (std::sqrt(dx * dx + dz * dz) < clearance) {
                const float length = std::sqrt(isle.position.x * isle.position.x + isle.position.z * isle.position.z);
                // The isle moves outward along its own direction. With an other radius of 20, size
                // 10 and distance 100, the clearance is 26 + 13 + 10 = 49 and the target 78.4 +
                // 100 = 178.4.
                const float target = clearance * 1.6f + distance;
                if (length > 0.0f) {
                    isle.position.x = isle.position.x / length * target;
                    isle.position.z = isle.position.z / length * target;
                }
            }
        }
        // Below size 6 there are no trees, below 8 one; larger isles get two when n is odd and one
        // when it is even.
        isle.trees = size < 6.0f ? 0 : size < 8.0f ? 1 : (n & 1) + 1;
        isles.push_back(isle);
    }
    return isles;
}

static void rebuildGroundMesh(Game& game) {
    game.worldGround.groundMeshVersion = game.sim.world.terrain.version;
    RingMeshBuilder builder;
    buildMainCliff(game.sim.world.terrain, builder);
    upload(game.gpu.cliffMesh, builder);
    for (std::int32_t k = 0; k < kIsleCliffMeshes; ++k) {
        // The build functions append, so each mesh needs an empty builder or it would contain the
        // previous shapes too.
        builder = RingMeshBuilder{};
        // Meshes of isles that do not exist keep what they held.
        if (buildIsleCliff(game.sim.world.terrain, k, builder)) upload(game.gpu.isleCliffMeshes[k], builder);
    }
    for (std::int32_t k = 0; k < kFloatingIsleShapes; ++k) {
        builder = RingMeshBuilder{};
        buildFloatingIsleShape(k, builder);
        upload(game.gpu.floatingIsleMeshes[k], builder);
    }
    game.worldGround.floatingIsles = placeFloatingIsles(game.sim.world.terrain);
}

static glm::mat4 isleTransform(const Game& game, const FloatingIsle& isle) {
    // The yaw shifts the phase, so the isles do not rise and fall in step; the height changes by
    // at most half a unit.
    const glm::vec3 bob(isle.position.x,
                        isle.position.y + std::sin(game.frameState.renderTime * 0.35f + isle.yaw * 3.0f) * 0.5f,
                        isle.position.z);
    return engine::modelMatrix(bob, isle.yaw, glm::vec3(isle.size));
}

void drawGround(Game& game, const glm::vec3& cameraPos, float fogCentreX, float fogCentreZ, bool simplified) {
    // The index count also forces a build when the cliff mesh is empty although the versions
    // match.
    if (game.worldGround.groundMeshVersion != game.sim.world.terrain.version || game.gpu.cliffMesh.indexCount == 0)
        rebuildGroundMesh(game);
    const engine::Shader& program = game.gpu.shaders.islandCut;
    game.setWorldFrameUniforms(program, cameraPos, fogCentreX, fogCentreZ);
    program.setFloat("uGround", 1.0f);
    program.setFloat("uForceGrass", 0.0f);
    program.setFloat("uIslandCut", kIslandCutHeight);
    const int cuts = std::min(kIsleCutCount, static_cast<int>(game.sim.world.terrain.isles.size()));
    for (int i = 0; i < cuts; ++i) {
        const Isle& isle = game.sim.world.terrain.isles[static_cast<std::size_t>(i)];
        char name[32];
        std::snprintf(name, sizeof name, "uIsleCut[%d]", i);
        const glm::vec4 cut(isle.x, isle.z, isle.radius, isle.height);
        program.setVec4(name, glm::value_ptr(cut));
    }
    program.setInt("uIsleCutCount", cuts);
    program.setFloat("uMainRadius", game.sim.world.terrain.mainRadius);

    // The view being drawn: a portal view, or the local view of the viewed hero.
    const TerrainPatch& patch =
        game.portalViews.activePortalView >= 0 && game.portalViews.activePortalView < kPortalPatchCount
            ? game.worldGround.groundRender->portalPatches[game.portalViews.activePortalView]
            : game.worldGround.groundRender
                  ->viewPatches[std::clamp(game.frameState.viewedHero, 0, kViewPatchCount - 1)];
    const glm::mat4 identity(1.0f);
    drawIslandPiece(game, patch.mesh, identity);

    if (game.progress.settings.viewDistance > 0 && !simplified) {
        IslandTerrainMesh& far = game.worldGround.groundRender->islandMesh;
        far.rebuild(game.sim.world.terrain);
        // The coarse island mesh leaves out the window covered by the detailed patch, so the two
        // surfaces do not fight over the same pixels.
        const glm::vec4 hole = patch.window(far.spacing + 1.5f);
        program.setVec4("uHole", glm::value_ptr(hole));
        drawIslandPiece(game, far.mesh, identity);
        // Uniforms keep their values between draws, so the hole must be cleared before the cliffs
        // are drawn with the same program.
        const glm::vec4 none(0.0f);
        program.setVec4("uHole", glm::value_ptr(none));
    }

    // The cliffs and undersides reach far below the cut height.
    program.setFloat("uIslandCut", -1e9f);
    drawIslandPiece(game, game.gpu.cliffMesh, identity);
    const int cliffs = std::min(kIsleCliffMeshes, static_cast<int>(game.sim.world.terrain.isles.size()));
    for (int k = 0; k < cliffs; ++k) {
        if (game.gpu.isleCliffMeshes[k].indexCount == 0) continue;
        const Isle& isle = game.sim.world.terrain.isles[static_cast<std::size_t>(k)];
        // The tip hangs 2.2 * 1.05 = 2.31 isle radii below the outer ring; a sphere centred one
        // radius down reaches 3.5 radii below zero.
        if (!game.sphereVisible({isle.x, -isle.radius, isle.z}, 2.5f * isle.radius)) continue;
        drawIslandPiece(game, game.gpu.isleCliffMeshes[k], engine::modelMatrix({isle.x, 0.0f, isle.z}, 0.0f, glm::vec3(1.0f)));
    }

    program.setFloat("uForceGrass", 1.0f);
    for (const FloatingIsle& isle : game.worldGround.floatingIsles) {
        if (!game.sphereVisible(isle.position, 2.5f * isle.size)) continue;
        drawIslandPiece(game, game.gpu.floatingIsleMeshes[std::clamp(isle.mesh, 0, kFloatingIsleShapes - 1)],
                        isleTransform(game, isle));
    }
    // Restores both switches so that later draws with this program do not inherit them.
    program.setFloat("uForceGrass", 0.0f);
    program.setFloat("uGround", 0.0f);
}

void Game::drawIsleTrees() {
    const engine::Model& tree = gpu.propModels[static_cast<int>(PropKind::TownTree)];
    if (tree.indexCount == 0) return;
    const std::vector<glm::mat4> identityBones(static_cast<std::size_t>(engine::kMaxModelBones), glm::mat4(1.0f));
    for (const FloatingIsle& isle : worldGround.floatingIsles) {
        if (isle.trees <= 0 || !sphereVisible(isle.position, 2.5f * isle.size)) continue;
        const glm::mat4 m = isleTransform(*this, isle);
        // A single tree stands in the centre; a pair stands 0.28 isle sizes from it, on opposite
        // sides because beta differs by half a turn.
        float spread = isle.trees == 1 ? 0.0f : 0.28f;
        for (int i = 0; i < isle.trees; ++i) {
            float e = std::clamp(isle.size * 0.12f, 0.6f, 1.3f);
            if (i == 1) e *= 0.8f;
            // Keep the trunk on the isle's top.
            const float k = (isle.size * spread + e * 2.8f) / isle.size;
            // k is a fraction of the isle's size. For size 8, e is 0.96 and k = 0.28 + 2.688 / 8 =
            // 0.616, so the spread is kept.
            if (k > 0.72f) spread = spread * 0.72f / k;
            const float beta = static_cast<float>(i) * 3.1415927f + isle.yaw * 2.0f;
            // Follows the dome formula of buildFloatingIsleShape for its narrowest outline, 0.8. A
            // spread of 0.28 gives rim 0.35 and height 0.105, less 0.03 to sink the trunk into the
            // ground.
            const float rim = spread / 0.8f;
            const glm::vec4 local(std::cos(beta) * spread, (1.0f - rim * rim) * 0.12f - 0.03f, std::sin(beta) * spread,
                                  1.0f);
            const glm::vec3 p(m * local);
            // Only the position goes through the isle's matrix; the tree has its own scale e, so
            // it is not enlarged by the isle's size.
            drawSkinned(tree, engine::modelMatrix(p, beta, glm::vec3(e)), identityBones, glm::vec3(1.0f), 0.0f);
        }
    }
}

}  // namespace game
