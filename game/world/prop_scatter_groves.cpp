// The rest of a graveyard stage after its graveyards: groves of dead trees with undergrowth,
// winding lines of dead trees, then single dead trees, gravestones and the common list of rocks,
// bushes, bones, columns, statues and coffins. Inside the lockstep step: every draw keeps its
// written order.
#include <algorithm>
#include <cmath>
#include <utility>

#include "game/core/game.h"
#include "game/world/prop_scatter.h"
#include "game/world/prop_scatter_cluster.h"

namespace game {
namespace {

constexpr float kTurn = 6.2831855f;
constexpr int kGroveTreeTries = 6;

// The numbers of one try of a grove tree.
struct GroveTreeTry {
    glm::vec2 point{0.0f, 0.0f};
    float s = 0.0f;
    float y = 0.0f;
};

template <class Draws>
GroveTreeTry drawGroveTree(Draws& draws, glm::vec2 c, float rho) {
    const float a = draws.unit();
    const float b = draws.unit();
    GroveTreeTry t;
    t.s = draws.unit();
    t.y = draws.unit();
    const glm::vec2 offset = polarPoint(a * kTurn, std::sqrt(b) * rho);
    t.point = {c.x + offset.x, c.y + offset.y};
    return t;
}

float groveTreeScale(const GroveTreeTry& t) { return (t.s * 0.5f + 0.85f) * 0.8f; }

// Four bits of undergrowth in a ring around the grove's trees, one try each.
template <class Placer>
void groveUndergrowth(Placer& placer, glm::vec2 c, float rho) {
    for (int i = 0; i < 4; ++i) {
        const float a = placer.unit();
        const float b = placer.unit();
        const glm::vec2 offset = polarPoint(a * kTurn, (b * 0.8f + 0.4f) * rho);
        const float k = placer.unit();
        const float s = placer.unit();
        const float y = placer.unit();
        const PropKind kind = k < 0.55f ? PropKind::DeadBush : (k < 0.8f ? PropKind::RocksSmall : PropKind::BonePile);
        placer.place(kind, {c.x + offset.x, c.y + offset.y}, y * 6.28f, (s * 0.4f + 0.8f) * 0.8f);
    }
}

// A grove's trees around c, each with up to six tries, then its undergrowth.
template <class Placer>
void grove(Placer& placer, glm::vec2 c) {
    const std::uint32_t g = placer.raw();
    const float h = placer.unit();
    const float rho = 3.0f * h + 4.5f;
    const int trees = static_cast<int>(g % 5u) + 5;
    for (int tree = 0; tree < trees; ++tree) {
        for (int attempt = 0; attempt < kGroveTreeTries; ++attempt) {
            const GroveTreeTry t = drawGroveTree(placer, c, rho);
            if (placer.place(PropKind::DeadTree, t.point, t.y * 6.28f, groveTreeScale(t))) break;
        }
    }
    groveUndergrowth(placer, c, rho);
}

void scatterGroves(Game& game, PropScatter& scatter) {
    const ClusterSearch search{22.0f, 12.0f, 3.0f, 0.8f};
    const std::int32_t count = scatter.perDensity(16);
    for (std::int32_t k = 0; k < count; ++k) {
        glm::vec2 c{0.0f, 0.0f};
        if (!findClusterCentre(game, scatter, search, c)) continue;
        runCluster(game, scatter, [c](auto& placer) { grove(placer, c); });
    }
}

// A line of five to nine steps of about 4.8 units, bending a little each step, with a dead tree
// near most of its points.
template <class Placer>
void treeLine(Placer& placer, glm::vec2 start) {
    const float h = placer.unit();
    float phi = h * kTurn;
    const float a = placer.unit();
    const std::uint32_t g = placer.raw();
    const int steps = static_cast<int>(g % 5u) + 5;
    glm::vec2 point = start;
    for (int i = 0; i < steps; ++i) {
        if (placer.unit() > 0.15f) {
            const float s = placer.unit();
            const float y = placer.unit();
            const float z = placer.unit();
            const float x = placer.unit();
            placer.place(PropKind::DeadTree, {point.x + (2.0f * x - 1.0f) * 0.6f, point.y + (2.0f * z - 1.0f) * 0.6f},
                         y * 6.28f, (s * 0.5f + 0.85f) * 0.8f);
        }
        const float step = placer.unit() * 1.2f + 4.2f;
        const glm::vec2 heading = polarPoint(phi, step);
        point = {point.x + heading.x, point.y + heading.y};
        phi += (2.0f * a - 1.0f) * 0.12f;
    }
}

// Every tree line of the stage: where each starts and what it draws never depends on which of
// its trees stood, so one guess covers them all.
void scatterTreeLines(Game& game, PropScatter& scatter) {
    const std::int32_t count = scatter.perDensity(7);
    const float worldRadius = scatter.worldRadius;
    runCluster(game, scatter, [count, worldRadius](auto& placer) {
        for (std::int32_t k = 0; k < count; ++k) {
            const glm::vec2 raw = annulusPoint(placer, worldRadius, 26.0f);
            treeLine(placer, placer.walk(raw, 14.0f));
        }
    });
}

}  // namespace

void scatterGravesideProps(Game& game, PropScatter& scatter) {
    scatterGroves(game, scatter);
    scatterTreeLines(game, scatter);
    scatterListRow(game, scatter, {PropKind::DeadTree, 40, 10, 16.0f, 8.0f, 0.85f, 0.45f, 0.8f, false});
    scatterListRow(game, scatter, {PropKind::GravestoneRound, 30, 10, 16.0f, 8.0f, 0.9f, 0.2f, 0.8f, true});
    // The common list: kind, count per unit of density, scale base and spread.
    const ListRow common[] = {
        {PropKind::RockLarge, 22, 8, 14.0f, 7.0f, 0.8f, 0.6f, 0.8f, false},
        {PropKind::RocksSmall, 40, 8, 14.0f, 7.0f, 0.8f, 0.5f, 0.8f, false},
        {PropKind::DeadBush, 45, 8, 14.0f, 7.0f, 0.8f, 0.5f, 0.8f, false},
        {PropKind::BonePile, 20, 8, 14.0f, 7.0f, 0.85f, 0.3f, 0.8f, false},
        {PropKind::BrokenColumn, 10, 8, 14.0f, 7.0f, 0.8f, 0.25f, 0.8f, false},
        {PropKind::Statue, 5, 8, 14.0f, 7.0f, 0.85f, 0.2f, 0.8f, false},
        {PropKind::Coffin, 5, 8, 14.0f, 7.0f, 0.8f, 0.1f, 0.8f, false},
    };
    for (const ListRow& row : common) scatterListRow(game, scatter, row);
}

}  // namespace game
