// Chasms: their geometry, the nearest-chasm query and the carving of the ground with bridge decks.

#include <cstddef>
#include <limits>

#include "game/world/terrain.h"
#include "game/world/terrain_detail.h"

namespace game {

using namespace terrain_detail;

namespace {

// Does the chasm's bounding box, grown by grow on every side, hold p?
bool inGrownBox(const Chasm& c, glm::vec2 p, float grow) {
    // The box spans only the centre-line points, so grow has to include the chasm's half width as
    // well as the caller's own reach.
    return p.x >= c.minX - grow && p.x <= c.maxX + grow && p.y >= c.minZ - grow && p.y <= c.maxZ + grow;
}

}  // namespace

// Projects p onto each segment and compares squared distances, leaving one square root for the
// end. On a tie the earlier segment stays, so a point nearest to a shared corner gets the
// direction of the segment before it.
float Chasm::nearestPoint(glm::vec2 p, float& arc, glm::vec2& point, glm::vec2& dir) const {
    if (points.size() < 2) {
        return 1e9f;
    }
    float best = std::numeric_limits<float>::infinity();
    float before = 0.0f;  // length of the earlier segments
    for (std::size_t i = 1; i < points.size(); ++i) {
        const glm::vec2 a = points[i - 1];
        const glm::vec2 d{points[i].x - a.x, points[i].y - a.y};
        // Keeps the divisions by len2 and len defined when two neighbouring points coincide.
        const float len2 = std::max(d.x * d.x + d.y * d.y, 1e-6f);
        const float t = clamp01(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2);
        const glm::vec2 q{a.x + d.x * t, a.y + d.y * t};
        const float ex = p.x - q.x;
        const float ez = p.y - q.y;
        const float dist2 = ex * ex + ez * ez;
        const float len = std::sqrt(len2);
        if (dist2 < best) {
            best = dist2;
            arc = len * t + before;
            point = q;
            dir = {d.x / len, d.y / len};
        }
        before += len;
    }
    return std::sqrt(best);
}

// The taper follows a quarter circle over the distance to the nearer end: at s = 3.5, a is 0.5 and
// the width is sqrt(0.75), about 0.87 of maxHalfWidth. Relies on length being set; while it is 0,
// every width is 0.
float Chasm::widthAt(float s) const {
    float a = std::min(length - s, s);
    if (a <= 0.0f) {
        return 0.0f;
    }
    a = std::min(a / 7.0f, 1.0f);
    return maxHalfWidth * std::sqrt((2.0f - a) * a);
}

glm::vec2 Chasm::pointAt(float s, glm::vec2* dir) const {
    if (points.size() < 2) {
        if (dir != nullptr) {
            *dir = {1.0f, 0.0f};
        }
        return points.empty() ? glm::vec2{0.0f, 0.0f} : points[0];
    }
    const std::size_t last = points.size() - 2;
    for (std::size_t i = 0;; ++i) {
        const glm::vec2 a = points[i];
        const glm::vec2 d{points[i + 1].x - a.x, points[i + 1].y - a.y};
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        if (len >= s || i == last) {
            const float m = std::max(len, 1e-4f);
            const glm::vec2 u{d.x / m, d.y / m};
            if (dir != nullptr) {
                *dir = u;
            }
            // Holds the point on the segment when s is negative or runs past the last one.
            const float c = s < 0.0f ? 0.0f : (s > len ? len : s);
            return {a.x + u.x * c, a.y + u.y * c};
        }
        s -= len;
    }
}

std::int32_t Chasm::bridgeAt(glm::vec2 p, float margin) const {
    const auto count = static_cast<std::int32_t>(bridges.size());
    for (std::int32_t i = 0; i < count; ++i) {
        const Bridge& b = bridges[static_cast<std::size_t>(i)];
        const glm::vec2 d{p.x - b.centre.x, p.y - b.centre.y};
        // Both tests are strict, and only the width shrinks with margin: a half width of 3 and a
        // margin of 0.5 accept offsets below 2.5. Along the deck, 2 extra units at each end still
        // count as the bridge.
        if (b.halfWidth - margin > std::fabs(engine::dot2d(d, b.across)) &&
            b.halfLength + 2.0f > std::fabs(engine::dot2d(d, b.along))) {
            return i;
        }
    }
    return -1;
}

ChasmHit Terrain::nearestChasm(glm::vec2 p, float margin) const {
    ChasmHit hit;
    const auto count = static_cast<std::int32_t>(chasms.size());
    for (std::int32_t i = 0; i < count; ++i) {
        const Chasm& c = chasms[static_cast<std::size_t>(i)];
        // widthAt does not exceed maxHalfWidth, so this cheap test drops no chasm that could pass
        // the exact one below.
        if (!inGrownBox(c, p, c.maxHalfWidth + margin)) {
            continue;
        }
        float arc = 0.0f;
        glm::vec2 point{0.0f, 0.0f};
        glm::vec2 dir{1.0f, 0.0f};
        const float dist = c.nearestPoint(p, arc, point, dir);
        const float w = c.widthAt(arc);
        // Chasms compete by distance to their edge, not to their centre line: 6 units from one of
        // half width 5 beats 4 units from one of half width 1. Ties keep the earlier chasm.
        if (dist <= w + margin && (hit.chasm < 0 || dist - w < hit.distance - hit.halfWidth)) {
            hit.chasm = i;
            hit.point = point;
            hit.dir = dir;
            hit.distance = dist;
            hit.halfWidth = w;
            hit.arc = arc;
        }
    }
    return hit;
}

// Each chasm carves the height left by the one before, so list order matters where they overlap.
float Terrain::carveChasms(glm::vec2 p, float h, bool underDeck) const {
    for (const Chasm& c : chasms) {
        if (!inGrownBox(c, p, c.maxHalfWidth + 2.5f)) {
            continue;
        }
        float arc = 0.0f;
        glm::vec2 point{0.0f, 0.0f};
        glm::vec2 dir{1.0f, 0.0f};
        const float dist = c.nearestPoint(p, arc, point, dir);
        const float w = c.widthAt(arc);
        // The ragged edge below shifts by at most 0.45 and fades out 0.5 further, so nothing
        // beyond w + 1 could be carved. The width test stops that noise from carving past the
        // chasm's tips.
        if (w <= 0.0f || dist > w + 1.0f) {
            continue;
        }
        // A ragged edge, then a bed at an absolute depth.
        const float we = w + (valueNoise({p.x / 2.7f, p.y / 2.7f}, 41) - 0.5f) * 0.9f;
        // With we = 5 the carving starts at 5.5 units from the centre line, is half done at 4.55
        // and complete from 3.6 inwards.
        const float s = smoothstep(we + 0.5f, we - 1.4f, dist);
        if (s <= 0.0f) {
            continue;
        }
        // Between -26 and -22 whatever h is, so higher ground gets taller walls.
        const float bed = (valueNoise({p.x / 4.0f, p.y / 4.0f}, 42) - 0.5f) * 4.0f - 24.0f;
        const float carved = h + (bed - h) * s;

        // The deck of the nearest-axis bridge, sloping from end to end, replaces the carving.
        float bw = 0.0f;
        float deck = 0.0f;
        for (const Bridge& b : c.bridges) {
            const glm::vec2 d{p.x - b.centre.x, p.y - b.centre.y};
            const float across = std::fabs(engine::dot2d(d, b.across));
            if (across > b.halfWidth + 0.9f) {
                continue;
            }
            // Full weight up to 0.1 beyond the deck's half width, none from 0.9 on. The largest
            // weight wins, and the earlier bridge on a tie.
            const float wgt = smoothstep(b.halfWidth + 0.9f, b.halfWidth + 0.1f, across);
            if (wgt > bw) {
                // Maps -halfLength to 0, the centre to 0.5 and +halfLength to 1; beyond the ends
                // the deck keeps its end height.
                const float u = clamp01((engine::dot2d(d, b.along) / b.halfLength + 1.0f) * 0.5f);
                deck = b.startHeight + (b.endHeight - b.startHeight) * u;
                if (underDeck) {
                    deck = deck - 0.35f;
                }
                bw = wgt;
            }
        }
        // The deck is blended in with the same s as the bed, so it meets the uncarved ground at
        // the chasm's rim. A bw of 0 leaves the carving; with bw and s both 1 the result is the
        // deck height.
        h = carved + bw * ((h + (deck - h) * s) - carved);
    }
    return h;
}

}  // namespace game
