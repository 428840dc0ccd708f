/*
 * Builds shapes as distance functions paired with bounds, and rasterises them onto a premultiplied
 * canvas that can be saved as a PNG. Constructors and operators wrap smaller shapes in lambdas, so
 * nothing is evaluated until a paint call. Those calls go through scan, which uses the current
 * view and clip to pick pixels and hands each centre back in design units; the distance there
 * becomes coverage. View and clip therefore have to be set before painting. toImage finally undoes
 * the premultiplication and fills in colour around the painted areas.
 */
#include "tools/assetgen/ui_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "tools/assetgen/generator.h"

namespace assetgen::ui {
namespace {

float clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

// Needs at least one point, because the box starts from points[0].
Bounds boundsOf(const std::vector<V2>& points) {
    Bounds b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const V2& p : points) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

Color clampColor(Color c) { return {clamp01(c.r), clamp01(c.g), clamp01(c.b)}; }

}  // namespace

float length(V2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }

V2 normalized(V2 a) {
    const float l = length(a);
    // A vector too short to have a direction becomes zero, so draw gets no rim light where the
    // distance field is flat.
    return l > 1e-9f ? a * (1.0f / l) : V2{0, 0};
}

V2 rotate(V2 a, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {a.x * c - a.y * s, a.x * s + a.y * c};
}

V2 polar(V2 centre, float radius, float angle) {
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

V2 lerp(V2 a, V2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

Bounds Bounds::united(const Bounds& b) const {
    return {std::min(x0, b.x0), std::min(y0, b.y0), std::max(x1, b.x1), std::max(y1, b.y1)};
}

Shape circle(V2 c, float r) {
    return {[c, r](V2 p) { return length(p - c) - r; }, {c.x - r, c.y - r, c.x + r, c.y + r}};
}

Shape ellipse(V2 c, float rx, float ry, float angle) {
    // The larger radius on both axes gives a box that holds the ellipse at any angle.
    const float reach = std::max(rx, ry);
    return {[c, rx, ry, angle](V2 p) {
                const V2 q = rotate(p - c, -angle);
                const float k0 = length({q.x / rx, q.y / ry});
                const float k1 = length({q.x / (rx * rx), q.y / (ry * ry)});
                // At the centre k1 is 0 and the formula below would divide by it, so the smaller
                // radius is used as the depth.
                if (k1 < 1e-9f) return -std::min(rx, ry);
                // k0 is 1 on the outline, so the result is 0 there. With rx = 4, ry = 2 and q =
                // (6, 0): 1.5 * 0.5 / 0.375 = 2.
                return k0 * (k0 - 1.0f) / k1;
            },
            {c.x - reach, c.y - reach, c.x + reach, c.y + reach}};
}

Shape rect(V2 c, V2 half, float angle, float round) {
    // Half the diagonal, so the box holds the rectangle at any angle.
    const float reach = length(half);
    return {[c, half, angle, round](V2 p) {
                const V2 q0 = rotate(p - c, -angle);
                // Folds the point into one quadrant and measures from a box shrunk by round;
                // subtracting round at the end grows it back with rounded corners. For half = (3,
                // 2), round = 1 and q0 = (5, 0): q = (3, -1), giving 3 - 1 = 2.
                const V2 q{std::fabs(q0.x) - half.x + round, std::fabs(q0.y) - half.y + round};
                const V2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
                return length(outside) + std::min(std::max(q.x, q.y), 0.0f) - round;
            },
            {c.x - reach, c.y - reach, c.x + reach, c.y + reach}};
}

Shape capsule(V2 a, V2 b, float r) { return taper(a, b, r, r); }

Shape taper(V2 a, V2 b, float ra, float rb) {
    const float r = std::max(ra, rb);
    const Bounds bounds{std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r};
    return {[a, b, ra, rb](V2 p) {
                const V2 e = b - a, w = p - a;
                // The floor lets a and b coincide: t is then 0 and the shape is a circle of radius
                // ra.
                const float len2 = std::max(dot(e, e), 1e-12f);
                const float t = clamp01(dot(w, e) / len2);
                return length(w - e * t) - (ra + (rb - ra) * t);
            },
            bounds};
}

Shape polygon(std::vector<V2> points) {
    // Must be taken before the points are moved into the lambda.
    const Bounds bounds = boundsOf(points);
    return {[pts = std::move(points)](V2 p) {
                const std::size_t n = pts.size();
                float d = dot(p - pts[0], p - pts[0]);
                float s = 1.0f;
                // j trails i by one and starts at the last point, so the closing edge is covered
                // too.
                for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
                    const V2 e = pts[j] - pts[i];
                    const V2 w = p - pts[i];
                    const float t = clamp01(dot(w, e) / std::max(dot(e, e), 1e-12f));
                    const V2 b = w - e * t;
                    d = std::min(d, dot(b, b));
                    const bool c1 = p.y >= pts[i].y, c2 = p.y<pts[j].y, c3 = e.x * w.y> e.y * w.x;
                    // Flips the sign for each edge crossed by a horizontal ray from p; an odd
                    // number of flips means inside. Testing >= at one end and < at the other
                    // counts a shared corner once. The winding direction does not matter.
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
                }
                // d holds squared distances until here, so one square root serves all edges.
                return s * std::sqrt(d);
            },
            bounds};
}

Shape ring(V2 c, float r, float w) {
    return {[c, r, w](V2 p) { return std::fabs(length(p - c) - r) - w; },
            {c.x - r - w, c.y - r - w, c.x + r + w, c.y + r + w}};
}

Shape arc(V2 c, float r, float w, float a0, float a1) {
    const V2 e0 = polar(c, r, a0), e1 = polar(c, r, a1);
    return {[c, r, w, a0, a1, e0, e1](V2 p) {
                const V2 q = p - c;
                float ang = std::atan2(q.y, q.x);
                // Moves the angle into the turn that starts at a0, so one comparison with a1 is
                // enough. For a0 = pi/2, a1 = 3pi/2 and atan2 giving -3pi/4, it becomes 5pi/4,
                // which is on the arc. The added 4 pi keeps the fmod argument positive for a0
                // below 3 pi.
                ang = a0 + std::fmod(ang - a0 + 4.0f * kPi, 2.0f * kPi);
                if (ang <= a1) return std::fabs(length(q) - r) - w;
                // Beyond the arc the nearer end point counts, which makes the round ends.
                return std::min(length(p - e0), length(p - e1)) - w;
            },
            {c.x - r - w, c.y - r - w, c.x + r + w, c.y + r + w}};
}

Shape star(V2 c, float outer, float inner, int n, float turn) {
    std::vector<V2> pts;
    // Outer and inner points alternate at steps of pi / n, so n = 5 gives ten points 36 degrees
    // apart.
    for (int i = 0; i < 2 * n; ++i) pts.push_back(polar(c, i % 2 ? inner : outer, turn + kPi * float(i) / float(n)));
    return polygon(std::move(pts));
}

Shape regular(V2 c, float r, int n, float turn) {
    std::vector<V2> pts;
    for (int i = 0; i < n; ++i) pts.push_back(polar(c, r, turn + 2.0f * kPi * float(i) / float(n)));
    return polygon(std::move(pts));
}

Shape heart(V2 c, float w) {
    std::vector<V2> pts;
    const int n = 72;
    for (int i = 0; i < n; ++i) {
        const float t = 2.0f * kPi * float(i) / float(n);
        const float s = std::sin(t);
        const float x = 16.0f * s * s * s;
        const float y = -(13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t));
        // Dividing by 16 makes the half width exactly w, as x peaks at 16. The 2.5 shifts the
        // curve up: the bottom tip, at y = 17, lands 14.5 / 16 = 0.906 w below c.y.
        pts.push_back({c.x + x / 16.0f * w, c.y + (y - 2.5f) / 16.0f * w});
    }
    return polygon(std::move(pts));
}

Shape flame(V2 base, float width, float height, float lean) {
    std::vector<V2> right, left;
    const int n = 24;
    for (int i = 0; i <= n; ++i) {
        const float t = float(i) / float(n);
        float w;
        // The lowest 28% is a rounded bulb and the rest narrows to the tip; both formulas give w =
        // width at t = 0.28. width is measured from the centre line to one side.
        if (t < 0.28f) {
            const float k = (0.28f - t) / 0.28f;
            w = width * std::sqrt(std::max(0.0f, 1.0f - k * k));
        } else {
            w = width * std::pow(1.0f - (t - 0.28f) / 0.72f, 1.3f);
        }
        // The squared term leaves the base in place and bends the tongue more towards the tip.
        const float cx = base.x + lean * t * t;
        const float y = base.y - height * t;
        right.push_back({cx + w, y});
        left.push_back({cx - w, y});
    }
    std::vector<V2> pts = right;
    // Goes up the right side and back down the left, leaving out the two ends, where the sides
    // meet, to avoid duplicate points.
    for (int i = n - 1; i >= 1; --i) pts.push_back(left[std::size_t(i)]);
    return polygon(std::move(pts));
}

void appendQuad(std::vector<V2>& points, V2 a, V2 ctrl, V2 b, int n) {
    // Starting at 1 leaves out a, so curves can be chained without repeating the joint.
    for (int k = 1; k <= n; ++k) {
        const float t = float(k) / float(n);
        points.push_back(lerp(lerp(a, ctrl, t), lerp(ctrl, b, t), t));
    }
}

// The lambda keeps its own copy of the points. An empty list is not allowed, since boundsOf reads
// the first point; a single point has no segment and paints nothing.
Shape strokePath(const std::vector<V2>& points, float r0, float r1) {
    const std::size_t n = points.size();
    const float r = std::max(r0, r1);
    const Bounds bounds = boundsOf(points).grown(r);
    return {[points, r0, r1, n](V2 p) {
                float best = 1e9f;
                for (std::size_t i = 0; i + 1 < n; ++i) {
                    const V2 e = points[i + 1] - points[i], w = p - points[i];
                    const float t = clamp01(dot(w, e) / std::max(dot(e, e), 1e-12f));
                    // Each segment takes an equal share of the taper whatever its length. With
                    // three points, the middle of the second segment is at (1 + 0.5) / 2 = 0.75.
                    const float along = (float(i) + t) / float(n - 1);
                    best = std::min(best, length(w - e * t) - (r0 + (r1 - r0) * along));
                }
                return best;
            },
            bounds};
}

Shape drop(V2 centre, float r, bool tipDown) {
    const float reach = 2.1f * r;
    const V2 dir{0.0f, tipDown ? 1.0f : -1.0f};  // towards the tip
    const V2 tip = centre + dir * reach;
    // The angle at which lines from the tip touch the circle, acos(1 / 2.1) or about 61.6 degrees,
    // so the straight sides join the round part without a kink.
    const float alpha = std::acos(r / reach);
    const V2 p1 = centre + rotate(dir, alpha) * r, p2 = centre + rotate(dir, -alpha) * r;
    return circle(centre, r) | polygon({tip, p1, p2});
}

Shape operator|(const Shape& a, const Shape& b) {
    return {[a, b](V2 p) { return std::min(a(p), b(p)); }, a.bounds.united(b.bounds)};
}

Shape operator-(const Shape& a, const Shape& b) {
    // Cutting can only shrink a, so its bounds still hold.
    return {[a, b](V2 p) { return std::max(a(p), -b(p)); }, a.bounds};
}

Shape operator&(const Shape& a, const Shape& b) {
    // Bounds that do not overlap give a reversed box; once the gap exceeds scan's margins, its
    // loops run zero times.
    const Bounds bb{std::max(a.bounds.x0, b.bounds.x0), std::max(a.bounds.y0, b.bounds.y0),
                    std::min(a.bounds.x1, b.bounds.x1), std::min(a.bounds.y1, b.bounds.y1)};
    return {[a, b](V2 p) { return std::max(a(p), b(p)); }, bb};
}

Shape grown(const Shape& a, float r) {
    // When eroding, the old bounds are kept: larger than needed but still valid.
    return {[a, r](V2 p) { return a(p) - r; }, r > 0 ? a.bounds.grown(r) : a.bounds};
}

Shape Xf::operator()(const Shape& s) const {
    const Xf t = *this;
    const V2 corners[4] = {
        {s.bounds.x0, s.bounds.y0}, {s.bounds.x1, s.bounds.y0}, {s.bounds.x0, s.bounds.y1}, {s.bounds.x1, s.bounds.y1}};
    std::vector<V2> placed;
    for (const V2& c : corners) placed.push_back(t.apply(c));
    // Takes p back to local space by undoing the move, the turn and the scale, in that order. The
    // local distance is multiplied by scale to be in outer units again, which keeps edges and
    // outlines the right width. scale must not be 0.
    return {[s, t](V2 p) { return s(rotate(p - t.at, -t.angle) * (1.0f / t.scale)) * t.scale; }, boundsOf(placed)};
}

// Applying the result to p equals apply(inner.apply(p)); inner.at has to pass through this
// placement, while scales multiply and angles add.
Xf Xf::then(const Xf& inner) const { return {apply(inner.at), scale * inner.scale, angle + inner.angle}; }

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(std::size_t(width) * std::size_t(height)) {
    // The clip members start as an empty rectangle, which would block all painting through scan.
    resetClip();
}

void Canvas::setView(float originX, float originY, float unit) {
    ox_ = originX;
    oy_ = originY;
    unit_ = unit;
}

// Clamped to the canvas because scan's callbacks index pixels without a bounds check of their own.
void Canvas::setClip(int x0, int y0, int x1, int y1) {
    cx0_ = std::max(0, x0);
    cy0_ = std::max(0, y0);
    cx1_ = std::min(width_, x1);
    cy1_ = std::min(height_, y1);
}

template <class Fn>
void Canvas::scan(const Bounds& b, float reach, Fn&& fn) {
    // The bounds plus reach are rounded outwards with a spare pixel, then cut to the clip. unit_
    // must be above 0.
    const int x0 = std::max(cx0_, int(std::floor(ox_ + (b.x0 - reach) * unit_)) - 1);
    const int y0 = std::max(cy0_, int(std::floor(oy_ + (b.y0 - reach) * unit_)) - 1);
    const int x1 = std::min(cx1_, int(std::ceil(ox_ + (b.x1 + reach) * unit_)) + 1);
    const int y1 = std::min(cy1_, int(std::ceil(oy_ + (b.y1 + reach) * unit_)) + 1);
    const float inv = 1.0f / unit_;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) fn(x, y, V2{(float(x) + 0.5f - ox_) * inv, (float(y) + 0.5f - oy_) * inv});
}

