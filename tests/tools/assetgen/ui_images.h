#pragma once
// Reading the interface images that the asset tool writes into the assets folder, and a small
// float canvas that lays them out the way the game's atlas widgets cut them (nine-slices,
// stretched quarters, icon cells) for the preview pictures.
#include <SDL3/SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace uitest {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    const std::uint8_t* at(int x, int y) const {
        return &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    }
    int alpha(int x, int y) const { return at(x, y)[3]; }
};

// Decodes an asset (path below the assets folder) as RGBA8; false when missing or not an image.
inline bool loadAsset(const std::string& name, Picture& out) {
    const std::string path = std::string(SDL_GetBasePath()) + "assets/" + name;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(pixels);
    return true;
}

// Premultiplied float RGBA canvas, rows top to bottom.
class Board {
public:
    Board(int w, int h) : w_(w), h_(h), px_(std::size_t(w) * std::size_t(h) * 4, 0.0f) {}
    int width() const { return w_; }
    int height() const { return h_; }

    void fillRect(float x0, float y0, float x1, float y1, float r, float g, float b, float a = 1.0f) {
        for (int y = std::max(0, int(y0)); y < std::min(h_, int(std::ceil(y1))); ++y)
            for (int x = std::max(0, int(x0)); x < std::min(w_, int(std::ceil(x1))); ++x) blend(x, y, r, g, b, a);
    }
    void fillDisc(float cx, float cy, float radius, float r, float g, float b, float a = 1.0f) {
        for (int y = std::max(0, int(cy - radius)); y < std::min(h_, int(cy + radius) + 1); ++y)
            for (int x = std::max(0, int(cx - radius)); x < std::min(w_, int(cx + radius) + 1); ++x) {
                const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
                const float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
                if (cover > 0) blend(x, y, r, g, b, a * cover);
            }
    }

    // Draws the source sub-rectangle (u0, v0)-(u1, v1) (0..1) over the destination quad with
    // corners p[0..3] (top-left, top-right, bottom-right, bottom-left), bilinear, alpha-blended.
    // `smooth` averages a 3 x 3 grid of samples per pixel, which stands in for mipmapping when a
    // large image is drawn small.
    void drawQuad(const Picture& src, float u0, float v0, float u1, float v1, const float (&p)[4][2],
                  bool smooth = true) {
        float minX = p[0][0], maxX = p[0][0], minY = p[0][1], maxY = p[0][1];
        for (const auto& q : p) {
            minX = std::min(minX, q[0]);
            maxX = std::max(maxX, q[0]);
            minY = std::min(minY, q[1]);
            maxY = std::max(maxY, q[1]);
        }
        // Inverse of the parallelogram spanned by the top and left edges.
        const float ex[2] = {p[1][0] - p[0][0], p[1][1] - p[0][1]};
        const float ey[2] = {p[3][0] - p[0][0], p[3][1] - p[0][1]};
        const float det = ex[0] * ey[1] - ex[1] * ey[0];
        if (std::fabs(det) < 1e-6f) return;
        const float texW = (u1 - u0) * float(src.width), texH = (v1 - v0) * float(src.height);
        const float lenX = std::hypot(ex[0], ex[1]), lenY = std::hypot(ey[0], ey[1]);
        const int n = smooth && (texW > 1.5f * lenX || texH > 1.5f * lenY) ? 3 : 1;
        for (int y = std::max(0, int(minY)); y < std::min(h_, int(std::ceil(maxY))); ++y) {
            for (int x = std::max(0, int(minX)); x < std::min(w_, int(std::ceil(maxX))); ++x) {
                float acc[4] = {0, 0, 0, 0};
                int inside = 0;
                for (int j = 0; j < n; ++j) {
                    for (int i = 0; i < n; ++i) {
                        const float dx = float(x) + (float(i) + 0.5f) / float(n) - p[0][0];
                        const float dy = float(y) + (float(j) + 0.5f) / float(n) - p[0][1];
                        const float s = (dx * ey[1] - dy * ey[0]) / det;
                        const float t = (ex[0] * dy - ex[1] * dx) / det;
                        if (s < 0 || s > 1 || t < 0 || t > 1) continue;
                        ++inside;
                        float c[4];
                        sample(src, u0 + (u1 - u0) * s, v0 + (v1 - v0) * t, c);
                        for (int k = 0; k < 4; ++k) acc[k] += c[k];
                    }
                }
                if (!inside) continue;
                const float inv = 1.0f / float(n * n);
                blendPremultiplied(x, y, acc[0] * inv, acc[1] * inv, acc[2] * inv, acc[3] * inv);
            }
        }
    }
    void drawImage(const Picture& src, float u0, float v0, float u1, float v1, float x0, float y0, float x1, float y1) {
        const float p[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        drawQuad(src, u0, v0, u1, v1, p);
    }

    // The general nine-slice as the atlas widgets cut it: corners of cornerPx source pixels at
    // `scale`, shrunk to half the destination, edges and centre stretched; `hollow` skips the
    // centre (the ornamental frame).
    void nineSlice(const Picture& src, float u0, float v0, float u1, float v1, float cellW, float cellH, float cornerX,
                   float cornerY, float x0, float y0, float x1, float y1, float scale, bool hollow = false) {
        const float cx = std::min((x1 - x0) / 2, cornerX * scale), cy = std::min((y1 - y0) / 2, cornerY * scale);
        const float ux = (u1 - u0) * cornerX / cellW, uy = (v1 - v0) * cornerY / cellH;
        const float xs[4] = {x0, x0 + cx, x1 - cx, x1}, us[4] = {u0, u0 + ux, u1 - ux, u1};
        const float ys[4] = {y0, y0 + cy, y1 - cy, y1}, vs[4] = {v0, v0 + uy, v1 - uy, v1};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                if (hollow && r == 1 && c == 1) continue;
                drawImage(src, us[c], vs[r], us[c + 1], vs[r + 1], xs[c], ys[r], xs[c + 1], ys[r + 1]);
            }
    }

