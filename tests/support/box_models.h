#pragma once
// Static box models as binary glTF, for tests that load models from fixed asset paths (props,
// shrines, traders) before the real models exist: one mesh node with a closed box, optionally
// with named clips that move the node up and down.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "support/glb_fixture.h"

namespace testsupport {

// A box from lo to hi with outward normals (24 vertices, 12 triangles, counter-clockwise seen
// from outside), and one one-second clip per name. A second box stacked on top, narrower by
// taper on each side, gives the model a silhouette that shows its yaw when taper is not 0.
inline std::vector<unsigned char> boxGlb(glm::vec3 lo, glm::vec3 hi, const std::vector<std::string>& clips = {},
                                         float taper = 0.0f) {
    GlbPrimitive prim;
    const auto addBox = [&prim](glm::vec3 a, glm::vec3 b) {
        const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const glm::vec3& n : normals) {
            // Two axes spanning the face, ordered so that u x v = n.
            const glm::vec3 u = n.x != 0.0f   ? glm::vec3(0, n.x, 0)
                                : n.y != 0.0f ? glm::vec3(0, 0, n.y)
                                              : glm::vec3(n.z, 0, 0);
            const glm::vec3 v = glm::cross(n, u);
            const glm::vec3 centre = (a + b) * 0.5f + n * (b - a) * 0.5f;
            const glm::vec3 half = (b - a) * 0.5f;
            const uint32_t base = uint32_t(prim.positions.size());
            for (const float su : {-1.0f, 1.0f})
                for (const float sv : {-1.0f, 1.0f}) {
                    prim.positions.push_back(centre + su * u * half + sv * v * half);
                    prim.normals.push_back(n);
                }
            // Corners: 0 (-u,-v), 1 (-u,+v), 2 (+u,-v), 3 (+u,+v).
            for (uint32_t i : {0u, 2u, 3u, 0u, 3u, 1u}) prim.indices.push_back(base + i);
        }
    };
    addBox(lo, hi);
    if (taper > 0.0f) {
        const float h = hi.y - lo.y;
        addBox({lo.x + taper, hi.y, lo.z + taper}, {hi.x - taper, hi.y + 0.5f * h, hi.z - taper * 0.25f});
    }
    prim.indexComponent = kGlbUnsignedInt;

    GlbDocument doc;
    doc.meshes.push_back({{prim}});
    GlbNode node;
    node.name = "box";
    node.mesh = 0;
    doc.nodes.push_back(node);
    for (const std::string& name : clips) {
        GlbAnimation clip;
        clip.name = name;
        GlbChannel bob;
        bob.node = 0;
        bob.path = "translation";
        bob.times = {0.0f, 1.0f};
        bob.values = {0.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.0f};
        clip.channels.push_back(bob);
        doc.animations.push_back(clip);
    }
    return writeGlb(doc);
}

}  // namespace testsupport
