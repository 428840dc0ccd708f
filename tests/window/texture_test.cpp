// Textures on a real GL context: decoding of the image kinds the assets may hold, failures,
// the solid fill, and the filtering and wrap switches, read back through a framebuffer.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/files/image_decode.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture.h"
#include "support/gl_context.h"
#include "support/log_capture.h"
#include "support/scratch_assets.h"

namespace {

using Bytes = std::vector<unsigned char>;

// ---- A minimal PNG writer for the kinds stb_image_write does not make (16-bit, palette):
// every scanline unfiltered, the zlib stream made of stored (uncompressed) blocks.

uint32_t crc32(const unsigned char* p, size_t n, uint32_t crc = 0xFFFFFFFFu) {
    // Bitwise CRC-32, low bit first. The mask 0u - (crc & 1u) is all ones when the bit about to be
    // shifted out is set and zero otherwise, so the polynomial is applied without a branch.
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // Returned without the final inversion: putChunk applies it, and an uninverted value can be
    // passed back in as crc to continue over more bytes.
    return crc;
}

// PNG integers and the zlib checksum are stored high byte first; the cast keeps the low 8 bits of
// each shift. 0x7530 becomes 00 00 75 30.
void putBe32(Bytes& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

// The length field counts the data alone, while the checksum covers the four type letters and the
// data; body exists to run the CRC over both at once. The type must have at least four characters.
void putChunk(Bytes& png, const char* type, const Bytes& data) {
    putBe32(png, uint32_t(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    putBe32(png, crc32(body.data(), body.size()) ^ 0xFFFFFFFFu);
}

// Wraps bytes as a zlib stream without compressing them: a two-byte header, stored blocks, then
// the Adler-32 of the input. The loop tests its condition last so that empty input still gets the
// one final block that a stream needs.
Bytes zlibStored(const Bytes& raw) {
    Bytes z = {0x78, 0x01};
    size_t pos = 0;
    do {
        // A stored block has a 16-bit length field, so longer input is split: 70000 bytes become
        // blocks of 65535 and 4465.
        const size_t len = std::min<size_t>(raw.size() - pos, 65535);
        const bool last = pos + len == raw.size();
        // Bit 0 marks the last block and the two type bits above it are zero for a stored one; the
        // rest pads to the byte boundary where the length starts.
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<unsigned char>(len));
        z.push_back(static_cast<unsigned char>(len >> 8));
        // The length is followed by its ones' complement, which lets a decoder check it. Both are
        // low byte first, unlike the integers putBe32 writes.
        z.push_back(static_cast<unsigned char>(~len));
        z.push_back(static_cast<unsigned char>(~len >> 8));
        z.insert(z.end(), raw.begin() + long(pos), raw.begin() + long(pos + len));
        pos += len;
    } while (pos < raw.size());
    // Adler-32 runs over the raw bytes, not over the block headers. For {0, 10}: a goes 1, 11 and
    // b goes 1, 12, giving 0x000C000B.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    putBe32(z, (b << 16) | a);
    return z;
}

// rows: the scanlines as stored (big-endian samples), without filter bytes.
Bytes makePng(int w, int h, int bitDepth, int colourType, const std::vector<Bytes>& rows, const Bytes& palette = {}) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    putBe32(ihdr, uint32_t(w));
    putBe32(ihdr, uint32_t(h));
    // The three zeros select the standard compression and filter methods and no interlacing, which
    // is why the rows can be stored plainly from top to bottom.
    ihdr.insert(ihdr.end(), {static_cast<unsigned char>(bitDepth), static_cast<unsigned char>(colourType), 0, 0, 0});
    putChunk(png, "IHDR", ihdr);
    // The palette has to stand before the image data, and only palette images pass one.
    if (!palette.empty()) putChunk(png, "PLTE", palette);
    Bytes raw;
    for (const Bytes& row : rows) {
        // Each scanline starts with its filter type; 0 means the bytes follow unchanged.
        raw.push_back(0);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    putChunk(png, "IDAT", zlibStored(raw));
    putChunk(png, "IEND", {});
    return png;
}

// 8-bit images through stb_image_write.
Bytes writeStbPng(int w, int h, int comp, const Bytes& pixels) {
    Bytes out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            // The callback is a plain function pointer and cannot capture, so the output vector
            // travels through ctx. Appending keeps the result right however many pieces arrive.
            auto* o = static_cast<Bytes*>(ctx);
            o->insert(o->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
        },
        &out, w, h, comp, pixels.data(), w * comp);
    return out;
}

// ---- Drawing with a texture: a full-screen triangle sampling unit uUnit at uv * uScale.
const char* kQuadVs = R"(
uniform float uScale;
out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = (p * 0.5 + 0.5) * uScale;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";
const char* kQuadFs = R"(
uniform sampler2D uTex;
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv); }
)";