    // Opaque RGBA8, rows bottom to top (the order the screenshot writer expects).
    std::vector<unsigned char> bottomUpBytes() const {
        std::vector<unsigned char> out(px_.size());
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                for (int k = 0; k < 4; ++k) {
                    const float v = k == 3 ? 1.0f : std::clamp(px_[index(x, y) + k], 0.0f, 1.0f);
                    out[(std::size_t(h_ - 1 - y) * std::size_t(w_) + std::size_t(x)) * 4 + k] =
                        static_cast<unsigned char>(std::lround(v * 255.0f));
                }
        return out;
    }

private:
    std::size_t index(int x, int y) const { return (std::size_t(y) * std::size_t(w_) + std::size_t(x)) * 4; }
    void blend(int x, int y, float r, float g, float b, float a) { blendPremultiplied(x, y, r * a, g * a, b * a, a); }
    void blendPremultiplied(int x, int y, float r, float g, float b, float a) {
        float* d = &px_[index(x, y)];
        d[0] = r + d[0] * (1 - a);
        d[1] = g + d[1] * (1 - a);
        d[2] = b + d[2] * (1 - a);
        d[3] = a + d[3] * (1 - a);
    }
    // Bilinear, premultiplied, clamped to the image.
    static void sample(const Picture& src, float u, float v, float (&out)[4]) {
        const float fx = u * float(src.width) - 0.5f, fy = v * float(src.height) - 0.5f;
        const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
        const float tx = fx - float(x0), ty = fy - float(y0);
        for (float& o : out) o = 0;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const int sx = std::clamp(x0 + i, 0, src.width - 1), sy = std::clamp(y0 + j, 0, src.height - 1);
                const float w = (i ? tx : 1 - tx) * (j ? ty : 1 - ty);
                const std::uint8_t* p = src.at(sx, sy);
                const float a = float(p[3]) / 255.0f;
                out[0] += w * a * float(p[0]) / 255.0f;
                out[1] += w * a * float(p[1]) / 255.0f;
                out[2] += w * a * float(p[2]) / 255.0f;
                out[3] += w * a;
            }
    }

    int w_, h_;
    std::vector<float> px_;
};

}  // namespace uitest
