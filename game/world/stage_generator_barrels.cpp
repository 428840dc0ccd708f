// The stage generator's fire barrels: a few beside the ends of every bridge, then small clusters
// scattered over the stage. Inside the lockstep step, so the draws keep their written order,
// including the draws whose spot turns out not to be tried.
#include <cmath>

#include "game/core/game.h"
#include "game/world/stage_generator.h"

namespace game {
namespace {

constexpr float kTurn = 6.2831855f;
constexpr int kBarrelClusters = 8;

float distanceSquared(glm::vec2 a, glm::vec2 b) {
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return dx * dx + dz * dz;
}

bool barrelSpotValid(const StageGenerator& gen, glm::vec2 p) {
    const Game& g = gen.game;
    if (!(g.sim.world.terrain.landDepth(p) >= 6.0f)) return false;
    if (gen.nearSites(p, 3.0f) || gen.nearLandmark(p, 2.0f)) return false;
    if (g.sim.world.terrain.nearestChasm(p, 1.2f).chasm >= 0) return false;
    for (const Cave& cave : g.sim.world.caves)
        for (const CaveEntrance& e : cave.entrances)
            if (distanceSquared(p, e.position) < 64.0f) return false;
    for (const Barrel& other : g.sim.world.barrels)
        if (distanceSquared(p, other.position) < 1.69f) return false;
    return true;
}

// Places a barrel on a valid spot; only then is its yaw drawn.
void tryBarrel(StageGenerator& gen, glm::vec2 p) {
    if (!barrelSpotValid(gen, p)) return;
    Barrel barrel;
    barrel.position = p;
    barrel.yaw = gen.unit() * kTurn;
    barrel.fuse = -1.0f;
    barrel.owner = -1;
    barrel.exploded = 0;
    gen.game.sim.world.barrels.push_back(barrel);
}

}  // namespace

void placeBarrels(StageGenerator& gen) {
    Game& g = gen.game;
    // Beside both ends of every bridge, on a random side; up to three per end.
    for (const Chasm& chasm : g.sim.world.terrain.chasms) {
        for (const Bridge& b : chasm.bridges) {
            for (const float s : {-1.0f, 1.0f}) {
                const float reach = b.halfLength + 1.0f;
                const glm::vec2 e{b.centre.x + b.along.x * reach * s, b.centre.y + b.along.y * reach * s};
                const float side = gen.unit() < 0.5f ? -1.0f : 1.0f;
                const float out = b.halfWidth + 1.4f;
                tryBarrel(gen, {e.x + b.across.x * out * side, e.y + b.across.y * out * side});
                if (gen.unit() < 0.6f)
                    tryBarrel(gen, {e.x + b.along.x * 1.2f * s + b.across.x * out * side,
                                    e.y + b.along.y * 1.2f * s + b.across.y * out * side});
                if (gen.unit() < 0.5f) {
                    const float other = b.halfWidth + 1.6f;
                    tryBarrel(gen, {e.x - b.across.x * other * side, e.y - b.across.y * other * side});
                }
            }
        }
    }

    // Clusters of two or three, uniform by area between 30 and R - 12 from the centre.
    const float outer = gen.radius - 12.0f;
    for (int k = 0; k < kBarrelClusters; ++k) {
        const float a = gen.unit() * kTurn;
        const float r = std::sqrt(gen.unit() * (outer * outer - 900.0f) + 900.0f);
        const glm::vec2 centre = polarPoint(a, r);
        const int count = static_cast<int>(gen.raw() & 1u) + 2;
        for (int i = 0; i < count; ++i) {
            const float b = gen.unit() * kTurn;
            const float distance = gen.unit() * 1.2f + 0.6f;
            const glm::vec2 offset = polarPoint(b, distance);
            tryBarrel(gen, {centre.x + offset.x, centre.y + offset.y});
        }
    }
}

}  // namespace game
