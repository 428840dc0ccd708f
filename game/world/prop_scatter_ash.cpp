// The ash lands (world style 1): burnt hamlets of two or three houses around a square with a
// cart, candles, charred trees, a broken fence ring and scraps; burnt chapels facing the centre;
// charred trees; then the list of rocks, bushes, bones, columns and carts. Inside the lockstep
// step: every draw keeps its written order.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/world/prop_scatter.h"
#include "game/world/prop_scatter_cluster.h"

namespace game {
namespace {

constexpr float kTurn = 6.2831855f;
constexpr float kHalfTurn = 3.1415927f;
constexpr int kChapelTries = 30;
constexpr float kChapelScale = 1.0f;

glm::vec2 offsetBy(glm::vec2 c, glm::vec2 d) { return {c.x + d.x, c.y + d.y}; }

// Everything of a hamlet around its centre.
template <class Placer>
void hamlet(Placer& placer, glm::vec2 c) {
    const float t = placer.unit() * kTurn;
    const int m = static_cast<int>((placer.raw() & 1u) | 2u);
    const float houses = static_cast<float>(m);

    // Houses on a ring of about 6.2 around the square, each facing it.
    for (int k = 0; k < m; ++k) {
        const float v = placer.unit();
        const float h = placer.unit();
        const float angle = ((2.0f * v - 1.0f) * 0.15f + static_cast<float>(k)) * kTurn / houses + t;
        const float distance = (2.0f * h - 1.0f) * 0.8f + 6.2f;
        const glm::vec2 point = offsetBy(c, polarPoint(angle, distance));
        const float facing = engine::detAtan2(c.x - point.x, c.y - point.y);
        const float o = placer.unit();
        const float s = placer.unit();
        placer.place(PropKind::BurntHouse, point, facing + (2.0f * o - 1.0f) * 0.3f, s * 0.2f + 0.95f);
    }

    if (placer.unit() < 0.8f) {
        const float h = placer.unit();
        const float m2 = placer.unit();
        const float o = placer.unit();
        const float v = placer.unit();
        placer.place(PropKind::BrokenCart, {c.x + (2.0f * v - 1.0f) * 2.0f, c.y + (2.0f * o - 1.0f) * 2.0f}, m2 * 6.28f,
                     h * 0.2f + 0.9f);
    }

    {
        const float o = placer.unit();
        const float v = placer.unit();
        const float w = placer.unit();
        placer.place(PropKind::Candles, {c.x + (2.0f * w - 1.0f) * 1.5f, c.y + (2.0f * v - 1.0f) * 1.5f}, o * 6.28f,
                     1.04f);
    }

    // Two charred trees between the houses, on opposite sides.
    for (int l = 0; l < 2; ++l) {
        const float s = placer.unit();
        const float y = placer.unit();
        const float h = placer.unit();
        const float angle = kHalfTurn / houses + t + static_cast<float>(l) * kHalfTurn;
        const float distance = (2.0f * h - 1.0f) * 1.5f + 9.0f;
        placer.place(PropKind::CharredTree, offsetBy(c, polarPoint(angle, distance)), y * 6.28f, s * 0.35f + 0.9f);
    }

    // What is left of a fence ring at about 10.5.
    const int pieces = static_cast<int>((placer.raw() & 3u) | 4u);
    for (int i = 0; i < pieces; ++i) {
        const float h = placer.unit();
        const float q = placer.unit();
        const float angle = h * kTurn + t;
        const float distance = (2.0f * q - 1.0f) * 0.6f + 10.5f;
        const float y = placer.unit();
        const float w = placer.unit();
        placer.place(w < 0.75f ? PropKind::FenceSegment : PropKind::FencePost, offsetBy(c, polarPoint(angle, distance)),
                     (2.0f * y - 1.0f) * 0.25f + angle, 0.8f);
    }

    for (int i = 0; i < 3; ++i) {
        const float y = placer.unit();
        const float q = placer.unit();
        const float l = placer.unit();
        const float w = placer.unit();
        placer.place(w < 0.5f ? PropKind::RocksSmall : PropKind::BonePile,
                     {c.x + (2.0f * l - 1.0f) * 8.0f, c.y + (2.0f * q - 1.0f) * 8.0f}, y * 6.28f, 0.8f);
    }
}

void scatterHamlets(Game& game, PropScatter& scatter) {
    const ClusterSearch search{26.0f, 16.0f, 9.0f, 0.88f};
    const std::int32_t count = scatter.perDensity(9);
    for (std::int32_t k = 0; k < count; ++k) {
        glm::vec2 c{0.0f, 0.0f};
        if (!findClusterCentre(game, scatter, search, c)) continue;
        runCluster(game, scatter, [c](auto& placer) { hamlet(placer, c); });
    }
}

// Chapels facing the world's centre, each with candles before its door.
void scatterChapels(Game& game, PropScatter& scatter) {
    const std::int32_t count = scatter.perDensity(2);
    for (std::int32_t k = 0; k < count; ++k) {
        for (int attempt = 0; attempt < kChapelTries; ++attempt) {
            const glm::vec2 raw = annulusPoint(scatter, scatter.worldRadius, 30.0f);
            const glm::vec2 p = walkablePoint(game, scatter, raw, 14.0f);
            const float yaw = engine::detAtan2(-p.x, -p.y);
            if (!tryPlaceProp(game, scatter, PropKind::BurntChapel, p, yaw, kChapelScale)) continue;
            const float a = scatter.unit();
            const float length = std::sqrt(p.x * p.x + p.y * p.y);
            const glm::vec2 door{p.x - 4.4f * p.x / length, p.y - 4.4f * p.y / length};
            tryPlaceProp(game, scatter, PropKind::Candles, door, a * 6.28f, 0.96f);
            break;
        }
    }
}

}  // namespace

void scatterAshLands(Game& game, PropScatter& scatter) {
    scatterHamlets(game, scatter);
    scatterChapels(game, scatter);
    scatterListRow(game, scatter, {PropKind::CharredTree, 26, 10, 16.0f, 8.0f, 0.85f, 0.45f, 1.0f, false});
    // The ash lands' list: kind, count per unit of density, scale base and spread (carts unshrunk).
    const ListRow list[] = {
        {PropKind::RockLarge, 30, 8, 14.0f, 7.0f, 0.8f, 0.7f, 0.8f, false},
        {PropKind::RocksSmall, 50, 8, 14.0f, 7.0f, 0.8f, 0.5f, 0.8f, false},
        {PropKind::DeadBush, 30, 8, 14.0f, 7.0f, 0.8f, 0.4f, 0.8f, false},
        {PropKind::BonePile, 18, 8, 14.0f, 7.0f, 0.85f, 0.3f, 0.8f, false},
        {PropKind::BrokenColumn, 8, 8, 14.0f, 7.0f, 0.8f, 0.25f, 0.8f, false},
        {PropKind::BrokenCart, 4, 8, 14.0f, 7.0f, 0.9f, 0.2f, 1.0f, false},
    };
    for (const ListRow& row : list) scatterListRow(game, scatter, row);
}

}  // namespace game
