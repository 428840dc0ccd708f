/*
 * Builds model and beam matrices and tests spheres against a view frustum. For culling,
 * frustumPlanesOf prepares the six planes that sphereInPlanes then reads.
 */
#include "engine/gfx/draw_math.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

glm::mat4 modelMatrix(const glm::vec3& position, float yaw, const glm::vec3& scale) {
    // A vertex is scaled first, then turned about y, then moved.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
    m = glm::rotate(m, yaw, glm::vec3(0.0f, 1.0f, 0.0f));
    return glm::scale(m, scale);
}

bool beamMatrix(const glm::vec3& from, const glm::vec3& to, float thickness, glm::mat4& out) {
    const glm::vec3 delta = to - from;
    const float length = glm::length(delta);
    // Written as negated comparisons so that NaN is refused too.
    if (!(length >= 1e-4f) || !(thickness > 0.0f)) return false;
    const glm::vec3 d = delta / length;
    // A nearly vertical beam would make the cross product with the y axis vanish, so x replaces
    // it.
    const glm::vec3 reference = std::fabs(d.y) > 0.99f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 s = glm::normalize(glm::cross(reference, d));
    const glm::vec3 u = glm::cross(d, s);
    // From z = 0 to z = 4 the centre is 2 and the z column 4 long, so local z -0.5 and 0.5 land on
    // the ends.
    out = glm::mat4(glm::vec4(s * thickness, 0.0f), glm::vec4(u * thickness, 0.0f), glm::vec4(d * length, 0.0f),
                    glm::vec4((from + to) * 0.5f, 1.0f));
    return true;
}

void frustumPlanesOf(const glm::mat4& m, glm::vec4 planes[6]) {
    // Rows of the column-major matrix.
    const glm::vec4 x(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 y(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 z(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 w(m[0][3], m[1][3], m[2][3], m[3][3]);
    const glm::vec4 raw[6] = {w + x, w - x, w + y, w - y, w + z, w - z};
    for (int i = 0; i < 6; ++i) {
        const float n = glm::length(glm::vec3(raw[i]));
        // Unit normals make the plane test a true distance, comparable with a radius.
        planes[i] = n > 0.0f ? raw[i] / n : raw[i];
    }
}

bool sphereInPlanes(const glm::vec4 planes[6], const glm::vec3& centre, float radius) {
    for (int i = 0; i < 6; ++i)
        if (glm::dot(glm::vec3(planes[i]), centre) + planes[i].w < -radius) return false;
    return true;
}

}  // namespace engine