constexpr int kTarget = 64;

// Fixture with one framebuffer used in two ways: levelZero attaches the texture itself to read its
// stored texels, drawSampled attaches the renderbuffer to see what a shader samples. Each sets its
// own attachment, so tests may call them in either order.
class TextureGl : public testsupport::GlContextTest {
protected:
    void SetUp() override {
        GlContextTest::SetUp();
        if (HasFatalFailure()) return;
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kTarget, kTarget);
        // The triangle takes its corners from gl_VertexID and has no attributes, but a core
        // profile still refuses to draw without a bound vertex array.
        glGenVertexArrays(1, &emptyVao);
        ASSERT_TRUE(quad.build(kQuadVs, kQuadFs));
    }
    void TearDown() override {
        // GL objects go first, while the base class still has its context.
        quad.destroy();
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteRenderbuffers(1, &colour);
        glDeleteFramebuffers(1, &fbo);
        GlContextTest::TearDown();
    }

    std::string asset(const std::string& file, const Bytes& bytes) { return files.write(file, bytes); }

    // Level 0 of a texture as stored, row 0 first.
    Bytes levelZero(const engine::Texture& t) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.id, 0);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        Bytes px = readPixels(0, 0, t.width, t.height);
        // Detached again so that a later draw cannot sample a texture that is also attached to the
        // framebuffer.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        return px;
    }

    // Draws the full-screen triangle sampling the texture on the unit, answers one row of the
    // picture (red channel) at a few fractions of the width.
    void drawSampled(int unit, float scale) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glViewport(0, 0, kTarget, kTarget);
        // This grey reads back as 51, so a triangle that drew nothing cannot pass for the black or
        // white texels.
        glClearColor(0.2f, 0.2f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        quad.use();
        quad.setInt("uTex", unit);
        quad.setFloat("uScale", scale);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    std::array<int, 4> sampledAt(float fx) {
        // Reads from the framebuffer drawSampled left bound, so it must follow that call. The
        // fraction is cut to a whole pixel: 0.625 gives pixel 40, whose centre lies at 40.5 / 64 =
        // 0.633 of the width.
        const Bytes p = readPixels(int(fx * kTarget), kTarget / 2, 1, 1);
        return {p[0], p[1], p[2], p[3]};
    }

    testsupport::ScratchAssets files;
    GLuint fbo = 0;
    GLuint colour = 0;
    GLuint emptyVao = 0;
    engine::Shader quad;
};

