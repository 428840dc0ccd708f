/*
 * Turns the description into JSON and binary data in one pass: documentJson walks the lists of a
 * GlbDocument and hands each array to a Builder, which appends the bytes and returns the index
 * that the JSON then names. Nodes, meshes, skins, materials and images refer to each other by
 * position in those lists, and these numbers are written out without a check. writeGlb wraps the
 * result through glbFromJson, while writeGltfWithExternalBuffer returns the JSON alone. A Builder
 * serves one document, because its indices start at zero.
 */
#pragma once
// A tiny glTF 2.0 writer for model fixtures made inside the tests: a document described in
// plain structs becomes a binary .glb (JSON chunk + BIN chunk) or a text .gltf whose buffer lies
// in an external file. Every accessor gets its own buffer view, tightly packed and 4-byte
// aligned. Header-only, so every test binary (and the benchmarks) can use it as it stands.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace testsupport {

// Component types as glTF numbers them.
enum GlbComponent : int {
    kGlbByte = 5120,
    kGlbUnsignedByte = 5121,
    kGlbShort = 5122,
    kGlbUnsignedShort = 5123,
    kGlbUnsignedInt = 5125,
    kGlbFloat = 5126,
};

// The links are positions in the GlbDocument lists, and -1 leaves a link out. An unset optional is
// left out as well, so a reader falls back to the glTF default. glTF wants either a matrix or the
// three separate parts on a node; nodeJson writes whatever is set.
struct GlbNode {
    std::string name;  // empty: no name in the file
    std::vector<int> children;
    int mesh = -1;
    int skin = -1;
    std::optional<glm::vec3> translation;
    std::optional<glm::quat> rotation;
    std::optional<glm::vec3> scale;
    std::optional<glm::mat4> matrix;
};

struct GlbPrimitive {
    std::vector<glm::vec3> positions;  // empty: no POSITION
    std::vector<glm::vec3> normals;    // each of these: empty = attribute left out
    std::vector<glm::vec2> uvs;
    std::vector<glm::ivec4> joints;
    int jointComponent = kGlbUnsignedShort;  // kGlbUnsignedByte, kGlbUnsignedShort or kGlbShort
    std::vector<glm::vec4> weights;
    std::vector<uint32_t> indices;           // empty: not indexed
    int indexComponent = kGlbUnsignedShort;  // kGlbUnsignedByte, kGlbUnsignedShort or kGlbUnsignedInt
    int material = -1;
    int mode = 4;          // 4 = triangles
    // Each target gets an accessor of its own with one offset per position: 3 positions and 2
    // targets add two accessors of 36 bytes.
    int morphTargets = 0;  // targets of zero POSITION offsets
};

struct GlbMesh {
    std::vector<GlbPrimitive> primitives;
};

// The joints are node indices. glTF pairs the matrices with them by position, so entry i of
// inverseBind belongs to joints[i].
struct GlbSkin {
    std::vector<int> joints;
    std::vector<glm::mat4> inverseBind;  // empty: no inverseBindMatrices accessor
};

struct GlbChannel {
    int node = 0;
    std::string path;                      // "translation", "rotation", "scale" or "weights"
    std::string interpolation = "LINEAR";  // "LINEAR", "STEP" or "CUBICSPLINE"
    std::vector<float> times;
    // CUBICSPLINE takes three elements per key (in-tangent, value, out-tangent): 2 translation
    // keys need 18 floats, where LINEAR needs 6.
    std::vector<float> values;  // 3, 4 or 1 floats per element by path
};

struct GlbAnimation {
    std::string name;  // empty: no name in the file
    std::vector<GlbChannel> channels;
};

struct GlbMaterial {
    std::string name;
    glm::vec3 emissive{0.0f};
    int image = -1;  // base-colour texture showing this image; -1 = none
};

struct GlbImage {
    std::vector<unsigned char> bytes;
    std::string mimeType = "image/png";
};

struct GlbDocument {
    std::vector<GlbNode> nodes;
    std::vector<GlbMesh> meshes;
    std::vector<GlbSkin> skins;
    std::vector<GlbAnimation> animations;
    std::vector<GlbMaterial> materials;
    std::vector<GlbImage> images;
};

namespace glbdetail {

// Nine significant digits are enough to read any finite float back bit for bit; 0.1f becomes
// 0.100000001.
inline std::string num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

// Escapes just the quote and the backslash. Other bytes pass through as they are, so the text must
// hold no control characters, which JSON does not allow unescaped.
inline std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

inline std::string floatList(const float* v, size_t n) {
    std::string out = "[";
    for (size_t i = 0; i < n; ++i) out += (i ? "," : "") + num(v[i]);
    return out + "]";
}

inline std::string intList(const std::vector<int>& v) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + std::to_string(v[i]);
    return out + "]";
}

