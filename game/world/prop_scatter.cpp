// The scatter's frame: its state and seed, the colliders of landmarks and cave mouths, the spot
// test and the placing of one prop with the spacing grid, and the order of the steps. Inside the
// lockstep step: every draw, test and single-precision operation keeps its written order.
#include "game/world/prop_scatter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/core/run_random.h"
#include "game/world/stage_generator.h"
#include "game/world/worker_pool.h"
#include "game/world/world_helpers.h"

namespace game {
namespace {

// Cell edge in world units. Cells hold prop indices by centre only, so a search must widen its
// reach by the largest radius placed.
constexpr float kSpacingCell = 8.0f;

// A spacing cell index along one axis: truncated toward zero, then kept inside the grid.
std::int32_t spacingCell(float v, std::int32_t side) {
    // The negated test sends a NaN to cell 0 along with the negatives. Both range checks come
    // before the cast, because converting a float that does not fit the integer is undefined.
    if (!(v > 0.0f)) return 0;
    if (v >= static_cast<float>(side - 1)) return side - 1;
    return static_cast<std::int32_t>(v);
}

// Goes into SpotQuery::minNormalY, where the two trees get the lower limit. As the y of a unit
// normal, 0.8 is a slope of about 37 degrees and 0.88 about 28. Planned and live tries both take
// it from here, so their queries can match bit for bit.
float minNormalYFor(PropKind kind) {
    return kind == PropKind::DeadTree || kind == PropKind::CharredTree ? 0.8f : 0.88f;
}

// The whole spot test: the props placed so far, then the finished world (prepared or asked now).
// Both parts are pure, so asking the spacing first changes nothing but the work.
SpotAnswer resolveSpot(const Game& game, PropScatter& scatter, const SpotQuery& query) {
    const bool spaced = spacingClear(game, scatter, query.point, query.r);
    SpotAnswer prepared;
    // Called even when the spacing has refused the spot: the prepared try must still leave the
    // head of the queue, or the next question would meet a stale head and the rest of the plan
    // would be dropped.
    const bool ready = takePreparedAnswer(game, scatter, query, spaced ? &prepared : nullptr);
    if (!spaced) return {};
    return ready ? prepared : answerSpot(game, scatter, query);
}

// One of the six rock masses of a cave mouth, in the mouth's front and side directions.
struct MouthRock {
    // Offsets and radius are in world units, top is a height above the ground at the entrance. A
    // negative front lies behind the opening.
    float front, side, radius, top;
};
constexpr MouthRock kMouthRocks[6] = {
    {-2.9f, 0.0f, 3.0f, 5.5f}, {-4.8f, 0.0f, 2.8f, 4.5f}, {-0.8f, -2.9f, 1.9f, 4.0f},
    {0.6f, -3.7f, 1.1f, 1.6f}, {-0.8f, 2.9f, 1.9f, 4.0f}, {0.6f, 3.7f, 1.1f, 1.6f},
};

}  // namespace

std::uint32_t propScatterSeed(std::int32_t stage, std::uint32_t runSeed) {
    // All unsigned, so the wrap is well defined and equal on every peer. Stage 3 with run seed 0
    // gives 302.
    return static_cast<std::uint32_t>(stage) * 97u - runSeed * 1640531535u + 11u;
}

PropScatter::PropScatter(std::int32_t stage, std::uint32_t runSeed, int threadCount)
    : rng(propScatterSeed(stage, runSeed)),
      worldRadius(stageWorldRadius(stage)),
      density(stage < 4 ? 4.0f : 1.0f),
      threads(std::clamp(threadCount, 1, kMostPoolThreads)) {
    // The grid is a square from -extent to extent on both axes. For a world radius of 100, extent
    // is 130 and the side is ceil(260 / 8) + 1 = 34 cells. Points beyond it fall into the edge
    // cells, for placing and searching alike.
    const float extent = 1.1f * worldRadius + 20.0f;
    gridOrigin = -extent;
    gridSide = static_cast<std::int32_t>(std::ceil(extent * 2.0f / kSpacingCell)) + 1;
    cells.assign(static_cast<std::size_t>(gridSide) * static_cast<std::size_t>(gridSide), {});
}

float PropScatter::unit() { return randomUnit(rng); }

// The generator's result type may be wider than 32 bits on some platforms, hence the cast.
std::uint32_t PropScatter::raw() { return static_cast<std::uint32_t>(rng()); }

std::int32_t PropScatter::perDensity(std::int32_t n) const {
    // Adding a half before truncating rounds to the nearest count, for n not negative.
    return static_cast<std::int32_t>(density * static_cast<float>(n) + 0.5f);
}

float propSpacingRadius(PropKind kind, float scale) { return scale * propKindInfo(kind).size; }

bool spacingClear(const Game& game, const PropScatter& scatter, glm::vec2 p, float r) {
    // Another prop is filed only under its centre, so the search must reach as far as the largest
    // one could. With r 1 and maxRadius 3 it reaches 4 units each way, at most two cells per axis.
    const float reach = r + scatter.maxRadius;
    const float origin = scatter.gridOrigin;
    const std::int32_t rowLo = spacingCell(((p.y - reach) - origin) / kSpacingCell, scatter.gridSide);
    const std::int32_t rowHi = spacingCell(((p.y + reach) - origin) / kSpacingCell, scatter.gridSide);
    const std::int32_t colLo = spacingCell(((p.x - reach) - origin) / kSpacingCell, scatter.gridSide);
    const std::int32_t colHi = spacingCell(((p.x + reach) - origin) / kSpacingCell, scatter.gridSide);
    for (std::int32_t row = rowLo; row <= rowHi; ++row) {
        for (std::int32_t col = colLo; col <= colHi; ++col) {
            for (const std::uint32_t index : scatter.cells[static_cast<std::size_t>(col + row * scatter.gridSide)]) {
                const PropInstance& other = game.sim.world.props[index];
                const float k = propSpacingRadius(static_cast<PropKind>(other.kind), other.scale) + r;
                const float dx = p.x - other.position.x;
                const float dz = p.y - other.position.y;
                // Squares are compared to spare the root. The test is strict: props that exactly
                // touch are allowed.
                if (dx * dx + dz * dz < k * k) return false;
            }
        }
    }
    return true;
}

// Builds the same query tryPlaceProp will ask for this prop; change one and the other must follow,
// or prepared answers go unused. walkRadius stays negative, so the point is taken as drawn.
PreparedTry placingTry(PropKind kind, glm::vec2 point, float scale) {
    PreparedTry t;
    t.raw = point;
    t.query = {point, propSpacingRadius(kind, scale), minNormalYFor(kind), true};
    return t;
}

// Asks only: nothing is placed or registered, though a matching prepared try is used up.
bool propSpotClear(const Game& game, PropScatter& scatter, glm::vec2 point, float r, float minNormalY) {
    return resolveSpot(game, scatter, {point, r, minNormalY, false}).clear;
}

bool tryPlaceProp(Game& game, PropScatter& scatter, PropKind kind, glm::vec2 point, float rotation, float scale) {
    const float k = propSpacingRadius(kind, scale);
    const SpotAnswer answer = resolveSpot(game, scatter, {point, k, minNormalYFor(kind), true});
    if (!answer.clear) return false;
    const float origin = scatter.gridOrigin;
    const std::int32_t col = spacingCell((point.x - origin) / kSpacingCell, scatter.gridSide);
    const std::int32_t row = spacingCell((point.y - origin) / kSpacingCell, scatter.gridSide);
    // The index is taken before addProp appends the prop, while the list's size is still the place
    // it will get. Taken afterwards it would point one past it.
    scatter.cells[static_cast<std::size_t>(col + row * scatter.gridSide)].push_back(
        static_cast<std::uint32_t>(game.sim.world.props.size()));
    // Must grow with each prop placed, or later searches would stop short of a large neighbour.
    scatter.maxRadius = std::max(scatter.maxRadius, k);
    // baseY is already sunk below the ground, so it goes in unchanged.
    addProp(game.sim.world.props, game.sim.world.propColliders, kind, point, rotation, scale, answer.baseY);
    return true;
}

// These colliders have no entry in props, and one prop may add several circles, so an index into
// one list says nothing about the other.
void addStageObjectColliders(Game& game) {
    for (const Landmark& lm : game.sim.world.landmarks) {
        PropCollider c;
        c.x = lm.position.x;
        c.z = lm.position.y;
        c.radius = landmarkKindInfo(lm.kind).colliderRadius;
        c.top = lm.baseY + 60.0f;
        game.sim.world.propColliders.push_back(c);
    }
    // The arch of every cave mouth: the rock behind it and the two flanks beside the opening.
    for (const Cave& cave : game.sim.world.caves) {
        for (const CaveEntrance& e : cave.entrances) {
            // Two perpendicular unit vectors on the ground. At angle 0 front is +z and side is +x,
            // so the rock {-0.8, -2.9} lands at x - 2.9, z - 0.8. The deterministic sine keeps the
            // colliders equal on every peer.
            const glm::vec2 front{engine::detSinf(e.angle), engine::detCosf(e.angle)};
            const glm::vec2 side{engine::detCosf(e.angle), -engine::detSinf(e.angle)};
            // One height for all six rocks, taken at the entrance and not under each.
            const float ground = game.groundHeight(e.position);
            for (const MouthRock& rock : kMouthRocks) {
                PropCollider c;
                c.x = e.position.x + rock.front * front.x + rock.side * side.x;
                c.z = e.position.y + rock.front * front.y + rock.side * side.y;
                c.radius = rock.radius;
                c.top = ground + rock.top;
                game.sim.world.propColliders.push_back(c);
            }
        }
    }
}

void scatterStageProps(Game& game, int threads) {
    // Emptied before the scatter starts, since its grid is new and counts prop indices from the
    // start of the list.
    game.sim.world.props.clear();
    game.sim.world.propColliders.clear();
    game.sim.world.graveSites.clear();
    game.sim.director.graveNoticeShown = 0;
    addStageObjectColliders(game);

    PropScatter scatter(game.sim.world.stage, game.sim.runSeed, threads);
    scatter.sites = game.teleporterSiteList(false);
    scatter.pulledSites = game.teleporterSiteList(true);
    if (game.worldStyle() == 1) {
        scatterAshLands(game, scatter);
    } else {
        scatterGraveyards(game, scatter);
        scatterGravesideProps(game, scatter);
    }
    // Comes last, when the colliders of the stage objects and of all props are in the list.
    game.buildColliderGrid(scatter.worldRadius);
}

// With a count of 1 preparing() is false, and the calling thread answers every spot itself.
int scatterThreadCount(std::int32_t stage) { return stage < 4 ? poolThreadCount() : 1; }

// The game:: is needed: inside the member the bare name would find the member itself, which takes
// no arguments.
void Game::scatterStageProps() { game::scatterStageProps(*this, scatterThreadCount(sim.world.stage)); }

}  // namespace game
