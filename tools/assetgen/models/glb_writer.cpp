/*
 * Turns a GltfAsset into the bytes of one GLB file. A Builder first packs the mesh, skin,
 * animation and image data into a single binary buffer and hands back an index for each piece. The
 * JSON text is then written around those indices, so the binary data has to be complete before the
 * JSON is begun. Last come the file header and the two chunks, whose lengths depend on both parts
 * being padded to four bytes. Indices are plain positions in vectors, so the order of the add
 * calls fixes the numbering and the output bytes.
 */
#include "tools/assetgen/models/glb_writer.h"

#include <charconv>
#include <cstring>

namespace assetgen::models {

std::string formatFloat(float v) {
    if (v == 0.0f) return "0";  // also folds -0
    char buf[32];
    // to_chars writes no terminating zero, so the string's end is taken from res.ptr. Input must
    // be finite, since JSON has no number for infinity or NaN.
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

namespace {

// Component type codes defined by glTF, written as they are into the accessors.
constexpr int kFloat = 5126, kUByte = 5121, kUShort = 5123, kUInt = 5125;
// Buffer view targets for vertex attributes and for indices. Other data passes 0, which leaves the
// target out of the JSON.
constexpr int kArrayBuffer = 34962, kElementBuffer = 34963;

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

struct View {
    std::size_t offset = 0, length = 0;
    int target = 0;
};

// Describes how to read one view as typed elements. The type pointer is not owned and is given
// string literals here.
struct Accessor {
    int view = 0;
    int componentType = kFloat;
    std::size_t count = 0;
    const char* type = "SCALAR";
    std::vector<float> min, max;  // written when not empty
};

// Collects the binary chunk along with the views and accessors that describe it. Entries are only
// appended, so an index that was handed out stays valid.
class Builder {
public:
    std::vector<std::uint8_t> bin;
    std::vector<View> views;
    std::vector<Accessor> accessors;

    // Pads before adding, so each view starts on a four-byte boundary, as the float data needs.
    // Three 16-bit indices take 6 bytes, so the next view starts 8 bytes after them, yet the
    // recorded length stays 6 because padding belongs to no view.
    int addView(const void* data, std::size_t bytes, int target) {
        while (bin.size() % 4 != 0) bin.push_back(0);
        View v;
        v.offset = bin.size();
        v.length = bytes;
        v.target = target;
        const auto* p = static_cast<const std::uint8_t*>(data);
        bin.insert(bin.end(), p, p + bytes);
        views.push_back(v);
        return int(views.size()) - 1;
    }

    // The values are a flat list whose size should be a multiple of components, because count is a
    // whole-number division: 12 floats as VEC3 give 4 elements.
    int addFloats(const std::vector<float>& values, const char* type, int components, int target, bool bounds) {
        Accessor a;
        a.view = addView(values.data(), values.size() * sizeof(float), target);
        a.componentType = kFloat;
        a.count = values.size() / std::size_t(components);
        a.type = type;
        // Finds the range of each component separately: (1, 2, 3) and (-1, 5, 0) give min (-1, 2,
        // 0) and max (1, 5, 3). With no elements both stay empty, and the JSON then leaves them
        // out.
        if (bounds && a.count > 0) {
            a.min.assign(values.begin(), values.begin() + components);
            a.max = a.min;
            for (std::size_t i = 0; i < a.count; ++i) {
                for (int c = 0; c < components; ++c) {
                    const float v = values[i * std::size_t(components) + std::size_t(c)];
                    if (v < a.min[std::size_t(c)]) a.min[std::size_t(c)] = v;
                    if (v > a.max[std::size_t(c)]) a.max[std::size_t(c)] = v;
                }
            }
        }
        accessors.push_back(a);
        return int(accessors.size()) - 1;
    }

    int addJoints(const std::vector<std::uint8_t>& joints) {
        Accessor a;
        a.view = addView(joints.data(), joints.size(), kArrayBuffer);
        a.componentType = kUByte;
        a.count = joints.size() / 4;
        a.type = "VEC4";
        accessors.push_back(a);
        return int(accessors.size()) - 1;
    }

    int addIndices(const std::vector<std::uint32_t>& indices, std::size_t vertexCount) {
        Accessor a;
        a.count = indices.size();
        a.type = "SCALAR";
        // With 65535 vertices the highest index is 65534, so the value 65535, which glTF bars from
        // 16-bit index data, is not used. One vertex more switches to 32-bit indices.
        if (vertexCount <= 65535) {
            std::vector<std::uint16_t> small(indices.begin(), indices.end());
            a.view = addView(small.data(), small.size() * 2, kElementBuffer);
            a.componentType = kUShort;
        } else {
            a.view = addView(indices.data(), indices.size() * 4, kElementBuffer);
            a.componentType = kUInt;
        }
        accessors.push_back(a);
        return int(accessors.size()) - 1;
    }
};

void appendFloats(std::string& json, const std::vector<float>& v) {
    json += '[';
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i) json += ',';
        json += formatFloat(v[i]);
    }
    json += ']';
}

void appendInts(std::string& json, const std::vector<int>& v) {
    json += '[';
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i) json += ',';
        json += std::to_string(v[i]);
    }
    json += ']';
}