// The items must be finished JSON already; nothing is quoted or escaped here.
inline std::string joined(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out + "]";
}

// The default covers the two 4-byte types, unsigned int and float.
inline size_t componentSize(int component) {
    switch (component) {
        case kGlbByte:
        case kGlbUnsignedByte: return 1;
        case kGlbShort:
        case kGlbUnsignedShort: return 2;
        default: return 4;
    }
}

// Collects the binary data and the bufferViews and accessors that describe it.
class Builder {
public:
    std::vector<unsigned char> bin;
    // Finished JSON objects; the position of an entry here, or in accessors, is the index by which
    // the rest of the document refers to it.
    std::vector<std::string> views;
    std::vector<std::string> accessors;

    int view(const void* data, size_t bytes) {
        while (bin.size() % 4) bin.push_back(0);
        // Taken after the padding, so the view starts on a multiple of 4: with 6 bytes stored, two
        // zeros are added and the offset is 8. The padding belongs to no view, as byteLength
        // counts the data alone.
        const size_t offset = bin.size();
        const auto* p = static_cast<const unsigned char*>(data);
        bin.insert(bin.end(), p, p + bytes);
        views.push_back("{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                        ",\"byteLength\":" + std::to_string(bytes) + "}");
        return int(views.size()) - 1;
    }

    // The count is in elements, not floats: data must hold count * components floats in a row, so
    // 3 positions are count 3 and 36 bytes.
    int floats(const float* data, size_t count, const char* type, size_t components) {
        const int v = view(data, count * components * sizeof(float));
        return accessor(v, kGlbFloat, count, type);
    }

    // Whole numbers packed as the given component type.
    int integers(const int* data, size_t count, const char* type, size_t components, int component) {
        std::vector<unsigned char> packed;
        const size_t size = componentSize(component);
        for (size_t i = 0; i < count * components; ++i) {
            const uint32_t value = uint32_t(data[i]);
            // Lowest byte first, as glTF requires, whatever the byte order of the host. Bytes
            // beyond the component size are dropped: 258 gives 2, 1 as an unsigned short but just
            // 2 as an unsigned byte. A negative number keeps its two's complement form, so -1 as a
            // short gives 255, 255.
            for (size_t b = 0; b < size; ++b) packed.push_back(static_cast<unsigned char>(value >> (8 * b)));
        }
        const int v = view(packed.data(), packed.size());
        return accessor(v, component, count, type);
    }

private:
    // No byteOffset is written, since each accessor starts at the beginning of its own view and
    // the glTF default is 0.
    int accessor(int bufferView, int component, size_t count, const char* type) {
        accessors.push_back("{\"bufferView\":" + std::to_string(bufferView) +
                            ",\"componentType\":" + std::to_string(component) + ",\"count\":" + std::to_string(count) +
                            ",\"type\":\"" + type + "\"}");
        return int(accessors.size()) - 1;
    }
};

inline std::string nodeJson(const GlbNode& n) {
    std::vector<std::string> f;
    if (!n.name.empty()) f.push_back("\"name\":" + quoted(n.name));
    if (!n.children.empty()) f.push_back("\"children\":" + intList(n.children));
    if (n.mesh >= 0) f.push_back("\"mesh\":" + std::to_string(n.mesh));
    if (n.skin >= 0) f.push_back("\"skin\":" + std::to_string(n.skin));
    if (n.translation) f.push_back("\"translation\":" + floatList(&n.translation->x, 3));
    if (n.rotation) {
        // glTF stores x, y, z, w. Copying by name keeps that order independent of how glm lays out
        // a quaternion in memory; the identity gives [0,0,0,1].
        const float r[4] = {n.rotation->x, n.rotation->y, n.rotation->z, n.rotation->w};
        f.push_back("\"rotation\":" + floatList(r, 4));
    }
    if (n.scale) f.push_back("\"scale\":" + floatList(&n.scale->x, 3));
    // Both glm and glTF store matrices column by column, so the 16 floats go out without a
    // transpose.
    if (n.matrix) f.push_back("\"matrix\":" + floatList(&(*n.matrix)[0][0], 16));
    std::string out = "{";
    for (size_t i = 0; i < f.size(); ++i) out += (i ? "," : "") + f[i];
    return out + "}";
}

