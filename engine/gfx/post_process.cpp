/*
 * Each frame starts in beginScene, which picks between drawing straight into the window and
 * drawing into an off-screen scene texture, and records the choice in `direct` and the sizes
 * beside it. bindSceneTarget and finish rely on that record, so both belong after beginScene in
 * the same frame. finish then turns the scene texture into the window image, through the bloom
 * targets when bloom is on. It needs the programs and vertex array that loadShaders makes, while
 * the targets are made on demand by beginScene.
 */
#include "engine/gfx/post_process.h"

#include <algorithm>

#include <SDL3/SDL_log.h>

namespace engine {

bool PostProcess::loadShaders() {
    // The check lets the shaders be loaded again without leaking the vertex array made the first
    // time.
    if (emptyVao == 0) glGenVertexArrays(1, &emptyVao);
    return bright.load("shaders/post.vert", "shaders/bloom_bright.frag", "") &&
           blur.load("shaders/post.vert", "shaders/bloom_blur.frag", "") &&
           composite.load("shaders/post.vert", "shaders/composite.frag", "");
}

void PostProcess::createTarget(Framebuffer& target, int w, int h, bool withDepth) {
    target.destroy();
    target.width = w;
    target.height = h;
    target.colorTexture = createTargetColorTexture(w, h);
    glGenFramebuffers(1, &target.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.colorTexture, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &target.depthRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, target.depthRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depthRenderbuffer);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "Framebuffer %dx%d niekompletny", w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void PostProcess::destroyTarget(Framebuffer& target) { target.destroy(); }

void PostProcess::beginScene(int w, int h) {
    windowSize = {w, h};
    // A scale that is not a number is taken as full resolution.
    float s = renderScale;
    // Written as a negated comparison because every comparison with NaN is false; `s > 1.0f` would
    // let it through.
    if (!(s <= 1.0f)) s = 1.0f;
    if (s < 0.25f) s = 0.25f;
    // Adding 0.5 before the cast rounds to the nearest pixel: a width of 1366 at 0.75 gives
    // 1024.5, so 1025. The floor of 1 keeps a minimised window from asking for an empty texture.
    const int rw = std::max(static_cast<int>(static_cast<float>(w) * s + 0.5f), 1);
    const int rh = std::max(static_cast<int>(static_cast<float>(h) * s + 0.5f), 1);

    // Without post-processing a reduced scale still needs the scene target, which the
    // composite then stretches over the window.
    if (enabled || rw != w || rh != h) {
        direct = false;
        renderSize = {rw, rh};
        // Targets are remade only when the render size changes. A 1280 × 720 window at scale 0.5
        // gives a 640 × 360 scene and 160 × 90 bloom targets.
        if (sceneSize != renderSize) {
            sceneSize = renderSize;
            createTarget(scene, rw, rh, true);
            const int bw = std::max(rw / 4, 1);
            const int bh = std::max(rh / 4, 1);
            createTarget(bloomA, bw, bh, false);
            createTarget(bloomB, bw, bh, false);
        }
        // Must follow the creation above, which leaves the window bound.
        scene.bind();
    } else {
        direct = true;
        renderSize = {w, h};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, renderSize.x, renderSize.y);
}

void PostProcess::bindSceneTarget() const {
    if (direct)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    else
        scene.bind();
}

// The caller must have the program in use, the target bound and the viewport set.
void PostProcess::fullScreenPass(GLuint source) const {
    glBindTexture(GL_TEXTURE_2D, source);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void PostProcess::finish() {
    if (direct) return;

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);

    const bool bloomRuns = enabled && bloom;
    if (bloomRuns) {
        bloomA.bind();
        glViewport(0, 0, bloomA.width, bloomA.height);
        bright.use();
        bright.setInt("uTexture", 0);
        // One texel of the scene, the texture being read, not of the smaller target being written.
        const float texel[2] = {1.0f / static_cast<float>(scene.width), 1.0f / static_cast<float>(scene.height)};
        bright.setVec2("uTexel", texel);
        fullScreenPass(scene.colorTexture);

        // Separable blur, ping-ponging between the two equally sized targets; the result ends
        // in bloomA.
        blur.use();
        blur.setInt("uTexture", 0);
        const float horizontal[2] = {1.0f / static_cast<float>(bloomA.width), 0.0f};
        const float vertical[2] = {0.0f, 1.0f / static_cast<float>(bloomA.height)};
        // Each pass goes from A to B and back, so with zero passes bloomA simply keeps the
        // unblurred bright pass.
        for (int i = 0; i < blurPasses; ++i) {
            bloomB.bind();
            blur.setVec2("uDirection", horizontal);
            fullScreenPass(bloomA.colorTexture);
            bloomA.bind();
            blur.setVec2("uDirection", vertical);
            fullScreenPass(bloomB.colorTexture);
        }
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowSize.x, windowSize.y);

    composite.use();
    composite.setInt("uScene", 0);
    composite.setInt("uBloom", 1);
    composite.setFloat("uBloomStrength", bloomRuns ? bloomStrength : 0.0f);
    composite.setFloat("uVignette", enabled ? vignette : 0.0f);
    composite.setFloat("uRipple", ripple);
    composite.setVec2("uRippleCenter", &rippleCenter.x);
    composite.setVec3("uRippleColor", &rippleColor.x);
    composite.setFloat("uAspect", static_cast<float>(windowSize.x) / static_cast<float>(std::max(windowSize.y, 1)));

    glBindTexture(GL_TEXTURE_2D, scene.colorTexture);
    glActiveTexture(GL_TEXTURE1);
    // Unit 1 is active now, so this bind leaves the scene on unit 0. Without bloom the scene
    // stands in as a valid texture, at strength 0.
    fullScreenPass(bloomRuns ? bloomA.colorTexture : scene.colorTexture);

    // Unbinds both units, so the scene texture is not still bound for reading when the next frame
    // draws into it. Blending stays off afterwards.
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

void PostProcess::destroy() {
    destroyTarget(scene);
    destroyTarget(bloomA);
    destroyTarget(bloomB);
    // The targets are gone, so the next frame must make them again whatever its size.
    sceneSize = {0, 0};
    if (emptyVao != 0) glDeleteVertexArrays(1, &emptyVao);
    emptyVao = 0;
    bright.destroy();
    blur.destroy();
    composite.destroy();
}

}  // namespace engine
