// The small drawing services every world pass uses: plain and skinned draws, the per-frame
// batches of effect models, beams, ground discs, the sky, frustum culling, the view distance and
// the uniforms each world program receives once per frame. Every draw call made here is counted
// in drawCalls.
#include <algorithm>
#include <string>

#include <SDL3/SDL.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/gfx/draw_math.h"
#include "engine/runner/gl_api.h"
#include "game/core/game.h"
#include "game/draw/world_draw.h"

namespace game {
namespace {

// Collects, draws and prepares what the world passes share. Effect instances gather in one batch
// per model, and drawFxBatches turns each filled batch into a single instanced draw, then empties
// it. Meshes, beams and discs are drawn at once with the basic program, which they do not make
// current themselves, so setWorldFrameUniforms has to come first. Uniforms stay set between draws:
// a value one function leaves alone is whatever an earlier call gave it. The frustum planes are
// shared too, so updateFrustum must run for a view before sphereVisible is asked about it.
const char* const kFxNames[kFxModelCount] = {
    "fx_bolt",   "fx_dagger", "fx_boomerang", "fx_spear", "fx_skull", "fx_bone_shard", "fx_meteor", "fx_rune",
    "fx_scythe", "fx_totem",  "fx_ice_spike", "fx_mine",  "fx_coin",  "fx_gem",        "fx_heart",  "fx_life",
    "fx_magnet", "fx_bomb",   "fx_frost",     "fx_pouch", "fx_dart",  "fx_shield",     "fx_axe",    "fx_hammer",
};

constexpr size_t kFxBatchReserve = 64;

void setVec3(const engine::Shader& program, const char* name, const glm::vec3& v) {
    program.setVec3(name, glm::value_ptr(v));
}

void setVec4(const engine::Shader& program, const char* name, const glm::vec4& v) {
    program.setVec4(name, glm::value_ptr(v));
}

}  // namespace

const char* fxModelName(int index) { return index >= 0 && index < kFxModelCount ? kFxNames[index] : nullptr; }

// A name's place in kFxNames is its index in the models, load flags, instancing objects and
// batches alike. A file that fails to load leaves its flag false, so pushFxInstance refuses that
// index and its batch stays empty.
void Game::loadFxModels() {
    for (int i = 0; i < kFxModelCount; ++i) {
        const std::string path = std::string("models/fx/") + kFxNames[i] + ".glb";
        gpu.fxLoaded[i] = gpu.fxModels[i].load(path.c_str(), engine::ModelLoadOptions{});
        if (gpu.fxLoaded[i])
            gpu.fxInstanced[i].createForModel(gpu.fxModels[i]);
        else
            SDL_Log("Brak modelu efektu %s", path.c_str());
    }
    for (std::vector<engine::Instance>& batch : frameState.fxBatches) batch.reserve(kFxBatchReserve);
}

// Resets the load flags along with the objects, so pushFxInstance turns instances away until
// loadFxModels has run again.
void releaseWorldDrawing(Game& game) {
    for (int i = 0; i < kFxModelCount; ++i) {
        game.gpu.fxInstanced[i].destroy();  // before the model whose buffers it draws
        game.gpu.fxModels[i].destroy();
        game.gpu.fxLoaded[i] = false;
        game.frameState.fxBatches[i].clear();
    }
    game.frameState.sphereBatch.clear();
    for (engine::Mesh& mesh : game.gpu.shapeMeshes) mesh.destroy();
    WorldShaders& programs = game.gpu.shaders;
    for (engine::Shader* program : {&programs.basic, &programs.skinned, &programs.skinnedLookCut, &programs.instanced,
                                    &programs.skinnedInstanced, &programs.instancedModel, &programs.sky,
                                    &programs.islandCut, &programs.tornado, &programs.smoke, &programs.fire})
        program->destroy();
    // Pointed at one of the programs just destroyed; null sends prepareSkinned back to the plain
    // skinned program.
    programs.activeSkinned = nullptr;
    if (game.gpu.skyVao != 0) {
        glDeleteVertexArrays(1, &game.gpu.skyVao);
        game.gpu.skyVao = 0;
    }
}

// Returns false, with nothing queued, for an index outside 0 .. 23 or a model that did not load.
// The colour fills the first three parts of the instance vector and value the fourth.
bool Game::pushFxInstance(int index, const glm::mat4& model, const glm::vec3& colour, float value) {
    if (index < 0 || index >= kFxModelCount || !gpu.fxLoaded[index]) return false;
    frameState.fxBatches[index].push_back(engine::Instance{model, glm::vec4(colour, value)});
    return true;
}

void pushSphereInstance(Game& game, const glm::mat4& model, const glm::vec3& colour, float value) {
    game.frameState.sphereBatch.push_back(engine::Instance{model, glm::vec4(colour, value)});
}

void drawFxBatches(Game& game) {
    const engine::Shader& program = game.gpu.shaders.instancedModel;
    program.use();
    program.setFloat("uUseTexture", 1.0f);
    program.setFloat("uGlowTexture", 1.0f);
    program.setInt("uAlbedo", 0);
    for (int i = 0; i < kFxModelCount; ++i) {
        std::vector<engine::Instance>& batch = game.frameState.fxBatches[i];
        if (batch.empty()) continue;
        game.gpu.fxModels[i].texture.bind(0);
        game.gpu.fxInstanced[i].drawModel(batch);
        ++game.frameState.drawCalls;
        batch.clear();  // the capacity stays for the next frame
    }
    // The switches would outlast this function, so they return to the zeros that
    // setWorldFrameUniforms gives.
    program.setFloat("uUseTexture", 0.0f);
    program.setFloat("uGlowTexture", 0.0f);
}

// Leaves uAlpha and uRing alone, so a mesh drawn after a ground disc takes over the disc's values
// unless they are set back.
void Game::drawMesh(const engine::Mesh& mesh, const glm::mat4& model, const glm::vec3& colour, float emissive,
                    float flash) {
    const engine::Shader& program = gpu.shaders.basic;
    program.setMat4("uModel", glm::value_ptr(model));
    setVec3(program, "uColor", colour);
    program.setFloat("uEmissive", emissive);
    program.setFloat("uFlash", flash);
    mesh.draw();
    ++frameState.drawCalls;
}

// The skinned program's uniforms and the texture of one draw of a model.
static void prepareSkinned(const Game& game, const engine::Model& model, const glm::mat4& matrix,
                           const std::vector<glm::mat4>& bones, const glm::vec3& colour, float flash) {
    const WorldShaders& shaders = game.gpu.shaders;
    const engine::Shader& program = shaders.activeSkinned ? *shaders.activeSkinned : shaders.skinned;
    program.setMat4("uModel", glm::value_ptr(matrix));
    setVec3(program, "uColor", colour);
    program.setFloat("uEmissive", 0.0f);
    program.setFloat("uFlash", flash);
    // Never more matrices than the palette holds or the program declares.
    const int count = std::min({model.boneCount, int(bones.size()), engine::kMaxModelBones});
    // A model of 30 bones with a list of 20 matrices uploads 20. With an empty list the test keeps
    // bones[0] from being read, and uBones keeps its former contents.
    if (count > 0) program.setMat4Array("uBones", glm::value_ptr(bones[0]), count);
    model.texture.bind(0);
}

void Game::drawSkinned(const engine::Model& model, const glm::mat4& matrix, const std::vector<glm::mat4>& bones,
                       const glm::vec3& colour, float flash) {
    prepareSkinned(*this, model, matrix, bones, colour, flash);
    model.draw();
    ++frameState.drawCalls;
}

// A mask of zero draws the whole model and needs no piece list. Otherwise the uniforms are set
// once and the kept pieces go out as index ranges. The mask has 32 bits, so the list must not be
// longer than that.
void drawGateFrameModel(Game& game, int which, const glm::mat4& matrix, std::uint32_t leftOut) {
    // Identity matrices, built on the first call and kept. There are as many as the largest
    // palette, so the model's own bone count sets the number uploaded.
    static const std::vector<glm::mat4> restPose(engine::kMaxModelBones, glm::mat4(1.0f));
    const engine::Model& model = game.gpu.portalFrameModels[which];
    const std::vector<engine::portal_frame::IndexRange>& pieces = game.gpu.portalFramePieces[which];
    if (leftOut == 0) {
        game.drawSkinned(model, matrix, restPose, glm::vec3(1.0f), 0.0f);
        return;
    }
    if (pieces.empty()) return;
    prepareSkinned(game, model, matrix, restPose, glm::vec3(1.0f), 0.0f);
    // The pieces lie one after the other in the index list: each run of pieces drawn is one call.
    std::int32_t first = 0;
    std::int32_t count = 0;
    // Goes one step past the last piece so that a run reaching the end is drawn too. With five
    // pieces and mask 4, pieces 0 and 1 go out at i = 2, then 3 and 4 at i = 5: two calls.
    for (std::size_t i = 0; i <= pieces.size(); ++i) {
        if (i < pieces.size() && (leftOut >> i & 1u) == 0) {
            if (count == 0) first = pieces[i].first;
            count += pieces[i].count;
            continue;
        }
        if (count == 0) continue;
        model.drawRange(first, count);
        ++game.frameState.drawCalls;
        count = 0;
    }
}

// Nothing is drawn or counted when beamMatrix returns false. Flash is set to zero because drawMesh
// may have left another value in the same program.
void Game::drawBeam(const glm::vec3& from, const glm::vec3& to, float thickness, const glm::vec3& colour) {
    glm::mat4 model;
    if (!engine::beamMatrix(from, to, thickness, model)) return;
    const engine::Shader& program = gpu.shaders.basic;
    program.setMat4("uModel", glm::value_ptr(model));
    setVec3(program, "uColor", colour);
    program.setFloat("uEmissive", 1.0f);
    program.setFloat("uFlash", 0.0f);
    gpu.shapeMeshes[0].draw();
    ++frameState.drawCalls;
}

// The mesh is scaled by the diameter: radius 5 gives 10. Emissive and flash are not set here and
// keep the values of the previous draw; the alpha and ring set here outlast the call.
void Game::drawGroundDisc(float x, float z, float radius, const glm::vec3& colour, float alpha, float ring) {
    // The basic program's ground conforming lifts the disc onto the terrain; y stays 0 here.
    const glm::mat4 model =
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.0f, z)), glm::vec3(2.0f * radius));
    const engine::Shader& program = gpu.shaders.basic;
    program.setMat4("uModel", glm::value_ptr(model));
    setVec3(program, "uColor", colour);
    program.setFloat("uAlpha", alpha);
    program.setFloat("uRing", ring);
    gpu.shapeMeshes[4].draw();
    ++frameState.drawCalls;
}

