/*
 * Gathers mesh, palette image, joints and baked clips into one asset, encodes it and hands the
 * bytes to the context for writing. Writing a figure can run the same build callback twice, once
 * for each detail level, so the callback must be repeatable and take its level of detail from the
 * kit.
 */
#include "tools/assetgen/models/character.h"

#include <cstdio>

#include "tools/assetgen/models/glb_writer.h"
#include "tools/assetgen/models/kit.h"
#include "tools/assetgen/models/mathx.h"

namespace assetgen::models {

namespace {

void addMeshParts(GltfAsset& asset, const MeshBuilder& mesh) {
    asset.primitives = {mesh.part(0), mesh.part(1)};
    asset.materials = {{"Body", false}, {"Glow", true}};
}

}  // namespace

std::vector<std::uint8_t> skinnedGlb(const std::string& name, const Rig& rig, const MeshBuilder& mesh,
                                     const Palette& palette, const std::vector<ClipDef>& clips) {
    GltfAsset asset;
    asset.meshName = name;
    asset.nodes.push_back({name, -1, glm::vec3(0.0f), 0, 0});
    asset.nodes.push_back({"Armature", -1, glm::vec3(0.0f), -1, -1});
    const int first = 2;
    for (std::size_t j = 0; j < rig.joints.size(); ++j) {
        const Joint& joint = rig.joints[j];
        GltfNode node;
        node.name = joint.name;
        // Nodes 0 and 1 are the mesh and the armature, so joint 3 becomes node 5, and a joint
        // without a parent hangs from node 1.
        node.parent = joint.parent < 0 ? 1 : first + joint.parent;
        node.translation = rig.local(int(j));
        asset.nodes.push_back(node);
        asset.skinJoints.push_back(first + int(j));
        // A translation is enough because the joint nodes get no rotation or scale at rest.
        asset.inverseBind.push_back(translate(-joint.position));
    }
    addMeshParts(asset, mesh);
    asset.png = palette.colourPng();
    for (const ClipDef& clip : clips) asset.clips.push_back(bakeClip(rig, clip));
    return writeGlb(asset);
}

std::vector<std::uint8_t> staticGlb(const std::string& name, const MeshBuilder& mesh, const Palette& palette) {
    GltfAsset asset;
    asset.meshName = name;
    asset.nodes.push_back({name, -1, glm::vec3(0.0f), 0, -1});
    addMeshParts(asset, mesh);
    asset.png = palette.colourPng();
    return writeGlb(asset);
}

bool writeFigure(const Context& ctx, const std::string& stem, const Rig& rig, const std::vector<ClipDef>& clips,
                 const std::function<void(Kit&)>& build, Palette& palette, bool withLod) {
    // "models/pet_dog_0" gives "pet_dog_0"; without a slash, npos + 1 wraps to 0 and the whole
    // stem is kept.
    const std::string name = stem.substr(stem.find_last_of('/') + 1);
    MeshBuilder full(palette);
    {
        Kit k(full, fullDetail());
        build(k);
    }
    bool ok = writeModel(ctx, stem + ".glb", skinnedGlb(name, rig, full, palette, clips));
    if (withLod) {
        // Copied after the full build, so colours already placed keep their cells, and those that
        // only the low build adds stay out of the caller's palette.
        Palette lowPalette = palette;
        MeshBuilder low(lowPalette);
        Kit k(low, lowDetail());
        build(k);
        // The write stands before the && so that it runs even when the full model failed.
        ok = writeModel(ctx, stem + "_lod.glb", skinnedGlb(name + "_lod", rig, low, lowPalette, clips)) && ok;
    }
    return ok;
}

bool writeModel(const Context& ctx, const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) {
        std::fprintf(stderr, "assetgen: nothing to write for %s\n", path.c_str());
        return false;
    }
    return ctx.writeFile(path, bytes);
}

}  // namespace assetgen::models