TEST_F(TextureGl, ImageKindsBecomeRgba8WithTheFirstFileRowAsRowZero) {
    struct Case {
        const char* name;
        Bytes png;
        int w, h;
        Bytes rgba;  // expected level 0, row 0 first
    };
    // Colour types given to makePng: 6 is RGBA, 0 grey, 3 palette. In the cases with two rows the
    // rows differ, so a vertical flip would fail. The 16-bit sample 0x7F 0xFF must become 0x7F,
    // which tells cutting off the low byte from rounding. The palette row {2, 2, 0} expects 7 8 9
    // twice, then 200 10 20.
    const Case cases[] = {
        {"rgba8.png",
         writeStbPng(2, 2, 4, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 0}),
         2,
         2,
         {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 0}},
        {"grey8.png",
         writeStbPng(2, 2, 1, {10, 200, 77, 0}),
         2,
         2,
         {10, 10, 10, 255, 200, 200, 200, 255, 77, 77, 77, 255, 0, 0, 0, 255}},
        // 16 bits per channel keep their high byte.
        {"rgba16.png",
         makePng(2, 1, 16, 6,
                 {{0xAB, 0x12, 0x00, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x01, 0x02, 0x7F, 0xFF, 0xC0, 0x01, 0x10, 0x00}}),
         2,
         1,
         {0xAB, 0x00, 0xFF, 0x80, 0x01, 0x7F, 0xC0, 0x10}},
        {"grey16.png",
         makePng(1, 2, 16, 0, {{0x12, 0x34}, {0xEE, 0xFF}}),
         1,
         2,
         {0x12, 0x12, 0x12, 255, 0xEE, 0xEE, 0xEE, 255}},
        {"palette.png",
         makePng(3, 2, 8, 3, {{0, 1, 2}, {2, 2, 0}}, {200, 10, 20, 30, 40, 250, 7, 8, 9}),
         3,
         2,
         {200, 10, 20, 255, 30, 40, 250, 255, 7, 8, 9, 255, 7, 8, 9, 255, 7, 8, 9, 255, 200, 10, 20, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Texture t;
        ASSERT_TRUE(t.load(asset(c.name, c.png).c_str()));
        EXPECT_NE(t.id, 0u);
        EXPECT_EQ(t.width, c.w);
        EXPECT_EQ(t.height, c.h);
        EXPECT_EQ(levelZero(t), c.rgba);

        engine::Texture fromMemory;
        ASSERT_TRUE(fromMemory.loadFromMemory(c.png.data(), int32_t(c.png.size())));
        EXPECT_EQ(levelZero(fromMemory), c.rgba);
        t.destroy();
        fromMemory.destroy();
    }
}

TEST_F(TextureGl, MissingOrEmptyAssetIsReportedAsMissing) {
    const std::string empty = asset("empty.png", {});
    testsupport::LogCapture log;
    engine::Texture t;
    EXPECT_FALSE(t.load(empty.c_str()));
    EXPECT_FALSE(t.load(files.name("none.png").c_str()));
    EXPECT_EQ(t.id, 0u);
    EXPECT_EQ(log.count("Brak pliku obrazka: " + files.name("empty.png")), 1);
    EXPECT_EQ(log.count("Brak pliku obrazka: " + files.name("none.png")), 1);
    // Neither file may get as far as the decoder: a file of zero bytes counts as missing, not as
    // broken.
    EXPECT_FALSE(log.containsPrefix("Nie mozna zdekodowac obrazka"));
}

TEST_F(TextureGl, UndecodableBytesReportTheDecoderReasonAndKeepTheTexture) {
    engine::Texture t;
    t.makeSolid(1, 2, 3, 4);
    const GLuint id = t.id;
    const std::string broken = asset("broken.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});

    testsupport::LogCapture log;
    EXPECT_FALSE(t.load(broken.c_str()));
    // Copied at once, because stb_image keeps only the latest reason and the next decode may
    // replace it.
    const std::string reason = stbi_failure_reason();
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_EQ(log.messages()[0], "Nie mozna zdekodowac obrazka: " + reason);  // the reason, not the name
    EXPECT_EQ(log.messages()[0].find("broken"), std::string::npos);
    EXPECT_FALSE(t.loadFromMemory(nullptr, 0));
    EXPECT_EQ(log.messages().size(), 2u);

    EXPECT_EQ(t.id, id);
    EXPECT_EQ(t.width, 1);
    EXPECT_EQ(levelZero(t), (Bytes{1, 2, 3, 4}));
    t.destroy();
}

TEST_F(TextureGl, OversizedImagesAreRefusedAndKeepTheTexture) {
    engine::Texture t;
    t.makeSolid(1, 2, 3, 4);
    const GLuint id = t.id;
    // A whole image one pixel too wide, and a one-row image whose header claims 30000 rows.
    Bytes claimsHuge = makePng(4, 1, 8, 0, {{1, 2, 3, 4}});
    // The height occupies bytes 20 to 23: 8 of signature, 4 of length, 4 of type and 4 of width
    // come before it. Its upper two bytes are already zero. The header's checksum is not
    // recomputed, yet the size message is still the one expected.
    claimsHuge[22] = 0x75;  // height 0x7530
    claimsHuge[23] = 0x30;
    // The 8193 bytes are one grey byte per pixel and must match the width; if kMaxImageSide
    // changes, this literal and the 8192 below must follow, or the writer reads past the vector.
    const std::string wide = asset("wide.png", writeStbPng(engine::kMaxImageSide + 1, 1, 1, Bytes(8193, 50)));

    testsupport::LogCapture log;
    EXPECT_FALSE(t.load(wide.c_str()));
    EXPECT_FALSE(t.loadFromMemory(claimsHuge.data(), int32_t(claimsHuge.size())));
    // Compared whole and in order: each refusal logs the size first, then the decode failure. One
    // image breaks the limit by width, the other by height.
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"Obrazek za duzy: 8193 x 1 (najwiecej 8192 x 8192)",
                                                        "Nie mozna zdekodowac obrazka: obrazek za duzy",
                                                        "Obrazek za duzy: 4 x 30000 (najwiecej 8192 x 8192)",
                                                        "Nie mozna zdekodowac obrazka: obrazek za duzy"}));
    EXPECT_EQ(t.id, id);
    EXPECT_EQ(t.width, 1);
    EXPECT_EQ(levelZero(t), (Bytes{1, 2, 3, 4}));

    // The bound itself loads.
    ASSERT_TRUE(t.load(asset("bound.png", writeStbPng(1, engine::kMaxImageSide, 1, Bytes(8192, 50))).c_str()));
    EXPECT_EQ(t.height, engine::kMaxImageSide);
    t.destroy();
}