void Canvas::over(int x, int y, Color c, float a) {
    if (a <= 0.0f) return;
    a = std::min(a, 1.0f);
    c = clampColor(c);
    Rgba& d = at(x, y);
    d.r = c.r * a + d.r * (1.0f - a);
    d.g = c.g * a + d.g * (1.0f - a);
    d.b = c.b * a + d.b * (1.0f - a);
    d.a = a + d.a * (1.0f - a);
}

void Canvas::fill(const Shape& s, Color c, float opacity) {
    // The distance in pixels becomes coverage: 0.5 on the outline, 1 from half a pixel inside, 0
    // from half a pixel outside. Hence the reach of one pixel, 1 / unit_.
    scan(s.bounds, 1.0f / unit_, [&](int x, int y, V2 p) { over(x, y, c, clamp01(0.5f - s(p) * unit_) * opacity); });
}

void Canvas::fill(const Shape& s, const std::function<Color(V2)>& paint, float opacity) {
    scan(s.bounds, 1.0f / unit_, [&](int x, int y, V2 p) {
        const float cover = clamp01(0.5f - s(p) * unit_) * opacity;
        // paint is called only for pixels that receive colour.
        if (cover > 0.0f) over(x, y, paint(p), cover);
    });
}

void Canvas::fillGradient(const Shape& s, V2 p0, Color c0, float a0, V2 p1, Color c1, float a1) {
    const V2 axis = p1 - p0;
    // If p0 and p1 coincide, t is 0 and the fill is plain c0 with a0.
    const float len2 = std::max(dot(axis, axis), 1e-9f);
    scan(s.bounds, 1.0f / unit_, [&](int x, int y, V2 p) {
        const float cover = clamp01(0.5f - s(p) * unit_);
        if (cover <= 0.0f) return;
        const float t = clamp01(dot(p - p0, axis) / len2);
        over(x, y, mix(c0, c1, t), cover * (a0 + (a1 - a0) * t));
    });
}

