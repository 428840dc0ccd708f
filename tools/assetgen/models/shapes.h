#pragma once
// Low-poly building blocks. Every face is flat (its own vertices and one normal), every vertex
// is bound with full weight to one joint, and every face takes the colour of one palette cell.
// Faces are wound counter-clockwise seen from outside; a mirroring transform is corrected.
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "tools/assetgen/models/palette.h"

namespace assetgen::models {

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    int joint = 0;
};

// Triangles of one material.
struct MeshPart {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

class MeshBuilder {
public:
    explicit MeshBuilder(Palette& palette) : palette_(palette) {}

    // Joint and colour of the faces that follow; glow puts them in the glowing material.
    void use(int joint, const glm::vec3& colour, int channel = 0, bool headGear = false);
    void useZone(int joint, int column, const glm::vec3& colour);  // dog zones
    void setJoint(int joint) { joint_ = joint; }
    void setGlow(bool glow) { glow_ = glow; }
    int joint() const { return joint_; }

    // A convex polygon (counter-clockwise seen from its front), fanned from its first point.
    void polygon(const std::vector<glm::vec3>& points);
    void triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
    void quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d);

    // Unit cube [-1, 1]³ under m.
    void box(const glm::mat4& m);
    // Box from y0 to y1 whose half sizes go from (bx, bz) at the bottom to (tx, tz) at the top,
    // the top shifted by (sx, sz), under m.
    void taperedBox(const glm::mat4& m, float y0, float y1, float bx, float bz, float tx, float tz, float sx = 0.0f,
                    float sz = 0.0f);
    // Cylinder or cone along y from y0 (radius r0) to y1 (radius r1) with `sides` sides; a zero
    // radius closes to a point. The first side faces +z.
    void frustum(const glm::mat4& m, int sides, float y0, float r0, float y1, float r1, bool caps = true);
    // Unit sphere under m with `rings` bands and `sides` sides; `fromRing` > 0 leaves out the
    // lowest bands (a dome).
    void sphere(const glm::mat4& m, int rings, int sides, int fromRing = 0);
    // Part of a unit sphere: the quads whose centre passes `keep` (height -1..1, angle about y
    // from +z towards +x in -pi..pi). An open shell: hoods, hair.
    void sphereWhere(const glm::mat4& m, int rings, int sides, const std::function<bool(float, float)>& keep);
    // Tapered cylinder between two points.
    void limb(const glm::vec3& a, const glm::vec3& b, float ra, float rb, int sides);
    // Star-shaped outline in the xy plane (counter-clockwise), extruded from z = -d to z = +d.
    void extrude(const glm::mat4& m, const std::vector<glm::vec2>& outline, float d);

    // Applied to every point after the shape's own transform (look parts are modelled in hero
    // units and stored in the unit head frame).
    void setPost(const glm::mat4& post) {
        post_ = post;
        hasPost_ = true;
    }
    // Which palette cells the faces use.
    std::vector<bool> usedCells() const;

    const MeshPart& part(int material) const { return parts_[material]; }
    std::size_t triangleCount() const { return (parts_[0].indices.size() + parts_[1].indices.size()) / 3; }

private:
    void emit(const glm::vec3* p, int n);

    Palette& palette_;
    MeshPart parts_[2];  // 0 body, 1 glowing
    int joint_ = 0;
    int cell_ = 0;
    bool glow_ = false;
    bool flip_ = false;
    glm::mat4 post_{1.0f};
    bool hasPost_ = false;
};

// Transforms a point.
inline glm::vec3 apply(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

}  // namespace assetgen::models
