#pragma once
// One graveyard of the graveyard stages: a block of two or three rows of three to five graves
// (kept as a grave site when at least three stand), then a crypt or a statue behind it, a coffin
// beside it, lantern posts in front, a fence along one side and a dead tree on the other. What it
// draws after a grave depends on whether the grave was placed, and a fence stops at the first
// segment refused, with its post where that segment would have stood.
//
// Written once for any placer: LivePlacer places for real; a test's placer may refuse what it
// likes and write down what was tried.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/math/det_math.h"
#include "game/world/prop_scatter.h"
#include "game/world/stage_objects.h"

namespace game {
namespace graveyard_detail {

inline constexpr float kTurn = 6.2831855f;
inline constexpr float kQuarterTurn = 1.5707964f;
inline constexpr std::size_t kMostGraveFronts = 16;
inline constexpr std::size_t kFewestGraveFronts = 3;

// The block's orientation and size, drawn first.
struct GraveBlock {
    glm::vec2 c{0.0f, 0.0f};
    float theta = 0.0f;
    glm::vec2 front{0.0f, 1.0f};  // F = (sin theta, cos theta)
    glm::vec2 side{1.0f, 0.0f};   // S = (cos theta, -sin theta)
    std::uint32_t q = 0;
    int rows = 2;
    int cols = 3;
};

inline glm::vec2 along(glm::vec2 origin, glm::vec2 dir, float t) {
    return {origin.x + dir.x * t, origin.y + dir.y * t};
}

template <class Placer>
GraveBlock drawBlock(Placer& placer, glm::vec2 c) {
    GraveBlock b;
    b.c = c;
    b.theta = placer.unit() * kTurn;
    b.front = {engine::detSinf(b.theta), engine::detCosf(b.theta)};
    b.side = {engine::detCosf(b.theta), -engine::detSinf(b.theta)};
    b.q = placer.raw();
    b.rows = static_cast<int>((b.q & 1u) | 2u);
    const std::uint32_t g = placer.raw();
    b.cols = static_cast<int>(g % 3u + 3u);
    return b;
}

// The graves, row by row; the site records the point in front of each grave placed.
template <class Placer>
GraveSite placeGraves(Placer& placer, const GraveBlock& b) {
    GraveSite site;
    const float back = static_cast<float>(b.rows - 1);
    site.centre = {b.c.x - b.front.x * back * 1.35f, b.c.y - b.front.y * back * 1.35f};
    for (int i = 0; i < b.rows; ++i) {
        for (int j = 0; j < b.cols; ++j) {
            if (placer.unit() < 0.15f) continue;  // a gap in the row
            const float o = placer.unit();
            const float t = placer.unit();
            const float lateral =
                (static_cast<float>(j) - static_cast<float>(b.cols - 1) * 0.5f) * 2.3f + (2.0f * o - 1.0f) * 0.25f;
            const float depth = (2.0f * t - 1.0f) * 0.25f - 2.7f * static_cast<float>(i);
            const glm::vec2 point{b.c.x + b.side.x * lateral + b.front.x * depth,
                                  b.c.y + b.side.y * lateral + b.front.y * depth};
            const float v = placer.unit();
            const float a = placer.unit();
            const float w = placer.unit();
            const float yaw = (2.0f * v - 1.0f) * 0.22f + b.theta;
            if (!placer.place(gravestoneKind(w), point, yaw, (a * 0.25f + 0.9f) * 0.8f)) continue;
            const glm::vec2 facing{engine::detSinf(yaw), engine::detCosf(yaw)};
            if (site.graveFronts.size() < kMostGraveFronts)
                site.graveFronts.push_back({point.x + facing.x, point.y + facing.y});
            if (placer.unit() < 0.25f) {
                const float c = placer.unit();
                placer.place(PropKind::Candles, along(point, facing, 0.75f), (2.0f * c - 1.0f) * 0.6f + yaw, 0.8f);
            }
        }
    }
    return site;
}

// Everything around the graves, tried whether or not the graves stood.
template <class Placer>
void placeGraveyardFurniture(Placer& placer, const GraveBlock& b) {
    const glm::vec2 c = b.c;
    const glm::vec2 F = b.front;
    const glm::vec2 S = b.side;
    const float theta = b.theta;
    const float D = 2.7f * static_cast<float>(b.rows);

    // Behind the block: a crypt, or else perhaps a statue with candles at its foot.
    if (placer.unit() < 0.45f) {
        placer.place(PropKind::Crypt, along(c, F, -(D + 2.2f)), theta, 0.8f);
    } else if (placer.unit() < 0.5f) {
        const glm::vec2 statue = along(c, F, -(D + 0.6f));
        if (placer.place(PropKind::Statue, statue, theta, 0.88f)) {
            const float bb = placer.unit();
            placer.place(PropKind::Candles, along(statue, F, 0.9f), (2.0f * bb - 1.0f) * 0.5f + theta, 0.8f);
        }
    }

    // A coffin beside the block.
    const float W = 2.3f * static_cast<float>(b.cols) * 0.5f;
    if (placer.unit() < 0.4f) {
        const float bb = placer.unit();
        const float side = placer.unit() < 0.5f ? -1.0f : 1.0f;
        const glm::vec2 p{c.x + S.x * (W + 1.2f) * side - F.x * (D - 1.0f),
                          c.y + S.y * (W + 1.2f) * side - F.y * (D - 1.0f)};
        placer.place(PropKind::Coffin, p, (2.0f * bb - 1.0f) * 0.4f + theta, 0.8f);
    }

    // Two lantern posts at the front corners.
    if (placer.unit() < 0.7f) {
        const glm::vec2 front = along(c, F, 1.8f);
        placer.place(PropKind::LanternPost, {front.x + S.x * (W + 0.6f), front.y + S.y * (W + 0.6f)},
                     theta + kQuarterTurn, 0.8f);
        placer.place(PropKind::LanternPost, {front.x - S.x * (W + 0.6f), front.y - S.y * (W + 0.6f)},
                     theta - kQuarterTurn, 0.8f);
    }

    // A fence along one side, ended by a post where it stops.
    const float X = placer.unit() < 0.5f ? -1.0f : 1.0f;
    if (placer.unit() < 0.6f) {
        const glm::vec2 start{c.x + S.x * (W + 1.4f) * X + 1.2f * F.x, c.y + S.y * (W + 1.4f) * X + 1.2f * F.y};
        const int most = static_cast<int>(b.q & 1u) + 3;
        const float yaw = theta + kQuarterTurn;
        int placed = 0;
        while (placed < most &&
               placer.place(PropKind::FenceSegment, along(start, F, -(1.6f * static_cast<float>(placed))), yaw, 0.8f))
            ++placed;
        if (placed >= 1)
            placer.place(PropKind::FencePost, along(start, F, -(1.6f * static_cast<float>(placed))), yaw, 0.8f);
    }

    // A dead tree on the other side.
    if (placer.unit() < 0.6f) {
        const float s = placer.unit();
        const glm::vec2 p{c.x - S.x * (W + 2.2f) * X - F.x * D / 2.0f, c.y - S.y * (W + 2.2f) * X - F.y * D / 2.0f};
        const float y = placer.unit();
        placer.place(PropKind::DeadTree, p, y * 6.28f, (s * 0.35f + 0.9f) * 0.8f);
    }
}

}  // namespace graveyard_detail

// The graveyard around centre c; a site with at least three graves is appended to sites (when
// given) with the cooldown of its index.
template <class Placer>
void furnishGraveyard(Placer& placer, glm::vec2 c, std::vector<GraveSite>* sites) {
    using namespace graveyard_detail;
    const GraveBlock block = drawBlock(placer, c);
    GraveSite site = placeGraves(placer, block);
    if (sites != nullptr && site.graveFronts.size() >= kFewestGraveFronts) {
        site.cooldown = static_cast<float>(sites->size() & 3u) * 2.0f;
        sites->push_back(std::move(site));
    }
    placeGraveyardFurniture(placer, block);
}

}  // namespace game