// Emits the lowest byte first whatever the host's byte order, as GLB requires: 2 becomes 02 00 00
// 00.
void appendU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> writeGlb(const GltfAsset& asset) {
    Builder b;
    const bool skinned = !asset.skinJoints.empty();

    // Mesh data.
    struct Prim {
        // Apart from material, these are accessor indices. The -1 in joints marks a mesh without a
        // skin and is tested when the attributes are written.
        int position, normal, uv, joints = -1, weights = -1, indices, material;
    };
    std::vector<Prim> prims;
    for (std::size_t m = 0; m < asset.primitives.size(); ++m) {
        const MeshPart& part = asset.primitives[m];
        if (part.indices.empty()) continue;
        std::vector<float> pos, nrm, uv, wts;
        std::vector<std::uint8_t> jts;
        for (const MeshVertex& v : part.vertices) {
            pos.insert(pos.end(), {v.position.x, v.position.y, v.position.z});
            nrm.insert(nrm.end(), {v.normal.x, v.normal.y, v.normal.z});
            uv.insert(uv.end(), {v.uv.x, v.uv.y});
            // Each vertex follows exactly one joint, with weight 1 in the first of four slots. The
            // number is a position in skinJoints, not a node index, and must fit in one byte.
            jts.insert(jts.end(), {std::uint8_t(v.joint), 0, 0, 0});
            wts.insert(wts.end(), {1.0f, 0.0f, 0.0f, 0.0f});
        }
        Prim p;
        // glTF requires min and max for positions, so only this attribute asks for bounds.
        p.position = b.addFloats(pos, "VEC3", 3, kArrayBuffer, true);
        p.normal = b.addFloats(nrm, "VEC3", 3, kArrayBuffer, false);
        p.uv = b.addFloats(uv, "VEC2", 2, kArrayBuffer, false);
        if (skinned) {
            p.joints = b.addJoints(jts);
            p.weights = b.addFloats(wts, "VEC4", 4, kArrayBuffer, false);
        }
        p.indices = b.addIndices(part.indices, part.vertices.size());
        // Keeps the part's original position, because empty parts are skipped: if part 1 of three
        // is empty, the two primitives still use materials 0 and 2.
        p.material = int(m);
        prims.push_back(p);
    }

    int ibm = -1;
    if (skinned) {
        std::vector<float> m;
        // Both glm and glTF store matrices by column, so the column is the outer loop. The
        // matrices must follow the order of skinJoints, because glTF pairs the two lists by
        // position.
        for (const glm::mat4& x : asset.inverseBind)
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) m.push_back(x[c][r]);
        ibm = b.addFloats(m, "MAT4", 16, 0, false);
    }

    // Animations: one input accessor per clip, one output per track.
    struct AnimOut {
        int input;
        std::vector<int> outputs;
    };
    std::vector<AnimOut> anims;
    for (const BakedClip& clip : asset.clips) {
        AnimOut a;
        // The tracks of a clip share these key times, so each track needs one value per time. glTF
        // also requires min and max on an animation input.
        a.input = b.addFloats(clip.times, "SCALAR", 1, 0, true);
        // Rotations are four-component quaternions, which glTF reads as x, y, z, w.
        for (const BakedTrack& t : clip.tracks)
            a.outputs.push_back(t.translation ? b.addFloats(t.values, "VEC3", 3, 0, false)
                                              : b.addFloats(t.values, "VEC4", 4, 0, false));
        // anims runs parallel to asset.clips, and outputs to the clip's tracks; the animation JSON
        // below looks both up by the same positions.
        anims.push_back(a);
    }

    // The image is reached through its view directly and needs no accessor. The padding after it
    // brings the binary chunk to a multiple of four bytes, which GLB demands.
    const int imageView = b.addView(asset.png.data(), asset.png.size(), 0);
    while (b.bin.size() % 4 != 0) b.bin.push_back(0);

    // JSON.
    std::string j;
    j += "{\"asset\":{\"generator\":\"qv_assetgen\",\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":";
    std::vector<int> roots;
    for (std::size_t i = 0; i < asset.nodes.size(); ++i)
        if (asset.nodes[i].parent < 0) roots.push_back(int(i));
    appendInts(j, roots);
    j += "}],\"nodes\":[";
    for (std::size_t i = 0; i < asset.nodes.size(); ++i) {
        const GltfNode& n = asset.nodes[i];
        if (i) j += ',';
        j += "{\"name\":" + quoted(n.name);
        std::vector<int> children;
        // Nodes store only their parent, while glTF wants child lists, so the list is rebuilt by
        // scanning the nodes for each one. It is left out when empty because glTF does not allow
        // an empty children array.
        for (std::size_t c = 0; c < asset.nodes.size(); ++c)
            if (asset.nodes[c].parent == int(i)) children.push_back(int(c));
        if (!children.empty()) {
            j += ",\"children\":";
            appendInts(j, children);
        }
        if (n.mesh >= 0) j += ",\"mesh\":" + std::to_string(n.mesh);
        if (n.skin >= 0) j += ",\"skin\":" + std::to_string(n.skin);
        // A missing translation means zero in glTF, so leaving it out loses nothing.
        if (n.translation != glm::vec3(0.0f)) {
            j += ",\"translation\":";
            appendFloats(j, {n.translation.x, n.translation.y, n.translation.z});
        }
        j += '}';
    }
    j += "],\"meshes\":[{\"name\":" + quoted(asset.meshName) + ",\"primitives\":[";
    for (std::size_t i = 0; i < prims.size(); ++i) {
        const Prim& p = prims[i];
        if (i) j += ',';
        j += "{\"attributes\":{\"POSITION\":" + std::to_string(p.position) + ",\"NORMAL\":" + std::to_string(p.normal) +
             ",\"TEXCOORD_0\":" + std::to_string(p.uv);
        if (p.joints >= 0)
            j += ",\"JOINTS_0\":" + std::to_string(p.joints) + ",\"WEIGHTS_0\":" + std::to_string(p.weights);
        j += "},\"indices\":" + std::to_string(p.indices) + ",\"material\":" + std::to_string(p.material) +
             ",\"mode\":4}";
    }
    j += "]}],\"materials\":[";
    for (std::size_t i = 0; i < asset.materials.size(); ++i) {
        const GltfMaterial& m = asset.materials[i];
        if (i) j += ',';
        j +=
            "{\"name\":" + quoted(m.name) +
            ",\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0},\"metallicFactor\":0,\"roughnessFactor\":1}";
        // Uses the base-colour texture again as the emissive one, so a glowing part shines in its
        // own colours.
        if (m.glow) j += ",\"emissiveFactor\":[1,1,1],\"emissiveTexture\":{\"index\":0}";
        j += '}';
    }
    j += "],\"textures\":[{\"sampler\":0,\"source\":0}],\"samplers\":[{\"magFilter\":9729,\"minFilter\":9987,"
         "\"wrapS\":33071,\"wrapT\":33071}],\"images\":[{\"bufferView\":" +
         std::to_string(imageView) + ",\"mimeType\":\"image/png\"}]";
    if (skinned) {
        j += ",\"skins\":[{\"inverseBindMatrices\":" + std::to_string(ibm) + ",\"joints\":";
        appendInts(j, asset.skinJoints);
        // The first skin joint is named as the skeleton root, so it should be the ancestor of the
        // other joints.
        j += ",\"skeleton\":" + std::to_string(asset.skinJoints.front()) + "}]";
    }
    // Clips need a skin, because the track joints below are looked up in skinJoints. The key is
    // omitted without clips, as glTF does not allow an empty animations array.
    if (!asset.clips.empty()) {
        j += ",\"animations\":[";
        for (std::size_t c = 0; c < asset.clips.size(); ++c) {
            const BakedClip& clip = asset.clips[c];
            if (c) j += ',';
            j += "{\"name\":" + quoted(clip.name) + ",\"channels\":[";
            for (std::size_t t = 0; t < clip.tracks.size(); ++t) {
                if (t) j += ',';
                // Turns a skin position into a node index: with skinJoints {1, 2, 3}, joint 2 is
                // node 3.
                const int node = asset.skinJoints[std::size_t(clip.tracks[t].joint)];
                // Channel t uses sampler t, so the sampler loop below must visit the tracks in the
                // same order.
                j += "{\"sampler\":" + std::to_string(t) + ",\"target\":{\"node\":" + std::to_string(node) +
                     ",\"path\":\"" + (clip.tracks[t].translation ? "translation" : "rotation") + "\"}}";
            }
            j += "],\"samplers\":[";
            for (std::size_t t = 0; t < clip.tracks.size(); ++t) {
                if (t) j += ',';
                j += "{\"input\":" + std::to_string(anims[c].input) +
                     ",\"interpolation\":\"LINEAR\",\"output\":" + std::to_string(anims[c].outputs[t]) + "}";
            }
            j += "]}";
        }
        j += ']';
    }
    j += ",\"accessors\":[";
    // Written in Builder order, which makes the indices already placed in the JSON point at the
    // right entries. The same holds for the views.
    for (std::size_t i = 0; i < b.accessors.size(); ++i) {
        const Accessor& a = b.accessors[i];
        if (i) j += ',';
        j += "{\"bufferView\":" + std::to_string(a.view) + ",\"componentType\":" + std::to_string(a.componentType) +
             ",\"count\":" + std::to_string(a.count) + ",\"type\":\"" + a.type + "\"";
        if (!a.min.empty()) {
            j += ",\"min\":";
            appendFloats(j, a.min);
            j += ",\"max\":";
            appendFloats(j, a.max);
        }
        j += '}';
    }
    j += "],\"bufferViews\":[";
    for (std::size_t i = 0; i < b.views.size(); ++i) {
        const View& v = b.views[i];
        if (i) j += ',';
        j += "{\"buffer\":0,\"byteOffset\":" + std::to_string(v.offset) + ",\"byteLength\":" + std::to_string(v.length);
        if (v.target) j += ",\"target\":" + std::to_string(v.target);
        j += '}';
    }
    // The length includes the closing padding, so it equals the BIN chunk's length. The JSON
    // itself is then padded with spaces, which parsers ignore, where the binary data uses zeros.
    j += "],\"buffers\":[{\"byteLength\":" + std::to_string(b.bin.size()) + "}]}";
    while (j.size() % 4 != 0) j += ' ';

    std::vector<std::uint8_t> out;
    // Counts the 12-byte file header and an 8-byte header for each chunk: 1000 bytes of JSON and
    // 400 of binary data give 1428. Both sizes must be final by now.
    const std::uint32_t total = std::uint32_t(12 + 8 + j.size() + 8 + b.bin.size());
    out.reserve(total);
    appendU32(out, 0x46546C67u);  // "glTF"
    appendU32(out, 2);
    appendU32(out, total);
    // A chunk's length covers its padded data but not its own 8-byte header.
    appendU32(out, std::uint32_t(j.size()));
    appendU32(out, 0x4E4F534Au);  // "JSON"
    out.insert(out.end(), j.begin(), j.end());
    appendU32(out, std::uint32_t(b.bin.size()));
    appendU32(out, 0x004E4942u);  // "BIN\0"
    out.insert(out.end(), b.bin.begin(), b.bin.end());
    return out;
}

}  // namespace assetgen::models