void Canvas::draw(const Shape& s, Color c, const Style& style) {
    if (style.outline > 0.0f) {
        // The outline pass paints the whole grown shape, not just a rim, so it must come before
        // the body. With opacity below 1 its colour shows through the body.
        scan(s.bounds, style.outline + 1.0f / unit_, [&](int x, int y, V2 p) {
            over(x, y, style.outlineColor, clamp01(0.5f - (s(p) - style.outline) * unit_) * style.opacity);
        });
    }
    const float top = s.bounds.y0, span = std::max(s.bounds.y1 - s.bounds.y0, 1e-6f);
    const V2 light = normalized({-0.62f, -0.78f});
    const float e = 0.5f / unit_;
    scan(s.bounds, 1.0f / unit_, [&](int x, int y, V2 p) {
        const float d = s(p);
        const float cover = clamp01(0.5f - d * unit_) * style.opacity;
        if (cover <= 0.0f) return;
        const float t = clamp01((p.y - top) / span);
        // With shade = 0.28 the factor runs from 1.28 at the top through 1 in the middle to 0.72
        // at the bottom.
        Color col = c * (1.0f + style.shade * (1.0f - 2.0f * t));
        if (style.bevel > 0.0f && d > -style.bevelWidth) {
            // Differences over half a pixel each way give the outward direction of the edge;
            // facing the light brightens, facing away darkens.
            const V2 g{s(p + V2{e, 0}) - s(p - V2{e, 0}), s(p + V2{0, e}) - s(p - V2{0, e})};
            // Fades from 1 at the edge to 0 at bevelWidth inside: halfway in, w is 0.5 and the
            // light a quarter. The min holds w at 1 on the pixels just outside.
            const float w = 1.0f + std::min(d, 0.0f) / style.bevelWidth;
            const float amount = style.bevel * w * w * dot(normalized(g), light);
            col = amount > 0.0f ? lighten(col, amount) : darken(col, -amount);
        }
        over(x, y, col, cover);
    });
}

