/*
 * Turns encoded images or a single colour into an OpenGL texture. load passes the asset's bytes to
 * loadFromMemory, which decodes them, and that path and makeSolid both end in upload, where the
 * name is created and the size recorded. Upload also sets filtering and wrapping, so setNearest
 * and setRepeat take effect only when called after it and must be repeated after another upload.
 */
#include "engine/gfx/texture.h"

#include <vector>

#include <SDL3/SDL_log.h>

#include "engine/files/assets.h"
#include "engine/files/image_decode.h"
#include "engine/gfx/texture_unit.h"
#include "engine/runner/gl_api.h"

namespace engine {

bool Texture::load(const char* assetName) {
    std::vector<unsigned char> bytes;
    // An empty asset is reported like a missing one and never reaches the decoder.
    if (!readAsset(assetName, bytes) || bytes.empty()) {
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "Brak pliku obrazka: %s", assetName);
        return false;
    }
    return loadFromMemory(bytes.data(), int32_t(bytes.size()));
}

bool Texture::loadFromMemory(const unsigned char* bytes, int32_t length) {
    const RgbaImage image = decodeRgbaImage(bytes, length);
    if (!image) {
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "Nie mozna zdekodowac obrazka: %s", image.failure);
        return false;
    }
    // Reached only with decoded pixels, so a failure leaves the old texture intact. OpenGL copies
    // the pixels during the call, so image may free them on return.
    upload(image.pixels.get(), image.width, image.height);
    return true;
}

void Texture::upload(const unsigned char* rgba, int32_t w, int32_t h) {
    if (id == 0) glGenTextures(1, &id);
    width = w;
    height = h;
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Built from level 0, so it must follow glTexImage2D.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void Texture::makeSolid(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const unsigned char pixel[4] = {r, g, b, a};
    upload(pixel, 1, 1);
}

void Texture::setNearest() {
    if (id == 0) return;
    glBindTexture(GL_TEXTURE_2D, id);
    // Plain GL_NEAREST samples level 0 only; the mipmaps stay but are not used.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void Texture::setRepeat() {
    if (id == 0) return;
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

// The chosen unit stays active, so a following upload or setter binds there too, unlike after
// bindTexture2DOnUnit.
void Texture::bind(int unit) const {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, id);
}

void bindTexture2DOnUnit(std::uint32_t id, int unit) {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, id);
    glActiveTexture(GL_TEXTURE0);
}

// width and height keep the values of the last upload; id alone tells whether a texture exists.
void Texture::destroy() {
    if (id != 0) glDeleteTextures(1, &id);
    id = 0;
}

}  // namespace engine