// Does nothing without the vertex array. The depth state is not saved: on return writing is on and
// the test is GL_LESS, whatever they were before.
void drawSky(Game& game, const glm::vec3& cameraPos, const glm::mat4& viewProjection) {
    if (game.gpu.skyVao == 0) return;
    // Lets sky at exactly the cleared far depth pass, which GL_LESS would reject. With depth
    // writes off, the sky cannot hide what is drawn after it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    const engine::Shader& program = game.gpu.shaders.sky;
    program.use();
    const glm::mat4 inverse = glm::inverse(viewProjection);
    program.setMat4("uInvViewProj", glm::value_ptr(inverse));
    setVec3(program, "uCameraPos", cameraPos);
    setVec3(program, "uFogColor", game.sim.world.lighting.fogColor);
    setVec3(program, "uSkyHorizon", game.sim.world.lighting.skyHorizon);
    setVec3(program, "uSkyZenith", game.sim.world.lighting.skyZenith);
    setVec3(program, "uSkyGlow", game.sim.world.lighting.skyGlow);
    setVec3(program, "uMoonDir", glm::normalize(game.sim.world.lighting.moonDirection));
    setVec3(program, "uMoonColor", game.sim.world.lighting.moonColor);
    program.setFloat("uMoonSize", game.sim.world.lighting.moonSize);
    program.setFloat("uStars", game.sim.world.lighting.stars);
    setVec3(program, "uCloudColor", game.sim.world.lighting.cloudColor);
    program.setFloat("uClouds", game.sim.world.lighting.clouds);
    program.setFloat("uTime", game.frameState.renderTime);
    program.setFloat("uSea", game.sim.world.terrain.islandMode ? 1.0f : 0.0f);
    program.setFloat("uSeaY", -40.0f);
    setVec3(program, "uSeaColor", game.sim.world.lighting.mistColor);
    glBindVertexArray(game.gpu.skyVao);
    // No vertex buffer stands behind these three vertices, so the vertex shader has to work out
    // their positions itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++game.frameState.drawCalls;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void updateFrustum(Game& game, const glm::mat4& viewProjection) {
    engine::frustumPlanesOf(viewProjection, game.frameState.frustumPlanes);
}