// The JSON of the whole document, filling the builder with its binary data.
inline std::string documentJson(const GlbDocument& doc, Builder& b, const std::string& bufferUri) {
    std::vector<std::string> nodes, meshes, skins, animations, materials, textures, images;
    for (const GlbNode& n : doc.nodes) nodes.push_back(nodeJson(n));

    for (const GlbMesh& m : doc.meshes) {
        std::vector<std::string> prims;
        for (const GlbPrimitive& p : m.primitives) {
            // Collected first so that the commas come out right whichever attributes are left out.
            // The order of the calls below also fixes the order of the data in the buffer.
            std::vector<std::string> attrs;
            if (!p.positions.empty())
                attrs.push_back("\"POSITION\":" +
                                std::to_string(b.floats(&p.positions[0].x, p.positions.size(), "VEC3", 3)));
            if (!p.normals.empty())
                attrs.push_back("\"NORMAL\":" + std::to_string(b.floats(&p.normals[0].x, p.normals.size(), "VEC3", 3)));
            if (!p.uvs.empty())
                attrs.push_back("\"TEXCOORD_0\":" + std::to_string(b.floats(&p.uvs[0].x, p.uvs.size(), "VEC2", 2)));
            if (!p.joints.empty())
                attrs.push_back("\"JOINTS_0\":" + std::to_string(b.integers(&p.joints[0].x, p.joints.size(), "VEC4", 4,
                                                                            p.jointComponent)));
            if (!p.weights.empty())
                attrs.push_back("\"WEIGHTS_0\":" +
                                std::to_string(b.floats(&p.weights[0].x, p.weights.size(), "VEC4", 4)));
            std::string prim = "{\"attributes\":{";
            for (size_t i = 0; i < attrs.size(); ++i) prim += (i ? "," : "") + attrs[i];
            prim += "},\"mode\":" + std::to_string(p.mode);
            if (!p.indices.empty()) {
                // The builder takes int. Its cast back to uint32_t restores the bits, so an index
                // such as 0xFFFFFFFF survives the detour.
                std::vector<int> idx(p.indices.begin(), p.indices.end());
                prim +=
                    ",\"indices\":" + std::to_string(b.integers(idx.data(), idx.size(), "SCALAR", 1, p.indexComponent));
            }
            if (p.material >= 0) prim += ",\"material\":" + std::to_string(p.material);
            if (p.morphTargets > 0) {
                const std::vector<glm::vec3> zero(p.positions.size(), glm::vec3(0.0f));
                std::vector<std::string> targets;
                for (int t = 0; t < p.morphTargets; ++t)
                    targets.push_back("{\"POSITION\":" + std::to_string(b.floats(&zero[0].x, zero.size(), "VEC3", 3)) +
                                      "}");
                prim += ",\"targets\":" + joined(targets);
            }
            prims.push_back(prim + "}");
        }
        meshes.push_back("{\"primitives\":" + joined(prims) + "}");
    }

    for (const GlbSkin& s : doc.skins) {
        std::string skin = "{\"joints\":" + intList(s.joints);
        if (!s.inverseBind.empty())
            skin += ",\"inverseBindMatrices\":" +
                    std::to_string(b.floats(&s.inverseBind[0][0][0], s.inverseBind.size(), "MAT4", 16));
        skins.push_back(skin + "}");
    }

    for (const GlbAnimation& a : doc.animations) {
        std::vector<std::string> samplers, channels;
        for (const GlbChannel& c : a.channels) {
            const bool rotation = c.path == "rotation";
            const bool weights = c.path == "weights";
            // A path other than rotation and weights is written with three components, like
            // translation and scale.
            const size_t components = rotation ? 4 : weights ? 1 : 3;
            const char* type = rotation ? "VEC4" : weights ? "SCALAR" : "VEC3";
            const int input = b.floats(c.times.data(), c.times.size(), "SCALAR", 1);
            // The count comes from the values, not from the times, which lets CUBICSPLINE hold
            // three elements per key and weights one per morph target: 2 keys with 3 targets give
            // count 6. The division rounds down, so floats that do not fill an element are not
            // written.
            const int output = b.floats(c.values.data(), c.values.size() / components, type, components);
            samplers.push_back("{\"input\":" + std::to_string(input) + ",\"output\":" + std::to_string(output) +
                               ",\"interpolation\":" + quoted(c.interpolation) + "}");
            // Each channel has its own sampler, pushed just before, so the last index is the right
            // one.
            channels.push_back("{\"sampler\":" + std::to_string(samplers.size() - 1) + ",\"target\":{\"node\":" +
                               std::to_string(c.node) + ",\"path\":" + quoted(c.path) + "}}");
        }
        std::string anim = "{";
        if (!a.name.empty()) anim += "\"name\":" + quoted(a.name) + ",";
        animations.push_back(anim + "\"samplers\":" + joined(samplers) + ",\"channels\":" + joined(channels) + "}");
    }

    for (const GlbMaterial& m : doc.materials) {
        std::string mat = "{";
        if (!m.name.empty()) mat += "\"name\":" + quoted(m.name) + ",";
        // Written even when black, so the object has a field after the optional name and its
        // comma.
        mat += "\"emissiveFactor\":" + floatList(&m.emissive.x, 3);
        if (m.image >= 0) {
            // Each material with an image adds its own texture entry: two materials showing image
            // 0 use textures 0 and 1, both with source 0.
            textures.push_back("{\"source\":" + std::to_string(m.image) + "}");
            mat += ",\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":" + std::to_string(textures.size() - 1) +
                   "}}";
        }
        materials.push_back(mat + "}");
    }

    for (const GlbImage& im : doc.images) {
        // Images take a view but no accessor, so view and accessor numbers need not match.
        const int v = b.view(im.bytes.data(), im.bytes.size());
        images.push_back("{\"bufferView\":" + std::to_string(v) + ",\"mimeType\":" + quoted(im.mimeType) + "}");
    }

    // Roots: nodes nobody lists as a child.
    std::vector<bool> isChild(doc.nodes.size(), false);
    // Child numbers index isChild directly, so each must name a node of the document. With node 0
    // listing 1 and 2 as children, the roots are [0].
    for (const GlbNode& n : doc.nodes)
        for (int c : n.children) isChild[size_t(c)] = true;
    std::vector<int> roots;
    for (size_t i = 0; i < doc.nodes.size(); ++i)
        if (!isChild[i]) roots.push_back(int(i));

    std::string json = "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":" + intList(roots) + "}]";
    auto add = [&](const char* key, const std::vector<std::string>& items) {
        // An empty list is left out with its key, as glTF does not allow these arrays to be empty.
        if (!items.empty()) json += std::string(",\"") + key + "\":" + joined(items);
    };
    add("nodes", nodes);
    add("meshes", meshes);
    add("skins", skins);
    add("animations", animations);
    add("materials", materials);
    add("textures", textures);
    add("images", images);
    while (b.bin.size() % 4) b.bin.push_back(0);
    add("accessors", b.accessors);
    add("bufferViews", b.views);
    // The data is already padded here, so byteLength equals the length of the BIN chunk that
    // glbFromJson writes. Without a uri the buffer means that chunk.
    if (!b.bin.empty()) {
        std::string buffer = "{\"byteLength\":" + std::to_string(b.bin.size());
        if (!bufferUri.empty()) buffer += ",\"uri\":" + quoted(bufferUri);
        json += ",\"buffers\":[" + buffer + "}]";
    }
    return json + "}";
}

