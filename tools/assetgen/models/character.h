#pragma once
// Turns a rig, its mesh and clips into the bytes of a ".glb": a mesh node skinned to the rig
// (every vertex on one joint), an "Armature" node above the joints, the palette image embedded.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/generator.h"
#include "tools/assetgen/models/anim.h"
#include "tools/assetgen/models/palette.h"
#include "tools/assetgen/models/rig.h"
#include "tools/assetgen/models/shapes.h"

namespace assetgen::models {

std::vector<std::uint8_t> skinnedGlb(const std::string& name, const Rig& rig, const MeshBuilder& mesh,
                                     const Palette& palette, const std::vector<ClipDef>& clips);

// A model without a skeleton (look parts): one mesh node at the origin.
std::vector<std::uint8_t> staticGlb(const std::string& name, const MeshBuilder& mesh, const Palette& palette);

// Level of detail of a generated figure.
struct Detail {
    bool low = false;
    int round = 8;    // sides of round limbs
    int rings = 6;    // bands of spheres
    int sphere = 10;  // sides of spheres
};

inline Detail fullDetail() { return Detail{false, 8, 6, 10}; }
inline Detail lowDetail() { return Detail{true, 5, 4, 6}; }

class Kit;

// Builds a figure at full and at low detail (the low one on a copy of the full one's palette, so
// both share one texture layout) and writes "<stem>.glb" and, when `withLod`, "<stem>_lod.glb".
// `palette` may come pre-filled (look colours first) and holds the full palette afterwards.
bool writeFigure(const Context& ctx, const std::string& stem, const Rig& rig, const std::vector<ClipDef>& clips,
                 const std::function<void(Kit&)>& build, Palette& palette, bool withLod = true);

// Writes a file and reports whether it worked (the context prints the failure).
bool writeModel(const Context& ctx, const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace assetgen::models
