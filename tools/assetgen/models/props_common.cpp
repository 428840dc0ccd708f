/*
 * Turns outlines, profiles and seeds into triangles on a Kit, then runs a list of build functions
 * and writes each result as a model. The Kit carries its current colour and glow from call to
 * call: archBand and plate draw in whatever the caller has set, while the other shape helpers set
 * colours themselves and leave the last one behind. hash01 supplies the irregularity of rock and
 * embers, so equal seeds repeat the same shape.
 */
#include "tools/assetgen/models/props_common.h"

#include <algorithm>

#include "tools/assetgen/models/mathx.h"

namespace assetgen::models::props {

void archBand(Kit& k, const mat4& m, const std::vector<vec2>& outer, const std::vector<vec2>& inner, float depth) {
    const std::size_t n = outer.size();
    // Points are paired by index, so unequal lengths or fewer than two points draw nothing.
    if (n < 2 || inner.size() != n) return;
    auto at = [&](const vec2& p, float z) { return apply(m, {p.x, p.y, z}); };
    // w = 0 keeps the translation of m out of a direction.
    const vec3 front = glm::vec3(m * glm::vec4(0, 0, 1, 0));
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const std::size_t j = i + 1;
        face(k, at(inner[i], depth), at(outer[i], depth), at(outer[j], depth), at(inner[j], depth), front);
        face(k, at(inner[i], -depth), at(outer[i], -depth), at(outer[j], -depth), at(inner[j], -depth), -front);
        // Runs from the middle of the inner segment to the middle of the outer one, so it follows
        // the curve of the band.
        const vec2 mid = (outer[i] + outer[j] - inner[i] - inner[j]) * 0.5f;
        const vec3 outward = glm::vec3(m * glm::vec4(mid.x, mid.y, 0.0f, 0.0f));
        face(k, at(outer[i], -depth), at(outer[j], -depth), at(outer[j], depth), at(outer[i], depth), outward);
        face(k, at(inner[i], -depth), at(inner[j], -depth), at(inner[j], depth), at(inner[i], depth), -outward);
    }
    const vec2 s = outer[0] - outer[1], e = outer[n - 1] - outer[n - 2];
    face(k, at(inner[0], -depth), at(outer[0], -depth), at(outer[0], depth), at(inner[0], depth),
         glm::vec3(m * glm::vec4(s.x, s.y, 0.0f, 0.0f)));
    face(k, at(inner[n - 1], -depth), at(outer[n - 1], -depth), at(outer[n - 1], depth), at(inner[n - 1], depth),
         glm::vec3(m * glm::vec4(e.x, e.y, 0.0f, 0.0f)));
}

void plate(Kit& k, const mat4& m, std::vector<vec2> outline, float depth) {
    float area = 0.0f;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const vec2& a = outline[i];
        const vec2& b = outline[(i + 1) % outline.size()];
        // Shoelace sum, twice the signed area: (0,0), (0,1), (1,1), (1,0) gives -2, so that
        // clockwise outline gets reversed.
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0.0f) std::reverse(outline.begin(), outline.end());
    k.flat(J, m, outline, depth);
}

float hash01(std::uint32_t a, std::uint32_t b) {
    std::uint32_t x = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    // The 24 bits kept fit a float exactly, so the largest result is 16777215 / 16777216, still
    // below 1.
    return float(x >> 8) * (1.0f / 16777216.0f);
}

void rock(Kit& k, const vec3& centre, const vec3& radii, float yaw, std::uint32_t seed, const RockStyle& style) {
    const int rings = std::max(style.rings, 2), sides = std::max(style.sides, 3);
    const mat4 m = translate(centre) * rotY(yaw) * scale(radii);
    std::vector<vec3> p(std::size_t((rings + 1) * sides));
    for (int r = 0; r <= rings; ++r) {
        const float v = kPi * float(r) / float(rings);
        for (int s = 0; s < sides; ++s) {
            const float a = 2.0f * kPi * float(s) / float(sides) + (r % 2 ? kPi / float(sides) : 0.0f);
            // The poles are one point each, so their jitter must not depend on the side.
            const std::uint32_t key = (r == 0 || r == rings) ? std::uint32_t(r) * 977u : std::uint32_t(r * 131 + s);
            // With rough = 0.22, a hash of 0.75 gives 1 + 0.22 * 0.5 = 1.11; the factor stays
            // between 0.78 and 1.22.
            const float push = 1.0f + style.rough * (2.0f * hash01(seed, key) - 1.0f);
            const bool pole = r == 0 || r == rings;
            // Poles are set outright, as a rounded sine of pi could leave their copies slightly
            // apart.
            const vec3 unit =
                pole ? vec3(0.0f, r == 0 ? -1.0f : 1.0f, 0.0f) : vec3(fsin(a) * fsin(v), -fcos(v), fcos(a) * fsin(v));
            vec3 q = apply(m, unit * push);
            // Clamped after the transform, so floorY is measured in the same space as centre, not
            // on the unit sphere.
            q.y = std::max(q.y, style.floorY);
            p[std::size_t(r * sides + s)] = q;
        }
    }
    auto at = [&](int r, int s) { return p[std::size_t(r * sides + ((s % sides) + sides) % sides)]; };
    std::uint32_t faceId = 0;
    auto tri = [&](const vec3& a, const vec3& b, const vec3& c) {
        const vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // Drops triangles collapsed at the poles or by the floor clamp, and NaN lengths too. They
        // return before faceId advances, so they use up no colour pick.
        if (!(len > 1e-9f)) return;
        // Needs at least one colour, even if top replaces the pick. With three colours, a hash of
        // 0.7 gives index 2.
        const std::size_t pick = std::size_t(hash01(seed + 17u, faceId++) * float(style.colours.size()));
        vec3 colour = style.colours[std::min(pick, style.colours.size() - 1)];
        if (style.top.x >= 0.0f && n.y / len > 0.75f) colour = style.top;
        k.col(colour);
        k.tri(J, a, b, c);
    };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < sides; ++s) {
            // Odd rings are turned half a side, so each band is a strip of leaning quads; each is
            // split along its shorter diagonal.
            const vec3 a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
            // Counted in sides from a at 0, an even band has b at 1 and d at 0.5, so b-d is the
            // short diagonal; in odd bands it is a-c.
            if (r % 2 == 0) {
                tri(a, b, d);
                tri(b, c, d);
            } else {
                tri(a, b, c);
                tri(a, c, d);
            }
        }
    }
}

