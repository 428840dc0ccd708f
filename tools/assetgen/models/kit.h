#pragma once
// Shorthand for modelling figures: pick a colour, then drop shapes onto joints.
#include "tools/assetgen/models/character.h"
#include "tools/assetgen/models/mathx.h"
#include "tools/assetgen/models/shapes.h"

namespace assetgen::models {

class Kit {
public:
    Kit(MeshBuilder& mesh, const Detail& detail) : m(mesh), d(detail) {}

    MeshBuilder& m;
    Detail d;

    // Colour of what follows: a plain colour, or a recolour channel (1..6) with its reference.
    Kit& col(const glm::vec3& c, int channel = 0, bool headGear = false) {
        colour_ = c;
        channel_ = channel;
        gear_ = headGear;
        zone_ = -1;
        return *this;
    }
    // Colour in a fixed atlas column (the dogs' recolour zones); -1 returns to plain colours.
    Kit& zone(int column, const glm::vec3& c) {
        colour_ = c;
        channel_ = 0;
        gear_ = false;
        zone_ = column;
        return *this;
    }
    Kit& glow(bool on) {
        m.setGlow(on);
        return *this;
    }

    void box(int joint, const glm::vec3& centre, const glm::vec3& half, const glm::vec3& rot = glm::vec3(0.0f)) {
        start(joint);
        m.box(place(centre, half, rot));
    }
    // Tapered box from y0 to y1 (absolute heights) around (x, z).
    void slab(int joint, float x, float z, float y0, float y1, const glm::vec2& bottom, const glm::vec2& top,
              const glm::vec2& shift = glm::vec2(0.0f)) {
        start(joint);
        m.taperedBox(translate({x, 0.0f, z}), y0, y1, bottom.x, bottom.y, top.x, top.y, shift.x, shift.y);
    }
    void slabM(int joint, const glm::mat4& mat, float y0, float y1, const glm::vec2& bottom, const glm::vec2& top,
               const glm::vec2& shift = glm::vec2(0.0f)) {
        start(joint);
        m.taperedBox(mat, y0, y1, bottom.x, bottom.y, top.x, top.y, shift.x, shift.y);
    }
    void ball(int joint, const glm::vec3& centre, const glm::vec3& radii, const glm::vec3& rot = glm::vec3(0.0f),
              int rings = 0, int sides = 0) {
        start(joint);
        m.sphere(place(centre, radii, rot), rings > 0 ? rings : d.rings, sides > 0 ? sides : d.sphere);
    }
    void shell(int joint, const glm::vec3& centre, const glm::vec3& radii,
               const std::function<bool(float, float)>& keep, const glm::vec3& rot = glm::vec3(0.0f), int rings = 0,
               int sides = 0) {
        start(joint);
        m.sphereWhere(place(centre, radii, rot), rings > 0 ? rings : d.rings + 2, sides > 0 ? sides : d.sphere + 2,
                      keep);
    }
    void seg(int joint, const glm::vec3& a, const glm::vec3& b, float ra, float rb, int sides = 0) {
        start(joint);
        m.limb(a, b, ra, rb, sides > 0 ? sides : d.round);
    }
    // Cylinder or cone along local y under `mat`.
    void cone(int joint, const glm::mat4& mat, float y0, float r0, float y1, float r1, int sides = 0) {
        start(joint);
        m.frustum(mat, sides > 0 ? sides : d.round, y0, r0, y1, r1, true);
    }
    void tri(int joint, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
        start(joint);
        m.triangle(a, b, c);
    }
    // Open tube (no caps): rib bands, cuffs.
    void band(int joint, const glm::mat4& mat, float y0, float r0, float y1, float r1, int sides = 0) {
        start(joint);
        m.frustum(mat, sides > 0 ? sides : d.round, y0, r0, y1, r1, false);
    }
    void flat(int joint, const glm::mat4& mat, const std::vector<glm::vec2>& outline, float depth) {
        start(joint);
        m.extrude(mat, outline, depth);
    }

private:
    void start(int joint) {
        if (zone_ >= 0)
            m.useZone(joint, zone_, colour_);
        else
            m.use(joint, colour_, channel_, gear_);
    }

    glm::vec3 colour_{1.0f};
    int channel_ = 0;
    bool gear_ = false;
    int zone_ = -1;
};

}  // namespace assetgen::models
