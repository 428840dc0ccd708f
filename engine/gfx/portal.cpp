// The renderer of portal surfaces: the arched opening, flat or as a short tunnel, showing the
// view rendered through the portal.
#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "engine/gfx/portal.h"
#include "engine/runner/gl_api.h"

namespace engine {

bool Portal::loadShader() { return program.load("shaders/portal.vert", "shaders/portal.frag", ""); }

void Portal::buildMesh(const glm::vec2& halfSize) {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    buildPortalFront(halfSize, vertices, indices);
    front.upload(vertices, indices);
    buildPortalTunnel(halfSize, vertices, indices);
    tunnel.upload(vertices, indices);
    builtHalfSize = halfSize;
}

void Portal::draw(const PortalFrame& frame, const PortalDrawParams& params) {
    if (program.program == 0 || params.open <= 0.001f) return;
    // The meshes follow the size of the portal drawn; a renderer that never built them builds
    // them even for the size it starts with.
    if (frame.halfSize != builtHalfSize || front.vao == 0 || tunnel.vao == 0) buildMesh(frame.halfSize);

    const float g = std::clamp(params.open, 0.0f, 1.0f);
    const float s = params.depth > 0.0f ? params.depth * params.depthScale : 1.0f;
    // The opening grows from its centre; the depth axis sets the tunnel's length.
    glm::mat4 model = frame.transform;
    model[0] *= g;
    model[1] *= g;
    model[2] *= s;
    const float show = params.targetTexture != 0 ? std::clamp(params.show, 0.0f, 1.0f) : 0.0f;

    program.use();
    program.setMat4("uModel", glm::value_ptr(model));
    program.setMat4("uViewProj", glm::value_ptr(params.viewProj));
    program.setVec2("uInvTarget", glm::value_ptr(params.invTargetSize));
    program.setVec2("uHalf", glm::value_ptr(frame.halfSize));
    program.setFloat("uOpen", g);
    program.setFloat("uShow", show);
    program.setFloat("uTime", params.time);
    program.setVec3("uColor", glm::value_ptr(params.colour));
    program.setVec3("uWave", glm::value_ptr(params.wave));
    program.setInt("uView", 0);

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, params.targetTexture);
    glDisable(GL_CULL_FACE);  // the surface is seen from both sides
    if (params.depth > 0.0f) {
        tunnel.draw();
    } else {
        front.draw();
    }
    glEnable(GL_CULL_FACE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Portal::destroy() {
    program.destroy();
    front.destroy();
    tunnel.destroy();
    builtHalfSize = glm::vec2(0.0f);
}

}  // namespace engine
