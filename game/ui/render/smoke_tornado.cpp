// The smoke bomb's clouds and the shadow twister's funnels, each drawn by its own program over a
// mesh built here: camera-facing puffs sorted far to near, and two funnel layers of each kind
// (dark ones blended over the scene, bright ones added to it). A program that failed to load
// leaves its flag false, and the weapon effects then draw spheres instead.
#include "game/ui/render/smoke_tornado.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <SDL3/SDL.h>

#include "engine/runner/gl_api.h"
#include "game/core/game.h"
#include "game/ui/render/render_helpers.h"

namespace game {
namespace {

constexpr std::size_t kSmokeReserve = 256;  // the lists grow past it when the clouds ask for more

// Effect passes draw see-through: no depth writes and both faces.
void beginSeeThrough() {
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
}

void endSeeThrough() {
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace

void buildEffectQuad(std::vector<engine::MeshVertex>& vertices, std::vector<std::uint16_t>& indices) {
    const glm::vec3 normal(0.0f, 0.0f, 1.0f);
    vertices = {{{-1.0f, -1.0f, 0.0f}, normal},
                {{1.0f, -1.0f, 0.0f}, normal},
                {{1.0f, 1.0f, 0.0f}, normal},
                {{-1.0f, 1.0f, 0.0f}, normal}};
    indices = {0, 1, 2, 0, 2, 3};
}

void buildFunnelMesh(std::vector<engine::MeshVertex>& vertices, std::vector<std::uint16_t>& indices) {
    constexpr int kRings = 25;
    constexpr int kColumns = 41;  // 40 segments, the seam doubled
    vertices.clear();
    indices.clear();
    vertices.reserve(kRings * kColumns);
    indices.reserve((kRings - 1) * (kColumns - 1) * 6);
    for (int j = 0; j < kRings; ++j)
        for (int k = 0; k < kColumns; ++k) {
            const float theta = 6.2831855f * static_cast<float>(k) / 40.0f;
            const float c = std::cos(theta);
            const float s = std::sin(theta);
            vertices.push_back({{c, static_cast<float>(j) / 24.0f, s}, {c, theta, s}});
        }
    for (int j = 0; j < kRings - 1; ++j)
        for (int k = 0; k < kColumns - 1; ++k) {
            const int a = kColumns * j + k;
            for (int index : {a, a + kColumns, a + 1, a + 1, a + kColumns, a + kColumns + 1})
                indices.push_back(static_cast<std::uint16_t>(index));
        }
}

void Game::loadSmokeShader() {
    std::vector<engine::MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    buildEffectQuad(vertices, indices);
    gpu.effectQuad.upload(vertices, indices);
    gpu.effectQuadInstanced.create(gpu.effectQuad);
    gpu.smokeLoaded = gpu.shaders.smoke.load("shaders/smoke.vert", "shaders/smoke.frag", "");
    if (!gpu.smokeLoaded) SDL_Log("Brak shadera dymu: Bomba dymna z kul");
    frameState.smokeInstances.reserve(kSmokeReserve);
    frameState.smokeSortKeys.reserve(kSmokeReserve);
    frameState.smokeSorted.reserve(kSmokeReserve);
}

void Game::loadTornadoShader() {
    std::vector<engine::MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    buildFunnelMesh(vertices, indices);
    gpu.funnelMesh.upload(vertices, indices);
    gpu.funnelInstanced.create(gpu.funnelMesh);
    gpu.tornadoLoaded = gpu.shaders.tornado.load("shaders/tornado.vert", "shaders/tornado.frag", "");
    if (!gpu.tornadoLoaded) SDL_Log("Brak shadera tornada: Trąba cieni bez lejka");
}

void drawSmokeClouds(Game& game, const glm::vec3& cameraPosition) {
    if (!game.gpu.smokeLoaded) return;
    collectSmokeInstances(game, cameraPosition);
    if (game.frameState.smokeInstances.empty()) return;

    // Far to near, so that nearer puffs blend over farther ones.
    game.frameState.smokeSortKeys.clear();
    for (const engine::Instance& puff : game.frameState.smokeInstances) {
        const glm::vec3 d = glm::vec3(puff.model[0]) - cameraPosition;
        game.frameState.smokeSortKeys.push_back(d.x * d.x + d.y * d.y + d.z * d.z);
    }
    std::vector<std::uint32_t> order(game.frameState.smokeInstances.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&game](std::uint32_t a, std::uint32_t b) {
        return game.frameState.smokeSortKeys[a] > game.frameState.smokeSortKeys[b];
    });
    game.frameState.smokeSorted.clear();
    for (std::uint32_t i : order) game.frameState.smokeSorted.push_back(game.frameState.smokeInstances[i]);

    game.gpu.shaders.smoke.use();
    beginSeeThrough();
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    game.gpu.effectQuadInstanced.draw(game.frameState.smokeSorted);
    ++game.frameState.drawCalls;
    endSeeThrough();
}

void drawTornadoes(Game& game, float alpha) {
    if (!game.gpu.tornadoLoaded || game.sim.tornadoes.empty()) return;
    collectTornadoInstances(game, alpha);
    const engine::Shader& program = game.gpu.shaders.tornado;
    program.use();
    beginSeeThrough();
    program.setFloat("uDark", 1.0f);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    game.gpu.funnelInstanced.draw(game.frameState.tornadoDark);
    program.setFloat("uDark", 0.0f);
    glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE);
    game.gpu.funnelInstanced.draw(game.frameState.tornadoBright);
    game.frameState.drawCalls += 2;
    endSeeThrough();
}

void releaseSmokeAndTornado(Game& game) {
    // Instancing before the meshes whose buffers it draws.
    game.gpu.effectQuadInstanced.destroy();
    game.gpu.effectQuad.destroy();
    game.gpu.funnelInstanced.destroy();
    game.gpu.funnelMesh.destroy();
    game.gpu.smokeLoaded = false;
    game.gpu.tornadoLoaded = false;
}

}  // namespace game
