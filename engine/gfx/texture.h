#pragma once
// 2D RGBA textures from image assets, from encoded image bytes in memory, or of one solid
// colour. Every texture is 8-bit RGBA with a full mipmap chain, trilinear filtering and clamped
// coordinates until a setter says otherwise. Rows keep the order of the image file: the file's
// first row is texture row 0.
#include <cstdint>

namespace engine {

// A plain member of its owner, zero-initialised; the owner releases it with destroy() while
// the context is current.
struct Texture {
    uint32_t id = 0;    // OpenGL texture name; 0 = none
    int32_t width = 0;  // size of the last upload
    int32_t height = 0;

    // Reads the asset, decodes it (any image stb_image reads; 16-bit channels become 8-bit,
    // grey and palette images get alpha 255; wider or taller than kMaxImageSide is refused) and
    // uploads it. On failure logs the reason and leaves the texture as it was.
    bool load(const char* assetName);
    bool loadFromMemory(const unsigned char* bytes, int32_t length);
    // Tightly packed RGBA8 pixels. Creates the name on first use; a later upload keeps the name
    // and replaces size, data and mipmaps. Leaves the texture bound on the active unit.
    void upload(const unsigned char* rgba, int32_t w, int32_t h);
    // A 1 x 1 texture of one colour.
    void makeSolid(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // Each changes only its two parameters (binding the texture on the active unit) and does
    // nothing while id is 0.
    void setNearest();
    void setRepeat();
    // Selects GL_TEXTURE0 + unit and binds the texture there (id 0 unbinds).
    void bind(int unit) const;
    // Deletes the texture when there is one and resets id to 0, so a second call does nothing.
    void destroy();
};

}  // namespace engine