TEST_F(TextureGl, SolidFillReusesTheNameAndIsSampledComplete) {
    engine::Texture t;
    ASSERT_TRUE(t.load(asset("big.png", writeStbPng(4, 3, 4, Bytes(4 * 3 * 4, 90))).c_str()));
    const GLuint id = t.id;
    EXPECT_EQ(t.width, 4);

    t.makeSolid(250, 100, 20, 255);
    EXPECT_EQ(t.id, id);
    EXPECT_EQ(t.width, 1);
    EXPECT_EQ(t.height, 1);
    EXPECT_EQ(levelZero(t), (Bytes{250, 100, 20, 255}));

    // bind() puts it on the unit the program samples.
    t.bind(3);
    // levelZero reads texels without any filtering; this draw goes through the sampler, so it also
    // needs a complete mipmap chain.
    drawSampled(3, 1.0f);
    EXPECT_EQ(sampledAt(0.5f), (std::array<int, 4>{250, 100, 20, 255}));
    t.bind(0);
    t.destroy();
    EXPECT_EQ(t.id, 0u);
    t.destroy();  // nothing left to release twice
}

TEST_F(TextureGl, NearestAndRepeatSwitchesChangeSamplingOnlyOfARealTexture) {
    engine::Texture t;
    const unsigned char blackWhite[8] = {0, 0, 0, 255, 255, 255, 255, 255};
    t.upload(blackWhite, 2, 1);
    t.bind(0);

    // Fresh: linear magnification blends the two texels in the middle, coordinates clamp. Any
    // colour at all means the mipmap chain is complete (an incomplete texture samples black).
    drawSampled(0, 1.0f);
    // Texel centres lie at u = 0.25 and 0.75. Pixel 32 has u = 0.508, so plain linear blending
    // gives about 131; the wide bounds leave room for driver differences.
    const int middle = sampledAt(0.5f)[0];
    EXPECT_GT(middle, 40);
    EXPECT_LT(middle, 215);
    drawSampled(0, 2.0f);
    EXPECT_EQ(sampledAt(0.625f)[0], 255);  // u = 1.25 clamps to the white edge

    // Switches on a texture without a name must not touch the bound one.
    engine::Texture none;
    none.setNearest();
    none.setRepeat();
    EXPECT_EQ(none.id, 0u);
    drawSampled(0, 1.0f);
    EXPECT_EQ(sampledAt(0.5f)[0], middle);

    t.setNearest();
    drawSampled(0, 1.0f);
    // These pixels have u = 0.445 and 0.555, on either side of the texel border. Linear filtering
    // would give a grey of about 99 at the first, so exact black and white prove the switch.
    EXPECT_EQ(sampledAt(0.45f)[0], 0);
    EXPECT_EQ(sampledAt(0.55f)[0], 255);

    // Nearest filtering is still on, so the wrapped samples are exact texels. The last check reads
    // the same spot that gave 255 while coordinates were clamped.
    t.setRepeat();
    drawSampled(0, 2.0f);
    EXPECT_EQ(sampledAt(0.125f)[0], 0);    // u = 0.25
    EXPECT_EQ(sampledAt(0.375f)[0], 255);  // u = 0.75
    EXPECT_EQ(sampledAt(0.625f)[0], 0);    // u = 1.25 wraps to 0.25
    t.destroy();
}

}  // namespace
