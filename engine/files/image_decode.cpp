/*
 * Decodes an encoded image in memory to RGBA with stb_image, in two passes: the header gives the
 * size to check, then the pixels are decoded. The result owns the pixels, or carries the reason
 * there are none.
 */
#include "engine/files/image_decode.h"

#include <SDL3/SDL_log.h>
#include <stb_image.h>

namespace engine {
namespace {

const char* decoderReason() {
    const char* reason = stbi_failure_reason();
    return reason ? reason : "";
}

}  // namespace

void ImagePixelsFree::operator()(unsigned char* pixels) const { stbi_image_free(pixels); }

RgbaImage decodeRgbaImage(const unsigned char* bytes, int32_t length) {
    RgbaImage image;
    int w = 0;
    int h = 0;
    int channels = 0;
    // The header alone: the full decode sizes its buffers from these numbers.
    if (!stbi_info_from_memory(bytes, length, &w, &h, &channels)) {
        image.failure = decoderReason();
        return image;
    }
    // A side of exactly 8192 passes; 8193 is refused.
    if (w > kMaxImageSide || h > kMaxImageSide) {
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "Obrazek za duzy: %d x %d (najwiecej %d x %d)", w, h, kMaxImageSide,
                     kMaxImageSide);
        image.failure = "obrazek za duzy";
        return image;
    }
    // The final 4 forces four channels, while the variable channels receives the file's own count.
    image.pixels.reset(stbi_load_from_memory(bytes, length, &w, &h, &channels, 4));
    if (!image.pixels) {
        image.failure = decoderReason();
        return image;
    }
    // Set only on success, so a failed image stays 0 x 0.
    image.width = w;
    image.height = h;
    return image;
}

}  // namespace engine