void Canvas::glow(V2 c, float radius, Color color, float strength) {
    const Bounds b{c.x - radius, c.y - radius, c.x + radius, c.y + radius};
    scan(b, 0.0f, [&](int x, int y, V2 p) {
        const float t = length(p - c) / radius;
        if (t >= 1.0f) return;
        const float k = 1.0f - t;
        // Squared falloff: at half the radius a quarter of the strength is left.
        over(x, y, color, strength * k * k);
    });
}

void Canvas::erase(const Shape& s, float factor) {
    scan(s.bounds, 1.0f / unit_, [&](int x, int y, V2 p) {
        const float cover = clamp01(0.5f - s(p) * unit_);
        // Full coverage scales by factor, none leaves the pixel alone; half coverage with factor 0
        // gives 0.5. Colour is scaled along with alpha because it is premultiplied.
        const float k = 1.0f - cover * (1.0f - factor);
        Rgba& d = at(x, y);
        d.r *= k;
        d.g *= k;
        d.b *= k;
        d.a *= k;
    });
}

// Works in whole pixels and ignores the view and the clip; parts beyond the canvas are skipped.
void Canvas::blit(const Canvas& src, int x, int y) {
    for (int j = 0; j < src.height_; ++j) {
        const int ty = y + j;
        if (ty < 0 || ty >= height_) continue;
        for (int i = 0; i < src.width_; ++i) {
            const int tx = x + i;
            if (tx < 0 || tx >= width_) continue;
            const Rgba& s = src.at(i, j);
            Rgba& d = at(tx, ty);
            const float k = 1.0f - s.a;
            d = {s.r + d.r * k, s.g + d.g * k, s.b + d.b * k, s.a + d.a * k};
        }
    }
}

