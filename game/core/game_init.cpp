// Start-up and shutdown of the game object: everything the game keeps for the whole process is
// loaded here and released again while the GL context is still current.
#include <SDL3/SDL.h>

#include "engine/runner/gl_api.h"
#include "game/core/game.h"
#include "game/records/replay_files.h"
#include "game/ui/hero_look.h"
#include "game/ui/smoke_tornado.h"

namespace game {
namespace {

// Releases what one world's ground renderer holds on the GPU: height and mask textures, the
// terrain, island and foliage meshes.
void releaseGroundRender(GroundRender& ground) { ground.releaseGpu(); }

// Creates the height textures of a ground renderer's patches (the view patches, then the portal
// views') and builds its foliage meshes.
void createGroundRenderGpu(GroundRender& ground) {
    for (TerrainPatch& patch : ground.viewPatches) patch.createHeightTexture();
    for (TerrainPatch& patch : ground.portalPatches) patch.createHeightTexture();
    glBindTexture(GL_TEXTURE_2D, 0);
    ground.foliage.buildMeshes();
}

// Releases every GPU object the game holds and resets the names to 0. Needs the GL context.
void releaseGpuResources(Game& game) {
    // The enemies' head parts share the kinds' baked textures and the look models: first.
    releaseLookAssets(game);
    for (int set = 0; set < 2; ++set) {
        EnemyModelSet& enemySet = game.enemyModelSets[set];
        for (int kind = 0; kind < kEnemyKindCount; ++kind) {
            enemySet.instancers[kind].destroy();
            enemySet.models[kind].destroy();
        }
        game.enemyModelsLoaded[set] = false;
        for (HeroModelSet& hero : game.heroModelSets[set]) hero.model.destroy();
        game.heroModelsLoaded[set] = false;
    }
    for (engine::Texture& mask : game.heroMasks) mask.destroy();
    for (auto& icon : game.lookIcons) icon.second.destroy();
    game.lookIcons.clear();

    for (DogModel& dog : game.dogModels) {
        dog.model.destroy();
        dog.loaded = false;
    }
    for (TraderModel& trader : game.traderModels) {
        trader.model.destroy();
        trader.loaded = false;
    }
    game.shopIconProgram.destroy();
    game.shopIconQuad.destroy();
    for (engine::Model& model : game.propModels) model.destroy();
    for (engine::Model& model : game.shrineModels) model.destroy();
    game.teleporterModel.destroy();
    game.bridgeModel.destroy();
    game.barrelModel.destroy();
    game.caveMouthModel.destroy();
    for (engine::Model& model : game.landmarkModels) model.destroy();
    for (engine::Model& model : game.portalFrameModels) model.destroy();

    // Instancing before the meshes whose buffers it draws.
    game.sphereInstanced.destroy();
    game.smallSphereInstanced.destroy();
    game.discInstanced.destroy();
    game.fireInstanced.destroy();  // before the smoke's quad it draws
    game.fireShaderLoaded = false;
    releaseSmokeAndTornado(game);
    releaseWorldDrawing(game);

    for (engine::Texture& texture : game.groundTextures) texture.destroy();
    if (game.groundRender) releaseGroundRender(*game.groundRender);
    if (game.portalWorld_.ground) releaseGroundRender(*game.portalWorld_.ground);
    releaseCaveDecor(game.caveDecor);
    releaseCaveDecor(game.portalWorld_.caveDecor);

    game.post.destroy();
    game.transitionPortalRenderer.destroy();
    game.portalViewRenderer.destroy();
    for (engine::Framebuffer& target : game.portalViewTargets) target.destroy();
    game.transitionViewTarget.destroy();

    game.cliffMesh.destroy();
    for (engine::Mesh& mesh : game.floatingIsleMeshes) mesh.destroy();
    for (engine::Mesh& mesh : game.isleCliffMeshes) mesh.destroy();

    game.uiAtlases.destroy();
}

}  // namespace

bool Game::loadShaders() {
    struct Program {
        engine::Shader* shader;
        const char* vertex;
        const char* fragment;
        const char* defines;
    };
    const Program programs[] = {
        {&shaders.basic, "shaders/basic.vert", "shaders/basic.frag", ""},
        {&shaders.skinned, "shaders/skinned.vert", "shaders/basic.frag", ""},
        {&shaders.skinnedLookCut, "shaders/skinned.vert", "shaders/basic.frag", "#define LOOK_CUT 1\n"},
        {&shaders.instanced, "shaders/instanced.vert", "shaders/basic.frag", ""},
        {&shaders.skinnedInstanced, "shaders/skinned_instanced.vert", "shaders/basic.frag", ""},
        {&shaders.instancedModel, "shaders/instanced_model.vert", "shaders/basic.frag", ""},
        {&shaders.sky, "shaders/sky.vert", "shaders/sky.frag", ""},
        {&shaders.islandCut, "shaders/basic.vert", "shaders/basic.frag", "#define ISLAND_CUT 1\n"},
    };
    for (const Program& p : programs)
        if (!p.shader->load(p.vertex, p.fragment, p.defines)) return false;
    shaders.activeSkinned = &shaders.skinned;
    return true;
}

bool Game::init() {
    // A failed start-up returns before shutdown can run and the runner then destroys the
    // context: whatever was created so far goes first.
    const auto fail = [this] {
        releaseGpuResources(*this);
        return false;
    };

    if (!loadShaders()) return fail();
    glGenVertexArrays(1, &skyVao);

    if (!loadHeroModels(0) || !loadEnemyModels(0)) return fail();

    // None of these ends the start-up; each degrades with its own message.
    loadLookAssets();
    loadPropModels();
    loadFxModels();
    loadTornadoShader();
    loadSmokeShader();
    loadFireShader();  // after the smoke, whose quad it shares
    loadDogModels(dogModels);

    if (!post.loadShaders()) return fail();
    post.bloomStrength = 1.1f;

    initAudio();

    createShapeMeshes();

    for (TerrainPatch& patch : groundRender->viewPatches) patch.createHeightTexture();
    for (TerrainPatch& patch : groundRender->portalPatches) patch.createHeightTexture();
    glBindTexture(GL_TEXTURE_2D, 0);

    loadGroundTextures(groundTextures);
    groundRender->foliage.buildMeshes();

    // The world seen through portals gets its own ground renderer.
    if (portalWorld_.ground) releaseGroundRender(*portalWorld_.ground);
    destroyGroundRender(portalWorld_.ground);
    portalWorld_.ground = std::make_unique<GroundRender>();
    createGroundRenderGpu(*portalWorld_.ground);

    if (!transitionPortalRenderer.loadShader()) SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Brak shadera portalu");
    portalViewRenderer.loadShader();

    // The step never grows these within their caps.
    sphereBatch.reserve(5000);
    enemies.reserve(kMaxEnemies);
    playerProjectiles.reserve(3000);
    enemyProjectiles.reserve(400);
    bossHazards.reserve(96);
    xpGems.reserve(1500);
    corpses.reserve(150);
    combatEffects.reserve(256);
    fireZones.reserve(64);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);

