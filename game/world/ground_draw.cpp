// The ground steps of the scene pass for one view, in the order the pass takes them: the patch
// and its heights, the lazy decoration rebuild, the mask and ground textures, the ground itself
// and the foliage.
#include "game/world/ground_draw.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "engine/runner/gl_api.h"
#include "game/core/game.h"

namespace game {

TerrainPatch& Game::viewTerrainPatch() {
    GroundRender& ground = *groundRender;
    if (activePortalView >= 0 && activePortalView < kPortalPatchCount) return ground.portalPatches[activePortalView];
    return ground.viewPatches[std::clamp(viewedHero, 0, kViewPatchCount - 1)];
}

void drawWorldGround(Game& game, const GroundViewDraw& draw) {
    GroundRender& ground = *game.groundRender;
    const bool portal = game.activePortalView >= 0 && game.activePortalView < kPortalPatchCount;
    if (!portal) game.viewedHero = std::clamp(draw.view, 0, kViewPatchCount - 1);
    TerrainPatch& patch = game.viewTerrainPatch();
    patch.follow(game.terrain, draw.focus);
    game.viewPatchOrigin = patch.origin;
    patch.bindHeightTexture(3);

    if (game.groundDirty) game.rebuildGroundDecor();
    ground.bindMask(4);
    const int set = groundTextureSet(game.worldStyle());
    for (int i = 0; i < 4; ++i) game.groundTextures[set + i].bind(5 + i);
    glActiveTexture(GL_TEXTURE0);

    if (game.terrain.islandMode) {
        game.drawGround(draw.cameraPos, draw.fogCentre.x, draw.fogCentre.y, draw.reduced);
    } else {
        const engine::Shader& basic = game.shaders.basic;
        game.setWorldFrameUniforms(basic, draw.cameraPos, draw.fogCentre.x, draw.fogCentre.y);
        basic.setFloat("uGround", 1.0f);
        const glm::mat4 identity(1.0f);
        game.drawMesh(patch.mesh, identity, game.lighting.groundColor, 0.0f, 0.0f);
        if (game.progress.settings.viewDistance > 0 && !draw.reduced) {
            // The far ground everywhere but where the detailed patch lies.
            IslandTerrainMesh& far = ground.islandMesh;
            far.rebuild(game.terrain);
            const glm::vec4 hole = patch.window(far.spacing + 1.5f);
            basic.setVec4("uHole", glm::value_ptr(hole));
            game.drawMesh(far.mesh, identity, game.lighting.groundColor, 0.0f, 0.0f);
            const glm::vec4 none(0.0f);
            basic.setVec4("uHole", glm::value_ptr(none));
        }
        basic.setFloat("uGround", 0.0f);
    }

    if (!draw.reduced) {
        const engine::Shader& instanced = game.shaders.instanced;
        game.setWorldFrameUniforms(instanced, draw.cameraPos, draw.fogCentre.x, draw.fogCentre.y);
        game.drawCalls += ground.foliage.draw(game.viewedHero, instanced, draw.focus);
    }
}

}  // namespace game
