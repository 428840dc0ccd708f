// The ground decoration rebuild: collects paths, clearings, bare spots, moss and foliage
// obstacles from the current world's objects, then builds and uploads the ground mask and
// scatters the foliage into the world's ground renderer. It runs lazily, from the scene pass, the
// first time a world is drawn after its layout changed.
#include "game/world/ground_decor.h"

#include "engine/math/det_math.h"
#include "game/core/game.h"

namespace game {
namespace {

void clearing(GroundExclusion& exclusion, glm::vec2 point, float radius, bool path) {
    if (path) exclusion.pathEnds.push_back(point);
    exclusion.clearings.push_back(point);
    exclusion.clearingRadii.push_back(radius);
}

void obstacle(GroundDecor& decor, glm::vec2 point, float radius) {
    decor.obstaclePoints.push_back(point);
    decor.obstacleRadii.push_back(radius);
}

// The point in front of a building: along its facing, the given distance times its scale.
glm::vec2 frontOf(const PropInstance& prop, float distance) {
    return prop.position +
           glm::vec2(engine::detSinf(prop.rotation), engine::detCosf(prop.rotation)) * distance * prop.scale;
}

}  // namespace

std::int32_t groundDecorSeed(std::uint32_t runSeed, std::int32_t stage) {
    return static_cast<std::int32_t>(7u - runSeed * 2048144777u - static_cast<std::uint32_t>(stage) * 1028477379u);
}

GroundDecor collectGroundDecor(const Game& game, const std::vector<glm::vec2>& sites,
                               const std::vector<glm::vec2>& pulledSites) {
    GroundDecor decor;
    GroundExclusion& e = decor.exclusion;
    e.seed = groundDecorSeed(game.sim.runSeed, game.sim.world.stage);

    // Clearings, and the paths that lead to some of them from the origin.
    clearing(e, {0.0f, 0.0f}, 4.5f, false);
    for (const glm::vec2 site : sites) clearing(e, site, 6.0f, true);
    for (const Shrine& shrine : game.sim.world.shrines) clearing(e, shrine.position, 3.0f, true);
    for (const StageGate& gate : game.sim.world.stageGates) clearing(e, gate.position, 4.9975004f, false);
    for (const Cave& cave : game.sim.world.caves)
        for (const CaveEntrance& entrance : cave.entrances) {
            // 4.5 units in front of the mouth.
            const glm::vec2 front =
                entrance.position + glm::vec2(engine::detSinf(entrance.angle), engine::detCosf(entrance.angle)) * 4.5f;
            clearing(e, front, 3.0f, true);
        }
    for (const Landmark& landmark : game.sim.world.landmarks) clearing(e, landmark.position, 5.5f, false);
    for (const ShopItem& item : game.sim.world.shopItems) clearing(e, item.position, 2.2f, false);

    for (const PropInstance& prop : game.sim.world.props) {
        switch (static_cast<PropKind>(prop.kind)) {
            case PropKind::GravestoneRound:
            case PropKind::GravestoneCross:
            case PropKind::GravestoneBroken:
            case PropKind::Coffin: e.bareSpots.push_back(prop.position); break;
            case PropKind::Crypt: clearing(e, frontOf(prop, 2.6f), 2.2f, true); break;
            case PropKind::BurntChapel: clearing(e, frontOf(prop, 3.8f), 2.6f, true); break;
            case PropKind::LanternPost: e.mossDiscs.push_back({prop.position.x, prop.position.y, 7.5f, 1.0f}); break;
            case PropKind::Candles: e.mossDiscs.push_back({prop.position.x, prop.position.y, 3.8f, 0.75f}); break;
            case PropKind::BurntHouse: e.mossDiscs.push_back({prop.position.x, prop.position.y, 5.5f, 0.55f}); break;
            default: break;
        }
    }

    // Where foliage must not grow.
    for (const PropCollider& collider : game.sim.world.propColliders) obstacle(decor, {collider.x, collider.z}, collider.radius);
    for (const glm::vec2 site : sites) obstacle(decor, site, 2.5f);
    for (const glm::vec2 site : pulledSites) obstacle(decor, site, 5.0f);
    for (const StageGate& gate : game.sim.world.stageGates) obstacle(decor, gate.position, 3.0f);
    for (const Shrine& shrine : game.sim.world.shrines) obstacle(decor, shrine.position, 1.5f);
    for (const Chasm& chasm : game.sim.world.terrain.chasms) {
        if (chasm.points.size() < 2) continue;
        for (std::size_t i = 0; i + 1 < chasm.points.size(); ++i) {
            const glm::vec2 a = chasm.points[i];
            const glm::vec2 step = chasm.points[i + 1] - a;
            // Ten samples per segment: s accumulates 0.1 in single precision.
            for (float s = 0.0f; s < 1.0f; s += 0.1f) obstacle(decor, a + step * s, chasm.maxHalfWidth + 0.8f);
        }
    }
    for (const Barrel& barrel : game.sim.world.barrels) obstacle(decor, barrel.position, 0.6f);
    for (const ShopItem& item : game.sim.world.shopItems) obstacle(decor, item.position, 1.4f);
    return decor;
}

void rebuildGroundDecor(Game& game) {
    game.sim.world.groundDirty = false;
    const std::vector<glm::vec2> sites = game.teleporterSiteList(false);
    const std::vector<glm::vec2> pulledSites = game.teleporterSiteList(true);
    const GroundDecor decor = collectGroundDecor(game, sites, pulledSites);
    buildGroundMask(*game.worldGround.groundRender, game.sim.world.terrain, decor.exclusion);
    game.worldGround.groundRender->uploadMask();
    game.worldGround.groundRender->foliage.scatter(game.sim.world.terrain, *game.worldGround.groundRender,
                                                   decor.obstaclePoints, decor.obstacleRadii, decor.exclusion.seed,
                                                   game.worldStyle() == 1);
}

}  // namespace game
