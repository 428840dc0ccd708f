#pragma once
// A frame read back from the bound framebuffer with the measures scene tests check (mean
// brightness, number of distinct colours at 5 bits a channel), written into the screenshots
// folder under its name.
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/files/screenshot.h"
#include "engine/runner/gl_api.h"

namespace testsupport {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // RGBA, rows bottom to top, as read back
    double meanLuma = 0.0;
    int distinctColours = 0;

    glm::ivec3 at(int x, int y) const {
        const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
};

inline Picture capturePicture(int width, int height, const std::string& name) {
    Picture p;
    p.width = width;
    p.height = height;
    p.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, p.pixels.data());
    double sum = 0.0;
    std::vector<bool> seen(1 << 15, false);
    for (std::size_t i = 0; i + 3 < p.pixels.size(); i += 4) {
        sum += (0.299 * p.pixels[i] + 0.587 * p.pixels[i + 1] + 0.114 * p.pixels[i + 2]) / 255.0;
        const int key = (p.pixels[i] >> 3) << 10 | (p.pixels[i + 1] >> 3) << 5 | (p.pixels[i + 2] >> 3);
        if (!seen[std::size_t(key)]) {
            seen[std::size_t(key)] = true;
            ++p.distinctColours;
        }
    }
    p.meanLuma = sum / double(p.pixels.size() / 4);
    engine::ScreenshotJob job;
    job.path = engine::screenshotsDir() + name;
    job.width = width;
    job.height = height;
    job.pixels = p.pixels;
    engine::writeScreenshotPng(job);
    return p;
}

// Mean difference of two pictures over a rectangle given in window coordinates from the top, 0..1.
inline double regionDifference(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    double sum = 0.0;
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const glm::ivec3 p = a.at(x, a.height - 1 - y);
            const glm::ivec3 q = b.at(x, b.height - 1 - y);
            sum += (std::abs(p.x - q.x) + std::abs(p.y - q.y) + std::abs(p.z - q.z)) / (3.0 * 255.0);
            ++n;
        }
    }
    return n > 0 ? sum / n : 0.0;
}

}  // namespace testsupport
