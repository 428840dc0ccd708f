/*
 * Builds flat-shaded solids as triangle lists in two mesh parts, ordinary and glowing. A shape
 * computes its corners under the caller's matrix and hands them, through polygon, triangle or
 * quad, to emit, which applies the optional post transform, derives one normal per face and
 * appends a triangle fan. Joint, palette cell and glow are sticky state, so they must be set
 * before the shape they are meant for. The solids also set flip_ from their matrix for emit to
 * read and clear it when done, so later direct polygon calls keep the winding they were given.
 */
#include "tools/assetgen/models/shapes.h"

#include "tools/assetgen/models/mathx.h"

namespace assetgen::models {

namespace {

// A negative determinant means the matrix mirrors, as scale (-1, 1, 1) does with -1, so
// counter-clockwise corners come out clockwise. Translation plays no part in this.
bool mirrors(const glm::mat4& m) { return glm::determinant(glm::mat3(m)) < 0.0f; }

}  // namespace

void MeshBuilder::use(int joint, const glm::vec3& colour, int channel, bool headGear) {
    joint_ = joint;
    cell_ = palette_.cell(colour, channel, headGear);
    if (cell_ < 0) cell_ = 0;
}

void MeshBuilder::useZone(int joint, int column, const glm::vec3& colour) {
    joint_ = joint;
    cell_ = palette_.cellInColumn(column, colour);
    // The fallback is the column number itself, not cell 0 as in use.
    if (cell_ < 0) cell_ = column;
}

void MeshBuilder::emit(const glm::vec3* in, int n) {
    // The stack buffer holds 32 points and larger polygons are dropped whole, so capped frustums
    // and domes need at most 32 sides.
    if (n < 3 || n > 32) return;
    glm::vec3 p[32];
    for (int i = 0; i < n; ++i) p[i] = hasPost_ ? apply(post_, in[i]) : in[i];
    // Newell's normal copes with slightly non-planar quads.
    glm::vec3 normal(0.0f);
    // The sum's length is twice the face area: the unit square (0,0), (1,0), (1,1), (0,1) in the
    // xy plane gives (0, 0, 2), pointing at the viewer who sees it counter-clockwise.
    for (int i = 0; i < n; ++i) {
        const glm::vec3& a = p[i];
        const glm::vec3& b = p[(i + 1) % n];
        normal.x += (a.y - b.y) * (a.z + b.z);
        normal.y += (a.z - b.z) * (a.x + b.x);
        normal.z += (a.x - b.x) * (a.y + b.y);
    }
    const float len = glm::length(normal);
    // Written as a negated comparison so that a NaN length is rejected too.
    if (!(len > 1e-12f)) return;  // degenerate face
    normal /= len;
    if (flip_) normal = -normal;
    MeshPart& part = parts_[glow_ ? 1 : 0];
    // Taken before the vertices are pushed, because indices count from the start of this part.
    const std::uint32_t base = std::uint32_t(part.vertices.size());
    const glm::vec2 uv = palette_.uv(cell_);
    for (int i = 0; i < n; ++i) part.vertices.push_back({p[i], normal, uv, joint_});
    // A quad becomes (0,1,2) and (0,2,3), or (0,2,1) and (0,3,2) when flipped, so the winding
    // agrees with the negated normal.
    for (int i = 1; i + 1 < n; ++i) {
        if (flip_) {
            part.indices.insert(part.indices.end(), {base, base + std::uint32_t(i + 1), base + std::uint32_t(i)});
        } else {
            part.indices.insert(part.indices.end(), {base, base + std::uint32_t(i), base + std::uint32_t(i + 1)});
        }
    }
}

std::vector<bool> MeshBuilder::usedCells() const {
    std::vector<bool> used(std::size_t(Palette::kCells * Palette::kCells), false);
    for (const MeshPart& part : parts_) {
        for (const MeshVertex& v : part.vertices) {
            // Truncation recovers the cell from any uv inside it. Faces that emit dropped leave no
            // vertices and so mark nothing.
            const int cx = int(v.uv.x * float(Palette::kCells));
            const int cy = int(v.uv.y * float(Palette::kCells));
            if (cx >= 0 && cy >= 0 && cx < Palette::kCells && cy < Palette::kCells)
                used[std::size_t(cy * Palette::kCells + cx)] = true;
        }
    }
    return used;
}

void MeshBuilder::polygon(const std::vector<glm::vec3>& points) { emit(points.data(), int(points.size())); }

void MeshBuilder::triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const glm::vec3 p[3] = {a, b, c};
    emit(p, 3);
}