    progress.load();  // a missing file leaves the defaults
    if (graphicsLevel >= 0) progress.settings.applyGraphicsPreset(graphicsLevel);
    if (languageOverride >= 0) progress.settings.language = languageOverride;

    loadFonts();
    uiAtlases.load();
    applySettings();

    for (std::uint8_t& heroClass : heroClasses) heroClass = 0;
    setScreen(Screen::Title);
    openReplayAtStart(*this);  // "--powtorka"
    return true;
}

void Game::shutdown() {
    // The settings changed last are kept even when no screen was left since.
    progress.save();

    // A run still being re-simulated has no report of its own.
    if (resuming) telemetry = TelemetryRun{};
    // A run that can be continued is saved instead of ended: no replay and no report for it.
    if (canSaveRun() && saveRun()) {
        replayRecorder = ReplayRecorder{};
        telemetry = TelemetryRun{};
        SDL_Log("Zapis wyprawy: zapisana przy zamknieciu gry");
    }
    finishRecording("zamkniecie_gry");

    audio.shutdown();

    // The textures of both ground renderers, the current world's first; their meshes go with
    // the rest of the GPU objects below.
    for (GroundRender* ground : {groundRender.get(), portalWorld_.ground.get()}) {
        if (!ground) continue;
        for (TerrainPatch& patch : ground->viewPatches) patch.destroyHeightTexture();
        for (TerrainPatch& patch : ground->portalPatches) patch.destroyHeightTexture();
        ground->destroyMask();
    }

    if (skyVao != 0) {
        glDeleteVertexArrays(1, &skyVao);
        skyVao = 0;
    }

    releaseGpuResources(*this);
}

// The shared shapes (spheres, cube, discs, the flat ground quad) and their instanced batches.
void Game::createShapeMeshes() {
    shapeMeshes[0].makeSphere(12, 18);
    shapeMeshes[1].makeSphere(4, 6);
    shapeMeshes[2].makeCube(1.0f);
    shapeMeshes[3].makeDisc(24, 1);
    shapeMeshes[4].makeDisc(32, 6);
    shapeMeshes[5].makeGroundQuad();
    sphereInstanced.create(shapeMeshes[0]);
    smallSphereInstanced.create(shapeMeshes[1]);
    discInstanced.create(shapeMeshes[3]);
}

}  // namespace game
