#pragma once
// A small glTF 2.0 binary writer: one mesh (one primitive per material), at most one skin, one
// embedded PNG base-colour image shared by every material, linear animations. The JSON is
// written by hand with a fixed key order and shortest round-trip float text, and the binary
// chunk in a fixed order, so the same asset always gives the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "tools/assetgen/models/anim.h"
#include "tools/assetgen/models/shapes.h"

namespace assetgen::models {

struct GltfNode {
    std::string name;
    int parent = -1;
    glm::vec3 translation{0.0f};
    int mesh = -1;  // 0 for the node that carries the mesh
    int skin = -1;  // 0 for the skinned mesh node
};

struct GltfMaterial {
    std::string name;
    bool glow = false;  // written with emissive factor 1 (and "Glow" in the name by convention)
};

struct GltfAsset {
    std::string meshName;
    std::vector<GltfNode> nodes;          // parents before children
    std::vector<int> skinJoints;          // node index of each joint; empty: no skin
    std::vector<glm::mat4> inverseBind;   // one per joint
    std::vector<MeshPart> primitives;     // vertices in bind space
    std::vector<GltfMaterial> materials;  // one per primitive
    std::vector<std::uint8_t> png;        // base-colour image
    std::vector<BakedClip> clips;         // track joints index skinJoints
};

std::vector<std::uint8_t> writeGlb(const GltfAsset& asset);

// Shortest text that reads back as the same float (locale independent).
std::string formatFloat(float v);

}  // namespace assetgen::models
