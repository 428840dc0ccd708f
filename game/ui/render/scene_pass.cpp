// The world pass of one view, first half: frame set-up, the ground, the sky, the foliage, blob
// shadows, ground decals and the static objects, in the profiler's zones 1 to 6. The characters
// and effects follow (scene_pass_characters.cpp).
#include "game/ui/render/scene_pass.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/runner/gl_api.h"
#include "game/core/game.h"
#include "game/draw/frame_zones.h"
#include "game/town/market/town_drawing.h"
#include "game/town/travel/portal_drawing.h"
#include "game/town/travel/stage_gates_drawing.h"
#include "game/ui/render/render_helpers.h"
#include "game/ui/render/scene_lists.h"
#include "game/world/ground_draw.h"

namespace game {
namespace {

// Portal views skip the costly parts: always while a portal-view slot is drawn, and inside any
// portal view while the portals setting is below 2.
bool reducedView(const Game& game) {
    return game.portalViews.activePortalView >= 0 ||
           (game.frameState.drawingPortalView && game.progress.settings.portals < 2);
}

void setFrameUniforms(Game& game, const glm::vec3& eye, glm::vec2 target) {
    WorldShaders& s = game.gpu.shaders;
    const auto frame = [&](engine::Shader& program) { game.setWorldFrameUniforms(program, eye, target.x, target.y); };
    frame(s.skinned);
    frame(s.skinnedLookCut);
    frame(s.skinnedInstanced);
    // Crowds keep more of their colour in the fog than the ground does; with the fog lift off
    // the value must go back to 0, not keep an earlier frame's.
    const float clear = game.fogParams().clear;
    s.skinnedInstanced.setFloat("uFogClear", clear > 0.0f ? std::min(clear + 0.2f, 1.0f) : 0.0f);
    frame(s.instanced);
    frame(s.instancedModel);
    for (engine::Shader* effect : {&s.tornado, &s.smoke, &s.fire})
        if (effect->program != 0) frame(*effect);
    frame(s.basic);
}

}  // namespace

void Game::drawScene(const engine::FrameInfo&, int viewHero, glm::vec2 target, glm::vec2 focus, const glm::vec3& eye) {
    const bool reduced = reducedView(*this);

    updateFrustum(*this, frameState.viewProj);
    markFrameZone(*this, 1);

    const TerrainPatch& patch = bindViewGround(*this, viewHero, focus);
    setFrameUniforms(*this, eye, target);
    drawViewGround(*this, patch, eye, target, reduced);
    markFrameZone(*this, 3);

    drawSky(*this, eye, frameState.viewProj);
    markFrameZone(*this, 2);

    drawViewFoliage(*this, focus, reduced);
    markFrameZone(*this, 4);

    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);  // the target's alpha stays

    collectBlobShadows(*this, target, reduced, frameState.sphereBatch);
    drawBlobShadows(*this, frameState.sphereBatch);

    const engine::Shader& basic = gpu.shaders.basic;
    basic.use();
    basic.setFloat("uShadow", 1.0f);
    basic.setFloat("uConform", 0.06f);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    std::vector<GroundDecal> decals;
    collectHeroDecals(*this, decals);
    drawGroundDecals(*this, decals);
    drawGlowDecals(*this);
    drawGateRings(*this);
    drawPickupGlows();
    drawMarkRings(frameState.renderAlpha);
    decals.clear();
    collectFireZoneDecals(*this, decals);
    drawGroundDecals(*this, decals);
    drawWeaponAreaRings();
    decals.clear();
    collectCombatEffectDecals(*this, decals);
    drawGroundDecals(*this, decals);
    basic.setFloat("uShadow", 0.0f);
    basic.setFloat("uAlpha", 1.0f);
    basic.setFloat("uRing", 0.0f);
    basic.setFloat("uConform", 0.0f);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    markFrameZone(*this, 5);

    drawTeleporterPillar();
    drawShopStalls(*this);
    drawShrineFallbacks();
    drawCaveDecor(target);
    drawTransitionPortalFrame(*this, frameState.portalViewSwapped != 0);
    drawGateFrames(*this);
    const engine::Shader& skinned = gpu.shaders.activeSkinned ? *gpu.shaders.activeSkinned : gpu.shaders.skinned;
    skinned.use();
    skinned.setFloat("uUseTexture", 1.0f);
    skinned.setInt("uAlbedo", 0);
    drawProps(target);
    if (sim.world.terrain.islandMode) drawIsleTrees();
    markFrameZone(*this, 6);

    drawSceneCharacters(*this, eye, target);
}

}  // namespace game
