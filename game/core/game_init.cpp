// Start-up and shutdown of the game object: everything the game keeps for the whole process is
// loaded here and released again while the GL context is still current.
#include <SDL3/SDL.h>

#include "engine/runner/gl_api.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/game_version.h"
#include "game/core/update_server.h"
#include "game/draw/hero_look.h"
#include "game/records/replay_files.h"
#include "game/records/replay_stream.h"
#include "game/town/island/island_file.h"
#include "game/ui/render/smoke_tornado.h"

namespace game {
namespace {

// The game-server client may connect in a normal run. The autotest and the death and
// performance tests leave it off unless they upload telemetry or the gates test was given a server
// to find other players on.
bool onlineClientWanted(const Game& game) {
    const TestSwitches& t = game.testSwitches;
    if (!t.autotest && !t.deathTest && !t.perfTest) return true;
    if (game.telemetry.send) return true;
    return t.scenario == 1 && game.netSession.customServer && !game.netSession.serverAddress.empty();
}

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
        EnemyModelSet& enemySet = game.gpu.enemyModelSets[set];
        for (int kind = 0; kind < kEnemyKindCount; ++kind) {
            enemySet.instancers[kind].destroy();
            enemySet.models[kind].destroy();
        }
        game.gpu.enemyModelsLoaded[set] = false;
        for (HeroModelSet& hero : game.gpu.heroModelSets[set]) hero.model.destroy();
        game.gpu.heroModelsLoaded[set] = false;
    }
    for (engine::Texture& mask : game.gpu.heroMasks) mask.destroy();
    for (auto& icon : game.gpu.lookIcons) icon.second.destroy();
    game.gpu.lookIcons.clear();

    for (DogModel& dog : game.gpu.dogModels) {
        dog.model.destroy();
        dog.loaded = false;
    }
    for (TraderModel& trader : game.gpu.traderModels) {
        trader.model.destroy();
        trader.loaded = false;
    }
    game.gpu.shopIconProgram.destroy();
    game.gpu.shopIconQuad.destroy();
    for (engine::Model& model : game.gpu.propModels) model.destroy();
    for (engine::Model& model : game.gpu.shrineModels) model.destroy();
    game.gpu.teleporterModel.destroy();
    game.gpu.bridgeModel.destroy();
    game.gpu.barrelModel.destroy();
    game.gpu.caveMouthModel.destroy();
    for (engine::Model& model : game.gpu.landmarkModels) model.destroy();
    for (engine::Model& model : game.gpu.portalFrameModels) model.destroy();

    // Instancing before the meshes whose buffers it draws.
    game.gpu.sphereInstanced.destroy();
    game.gpu.smallSphereInstanced.destroy();
    game.gpu.discInstanced.destroy();
    game.gpu.fireInstanced.destroy();  // before the smoke's quad it draws
    game.gpu.fireShaderLoaded = false;
    releaseSmokeAndTornado(game);
    releaseWorldDrawing(game);

    for (engine::Texture& texture : game.worldGround.groundTextures) texture.destroy();
    if (game.worldGround.groundRender) releaseGroundRender(*game.worldGround.groundRender);
    if (game.sim.travel.portalWorld_.ground) releaseGroundRender(*game.sim.travel.portalWorld_.ground);
    releaseCaveDecor(game.sim.world.caveDecor);
    releaseCaveDecor(game.sim.travel.portalWorld_.world.caveDecor);

    game.gpu.post.destroy();
    game.gpu.transitionPortalRenderer.destroy();
    game.gpu.portalViewRenderer.destroy();
    for (engine::Framebuffer& target : game.gpu.portalViewTargets) target.destroy();
    game.gpu.transitionViewTarget.destroy();

    game.gpu.cliffMesh.destroy();
    for (engine::Mesh& mesh : game.gpu.floatingIsleMeshes) mesh.destroy();
    for (engine::Mesh& mesh : game.gpu.isleCliffMeshes) mesh.destroy();

