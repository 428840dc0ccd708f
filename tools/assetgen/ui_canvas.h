#pragma once
// Vector drawing for the interface images. Shapes are signed distance functions in a design
// space (x right, y down; negative inside), filled onto a premultiplied RGBA canvas with
// analytic anti-aliasing. A styled fill adds a dark outline, a top-to-bottom shade and a
// bevelled rim lit from the upper left, which keeps small icons readable. Unlike the tileable
// texture canvas, nothing here wraps around.
#include <functional>
#include <vector>

#include "tools/assetgen/image.h"

namespace assetgen {
struct Context;
}

namespace assetgen::ui {

constexpr float kPi = 3.14159265358979f;

struct V2 {
    float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
inline float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
float length(V2 a);
V2 normalized(V2 a);
// Turned by angle radians (clockwise on screen, since y points down).
V2 rotate(V2 a, float angle);
// The point at angle a (0 = right, pi/2 = down) on a circle.
V2 polar(V2 centre, float radius, float angle);
V2 lerp(V2 a, V2 b, float t);

// Axis-aligned bounds of a shape in design units.
struct Bounds {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Bounds grown(float r) const { return {x0 - r, y0 - r, x1 + r, y1 + r}; }
    Bounds united(const Bounds& b) const;
};

struct Shape {
    std::function<float(V2)> sdf;
    Bounds bounds;
    float operator()(V2 p) const { return sdf(p); }
};

Shape circle(V2 c, float r);
// An ellipse turned by angle (the distance is approximate, good enough for edges).
Shape ellipse(V2 c, float rx, float ry, float angle = 0);
// A rectangle of half extents `half` turned by angle, its corners rounded by `round`.
Shape rect(V2 c, V2 half, float angle = 0, float round = 0);
Shape capsule(V2 a, V2 b, float r);
// A stroke whose radius runs from ra at a to rb at b.
Shape taper(V2 a, V2 b, float ra, float rb);
// Any simple polygon (convex or not), points in order.
Shape polygon(std::vector<V2> points);
// A circle line of radius r and half width w.
Shape ring(V2 c, float r, float w);
// A circle line from angle a0 to a1 (a0 < a1, radians, y down) with round ends.
Shape arc(V2 c, float r, float w, float a0, float a1);
// A star of n points between the outer and inner radius; the first point at angle `turn`.
Shape star(V2 c, float outer, float inner, int n, float turn = -kPi / 2);
// A regular polygon of n corners, the first at angle `turn`.
Shape regular(V2 c, float r, int n, float turn = -kPi / 2);
// A heart of the given half width, its notch at the top centre c.y - 0.55 w.
Shape heart(V2 c, float w);
// A flame tongue standing on (base), `height` tall, `width` wide, its tip leaning sideways.
Shape flame(V2 base, float width, float height, float lean = 0);
// Appends n points of the quadratic curve from a (not included) through `ctrl` to b.
void appendQuad(std::vector<V2>& points, V2 a, V2 ctrl, V2 b, int n = 10);
// A polyline of tapered strokes through the points, radius running from r0 to r1.
Shape strokePath(const std::vector<V2>& points, float r0, float r1);

// A teardrop: round at the centre, its tip above it (below when tipDown is set).
Shape drop(V2 centre, float r, bool tipDown = false);

Shape operator|(const Shape& a, const Shape& b);  // union
Shape operator-(const Shape& a, const Shape& b);  // a without b
Shape operator&(const Shape& a, const Shape& b);  // intersection
Shape grown(const Shape& a, float r);             // dilated (r > 0) or eroded (r < 0)

// A placement: local point p maps to at + rotate(p * scale, angle).
struct Xf {
    V2 at;
    float scale = 1;
    float angle = 0;
    V2 apply(V2 p) const { return at + rotate(p * scale, angle); }
    Shape operator()(const Shape& s) const;
    Xf then(const Xf& inner) const;  // this placement applied after `inner`
};

// How a styled fill looks.
struct Style {
    float outline = 0.055f;  // width of the dark outline in design units (0: none)
    Color outlineColor = {0.055f, 0.04f, 0.065f};
    float shade = 0.28f;  // the top is this much brighter and the bottom this much darker
    float bevel = 0.55f;  // rim light strength towards the upper left (dark on the far side)
    float bevelWidth = 0.07f;
    float opacity = 1.0f;
};

// Premultiplied RGBA in floats.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

class Canvas {
public:
    Canvas(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // Design point p lands on pixel (originX + p.x * unit, originY + p.y * unit).
    void setView(float originX, float originY, float unit);
    // Pixels outside [x0, x1) x [y0, y1) are never painted.
    void setClip(int x0, int y0, int x1, int y1);
    void resetClip() { setClip(0, 0, width_, height_); }

    // A flat fill; `paint` gives the colour at a design point.
    void fill(const Shape& s, Color c, float opacity = 1.0f);
    void fill(const Shape& s, const std::function<Color(V2)>& paint, float opacity = 1.0f);
    // A linear gradient of colour and opacity from (c0, a0) at p0 to (c1, a1) at p1.
    void fillGradient(const Shape& s, V2 p0, Color c0, float a0, V2 p1, Color c1, float a1);
    // Outline, shaded body and rim light (see Style).
    void draw(const Shape& s, Color c, const Style& style = {});
    // A round soft light: full strength at the centre, gone at the radius.
    void glow(V2 c, float radius, Color color, float strength);
    // Scales the alpha of every pixel inside the shape (erasing with factor 0).
    void erase(const Shape& s, float factor = 0.0f);

    Rgba& at(int x, int y) { return pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)]; }
    const Rgba& at(int x, int y) const { return pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)]; }
    // Copies another canvas onto this one with its top-left at (x, y), over what is there.
    void blit(const Canvas& src, int x, int y);
    // Straight-alpha RGBA8. Fully transparent pixels take the colour of the nearest painted
    // ones, so that filtered sampling and mipmaps do not pull dark fringes into the edges.
    Image toImage() const;

    float unit() const { return unit_; }

private:
    // Calls fn(x, y, p, d) for every pixel whose centre lies within reach of the shape's bounds.
    template <class Fn>
    void scan(const Bounds& b, float reach, Fn&& fn);
    void over(int x, int y, Color c, float a);

    int width_, height_;
    std::vector<Rgba> pixels_;
    float ox_ = 0, oy_ = 0, unit_ = 1;
    int cx0_ = 0, cy0_ = 0, cx1_ = 0, cy1_ = 0;
};

// Encodes the canvas as RGBA PNG and writes it to the assets folder; false (and a message on
// stderr) when that fails.
bool writeCanvasPng(const Context& ctx, const char* path, const Canvas& canvas);

// Colour helpers.
Color hex(unsigned rgb24);
Color lighten(Color c, float t);   // towards white
Color darken(Color c, float t);    // towards black
Color saturate(Color c, float s);  // s < 1 greys it, s > 1 deepens it

}  // namespace assetgen::ui