void lathe(Kit& k, const mat4& m, const std::vector<vec2>& profile, int sides,
           const std::function<vec3(int, int)>& colour) {
    sides = std::max(sides, 3);
    const std::size_t n = profile.size();
    if (n < 2) return;
    auto point = [&](std::size_t band, int side) {
        // Half a side is subtracted to centre side 0 on +z: four sides put it between -45 and 45
        // degrees. The modulo makes the last edge reuse the first edge's exact points.
        const float a = 2.0f * kPi * float(side % sides) / float(sides) - kPi / float(sides);
        const vec2 p = profile[band];
        return apply(m, {fsin(a) * p.x, p.y, fcos(a) * p.x});
    };
    for (std::size_t b = 0; b + 1 < n; ++b) {
        for (int s = 0; s < sides; ++s) {
            k.col(colour(s, int(b)));
            const vec3 p0 = point(b, s), p1 = point(b, s + 1), p2 = point(b + 1, s + 1), p3 = point(b + 1, s);
            k.tri(J, p0, p1, p2);
            k.tri(J, p0, p2, p3);
        }
    }
    if (profile[0].x > 0.0f) {
        // Caps ask for side 0 with band -1 at the bottom and n - 1 at the top; wall bands run from
        // 0 to n - 2, so a callback can tell them apart.
        k.col(colour(0, -1));
        const vec3 c = apply(m, {0.0f, profile[0].y, 0.0f});
        // The rim is walked backwards here, so that this cap faces down while the top one faces
        // up.
        for (int s = 0; s < sides; ++s) k.tri(J, c, point(0, s + 1), point(0, s));
    }
    if (profile[n - 1].x > 0.0f) {
        k.col(colour(0, int(n) - 1));
        const vec3 c = apply(m, {0.0f, profile[n - 1].y, 0.0f});
        for (int s = 0; s < sides; ++s) k.tri(J, c, point(n - 1, s), point(n - 1, s + 1));
    }
}

void flame(Kit& k, const vec3& base, float r, float h, const vec3& outer, const vec3& inner) {
    k.glow(true).col(outer);
    // Widens from 0.55 r to r at 0.35 h, where the next cone takes over and narrows to the tip.
    k.cone(J, translate(base), 0.0f, r * 0.55f, h * 0.35f, r, 6);
    k.cone(J, translate(base), h * 0.35f, r, h, 0.0f, 6);
    k.col(inner);
    k.cone(J, translate(base + vec3(0.0f, h * 0.05f, 0.0f)) * rotY(0.5f), 0.0f, r * 0.45f, h * 0.6f, 0.0f, 5);
    // Glow is switched off rather than restored, so a caller that was glowing must turn it on
    // again.
    k.glow(false);
}

// A few glowing embers around a point on the ground.
void embers(Kit& k, const vec3& at, float spread, std::uint32_t seed, int count) {
    k.glow(true);
    for (int i = 0; i < count; ++i) {
        const float a = 2.0f * kPi * hash01(seed, std::uint32_t(i));
        // Separate seeds keep angle, distance and size unrelated. Distance is uniform, not
        // area-weighted, so embers crowd towards the centre.
        const float r = spread * hash01(seed + 1u, std::uint32_t(i));
        const vec3 p = at + vec3(fcos(a) * r, 0.0f, fsin(a) * r);
        k.col(i % 3 == 0 ? kEmberBright : kEmber);
        const float s = 0.05f + 0.05f * hash01(seed + 2u, std::uint32_t(i));
        k.box(J, p + vec3(0.0f, s * 0.5f, 0.0f), {s, s * 0.6f, s * 0.8f}, {0.0f, a, 0.3f});
    }
    k.glow(false);
}

bool writePropModels(const Context& ctx, const PropModel* models, std::size_t count) {
    bool ok = true;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string path = models[i].path;
        // The 5 covers the slash and a four-character extension: "models/props/crypt.glb" has 22
        // characters and its last slash at 12, leaving 5 for "crypt".
        const std::string name = path.substr(path.find_last_of('/') + 1, path.size() - path.find_last_of('/') - 5);
        Palette palette;
        MeshBuilder mesh(palette);
        {
            // Palette, mesh and Kit are new for each model, so no colour or glow carries over.
            Kit k(mesh, fullDetail());
            models[i].build(k);
        }
        // The write comes before `&& ok`, so one failure doesn't stop later models from being
        // written.
        ok = writeModel(ctx, path, staticGlb(name, mesh, palette)) && ok;
    }
    return ok;
}

}  // namespace assetgen::models::props
