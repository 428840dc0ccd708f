/*
 * Builds, resizes and releases the GL objects behind an off-screen colour and depth target.
 * ensureSize must have succeeded before bind, because an fbo of 0 binds the default framebuffer
 * instead. A change of size rebuilds everything through destroy, so a colorTexture name copied
 * earlier is no longer valid.
 */
#include "engine/gfx/framebuffer.h"

#include <SDL3/SDL_log.h>

namespace engine {

GLuint createTargetColorTexture(int width, int height) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete without GL_LINEAR.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

bool Framebuffer::ensureSize(int w, int h) {
    if (w < 2) w = 1;
    if (h < 2) h = 1;
    if (fbo != 0 && w == width && h == height) return true;

    // destroy zeroes width and height, so the new size is stored after it; on a first call it
    // deletes nothing.
    destroy();
    width = w;
    height = h;
    colorTexture = createTargetColorTexture(w, h);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    glGenRenderbuffers(1, &depthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer);

    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "Portal: bufor %dx%d niekompletny", w, h);
        // Back to all zeros, so the next call tries again instead of taking the early return.
        destroy();
    }
    return complete;
}

void Framebuffer::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo); }

void Framebuffer::destroy() {
    if (depthRenderbuffer != 0) glDeleteRenderbuffers(1, &depthRenderbuffer);
    if (colorTexture != 0) glDeleteTextures(1, &colorTexture);
    if (fbo != 0) glDeleteFramebuffers(1, &fbo);
    depthRenderbuffer = 0;
    colorTexture = 0;
    fbo = 0;
    width = 0;
    height = 0;
}

}  // namespace engine
