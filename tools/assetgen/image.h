#pragma once
// A small RGBA8 image with PNG encoding, and the float colour and field types the texture
// generators paint with. Fields and canvases wrap around at their borders so that everything
// painted on them tiles seamlessly.
#include <cstdint>
#include <vector>

namespace assetgen {

struct Color {
    float r = 0, g = 0, b = 0;  // 0 … 1 per channel
};

inline Color rgb(int r, int g, int b) { return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f}; }
inline Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Color operator*(Color a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Tightly packed RGBA8, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h) * 4, 0) {}
    // Stores a colour (clamped, rounded) with alpha in 0 … 1.
    void set(int x, int y, Color c, float alpha = 1.0f);
};

// PNG bytes of the image with 3 (RGB, alpha dropped) or 4 (RGBA) channels; empty on failure.
std::vector<std::uint8_t> encodePng(const Image& image, int channels);

// A square float field (heights, masks) indexed with wrap-around.
struct Field {
    int size = 0;
    std::vector<float> values;

    explicit Field(int n, float fill = 0.0f) : size(n), values(std::size_t(n) * std::size_t(n), fill) {}
    float& at(int x, int y) { return values[index(x, y)]; }
    float at(int x, int y) const { return values[index(x, y)]; }
    std::size_t index(int x, int y) const {
        x %= size;
        y %= size;
        if (x < 0) x += size;
        if (y < 0) y += size;
        return std::size_t(y) * std::size_t(size) + std::size_t(x);
    }
};

// A square float colour canvas indexed with wrap-around.
struct Canvas {
    int size = 0;
    std::vector<Color> pixels;

    explicit Canvas(int n, Color fill = {}) : size(n), pixels(std::size_t(n) * std::size_t(n), fill) {}
    Color& at(int x, int y) { return pixels[index(x, y)]; }
    const Color& at(int x, int y) const { return pixels[index(x, y)]; }
    void blend(int x, int y, Color c, float alpha) {
        Color& p = at(x, y);
        p = mix(p, c, alpha);
    }
    std::size_t index(int x, int y) const {
        x %= size;
        y %= size;
        if (x < 0) x += size;
        if (y < 0) y += size;
        return std::size_t(y) * std::size_t(size) + std::size_t(x);
    }
    Image toImage() const;
};

}  // namespace assetgen