void MeshBuilder::quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d) {
    // Collapsed corners (cone tips) become triangles.
    glm::vec3 p[4];
    int n = 0;
    const glm::vec3 in[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        // Compares with the last point kept, so a cone tip a, b, c, c leaves three points; if only
        // two remain, emit drops the face.
        if (n > 0 && glm::length(in[i] - p[n - 1]) < 1e-7f) continue;
        p[n++] = in[i];
    }
    // The loop never compares the last corner with the first, so that pair is checked here.
    if (n > 1 && glm::length(p[n - 1] - p[0]) < 1e-7f) --n;
    emit(p, n);
}

void MeshBuilder::box(const glm::mat4& m) { taperedBox(m, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f); }

void MeshBuilder::taperedBox(const glm::mat4& m, float y0, float y1, float bx, float bz, float tx, float tz, float sx,
                             float sz) {
    flip_ = mirrors(m);
    // Bottom corners b0..b3 and top corners t0..t3, counter-clockwise seen from above.
    const glm::vec3 b[4] = {apply(m, {-bx, y0, bz}), apply(m, {bx, y0, bz}), apply(m, {bx, y0, -bz}),
                            apply(m, {-bx, y0, -bz})};
    const glm::vec3 t[4] = {apply(m, {-tx + sx, y1, tz + sz}), apply(m, {tx + sx, y1, tz + sz}),
                            apply(m, {tx + sx, y1, -tz + sz}), apply(m, {-tx + sx, y1, -tz + sz})};
    quad(t[0], t[1], t[2], t[3]);  // top, facing +y
    // Reversed order, so that this face looks down.
    quad(b[3], b[2], b[1], b[0]);  // bottom
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        quad(b[i], b[j], t[j], t[i]);
    }
    flip_ = false;
}

void MeshBuilder::frustum(const glm::mat4& m, int sides, float y0, float r0, float y1, float r1, bool caps) {
    if (sides < 3) sides = 3;
    flip_ = mirrors(m);
    std::vector<glm::vec3> lo(static_cast<std::size_t>(sides)), hi(static_cast<std::size_t>(sides));
    for (int i = 0; i < sides; ++i) {
        // Starting half a step back centres side 0 on +z: with 4 sides the first corners lie at
        // -45 and +45 degrees. The radius reaches the corners, not the flats.
        const float a = 2.0f * kPi * float(i) / float(sides) - kPi / float(sides);
        const float s = fsin(a), c = fcos(a);
        lo[std::size_t(i)] = apply(m, {s * r0, y0, c * r0});
        hi[std::size_t(i)] = apply(m, {s * r1, y1, c * r1});
    }
    for (int i = 0; i < sides; ++i) {
        const std::size_t j = std::size_t((i + 1) % sides);
        quad(lo[std::size_t(i)], lo[j], hi[j], hi[std::size_t(i)]);
    }
    if (caps) {
        if (r1 > 0.0f) polygon(hi);
        // The rings run counter-clockwise seen from above, so the lower one is reversed to face
        // down.
        if (r0 > 0.0f) polygon(std::vector<glm::vec3>(lo.rbegin(), lo.rend()));
    }
    flip_ = false;
}