    game.gpu.uiAtlases.destroy();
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
        {&gpu.shaders.basic, "shaders/basic.vert", "shaders/basic.frag", ""},
        {&gpu.shaders.skinned, "shaders/skinned.vert", "shaders/basic.frag", ""},
        {&gpu.shaders.skinnedLookCut, "shaders/skinned.vert", "shaders/basic.frag", "#define LOOK_CUT 1\n"},
        {&gpu.shaders.instanced, "shaders/instanced.vert", "shaders/basic.frag", ""},
        {&gpu.shaders.skinnedInstanced, "shaders/skinned_instanced.vert", "shaders/basic.frag", ""},
        {&gpu.shaders.instancedModel, "shaders/instanced_model.vert", "shaders/basic.frag", ""},
        {&gpu.shaders.sky, "shaders/sky.vert", "shaders/sky.frag", ""},
        {&gpu.shaders.islandCut, "shaders/basic.vert", "shaders/basic.frag", "#define ISLAND_CUT 1\n"},
    };
    for (const Program& p : programs)
        if (!p.shader->load(p.vertex, p.fragment, p.defines)) return false;
    gpu.shaders.activeSkinned = &gpu.shaders.skinned;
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
    glGenVertexArrays(1, &gpu.skyVao);

    if (!loadHeroModels(0) || !loadEnemyModels(0)) return fail();

    // None of these ends the start-up; each degrades with its own message.
    loadLookAssets();
    loadPropModels();
    loadFxModels();
    loadTornadoShader();
    loadSmokeShader();
    loadFireShader();  // after the smoke, whose quad it shares
    loadDogModels(gpu.dogModels);

    if (!gpu.post.loadShaders()) return fail();
    gpu.post.bloomStrength = 1.1f;

    initAudio(*this);

    createShapeMeshes(*this);

    for (TerrainPatch& patch : worldGround.groundRender->viewPatches) patch.createHeightTexture();
    for (TerrainPatch& patch : worldGround.groundRender->portalPatches) patch.createHeightTexture();
    glBindTexture(GL_TEXTURE_2D, 0);

    loadGroundTextures(worldGround.groundTextures);
    worldGround.groundRender->foliage.buildMeshes();

    // The world seen through portals gets its own ground renderer.
    if (sim.travel.portalWorld_.ground) releaseGroundRender(*sim.travel.portalWorld_.ground);
    destroyGroundRender(sim.travel.portalWorld_.ground);
    sim.travel.portalWorld_.ground = std::make_unique<GroundRender>();
    createGroundRenderGpu(*sim.travel.portalWorld_.ground);

    if (!gpu.transitionPortalRenderer.loadShader()) SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Brak shadera portalu");
    gpu.portalViewRenderer.loadShader();

    // The step never grows these within their caps.
    frameState.sphereBatch.reserve(5000);
    sim.enemies.reserve(kMaxEnemies);
    sim.playerProjectiles.reserve(3000);
    sim.enemyProjectiles.reserve(400);
    sim.bossHazards.reserve(96);
    sim.xpGems.reserve(1500);
    sim.corpses.reserve(150);
    sim.combatEffects.reserve(256);
    sim.fireZones.reserve(64);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);

    progress.load();  // a missing file leaves the defaults
    if (menus.graphicsLevel >= 0) progress.settings.applyGraphicsPreset(menus.graphicsLevel);
    if (menus.languageOverride >= 0) progress.settings.language = menus.languageOverride;

    loadFonts();
    gpu.uiAtlases.load();
    applySettings();

    updater.configure(updateServerUrl(netSession.serverAddress));
    // The measuring and playing tests keep the network quiet.
    if (!testSwitches.autotest && !testSwitches.deathTest && !testSwitches.perfTest) updater.checkAsync();

    for (std::uint8_t& heroClass : sim.heroClasses) heroClass = 0;
    setScreen(Screen::Title);
    openReplayAtStart(*this);  // "--powtorka"

    online.configure(netSession.serverAddress, profileFilePath(netSession.profileName), gameVersion());
    online.setEnabled(onlineClientWanted(*this));
    return true;
}

void Game::shutdown() {
    // The settings changed last are kept even when no screen was left since, and so is the
    // island changed in the last frame.
    progress.save();
    saveIslandIfDue(*this);

    // A run still being re-simulated has no report of its own.
    if (runSaveState.resuming) telemetry.run = TelemetryRun{};
    // A run that can be continued is saved instead of ended: no replay and no report for it.
    if (canSaveRun() && saveRun()) {
        replays.replayRecorder = ReplayRecorder{};
        telemetry.run = TelemetryRun{};
        SDL_Log("Zapis wyprawy: zapisana przy zamknieciu gry");
    }
    telemetry.runEnd("zamkniecie_gry");
    finishRecording(*this, "zamkniecie_gry");

    audio.shutdown();

    // The textures of both ground renderers, the current world's first; their meshes go with
    // the rest of the GPU objects below.
    for (GroundRender* ground : {worldGround.groundRender.get(), sim.travel.portalWorld_.ground.get()}) {
        if (!ground) continue;
        for (TerrainPatch& patch : ground->viewPatches) patch.destroyHeightTexture();
        for (TerrainPatch& patch : ground->portalPatches) patch.destroyHeightTexture();
        ground->destroyMask();
    }

    if (gpu.skyVao != 0) {
        glDeleteVertexArrays(1, &gpu.skyVao);
        gpu.skyVao = 0;
    }

    releaseGpuResources(*this);
}

// The shared shapes (spheres, cube, discs, the flat ground quad) and their instanced batches.
void createShapeMeshes(Game& game) {
    game.gpu.shapeMeshes[0].makeSphere(12, 18);
    game.gpu.shapeMeshes[1].makeSphere(4, 6);
    game.gpu.shapeMeshes[2].makeCube(1.0f);
    game.gpu.shapeMeshes[3].makeDisc(24, 1);
    game.gpu.shapeMeshes[4].makeDisc(32, 6);
    game.gpu.shapeMeshes[5].makeGroundQuad();
    game.gpu.sphereInstanced.create(game.gpu.shapeMeshes[0]);
    game.gpu.smallSphereInstanced.create(game.gpu.shapeMeshes[1]);
    game.gpu.discInstanced.create(game.gpu.shapeMeshes[3]);
}

}  // namespace game
