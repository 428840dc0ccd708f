/*
 * Converts float colours to bytes and turns finished images into PNG data in memory. A canvas
 * passes through Image::set pixel by pixel, and encodePng then hands the rows to stb_image_write,
 * which returns its output through a callback.
 */
#include "tools/assetgen/image.h"

#include <stb_image_write.h>

namespace assetgen {
namespace {

std::uint8_t toByte(float v) {
    if (!(v > 0.0f)) return 0;  // also catches NaN
    if (v >= 1.0f) return 255;
    // Adding one half rounds to nearest: 0.5 becomes 128.
    return std::uint8_t(v * 255.0f + 0.5f);
}

// The context must be the byte vector given to the encoder; output is appended, so several calls
// are fine.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

void Image::set(int x, int y, Color c, float alpha) {
    std::uint8_t* p = &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(alpha);
}

std::vector<std::uint8_t> encodePng(const Image& image, int channels) {
    std::vector<std::uint8_t> out;
    if (image.width <= 0 || image.height <= 0 || (channels != 3 && channels != 4)) return out;
    std::vector<std::uint8_t> packed;
    const std::uint8_t* data = image.pixels.data();
    // Alpha is squeezed out first, because the encoder expects exactly `channels` bytes per pixel.
    if (channels == 3) {
        packed.resize(std::size_t(image.width) * std::size_t(image.height) * 3);
        for (std::size_t i = 0, n = std::size_t(image.width) * std::size_t(image.height); i < n; ++i) {
            packed[i * 3 + 0] = image.pixels[i * 4 + 0];
            packed[i * 3 + 1] = image.pixels[i * 4 + 1];
            packed[i * 3 + 2] = image.pixels[i * 4 + 2];
        }
        data = packed.data();
    }
    if (!stbi_write_png_to_func(appendBytes, &out, image.width, image.height, channels, data, image.width * channels)) {
        // Callers take an empty result as failure, so partial output must go.
        out.clear();
    }
    return out;
}

Image Canvas::toImage() const {
    Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) image.set(x, y, at(x, y));
    return image;
}

}  // namespace assetgen