void MeshBuilder::sphere(const glm::mat4& m, int rings, int sides, int fromRing) {
    if (rings < 2) rings = 2;
    if (sides < 3) sides = 3;
    flip_ = mirrors(m);
    auto point = [&](int ring, int side) {
        const float v = kPi * float(ring) / float(rings);  // 0 at the bottom pole
        const float a = 2.0f * kPi * float(side) / float(sides) - kPi / float(sides);
        const float r = fsin(v);
        return apply(m, {fsin(a) * r, -fcos(v), fcos(a) * r});
    };
    // With 4 rings and fromRing 2 the bands start at the equator and only the upper half is built.
    for (int ring = fromRing; ring < rings; ++ring) {
        for (int side = 0; side < sides; ++side) {
            const int next = (side + 1) % sides;
            quad(point(ring, side), point(ring, next), point(ring + 1, next), point(ring + 1, side));
        }
    }
    if (fromRing > 0) {  // close the dome
        std::vector<glm::vec3> cap;
        for (int side = sides - 1; side >= 0; --side) cap.push_back(point(fromRing, side));
        polygon(cap);
    }
    flip_ = false;
}

void MeshBuilder::sphereWhere(const glm::mat4& m, int rings, int sides, const std::function<bool(float, float)>& keep) {
    if (rings < 2) rings = 2;
    if (sides < 3) sides = 3;
    flip_ = mirrors(m);
    auto point = [&](int ring, int side) {
        const float v = kPi * float(ring) / float(rings);
        const float a = 2.0f * kPi * float(side) / float(sides) - kPi / float(sides);
        const float r = fsin(v);
        return apply(m, {fsin(a) * r, -fcos(v), fcos(a) * r});
    };
    for (int ring = 0; ring < rings; ++ring) {
        // Height of the band's middle angle: with 4 rings, about -0.92 for the lowest and 0.92 for
        // the highest.
        const float h = -fcos(kPi * (float(ring) + 0.5f) / float(rings));
        for (int side = 0; side < sides; ++side) {
            // Corners sit half a step either side of this angle, so it is the quad's centre. Of 8
            // sides, side 6 gives 270 degrees, wrapped to -90.
            float a = 2.0f * kPi * float(side) / float(sides);
            if (a > kPi) a -= 2.0f * kPi;
            if (!keep(h, a)) continue;
            const int next = (side + 1) % sides;
            quad(point(ring, side), point(ring, next), point(ring + 1, next), point(ring + 1, side));
        }
    }
    flip_ = false;
}

void MeshBuilder::limb(const glm::vec3& a, const glm::vec3& b, float ra, float rb, int sides) {
    const glm::vec3 d = b - a;
    const float len = glm::length(d);
    if (!(len > 1e-6f)) return;
    const glm::vec3 y = d / len;
    // Any frame whose y runs along the limb; prefer one whose z stays forward.
    glm::vec3 ref = std::abs(y.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    // The frame is right-handed and unscaled, so frustum sees no mirroring and len, ra and rb stay
    // in model units. The changed reference for limbs near the z axis keeps this cross product
    // away from zero.
    glm::vec3 x = glm::normalize(glm::cross(y, ref));
    glm::vec3 z = glm::cross(x, y);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(x, 0.0f);
    m[1] = glm::vec4(y, 0.0f);
    m[2] = glm::vec4(z, 0.0f);
    m[3] = glm::vec4(a, 1.0f);
    frustum(m, sides, 0.0f, ra, len, rb, true);
}

void MeshBuilder::extrude(const glm::mat4& m, const std::vector<glm::vec2>& outline, float d) {
    const std::size_t n = outline.size();
    if (n < 3) return;
    flip_ = mirrors(m);
    // The mean of the points is the hub of both fans, so the outline may be concave but must be
    // star-shaped around that mean.
    glm::vec2 centre(0.0f);
    for (const auto& p : outline) centre += p;
    centre /= float(n);
    const glm::vec3 cf = apply(m, {centre, d}), cb = apply(m, {centre, -d});
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const glm::vec3 f0 = apply(m, {outline[i], d}), f1 = apply(m, {outline[j], d});
        const glm::vec3 b0 = apply(m, {outline[i], -d}), b1 = apply(m, {outline[j], -d});
        triangle(cf, f0, f1);
        triangle(cb, b1, b0);
        quad(b0, b1, f1, f0);
    }
    flip_ = false;
}

}  // namespace assetgen::models