bool Game::sphereVisible(const glm::vec3& centre, float radius) const {
    return engine::sphereInPlanes(frameState.frustumPlanes, centre, radius);
}

// Values come in the order clear, fog end, far plane, detail range. A main radius of 200 gives k =
// 1.6, so setting 1 puts the fog end at 272 and the far plane at 512; k stops growing at a radius
// of 275. Setting 0 ignores k.
FogParams Game::fogParams() const {
    const float radius = sim.world.terrain.mainRadius;
    // Larger islands are seen from further away; terrains without a coast keep the plain table.
    const float k = radius < 100000.0f ? std::clamp(radius / 125.0f, 1.0f, 2.2f) : 1.0f;
    switch (std::clamp(progress.settings.viewDistance, 0, 2)) {
        case 0: return {0.0f, 300.0f, 300.0f, 62.0f};
        case 1: return {0.25f, 170.0f * k, 320.0f * k, 110.0f};
        default: return {0.5f, 330.0f * k, 480.0f * k, 240.0f};
    }
}

// Makes the program current and gives it a full starting state, including switches that later
// draws change. The view matrix, viewed hero, view patch origin and render time must already be in
// frameState.
void Game::setWorldFrameUniforms(const engine::Shader& program, const glm::vec3& cameraPos, float fogCentreX,
                                 float fogCentreZ) {
    program.use();
    const int hero = frameState.viewedHero;
    const bool inCave = playerInCave(hero);
    // The shadow pact curses its bearer with darkness, as does a cave.
    const bool pact = hero >= 0 && hero < 4 && sim.heroes[hero].items[item::ShadowPact] > 0;
    // One switch for both causes, so the pact inside a cave is no darker than either alone.
    const float dark = pact || inCave ? 1.0f : 0.0f;
    const bool fogOption = progress.settings.fog;
    const FogParams view = fogParams();
    const bool eventDim = sim.events.worldEvents.activeEvent == 4 && sim.events.worldEvents.eventTimeLeft > 0.0f;

    program.setMat4("uViewProj", glm::value_ptr(frameState.viewProj));
    setVec3(program, "uCameraPos", cameraPos);
    setVec3(program, "uLightDir", glm::normalize(sim.world.lighting.sunDirection));
    setVec3(program, "uLightColor", sim.world.lighting.lightColor);
    setVec3(program, "uAmbientTop", sim.world.lighting.ambientTop);
    setVec3(program, "uAmbientBottom", sim.world.lighting.ambientBottom);
    setVec3(program, "uRimColor", sim.world.lighting.rimColor);
    setVec3(program, "uFogColor", sim.world.lighting.fogColor);
    setVec3(program, "uFogCenter", glm::vec3(fogCentreX, 0.0f, fogCentreZ));
    setVec3(program, "uGroundFogColor", sim.world.lighting.groundFogColor);
    // Turning the fog option off thins the fog without removing it: ground fog keeps 0.6 of its
    // strength, and the distance fog starts 10 units later at 0.45 of its density.
    program.setFloat("uGroundFog", sim.world.lighting.groundFog * (fogOption ? 1.0f : 0.6f));
    program.setFloat("uGroundFogTop", sim.world.lighting.groundFogTop);
    program.setFloat("uConform", 0.0f);
    program.setInt("uHeightMap", 3);
    setVec3(program, "uHeightInfo", glm::vec3(frameState.viewPatchOrigin.x, frameState.viewPatchOrigin.y, 1.5f));
    program.setInt("uFogHeightMap", kFogHeightUnit);
    setVec3(program, "uFogHeightInfo",
            worldGround.groundRender ? worldGround.groundRender->fogHeights.info() : glm::vec3(0.0f));
    // Darkness pulls the start closer: a fogStart of 20 with the option off becomes 30, and 16.5
    // in the dark.
    program.setFloat("uFogStart", (sim.world.lighting.fogStart + (fogOption ? 0.0f : 10.0f)) * (1.0f - 0.45f * dark));
    program.setFloat("uFogDensity", (fogOption ? 1.0f : 0.45f) * sim.world.lighting.fogDensity * (1.0f + 0.7f * dark));
    program.setFloat("uFogClear", view.clear * (1.0f - dark));
    program.setFloat("uFogFar", view.fogFar);
    // Uniforms outlast the frame, so a hole or curse zone set during the last one would otherwise
    // still be in the program.
    setVec4(program, "uHole", glm::vec4(0.0f));
    setVec4(program, "uCurseZone", glm::vec4(0.0f));
    setVec3(program, "uLanternColor", sim.world.lighting.lanternColor);
    // The reductions multiply: the event and darkness together leave 0.6 x 0.75 = 0.45 of the
    // radius.
    program.setFloat("uLanternRadius", sim.world.lighting.lanternRadius * (eventDim ? 0.6f : 1.0f) * (1.0f - 0.25f * dark));
    program.setFloat("uAlpha", 1.0f);
    for (const char* name : {"uShadow", "uRing", "uGround", "uUseTexture", "uRecolor", "uGlowTexture"})
        program.setFloat(name, 0.0f);
    setVec3(program, "uGlowColor", sim.world.lighting.glowColor);
    program.setInt("uGroundMap", 4);
    setVec3(program, "uGroundInfo", glm::vec3(-300.0f, -300.0f, 1.0f / 600.0f));  // the mask covers [-300, 300]
    program.setInt("uTexDirt", 5);
    program.setInt("uTexGrass", 6);
    program.setInt("uTexPath", 7);
    program.setInt("uTexMoss", 8);
    setVec3(program, "uWarmColor", sim.world.lighting.warmColor);
    setVec3(program, "uMistColor", sim.world.lighting.mistColor);
    // In a cave the radius is made so large that the arena's edge is out of reach; the pact alone
    // does not do this.
    program.setFloat("uArenaRadius", inCave ? 1000000.0f : sim.world.terrain.mainRadius);
    program.setFloat("uCloudDepth", sim.world.terrain.islandMode ? 1.0f : 0.0f);
    program.setFloat("uTime", frameState.renderTime);
    program.setFloat("uLava", worldStyle() == 1 ? 1.0f : 0.0f);
    for (const char* name : {"uSway", "uFoliage", "uSolid", "uOutline"}) program.setFloat(name, 0.0f);
}

}  // namespace game