Image Canvas::toImage() const {
    Image image(width_, height_);
    const std::size_t n = pixels_.size();
    std::vector<Color> colour(n);
    std::vector<std::uint8_t> known(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const Rgba& p = pixels_[i];
        // Only pixels whose alpha would round to at least 1 of 255 count as painted, which also
        // keeps the division away from zero.
        if (p.a * 255.0f >= 0.5f) {
            colour[i] = {p.r / p.a, p.g / p.a, p.b / p.a};
            known[i] = 1;
        }
    }
    // Grow the painted colours outwards into the transparent pixels, a ring per pass.
    std::vector<std::uint8_t> next = known;
    for (int pass = 0; pass < 16; ++pass) {
        bool changed = false;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(width_) + std::size_t(x);
                if (known[i]) continue;
                Color sum;
                int count = 0;
                const int nx[4] = {x - 1, x + 1, x, x};
                const int ny[4] = {y, y, y - 1, y + 1};
                for (int k = 0; k < 4; ++k) {
                    if (nx[k] < 0 || ny[k] < 0 || nx[k] >= width_ || ny[k] >= height_) continue;
                    const std::size_t j = std::size_t(ny[k]) * std::size_t(width_) + std::size_t(nx[k]);
                    if (!known[j]) continue;
                    sum = sum + colour[j];
                    ++count;
                }
                if (count) {
                    colour[i] = sum * (1.0f / float(count));
                    next[i] = 1;
                    changed = true;
                }
            }
        }
        known = next;
        // Stops early once nothing can be filled any more, or at once on a blank canvas.
        if (!changed) break;
    }
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(width_) + std::size_t(x);
            const float a = pixels_[i].a;
            // Alpha below the painted threshold is written as 0, though the pixel keeps the colour
            // spread into it.
            image.set(x, y, clampColor(colour[i]), a * 255.0f >= 0.5f ? a : 0.0f);
        }
    }
    return image;
}

