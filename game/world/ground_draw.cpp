// The view's terrain patch, and the ground of one view drawn alone with the scene pass's own
// ground steps.
#include "game/world/ground_draw.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "engine/runner/gl_api.h"
#include "game/core/game.h"
#include "game/world/ground_decor.h"
#include "game/world/ground_mesh.h"

namespace game {
namespace {

// The stage ground: the detailed patch, and the far ground everywhere else unless the view is
// reduced or the view distance is at its lowest.
void drawStageGround(Game& game, const TerrainPatch& patch, bool reduced) {
    const engine::Shader& basic = game.gpu.shaders.basic;
    basic.setFloat("uGround", 1.0f);
    const glm::mat4 identity(1.0f);
    game.drawMesh(patch.mesh, identity, game.sim.world.lighting.groundColor, 0.0f, 0.0f);
    if (game.progress.settings.viewDistance > 0 && !reduced) {
        IslandTerrainMesh& far = game.worldGround.groundRender->islandMesh;
        far.rebuild(game.sim.world.terrain);
        const glm::vec4 hole = patch.window(far.spacing + 1.5f);
        basic.setVec4("uHole", glm::value_ptr(hole));
        game.drawMesh(far.mesh, identity, game.sim.world.lighting.groundColor, 0.0f, 0.0f);
        const glm::vec4 none(0.0f);
        basic.setVec4("uHole", glm::value_ptr(none));
    }
    basic.setFloat("uGround", 0.0f);
}

}  // namespace

TerrainPatch& viewTerrainPatch(Game& game) {
    GroundRender& ground = *game.worldGround.groundRender;
    if (game.portalViews.activePortalView >= 0 && game.portalViews.activePortalView < kPortalPatchCount)
        return ground.portalPatches[game.portalViews.activePortalView];
    return ground.viewPatches[std::clamp(game.frameState.viewedHero, 0, kViewPatchCount - 1)];
}

TerrainPatch& bindViewGround(Game& game, int view, glm::vec2 focus) {
    if (game.sim.world.groundDirty) rebuildGroundDecor(game);
    game.worldGround.groundRender->bindMask(4);
    const int set = groundTextureSet(game.worldStyle());
    for (int i = 0; i < 4; ++i) game.worldGround.groundTextures[set + i].bind(5 + i);
    glActiveTexture(GL_TEXTURE0);
    // A portal-view slot brings its own patch; a local view is its hero's.
    if (game.portalViews.activePortalView < 0) game.frameState.viewedHero = std::clamp(view, 0, kViewPatchCount - 1);
    TerrainPatch& patch = viewTerrainPatch(game);
    patch.follow(game.sim.world.terrain, focus);
    game.frameState.viewPatchOrigin = patch.origin;
    patch.bindHeightTexture(3);
    // The low fog beyond the patch lies on this world's own ground, wherever the view looks.
    WorldFogHeights& fogHeights = game.worldGround.groundRender->fogHeights;
    fogHeights.rebuild(game.sim.world.terrain);
    fogHeights.bind(kFogHeightUnit);
    return patch;
}

void drawViewGround(Game& game, const TerrainPatch& patch, const glm::vec3& eye, glm::vec2 fogCentre, bool reduced) {
    if (game.sim.world.terrain.islandMode) {
        drawGround(game, eye, fogCentre.x, fogCentre.y, reduced);
        game.gpu.shaders.basic.use();
    } else {
        drawStageGround(game, patch, reduced);
    }
}

void drawViewFoliage(Game& game, glm::vec2 focus, bool reduced) {
    game.gpu.shaders.instanced.use();
    if (!reduced)
        game.frameState.drawCalls +=
            game.worldGround.groundRender->foliage.draw(game.frameState.viewedHero, game.gpu.shaders.instanced, focus);
    game.gpu.shaders.basic.use();
}

void drawWorldGround(Game& game, const GroundViewDraw& draw) {
    const TerrainPatch& patch = bindViewGround(game, draw.view, draw.focus);
    game.setWorldFrameUniforms(game.gpu.shaders.instanced, draw.cameraPos, draw.fogCentre.x, draw.fogCentre.y);
    game.setWorldFrameUniforms(game.gpu.shaders.basic, draw.cameraPos, draw.fogCentre.x, draw.fogCentre.y);
    drawViewGround(game, patch, draw.cameraPos, draw.fogCentre, draw.reduced);
    drawViewFoliage(game, draw.focus, draw.reduced);
}

}  // namespace game
