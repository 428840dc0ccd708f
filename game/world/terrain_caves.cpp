// Cave interiors: the nearest chamber or tunnel, and points along a tunnel.

#include <cstddef>

#include "game/world/terrain.h"
#include "game/world/terrain_detail.h"

namespace game {

using namespace terrain_detail;

// Areas are scanned in list order, chambers before tunnels, and a strict comparison of signed
// distances keeps the earlier one on a tie. A hit can lie outside its feature, so callers must
// look at the sign of signedDistance. When no area passes the box test, the default hit with area
// -1 comes back.
CaveHit Terrain::nearestCaveFeature(glm::vec2 p) const {
    CaveHit hit;
    const auto areaCount = static_cast<std::int32_t>(caveAreas.size());
    for (std::int32_t ai = 0; ai < areaCount; ++ai) {
        const CaveArea& area = caveAreas[static_cast<std::size_t>(ai)];
        if (p.x < area.minX - 30.0f || p.x > area.maxX + 30.0f || p.y < area.minZ - 30.0f || p.y > area.maxZ + 30.0f) {
            continue;
        }
        const auto chamberCount = static_cast<std::int32_t>(area.chambers.size());
        for (std::int32_t ci = 0; ci < chamberCount; ++ci) {
            const CaveChamber& ch = area.chambers[static_cast<std::size_t>(ci)];
            const float sd = engine::length2d({p.x - ch.x, p.y - ch.z}) - ch.radius;
            if (sd < hit.signedDistance) {
                hit = CaveHit{ai, -1, ci, 0.0f, sd, {ch.x, ch.z}, ch.radius};
            }
        }
        const auto tunnelCount = static_cast<std::int32_t>(area.tunnels.size());
        for (std::int32_t ti = 0; ti < tunnelCount; ++ti) {
            const CaveTunnel& tn = area.tunnels[static_cast<std::size_t>(ti)];
            if (tn.points.size() < 2) {
                continue;
            }
            float before = 0.0f;  // length of the earlier segments
            for (std::size_t j = 1; j < tn.points.size(); ++j) {
                const glm::vec2 a = tn.points[j - 1];
                const glm::vec2 d{tn.points[j].x - a.x, tn.points[j].y - a.y};
                // The floor keeps the division defined when two neighbouring points coincide; d is
                // then zero, t becomes 0 and q is the point itself.
                const float len2 = std::max(d.x * d.x + d.y * d.y, 1e-6f);
                const float t = clamp01(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2);
                const glm::vec2 q{a.x + d.x * t, a.y + d.y * t};
                const float w0 = tunnelWidth(tn.widths, j - 1);
                const float w1 = tunnelWidth(tn.widths, j);
                // The width is blended at the nearest centre-line point. With widths 2 and 4 and t
                // = 0.5 it is 3, so a point 5 units from the line gets a signed distance of 2.
                const float width = w0 + (w1 - w0) * t;
                const float sd = engine::length2d({p.x - q.x, p.y - q.y}) - width;
                const float len = std::sqrt(len2);
                if (sd < hit.signedDistance) {
                    hit = CaveHit{ai, ti, -1, t * len + before, sd, q, width};
                }
                // Added for segments that did not win as well, since a later hit needs its arc
                // counted from the tunnel's first point.
                before += len;
            }
        }
    }
    return hit;
}

// Uses up s segment by segment until the rest fits. With segments of 3 and 4 units, s = 5 leaves 2
// for the second, so t = 0.5. A negative s gives the first point, one past the end the last.
glm::vec2 CaveTunnel::pointAt(float s, float* width) const {
    if (points.size() < 2) {
        if (width != nullptr) {
            *width = widths.empty() ? 2.0f : widths[0];
        }
        return points.empty() ? glm::vec2{0.0f, 0.0f} : points[0];
    }
    const std::size_t last = points.size() - 2;
    for (std::size_t i = 0;; ++i) {
        const glm::vec2 a = points[i];
        const glm::vec2 b = points[i + 1];
        const glm::vec2 d{b.x - a.x, b.y - a.y};
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        // The last segment takes whatever is left of s, which ends the loop and keeps i + 1 inside
        // the list.
        if (len >= s || i == last) {
            const float t = clamp01(s / std::max(len, 1e-4f));
            if (width != nullptr) {
                const float w0 = tunnelWidth(widths, i);
                const float w1 = tunnelWidth(widths, i + 1);
                *width = w0 + (w1 - w0) * t;
            }
            return {a.x + d.x * t, a.y + d.y * t};
        }
        s -= len;
    }
}

}  // namespace game
