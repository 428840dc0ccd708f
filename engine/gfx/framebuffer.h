#pragma once
// An off-screen render target: an RGBA8 colour texture (linear filtering, clamped, no mipmaps)
// with a 24-bit depth renderbuffer. Portal views are drawn into these.
#include <cstdint>

#include "engine/runner/gl_api.h"

namespace engine {

// Creates the colour texture of a render target of the given size, without data, and leaves it
// bound to GL_TEXTURE_2D on the active unit.
GLuint createTargetColorTexture(int width, int height);

// A plain member of its owner, zero-initialised (0 = none). Released explicitly with destroy()
// while the GL context is current: the destructor never touches OpenGL, because it may run
// after the context is gone.
struct Framebuffer {
    GLuint fbo = 0;
    GLuint colorTexture = 0;
    GLuint depthRenderbuffer = 0;  // 0 for targets made without depth
    std::int32_t width = 0;
    std::int32_t height = 0;

    // Makes sure the target exists at w × h (sizes below 2 become 1); does nothing when it
    // already does. An incomplete target is logged, destroyed and answered with false. Leaves
    // the default framebuffer bound.
    bool ensureSize(int w, int h);
    void bind() const;
    // Deletes whatever exists and zeroes all five fields.
    void destroy();
};

}  // namespace engine
