#pragma once
// Counting and averaging the pixels of pictures read back from a window. A read-back stores its
// rows bottom to top; the rectangles here are window pixels from the top left, [x0, x1) x
// [y0, y1), as the interface lays them out, clipped to the picture.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include <glm/glm.hpp>

#include "support/scene_picture.h"

namespace testsupport {

// The brightness of an RGB pixel, 0 to 255.
inline double pixelLuma(const unsigned char* rgb) { return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]; }

// The pixels of the rectangle of an RGBA read-back of width x height that pass the test (given
// the pixel's RGBA bytes).
template <class Test>
int countPixelsIn(const std::vector<unsigned char>& rgba, int width, int height, int x0, int y0, int x1, int y1,
                  Test test) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, height); ++y) {
        const std::size_t row = std::size_t(height - 1 - y) * std::size_t(width);
        for (int x = std::max(x0, 0); x < std::min(x1, width); ++x)
            if (test(&rgba[(row + std::size_t(x)) * 4])) ++n;
    }
    return n;
}

// Bright pixels (text, bars and outlines over a dark picture): brightness above `above`.
inline int brightPixelsIn(const std::vector<unsigned char>& rgba, int width, int height, int x0, int y0, int x1, int y1,
                          double above = 150.0) {
    return countPixelsIn(rgba, width, height, x0, y0, x1, y1,
                         [above](const unsigned char* c) { return pixelLuma(c) > above; });
}

inline int brightPixelsIn(const Picture& p, int x0, int y0, int x1, int y1, double above = 150.0) {
    return brightPixelsIn(p.pixels, p.width, p.height, x0, y0, x1, y1, above);
}

// Bright pixels of a whole RGBA picture.
inline int brightPixels(const std::vector<unsigned char>& rgba, double above = 150.0) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        if (pixelLuma(&rgba[i]) > above) ++n;
    return n;
}

// Pixels whose colour differs at all between two RGBA pictures, over the length of the shorter.
inline int differentPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++n;
    return n;
}

// Pixels of a box around `at` in read-back coordinates (x from the left, y from the bottom, as a
// projected world point lands) whose colours in two pictures of one size differ by more than
// `tolerance`, summed over the three channels.
inline int changedPixelsAround(const Picture& a, const Picture& b, glm::ivec2 at, int halfWidth, int halfHeight,
                               int tolerance = 30) {
    int n = 0;
    for (int y = std::max(at.y - halfHeight, 0); y < std::min(at.y + halfHeight, a.height); ++y)
        for (int x = std::max(at.x - halfWidth, 0); x < std::min(at.x + halfWidth, a.width); ++x) {
            const glm::ivec3 d = glm::abs(a.at(x, y) - b.at(x, y));
            if (d.x + d.y + d.z > tolerance) ++n;
        }
    return n;
}

// The mean brightness of a rectangle of a picture, 0 to 1; 0 for an empty rectangle.
inline double meanLumaIn(const Picture& p, int x0, int y0, int x1, int y1) {
    double sum = 0.0;
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, p.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, p.width); ++x) {
            const glm::ivec3 c = p.at(x, p.height - 1 - y);
            sum += (0.299 * c.x + 0.587 * c.y + 0.114 * c.z) / 255.0;
            ++n;
        }
    return n > 0 ? sum / n : 0.0;
}

}  // namespace testsupport
