// Image decoding: what decodes, and the refusal of images whose header claims more than the
// decoder may allocate, read from the header before any pixel is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <stb_image_write.h>

#include "engine/files/image_decode.h"
#include "support/log_capture.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes greyPng(int w, int h, unsigned char value) {
    const Bytes pixels(size_t(w) * size_t(h), value);
    Bytes out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* o = static_cast<Bytes*>(ctx);
            o->insert(o->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
        },
        &out, w, h, 1, pixels.data(), w);
    return out;
}

// A real one-pixel PNG whose header says w x h: its data is far too short for that size.
Bytes pngClaiming(uint32_t w, uint32_t h) {
    Bytes png = greyPng(1, 1, 7);
    for (int i = 0; i < 4; ++i) {
        png[16 + size_t(i)] = static_cast<unsigned char>(w >> (24 - 8 * i));
        png[20 + size_t(i)] = static_cast<unsigned char>(h >> (24 - 8 * i));
    }
    return png;
}

TEST(ImageDecode, ImagesUpToTheSideBoundDecodeToRgba) {
    const int side = engine::kMaxImageSide;
    for (const auto& [w, h] : {std::pair{side, 1}, std::pair{1, side}, std::pair{3, 2}}) {
        const Bytes png = greyPng(w, h, 200);
        testsupport::LogCapture log;
        const engine::RgbaImage image = engine::decodeRgbaImage(png.data(), int32_t(png.size()));
        ASSERT_TRUE(image) << w << " x " << h;
        EXPECT_EQ(image.width, w);
        EXPECT_EQ(image.height, h);
        const unsigned char* last = image.pixels.get() + (size_t(w) * size_t(h) - 1) * 4;
        EXPECT_EQ(std::vector<unsigned char>(last, last + 4), (std::vector<unsigned char>{200, 200, 200, 255}));
        EXPECT_TRUE(log.messages().empty());
    }
}

TEST(ImageDecode, ImagesBeyondTheBoundAreRefusedFromTheirHeader) {
    struct Case {
        Bytes png;
        const char* message;
    };
    const Case cases[] = {
        // Whole, valid images one pixel over the bound.
        {greyPng(engine::kMaxImageSide + 1, 1, 9), "Obrazek za duzy: 8193 x 1 (najwiecej 8192 x 8192)"},
        {greyPng(1, engine::kMaxImageSide + 1, 9), "Obrazek za duzy: 1 x 8193 (najwiecej 8192 x 8192)"},
        // Damaged headers: decoding them would reserve 360 MB (and 1.4 GB as RGBA) for a few
        // bytes of data.
        {pngClaiming(20000, 18000), "Obrazek za duzy: 20000 x 18000 (najwiecej 8192 x 8192)"},
        {pngClaiming(16, 60000), "Obrazek za duzy: 16 x 60000 (najwiecej 8192 x 8192)"},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        const engine::RgbaImage image = engine::decodeRgbaImage(c.png.data(), int32_t(c.png.size()));
        EXPECT_FALSE(image) << c.message;
        EXPECT_EQ(image.width, 0);
        EXPECT_STREQ(image.failure, "obrazek za duzy");
        ASSERT_EQ(log.messages().size(), 1u) << c.message;
        EXPECT_EQ(log.messages()[0], c.message);
    }
}

TEST(ImageDecode, UndecodableBytesGiveTheDecodersReasonWithoutALogLine) {
    const Bytes garbage = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    Bytes cut = greyPng(4, 4, 1);
    cut.resize(cut.size() - 20);  // the header is whole, the data is not
    testsupport::LogCapture log;
    for (const Bytes& bytes : {garbage, cut, Bytes{}}) {
        const engine::RgbaImage image = engine::decodeRgbaImage(bytes.data(), int32_t(bytes.size()));
        EXPECT_FALSE(image);
        EXPECT_STRNE(image.failure, "");
        EXPECT_STRNE(image.failure, "obrazek za duzy");
    }
    EXPECT_TRUE(log.messages().empty());
}

}  // namespace
