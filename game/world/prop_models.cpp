// Loading the models of the props, shrines, portal frames, town traders and the teleporter at
// start-up. None of them is needed to play: a missing one is logged, left empty and not drawn,
// and a prop kind keeps its colliders without its model.
#include <string>

#include <SDL3/SDL.h>

#include "engine/files/assets.h"
#include "engine/gfx/portal_frame_pieces.h"
#include "game/core/game.h"
#include "game/world/props.h"
#include "game/world/world_helpers.h"

namespace game {

static_assert(kPropModelCount == kPropKindCount, "one model per prop kind");

namespace {

constexpr const char* kShrineModelPaths[3] = {
    "models/props/shrine_blood.glb",
    "models/props/shrine_combat.glb",
    "models/props/shrine_challenge.glb",
};
constexpr const char* kPortalFramePaths[2] = {
    "models/props/portal_frame.glb",
    "models/props/portal_frame_dark.glb",
};
constexpr const char* kTraderModelPaths[4] = {
    "models/raj_handlarz_kowal.glb",
    "models/raj_handlarz_alchemiczka.glb",
    "models/raj_handlarz_czarodziej.glb",
    "models/raj_handlarz_kupcowa.glb",
};
constexpr const char* kTeleporterModelPath = "models/props/teleporter.glb";

// Loads one model; a model that fails, or holds nothing to draw, is left empty.
bool loadModel(engine::Model& model, const std::string& path) {
    if (model.load(path.c_str(), engine::ModelLoadOptions{}) && model.indexCount > 0) return true;
    model.destroy();
    return false;
}

// A portal frame model with its triangles laid out piece by piece; left empty when it fails.
void loadFrameModel(engine::Model& model, std::vector<engine::portal_frame::IndexRange>& pieces,
                    const std::string& path) {
    pieces.clear();
    std::vector<unsigned char> bytes;
    engine::ModelGeometry geometry;
    if (engine::readAsset(path.c_str(), bytes) &&
        model.parse(path.c_str(), bytes.data(), bytes.size(), engine::ModelLoadOptions{}, geometry) &&
        !geometry.indices.empty()) {
        pieces = engine::portal_frame::groupTrianglesByPiece(geometry.vertices, geometry.indices);
        model.upload(geometry);
        return;
    }
    model.destroy();
}

}  // namespace

void loadPropModelFiles(Game& game, const std::string& folder) {
    for (int kind = 0; kind < kPropKindCount; ++kind) {
        const std::string path = folder + propKindInfo(static_cast<PropKind>(kind)).model;
        if (!loadModel(game.gpu.propModels[kind], path))
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Brak modelu propsa %s", path.c_str());
    }
    for (int i = 0; i < 3; ++i) {
        const std::string path = folder + kShrineModelPaths[i];
        if (!loadModel(game.gpu.shrineModels[i], path))
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Brak modelu kapliczki %s", path.c_str());
    }
    // The portal frames are optional: without them the portals draw their own frame.
    for (int i = 0; i < 2; ++i) {
        const std::string path = folder + kPortalFramePaths[i];
        if (engine::assetExists(path.c_str()))
            loadFrameModel(game.gpu.portalFrameModels[i], game.gpu.portalFramePieces[i], path);
    }
    // Fresh models: no trader is waving.
    for (auto& view : game.townViews.traderGreetings)
        for (TraderGreeting& greeting : view) greeting = TraderGreeting{};
    for (int i = 0; i < 4; ++i) {
        TraderModel& trader = game.gpu.traderModels[i];
        const std::string path = folder + kTraderModelPaths[i];
        trader.loaded = loadModel(trader.model, path);
        trader.idleClip = trader.loaded ? trader.model.findAnimation("Idle") : -1;
        trader.waveClip = trader.loaded ? trader.model.findAnimation("Wave") : -1;
        if (!trader.loaded) SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Brak modelu handlarza %s", path.c_str());
    }
    if (!loadModel(game.gpu.teleporterModel, folder + kTeleporterModelPath))
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Brak modelu teleportera");
}

bool Game::loadPropModels() {
    loadPropModelFiles(*this, "");
    loadStageObjectModels(*this);
    return true;
}

}  // namespace game
