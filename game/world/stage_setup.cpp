// The stage setup: from a freshly reset terrain to a playable stage. The order of the steps is
// part of the result: the generator reads the teleporter sites and writes the landmarks and caves
// before the pads are laid, the shrines keep clear of the gates, the chasms are laid again over
// the pads, and the prop scatter and the enemies' tactics read the finished world. Lockstep peers
// and replays repeat it exactly, so the shrines draw from the spawn stream in a fixed order.
#include "game/world/stage_setup.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/core/run_random.h"
#include "game/world/props.h"
#include "game/world/terrain.h"
#include "game/world/world_helpers.h"

namespace game {
namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr float kTwoPi = 6.2831855f;
constexpr int kShrineTries = 20;
constexpr float kShrineInnerRadius = 18.0f;  // shrines stand 18 m to the arena radius from the centre
constexpr float kShrineWalkableMargin = 12.0f;
constexpr float kShrineSiteGapSquared = 256.0f;    // 16 m from a teleporter site
constexpr float kShrinePulledGapSquared = 144.0f;  // 12 m from a pulled-in site
constexpr float kShrineGapSquared = 324.0f;        // 18 m between shrines
constexpr float kShrineClearRadius = 4.0f;

// Flattening pads: radius and height above the base relief at the centre.
constexpr Hill kSitePad{0.0f, 0.0f, 7.5f, 0.0f, 0.0f};
constexpr Hill kPulledSitePad{0.0f, 0.0f, 7.0f, 1.3f, 0.0f};
constexpr Hill kArrivalPad{0.0f, 0.0f, 5.5f, 0.0f, 0.0f};
constexpr Hill kShrinePad{0.0f, 0.0f, 3.5f, 0.0f, 0.0f};
constexpr Hill kGatePad{0.0f, 0.0f, 6.0f, 0.0f, 0.0f};
constexpr Hill kLandmarkPad{0.0f, 0.0f, 6.5f, 0.0f, 0.0f};
constexpr Hill kCaveEntrancePad{0.0f, 0.0f, 4.5f, 0.0f, 0.0f};

constexpr int kLandmarkProbes = 6;
constexpr float kLandmarkProbeShare = 0.6f;  // of the kind's clear radius
constexpr float kLandmarkSink = 0.1f;

Hill padAt(Hill pad, glm::vec2 at) {
    pad.x = at.x;
    pad.z = at.y;
    return pad;
}

bool withinAny(glm::vec2 p, const std::vector<glm::vec2>& points, float gapSquared) {
    for (const glm::vec2& q : points) {
        const float dx = p.x - q.x;
        const float dz = p.y - q.y;
        if (dx * dx + dz * dz < gapSquared) return true;
    }
    return false;
}

// Up to 20 tries per shrine, two draws per try and one more for the kind of a placed shrine. A
// shrine whose tries all fail is left out; its draws stay consumed.
void placeShrines(Game& game, float arenaRadius, const std::vector<glm::vec2>& sites,
                  const std::vector<glm::vec2>& pulledSites) {
    const std::int32_t count = stageShrineCount(game.sim.world.stage);
    std::vector<glm::vec2> placed;
    for (std::int32_t s = 0; s < count; ++s) {
        for (int attempt = 0; attempt < kShrineTries; ++attempt) {
            const float u1 = randomUnit(game.sim.spawnRng);
            const float angle = u1 * kTwoPi;
            const float u2 = randomUnit(game.sim.spawnRng);
            const float inner = kShrineInnerRadius * kShrineInnerRadius;
            // Uniform by area over the ring between 18 m and the arena radius.
            const float r = std::sqrt(u2 * (arenaRadius * arenaRadius - inner) + inner);
            glm::vec2 p = polarPoint(static_cast<double>(angle), r);
            game.keepInWalkable(p, kShrineWalkableMargin);

            if (withinAny(p, sites, kShrineSiteGapSquared) || withinAny(p, pulledSites, kShrinePulledGapSquared) ||
                withinAny(p, placed, kShrineGapSquared))
                continue;
            if (game.isNearGate(p, 6.0f)) continue;
            if (!game.isSpotFree(p, kShrineClearRadius)) continue;

            const float u3 = randomUnit(game.sim.spawnRng);
            Shrine shrine;
            shrine.position = p;
            shrine.kind = static_cast<std::uint8_t>(u3 < 0.31f   ? ShrineKind::Blood
                                                    : u3 < 0.62f ? ShrineKind::Combat
                                                                 : ShrineKind::Challenge);
            game.sim.world.shrines.push_back(shrine);
            placed.push_back(p);
            break;
        }
    }
}

std::vector<Hill> stagePads(const Game& game, const std::vector<glm::vec2>& sites,
                            const std::vector<glm::vec2>& pulledSites) {
    std::vector<Hill> pads;
    if (game.sim.world.stage < 4) {
        for (const glm::vec2& p : sites) pads.push_back(padAt(kSitePad, p));
        for (const glm::vec2& p : pulledSites) pads.push_back(padAt(kPulledSitePad, p));
    }
    pads.push_back(padAt(kArrivalPad, kArrivalPoint));
    for (const Shrine& shrine : game.sim.world.shrines) pads.push_back(padAt(kShrinePad, shrine.position));
    for (const StageGate& gate : game.sim.world.stageGates) pads.push_back(padAt(kGatePad, gate.position));
    for (const Landmark& landmark : game.sim.world.landmarks) pads.push_back(padAt(kLandmarkPad, landmark.position));
    for (const Cave& cave : game.sim.world.caves) {
        for (const CaveEntrance& entrance : cave.entrances) pads.push_back(padAt(kCaveEntrancePad, entrance.position));
    }
    return pads;
}

}  // namespace