bool writeCanvasPng(const Context& ctx, const char* path, const Canvas& canvas) {
    const std::vector<std::uint8_t> png = encodePng(canvas.toImage(), 4);
    // An empty buffer is taken as an encoding failure; otherwise the result of writeFile is passed
    // on.
    if (png.empty()) {
        std::fprintf(stderr, "assetgen: cannot encode %s\n", path);
        return false;
    }
    return ctx.writeFile(path, png);
}

// Red is in the high byte: 0xFF8000 becomes rgb(255, 128, 0).
Color hex(unsigned rgb24) { return rgb(int((rgb24 >> 16) & 255u), int((rgb24 >> 8) & 255u), int(rgb24 & 255u)); }

// The colour is clamped before mixing, so channels shaded above 1 in draw are cut first.
Color lighten(Color c, float t) { return mix(clampColor(c), {1, 1, 1}, clamp01(t)); }

Color darken(Color c, float t) { return clampColor(c) * (1.0f - clamp01(t)); }

Color saturate(Color c, float s) {
    // The weights add up to 1, so a grey colour is unchanged for any s; s = 0 leaves only this
    // grey.
    const float grey = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    return clampColor({grey + (c.r - grey) * s, grey + (c.g - grey) * s, grey + (c.b - grey) * s});
}

}  // namespace assetgen::ui
