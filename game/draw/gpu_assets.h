#pragma once
// The game's GPU assets: programs, meshes, instanced batches, models, textures, render targets and
// the interface fonts. (The live world's ground renderer and ground textures are the world's own
// record, WorldGround.) Every GL object starts empty (name 0); Game::shutdown releases them while the
// GL context is current, and nothing here releases GL objects from a destructor.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/framebuffer.h"
#include "engine/gfx/instanced_mesh.h"
#include "engine/gfx/look_tables.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/model.h"
#include "engine/gfx/portal.h"
#include "engine/gfx/portal_frame_pieces.h"
#include "engine/gfx/post_process.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture.h"
#include "game/core/hero_state.h"
#include "game/draw/character_models.h"
#include "game/draw/widgets/ui_atlas.h"
#include "game/draw/world_draw.h"

struct ImFont;

namespace game {

struct GpuAssets {
    // Island ground meshes.
    engine::Mesh cliffMesh;
    engine::Mesh floatingIsleMeshes[3];
    engine::Mesh isleCliffMeshes[5];
    // Portal views: one colour target and shown id per view slot, the surface renderer, the view
    // being drawn and what each view was drawn with.
    engine::Framebuffer portalViewTargets[8];
    engine::Portal portalViewRenderer;
    engine::Framebuffer transitionViewTarget;
    // GPU programs and the instanced batches drawn with them.
    WorldShaders shaders;
    engine::InstancedMesh sphereInstanced;       // over the 12 x 18 sphere
    engine::InstancedMesh smallSphereInstanced;  // over the 4 x 6 sphere
    engine::InstancedMesh discInstanced;         // over the 24-segment disc
    std::uint32_t skyVao = 0;                    // the empty vertex array of the full-screen passes; 0 = none
    // Effect models and their batches.
    engine::Model fxModels[kFxModelCount];
    bool fxLoaded[kFxModelCount] = {};
    engine::InstancedMesh fxInstanced[kFxModelCount];
    // Smoke clouds and tornado funnels (their programs are shaders.smoke and shaders.tornado).
    bool smokeLoaded = false;
    engine::Mesh effectQuad;  // corners at +-1 facing +z; the fire pass draws its quads with it too
    engine::InstancedMesh effectQuadInstanced;
    bool tornadoLoaded = false;
    engine::Mesh funnelMesh;  // 25 rings of 41 vertices, the ring angle in the normal's y
    engine::InstancedMesh funnelInstanced;
    // Hero look assets, hero and enemy models.
    std::array<std::vector<engine::Model>, engine::kLookPartRowCount> lookPartModels;   // per row
    std::array<std::vector<bool>, engine::kLookPartRowCount> lookPartLoaded;            // per row and model
    std::array<std::vector<engine::Texture>, engine::kLookPartRowCount> lookPartMasks;  // id 0 = none
    engine::Texture lookPartsMask;                                                      // "models/look/czesci_mask.png"
    engine::Model baseHead;        // "models/look/glowa_bazowa.glb"
    engine::Texture baseHeadMask;  // "models/look/glowa_bazowa_mask.png"
    bool baseHeadLoaded = false;
    bool lookAssetsLoaded = false;
    HeroModelSet heroModelSets[2][kHeroClassCount];  // full, low detail
    engine::Texture heroMasks[kHeroClassCount];      // recolour mask per hero class
    bool heroModelsLoaded[2] = {};
    EnemyModelSet enemyModelSets[2];  // full, low detail
    bool enemyModelsLoaded[2] = {};
    bool lowHeroModelsTried = false;
    bool lowEnemyModelsTried = false;
    // Prop, shrine, teleporter, trader and dog models.
    engine::Model propModels[kPropModelCount];
    engine::Model shrineModels[3];
    engine::Model teleporterModel;
    TraderModel traderModels[4];
    DogModel dogModels[kDogModelCount];
    engine::Mesh shapeMeshes[6];  // sphere 12 x 18, sphere 4 x 6, cube, disc 24 x 1, disc 32 x 6, ground quad
    engine::PostProcess post;
    std::vector<std::pair<std::string, engine::Texture>> lookIcons;  // option icons by path; id 0 = missing
    // The interface fonts (any may be null after a failed load) and the font files' bytes, kept for
    // as long as the font atlas that does not own them.
    std::vector<unsigned char> fontData[6];
    ImFont* fontBody = nullptr;
    ImFont* fontStrong = nullptr;
    ImFont* fontTitle = nullptr;
    ImFont* fontHeading = nullptr;
    ImFont* fontSmall = nullptr;
    ImFont* fontNumbers = nullptr;
    UiAtlas uiAtlases;
    engine::Model bridgeModel;  // 12 units long along its local z axis
    engine::Model barrelModel;
    engine::Model caveMouthModel;
    engine::Model landmarkModels[8];
    // The transition portal's drawing.
    engine::Portal transitionPortalRenderer;
    engine::Model portalFrameModels[2];
    // Each frame model's indices piece by piece (engine/gfx/portal_frame_pieces.h), so that a view
    // can leave out the pieces that stand in its way; empty for a model not loaded.
    std::vector<engine::portal_frame::IndexRange> portalFramePieces[2];
    // The fire pass: its instancing of the smoke's quad, this view's instances, their sort keys
    // (squared distance to the eye, index) and the instances in drawing order, and the frame
    // clock the arcs and marks last aged by.
    bool fireShaderLoaded = false;
    engine::InstancedMesh fireInstanced;
    // The town's shop icons: their program and quad (built on first use; a failed build is not
    // retried).
    engine::Shader shopIconProgram;
    engine::Mesh shopIconQuad;
    bool shopIconFailed = false;
};

}  // namespace game
