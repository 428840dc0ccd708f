#pragma once
// The final image: the world is drawn into a scene target (at a reduced resolution when the
// render scale is below 1), then an optional bloom (bright pass and separable blur into two
// quarter-size targets) and a composite with vignette and screen ripple write it to the window.
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/gfx/framebuffer.h"
#include "engine/gfx/shader.h"
#include "engine/runner/gl_api.h"

namespace engine {

// A plain member of its owner; destroy() releases every GL object while the context is current
// (nothing is released by a destructor). Main thread only.
struct PostProcess {
    bool enabled = true;  // scene target, vignette, and bloom when `bloom` is set
    bool bloom = true;
    float renderScale = 1.0f;  // used clamped to [0.25, 1]
    float bloomStrength = 1.4f;
    float vignette = 0.55f;
    std::int32_t blurPasses = 2;  // horizontal + vertical pairs
    float ripple = 0.0f;
    glm::vec2 rippleCenter{0.5f, 0.5f};  // screen texture coordinates
    glm::vec3 rippleColor{0.7f, 0.35f, 1.0f};

    Framebuffer scene;           // with depth, at the render size
    Framebuffer bloomA, bloomB;  // without depth, a quarter of the render size
    Shader bright, blur, composite;
    GLuint emptyVao = 0;  // no attributes: full-screen triangles come from the vertex index

    glm::ivec2 sceneSize{0, 0};  // render size the targets were last made for
    glm::ivec2 windowSize{0, 0};
    glm::ivec2 renderSize{0, 0};
    bool direct = false;  // this frame draws straight into the window

    // Creates the empty vertex array and the three programs; false at the first that fails.
    bool loadShaders();
    // Chooses this frame's render size and target for a window of w × h, binds it and sets the
    // viewport to the render size.
    void beginScene(int w, int h);
    // Binds this frame's target again (the window when drawing directly). The viewport is left
    // as it is.
    void bindSceneTarget() const;
    // Runs bloom and composite into the window; nothing when drawing directly.
    void finish();
    // (Re)creates one target of w × h, optionally with depth. An incomplete target is logged but
    // kept. Leaves its colour texture bound on the active unit and the window bound.
    void createTarget(Framebuffer& target, int w, int h, bool withDepth);
    void destroyTarget(Framebuffer& target);
    // Releases the three targets, the vertex array and the three programs.
    void destroy();

private:
    // Draws one full-screen triangle reading `source` on the active texture unit.
    void fullScreenPass(GLuint source) const;
};

}  // namespace engine