std::int32_t stageShrineCount(std::int32_t stage) {
    if (stage >= 4) return 0;
    const float f = 4.0f;
    return static_cast<std::int32_t>(std::max(f * 0.7f, 1.0f) * 6.0f);
}

glm::vec2 polarPoint(double angle, float r) {
    const double radius = static_cast<double>(r);
    return {static_cast<float>(engine::detSin(angle + kHalfPi) * radius),
            static_cast<float>(engine::detSin(angle) * radius)};
}

void generatedStageWorld(Game& game) { game.generateStageWorld(); }

void scatteredStageProps(Game& game) { game.scatterStageProps(); }

void emptyStageWorld(Game& game) {
    // What the generator leaves on the final stage: no landmarks, caves, barrels or chasms.
    game.clearStageObjects();
    game.sim.world.terrain.setChasms({});
    game.sim.world.terrain.setCaveAreas({});
}

void emptyStageProps(Game& game) {
    game.sim.world.props.clear();
    game.sim.world.propColliders.clear();
    game.sim.world.graveSites.clear();
    game.buildColliderGrid(stageWorldRadius(game.sim.world.stage));
}

void setupStage(Game& game) {
    const float arenaRadius = stageWorldRadius(game.sim.world.stage);
    game.sim.world.terrain.mainRadius = arenaRadius;
    game.sim.world.terrain.version += 1;
    game.buildMapImage();  // for the new radius; refreshChasms builds it again once the world is complete

    game.sim.world.shrines.clear();
    game.sim.stageWorldBuilder.generateStageWorld(game);  // landmarks, chasms with bridges, caves, barrels
    game.placeStageGates();

    const std::vector<glm::vec2> sites = game.teleporterSiteList(false);
    const std::vector<glm::vec2> pulledSites = game.teleporterSiteList(true);
    placeShrines(game, arenaRadius, sites, pulledSites);

    game.sim.world.terrain.setHills(stagePads(game, sites, pulledSites));
    refreshChasms(game);
    game.sim.world.groundDirty = true;

    game.sim.stageWorldBuilder.scatterStageProps(game);
    game.resetEnemyTactics();  // the enemies' tactics, from the finished world
}

void refreshChasms(Game& game) {
    // Lay every chasm again so that its length, bounds and bridge decks see the new pads.
    std::vector<Chasm> copy = game.sim.world.terrain.chasms;
    game.sim.world.terrain.setChasms(std::move(copy));

    // A landmark stands on the lowest ground under it, a little sunk, so no edge floats on a slope.
    for (Landmark& landmark : game.sim.world.landmarks) {
        const float distance = kLandmarkProbeShare * landmarkKindInfo(landmark.kind).clearRadius;
        float lowest = game.groundHeight(landmark.position);
        for (int i = 0; i < kLandmarkProbes; ++i) {
            const float angle = static_cast<float>(i) * kTwoPi / static_cast<float>(kLandmarkProbes);
            lowest = std::min(lowest,
                              game.groundHeight(landmark.position + polarPoint(static_cast<double>(angle), distance)));
        }
        landmark.baseY = lowest - kLandmarkSink;
    }

    game.buildMapImage();
}

}  // namespace game
