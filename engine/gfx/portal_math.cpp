// Portal placement queries, the matrices of views seen through portals, and the surface shapes.
// Drawing only: none of this feeds the simulation.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include <glm/common.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/gfx/portal.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// The arch's geometry for a half size: the height where the straight sides end and the
// vertical radius of the round top. The top is a half circle of radius hx wherever it fits
// (hy ≥ hx / 2); lower portals get a half ellipse from the bottom edge to the top.
struct ArchShape {
    float shoulder;
    float topRadius;
    float innerY;  // an inner point of the opening, the centre of the fans
};

ArchShape archShape(const glm::vec2& h) {
    ArchShape a;
    a.topRadius = std::min(h.x, 2.0f * h.y);
    a.shoulder = h.y - a.topRadius;
    // Below the middle, where the fan has the most room; when the half circle only just fits
    // that point would be on the bottom edge, so the middle is taken instead.
    a.innerY = 2.0f * h.y > h.x ? -h.x * 0.5f : 0.0f;
    return a;
}

}  // namespace

PortalFrame makePortalFrame(const glm::vec3& foot, float yaw, const glm::vec2& halfSize) {
    PortalFrame f;
    f.transform = glm::translate(glm::mat4(1.0f), foot + glm::vec3(0.0f, halfSize.y, 0.0f)) *
                  glm::rotate(glm::mat4(1.0f), yaw, glm::vec3(0.0f, 1.0f, 0.0f));
    f.halfSize = halfSize;
    return f;
}

float PortalFrame::signedDistance(const glm::vec3& q) const {
    const glm::vec3 n = glm::normalize(glm::vec3(transform[2]));
    const glm::vec3 c = glm::vec3(transform[3]);
    return glm::dot(n, q - c);
}

glm::vec3 PortalFrame::toLocal(const glm::vec3& q) const {
    return glm::vec3(glm::inverse(transform) * glm::vec4(q, 1.0f));
}

bool PortalFrame::containsLocal(const glm::vec3& local, float margin) const {
    return std::fabs(local.x) <= halfSize.x + margin && std::fabs(local.y) <= halfSize.y + margin;
}

bool PortalFrame::openingCrossedBy(const glm::vec3& from, const glm::vec3& to) const {
    const glm::vec3 a = toLocal(from);
    const glm::vec3 b = toLocal(to);
    if ((a.z >= 0.0f) == (b.z >= 0.0f)) return false;
    const float t = a.z / (a.z - b.z);
    const float x = a.x + (b.x - a.x) * t;
    const float y = a.y + (b.y - a.y) * t;
    const float hx = halfSize.x;
    const float arch = halfSize.y - hx;  // the arch circle's centre above the frame's centre
    return std::fabs(x) < hx && y > -halfSize.y && (y < arch || x * x + (y - arch) * (y - arch) < hx * hx);
}

