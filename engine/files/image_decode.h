#pragma once
// Encoded images (PNG, or any other kind stb_image reads) decoded into tightly packed 8-bit RGBA:
// 16-bit channels keep their high byte, grey and palette images get alpha 255, rows stay in the
// file's order. Every image the program decodes goes through here.
#include <cstdint>
#include <memory>

namespace engine {

// The widest and tallest image that is decoded. The size comes from the file's header before
// anything is allocated, so a damaged header that claims a huge picture is refused instead of
// making the decoder ask for gigabytes. The game's largest atlas is 1024 pixels wide; an image
// at the bound still takes 256 MiB as RGBA.
inline constexpr int32_t kMaxImageSide = 8192;

struct ImagePixelsFree {
    void operator()(unsigned char* pixels) const;
};

struct RgbaImage {
    std::unique_ptr<unsigned char, ImagePixelsFree> pixels;  // width * height * 4 bytes; null on failure
    int32_t width = 0;
    int32_t height = 0;
    const char* failure = "";  // why there are no pixels: the decoder's reason, or the size refusal

    explicit operator bool() const { return pixels != nullptr; }
};

// Never throws. An image wider or taller than kMaxImageSide is refused with the error "Obrazek za
// duzy: %d x %d (najwiecej %d x %d)" and the failure "obrazek za duzy"; other failures are not
// logged here (the caller says what the image was for).
RgbaImage decodeRgbaImage(const unsigned char* bytes, int32_t length);

}  // namespace engine
