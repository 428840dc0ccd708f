#pragma once
// Portals: arched doorways through which another place of the world is seen live. This holds
// the placement of one portal with the geometry queries on it, the matrices that render a view
// through a portal (the transfer from one portal to its partner, the clip plane at the exit and
// the oblique near plane that clips at it), and the renderer of the glowing surface that shows
// such a view. Main thread only.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/gfx/mesh.h"
#include "engine/gfx/shader.h"

namespace engine {

// The placement of one portal. Locally the opening lies in the XY plane centred on the origin
// and faces +Z; the transform carries it into the world: column 0 the width axis, column 1 up,
// column 2 the plane normal, column 3 the centre of the opening.
struct PortalFrame {
    glm::mat4 transform{1.0f};
    glm::vec2 halfSize{0.0f};  // half width and half height of the opening

    // Distance of q from the portal plane, positive on the side the portal faces.
    float signedDistance(const glm::vec3& q) const;
    // q in portal-local coordinates.
    glm::vec3 toLocal(const glm::vec3& q) const;
    // Whether a local point (x and y only) lies within the opening's rectangle grown by margin.
    bool containsLocal(const glm::vec3& local, float margin) const;
    // Whether the segment from one point to another passes through the arched opening (the
    // rectangle topped by a half circle of radius halfSize.x), from one side of the plane to the
    // other: what lies beyond it is seen in the opening's picture, not where it stands.
    bool openingCrossedBy(const glm::vec3& from, const glm::vec3& to) const;
    // The bounds (min x, min y, max x, max y) in normalised device coordinates of the opening's
    // rectangle seen through viewProj, clipped at the near plane and clamped to [-1, 1]. With a
    // depth margin above 0 the rectangle is also taken that far in front of and behind the plane,
    // so that a surface pushed off its plane stays inside. False (rect untouched) when nothing
    // of it is on screen.
    bool screenRect(const glm::mat4& viewProj, glm::vec4& rect, float depthMargin) const;
};

// A portal standing on the ground at foot, turned by yaw (radians) about the vertical axis; its
// centre is half a height above the foot point.
PortalFrame makePortalFrame(const glm::vec3& foot, float yaw, const glm::vec2& halfSize);

// Carries a point in front of the source portal to the matching point behind the destination,
// turned half a turn about the vertical axis: destination × rotateY(π) × inverse(source).
glm::mat4 portalViewMatrix(const glm::mat4& source, const glm::mat4& destination);
// The plane (a, b, c, d), ax + by + cz + d = 0, of the portal, oriented so that the eye lies on
// its negative side (an eye on the plane keeps the portal's own orientation, normal +Z), then
// moved by offset (d += offset).
glm::vec4 portalClipPlane(const PortalFrame& frame, const glm::vec3& eye, float offset);
// A plane carried by m: transpose(inverse(m)) × plane.
glm::vec4 transformPlane(const glm::mat4& m, const glm::vec4& plane);
// The projection with its near plane replaced by a view-space clip plane (with the eye on its
// negative side): points on the plane land at NDC z = -1 and the side of the eye is clipped.
// A plane that cannot be used (|c · q| < 1e-8) leaves the projection as it is.
glm::mat4 obliqueProjection(const glm::mat4& projection, const glm::vec4& viewPlane);
// Distance from the eye to a corner of the near plane.
float nearPlaneCornerDistance(float fovY, float aspect, float nearDistance);

// The surface shapes, built without OpenGL so that they can be checked anywhere. The outline
// is a rectangle topped by a half circle of radius hx, from -hy to +hy: 21 points,
// counter-clockwise seen from +Z, starting at the bottom left corner. A portal lower than half
// its width has no room for that half circle; its top is then a half ellipse over the whole
// height, which keeps the outline a simple convex arch. Half sizes are meant to be positive.
inline constexpr int kPortalOutlinePoints = 21;
void buildPortalOutline(const glm::vec2& halfSize, glm::vec2 (&outline)[kPortalOutlinePoints]);
// The flat surface in the local XY plane: a fan of 22 vertices (an inner point, then the
// outline) and 21 triangles, counter-clockwise seen from +Z; every normal (0, 0, 1).
void buildPortalFront(const glm::vec2& halfSize, std::vector<MeshVertex>& vertices, std::vector<uint16_t>& indices);
// The opening extruded to local z = -1 with a back cap: vertices 2i (z = 0) and 2i + 1 (z = -1)
// per outline point, then the back cap's inner point as vertex 42; 21 × 3 triangles.
void buildPortalTunnel(const glm::vec2& halfSize, std::vector<MeshVertex>& vertices, std::vector<uint16_t>& indices);

// What one draw of a portal surface needs, filled by the caller.
struct PortalDrawParams {
    glm::mat4 viewProj{1.0f};           // view-projection of the camera drawing the portal
    glm::vec2 invTargetSize{0.0f};      // 1 / size of the target that holds the view seen through it
    uint32_t targetTexture = 0;         // colour texture of that target; 0 when there is no view
    float open = 1.0f;                  // opening 0 … 1; the surface scales with it
    float show = 0.0f;                  // how much of the view is shown, 0 … 1
    float time = 0.0f;                  // seconds, for the animation
    glm::vec3 colour{1.0f};             // tint of the surface
    float depth = 0.0f;                 // > 0 draws the tunnel, this long (times depthScale)
    float depthScale = 1.0f;            // multiplies depth (its sign picks the side)
    glm::vec3 wave{0.0f, 0.0f, -1.0f};  // ripple point x, y on the surface and its age (< 0: none)
};

// The renderer of portal surfaces. A plain member of its owner, zero-initialised; the owner
// releases it with destroy() while the GL context is current (never from a destructor).
struct Portal {
    Shader program;                 // "shaders/portal.vert" with "shaders/portal.frag"
    Mesh front;                     // flat surface of the opening
    Mesh tunnel;                    // the opening extruded to local z = -1, with a back cap
    glm::vec2 builtHalfSize{0.0f};  // half size the meshes were built for

    // Loads the program (no defines). A renderer without a program draws nothing.
    bool loadShader();
    // Rebuilds both meshes for this half size.
    void buildMesh(const glm::vec2& halfSize);
    // Draws the surface of the portal at frame, showing the view of params.targetTexture. The
    // meshes follow the frame's half size. Leaves face culling enabled, texture unit 0 active
    // with no texture bound; the program stays current.
    void draw(const PortalFrame& frame, const PortalDrawParams& params);
    // Releases the program and both meshes; the names become 0.
    void destroy();
};

}  // namespace engine