inline void putLe32(std::vector<unsigned char>& out, uint32_t v) {
    for (int s = 0; s < 32; s += 8) out.push_back(static_cast<unsigned char>(v >> s));
}

}  // namespace glbdetail

// A binary glTF of the given JSON and BIN chunk as they stand (the JSON space-padded, the BIN
// zero-padded to 4 bytes; no BIN chunk when it is empty), for files no document describes.
inline std::vector<unsigned char> glbFromJson(std::string json, std::vector<unsigned char> bin) {
    while (json.size() % 4) json += ' ';
    while (bin.size() % 4) bin.push_back(0);
    const bool hasBin = !bin.empty();
    // 12 bytes of file header, then 8 bytes of length and type before each chunk. A JSON of 22
    // bytes and a BIN of 5 are padded to 24 and 8, which makes 12 + 8 + 24 + 8 + 8 = 60.
    const uint32_t total = uint32_t(12 + 8 + json.size() + (hasBin ? 8 + bin.size() : 0));
    std::vector<unsigned char> out;
    glbdetail::putLe32(out, 0x46546C67u);  // "glTF"
    glbdetail::putLe32(out, 2);
    glbdetail::putLe32(out, total);
    // A chunk length includes the padding but not the 8 bytes in front of the chunk.
    glbdetail::putLe32(out, uint32_t(json.size()));
    glbdetail::putLe32(out, 0x4E4F534Au);  // "JSON"
    out.insert(out.end(), json.begin(), json.end());
    if (hasBin) {
        glbdetail::putLe32(out, uint32_t(bin.size()));
        glbdetail::putLe32(out, 0x004E4942u);  // "BIN"
        out.insert(out.end(), bin.begin(), bin.end());
    }
    return out;
}

// The document as a binary glTF: header, JSON chunk (space-padded), BIN chunk (zero-padded).
inline std::vector<unsigned char> writeGlb(const GlbDocument& doc) {
    glbdetail::Builder b;
    // Has to run before b.bin is read below, because it is what fills the builder.
    const std::string json = glbdetail::documentJson(doc, b, "");
    return glbFromJson(json, b.bin);
}

// The same document as a text glTF whose one buffer is the external file bufferUri.
inline std::string writeGltfWithExternalBuffer(const GlbDocument& doc, const std::string& bufferUri) {
    glbdetail::Builder b;
    // The binary data goes away with the builder; the text keeps just its length and the name. The
    // external file is not created here. Its bytes would be those of the BIN chunk that writeGlb
    // gives for the same document.
    return glbdetail::documentJson(doc, b, bufferUri);
}

}  // namespace testsupport