bool PortalFrame::screenRect(const glm::mat4& viewProj, glm::vec4& rect, float depthMargin) const {
    const glm::mat4 c = viewProj * transform;
    const float slices[3] = {0.0f, depthMargin, -depthMargin};
    const int sliceCount = depthMargin > 0.0f ? 3 : 1;
    const float hx = halfSize.x;
    const float hy = halfSize.y;

    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    bool any = false;
    for (int s = 0; s < sliceCount; ++s) {
        const float z = slices[s];
        const glm::vec4 corners[4] = {c * glm::vec4(-hx, -hy, z, 1.0f), c * glm::vec4(hx, -hy, z, 1.0f),
                                      c * glm::vec4(hx, hy, z, 1.0f), c * glm::vec4(-hx, hy, z, 1.0f)};
        // Clip the quadrilateral against the near plane z + w ≥ 0; one plane adds at most one
        // point to a quadrilateral.
        glm::vec4 kept[5];
        int count = 0;
        for (int i = 0; i < 4; ++i) {
            const glm::vec4& a = corners[i];
            const glm::vec4& b = corners[(i + 1) % 4];
            const float da = a.z + a.w;
            const float db = b.z + b.w;
            if (da >= 0.0f) kept[count++] = a;
            if ((da >= 0.0f) != (db >= 0.0f)) {
                const float t = da / (da - db);
                kept[count++] = a + (b - a) * t;
            }
        }
        if (count < 3) continue;
        for (int i = 0; i < count; ++i) {
            const float w = std::max(kept[i].w, 1e-6f);
            const float x = kept[i].x / w;
            const float y = kept[i].y / w;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
        any = true;
    }
    if (!any) return false;
    minX = std::max(minX, -1.0f);
    minY = std::max(minY, -1.0f);
    maxX = std::min(maxX, 1.0f);
    maxY = std::min(maxY, 1.0f);
    if (minX >= maxX || minY >= maxY) return false;
    rect = glm::vec4(minX, minY, maxX, maxY);
    return true;
}

glm::mat4 portalViewMatrix(const glm::mat4& source, const glm::mat4& destination) {
    const glm::mat4 halfTurn = glm::rotate(glm::mat4(1.0f), kPi, glm::vec3(0.0f, 1.0f, 0.0f));
    return destination * halfTurn * glm::inverse(source);
}

glm::vec4 portalClipPlane(const PortalFrame& frame, const glm::vec3& eye, float offset) {
    const glm::vec3 n = glm::normalize(glm::vec3(frame.transform[2]));
    const glm::vec3 c = glm::vec3(frame.transform[3]);
    glm::vec4 plane(n, -glm::dot(n, c));
    if (glm::dot(plane, glm::vec4(eye, 1.0f)) > 0.0f) plane = -plane;
    plane.w += offset;
    return plane;
}

glm::vec4 transformPlane(const glm::mat4& m, const glm::vec4& plane) { return glm::transpose(glm::inverse(m)) * plane; }

glm::mat4 obliqueProjection(const glm::mat4& projection, const glm::vec4& viewPlane) {
    // The far corner of the view volume on the plane's side; the near plane is tilted onto the
    // clip plane through it so that the far plane stays as far out as it can.
    const glm::vec4 q =
        glm::inverse(projection) * glm::vec4(glm::sign(viewPlane.x), glm::sign(viewPlane.y), 1.0f, 1.0f);
    const float k = glm::dot(viewPlane, q);
    if (std::fabs(k) < 1e-8f) return projection;
    const glm::vec4 scaled = viewPlane * (2.0f / k);
    glm::mat4 p = projection;
    for (int i = 0; i < 4; ++i) p[i][2] = scaled[i] - p[i][3];
    return p;
}

float nearPlaneCornerDistance(float fovY, float aspect, float nearDistance) {
    const float t = std::tan(fovY * 0.5f);
    return nearDistance * std::sqrt((aspect * aspect + 1.0f) * t * t + 1.0f);
}

void buildPortalOutline(const glm::vec2& halfSize, glm::vec2 (&outline)[kPortalOutlinePoints]) {
    const float hx = halfSize.x;
    const float hy = halfSize.y;
    const ArchShape arch = archShape(halfSize);
    outline[0] = glm::vec2(-hx, -hy);
    outline[1] = glm::vec2(hx, -hy);
    for (int i = 0; i <= 18; ++i) {
        const float a = float(i) * kPi / 18.0f;
        outline[2 + i] = glm::vec2(hx * std::cos(a), arch.shoulder + arch.topRadius * std::sin(a));
    }
}

void buildPortalFront(const glm::vec2& halfSize, std::vector<MeshVertex>& vertices, std::vector<uint16_t>& indices) {
    constexpr int n = kPortalOutlinePoints;
    glm::vec2 outline[n];
    buildPortalOutline(halfSize, outline);
    const glm::vec3 normal(0.0f, 0.0f, 1.0f);
    vertices.clear();
    indices.clear();
    vertices.reserve(n + 1);
    indices.reserve(3 * n);
    vertices.push_back({glm::vec3(0.0f, archShape(halfSize).innerY, 0.0f), normal});
    for (const glm::vec2& p : outline) vertices.push_back({glm::vec3(p, 0.0f), normal});
    for (int i = 0; i < n; ++i) {
        indices.push_back(0);
        indices.push_back(uint16_t(i + 1));
        indices.push_back(uint16_t((i + 1) % n + 1));
    }
}

void buildPortalTunnel(const glm::vec2& halfSize, std::vector<MeshVertex>& vertices, std::vector<uint16_t>& indices) {
    constexpr int n = kPortalOutlinePoints;
    glm::vec2 outline[n];
    buildPortalOutline(halfSize, outline);
    const glm::vec3 normal(0.0f, 0.0f, 1.0f);
    vertices.clear();
    indices.clear();
    vertices.reserve(2 * n + 1);
    indices.reserve(9 * n);
    for (const glm::vec2& p : outline) {
        vertices.push_back({glm::vec3(p, 0.0f), normal});
        vertices.push_back({glm::vec3(p, -1.0f), normal});
    }
    vertices.push_back({glm::vec3(0.0f, archShape(halfSize).innerY, -1.0f), normal});
    const uint16_t back = uint16_t(2 * n);
    for (int i = 0; i < n; ++i) {
        const int k = (i + 1) % n;
        const uint16_t tri[9] = {uint16_t(2 * i),
                                 uint16_t(2 * i + 1),
                                 uint16_t(2 * k),
                                 uint16_t(2 * k),
                                 uint16_t(2 * i + 1),
                                 uint16_t(2 * k + 1),
                                 back,
                                 uint16_t(2 * i + 1),
                                 uint16_t(2 * k + 1)};
        indices.insert(indices.end(), tri, tri + 9);
    }
}

}  // namespace engine
