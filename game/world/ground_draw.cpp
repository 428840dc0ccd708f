// The ground steps of the scene pass for one view, in the order the pass takes them: the patch
// and its heights, the lazy decoration rebuild, the mask and ground textures, the ground itself
// and the foliage.
#include "game/world/ground_draw.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "engine/runner/gl_api.h"
#include "game/core/game.h"

namespace game {

TerrainPatch& viewTerrainPatch(Game& game) {
    GroundRender& ground = *game.gpu.groundRender;
    if (game.frameState.activePortalView >= 0 && game.frameState.activePortalView < kPortalPatchCount)
        return ground.portalPatches[game.frameState.activePortalView];
    return ground.viewPatches[std::clamp(game.frameState.viewedHero, 0, kViewPatchCount - 1)];
}

void drawWorldGround(Game& game, const GroundViewDraw& draw) {
    GroundRender& ground = *game.gpu.groundRender;
    const bool portal = game.frameState.activePortalView >= 0 && game.frameState.activePortalView < kPortalPatchCount;
    if (!portal) game.frameState.viewedHero = std::clamp(draw.view, 0, kViewPatchCount - 1);
    TerrainPatch& patch = viewTerrainPatch(game);
    patch.follow(game.sim.world.terrain, draw.focus);
    game.frameState.viewPatchOrigin = patch.origin;
    patch.bindHeightTexture(3);

    if (game.sim.world.groundDirty) game.rebuildGroundDecor();
    ground.bindMask(4);
    const int set = groundTextureSet(game.worldStyle());
    for (int i = 0; i < 4; ++i) game.gpu.groundTextures[set + i].bind(5 + i);
    glActiveTexture(GL_TEXTURE0);

    if (game.sim.world.terrain.islandMode) {
        game.drawGround(draw.cameraPos, draw.fogCentre.x, draw.fogCentre.y, draw.reduced);
    } else {
        const engine::Shader& basic = game.gpu.shaders.basic;
        game.setWorldFrameUniforms(basic, draw.cameraPos, draw.fogCentre.x, draw.fogCentre.y);
        basic.setFloat("uGround", 1.0f);
        const glm::mat4 identity(1.0f);
        game.drawMesh(patch.mesh, identity, game.sim.world.lighting.groundColor, 0.0f, 0.0f);
        if (game.progress.settings.viewDistance > 0 && !draw.reduced) {
            // The far ground everywhere but where the detailed patch lies.
            IslandTerrainMesh& far = ground.islandMesh;
            far.rebuild(game.sim.world.terrain);
            const glm::vec4 hole = patch.window(far.spacing + 1.5f);
            basic.setVec4("uHole", glm::value_ptr(hole));
            game.drawMesh(far.mesh, identity, game.sim.world.lighting.groundColor, 0.0f, 0.0f);
            const glm::vec4 none(0.0f);
            basic.setVec4("uHole", glm::value_ptr(none));
        }
        basic.setFloat("uGround", 0.0f);
    }

    if (!draw.reduced) {
        const engine::Shader& instanced = game.gpu.shaders.instanced;
        game.setWorldFrameUniforms(instanced, draw.cameraPos, draw.fogCentre.x, draw.fogCentre.y);
        game.frameState.drawCalls += ground.foliage.draw(game.frameState.viewedHero, instanced, draw.focus);
    }
}

}  // namespace game
