// The view's terrain patch, and the ground of one view drawn alone with the scene pass's own
// ground steps.
#include "game/world/ground_draw.h"

#include <algorithm>

#include "game/core/game.h"
#include "game/ui/render/scene_pass.h"

namespace game {

TerrainPatch& viewTerrainPatch(Game& game) {
    GroundRender& ground = *game.gpu.groundRender;
    if (game.frameState.activePortalView >= 0 && game.frameState.activePortalView < kPortalPatchCount)
        return ground.portalPatches[game.frameState.activePortalView];
    return ground.viewPatches[std::clamp(game.frameState.viewedHero, 0, kViewPatchCount - 1)];
}

void drawWorldGround(Game& game, const GroundViewDraw& draw) {
    const TerrainPatch& patch = bindViewGround(game, draw.view, draw.focus);
    game.setWorldFrameUniforms(game.gpu.shaders.instanced, draw.cameraPos, draw.fogCentre.x, draw.fogCentre.y);
    game.setWorldFrameUniforms(game.gpu.shaders.basic, draw.cameraPos, draw.fogCentre.x, draw.fogCentre.y);
    drawViewGround(game, patch, draw.cameraPos, draw.fogCentre, draw.reduced);
    drawViewFoliage(game, draw.focus, draw.reduced);
}

}  // namespace game
