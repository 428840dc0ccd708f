// The CPU half of model loading: parse with cgltf, flatten the mesh nodes into bind space, build
// the joint tables and bake every animation into per-frame palettes. No OpenGL here.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include <SDL3/SDL_log.h>
#include <cgltf.h>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "engine/gfx/gltf_limits.h"
#include "engine/gfx/model.h"

namespace engine {
namespace {

// Turns glTF bytes into a flattened mesh, joint tables and baked animation palettes, all on the
// CPU. parse drives it in a fixed order: it validates the file, orders the nodes parent first,
// reads skin 0, flattens the meshes, then derives the joint tables, boxes, rest pose and animation
// frames from those results. The tables linking nodes to joints and the parent-first order are
// shared by nearly every later stage. Size limits are tested before the large allocations they
// guard, and a failure returns false with whatever was filled so far left in the model.
struct GltfFree {
    void operator()(cgltf_data* data) const { cgltf_free(data); }
};
using GltfData = std::unique_ptr<cgltf_data, GltfFree>;

// Every element of the accessor as `width` floats: components the accessor lacks are 0, extra
// ones are dropped. Normalised integers become fractions, other integers their values. Empty
// when there is no accessor or its data cannot be read.
std::vector<float> readFloats(const cgltf_accessor* accessor, size_t width) {
    std::vector<float> out;
    if (!accessor || accessor->count == 0) return out;
    const size_t components = cgltf_num_components(accessor->type);
    // Called without a destination, cgltf answers how many floats the accessor unpacks to: 10
    // elements of three components give 30.
    const size_t total = cgltf_accessor_unpack_floats(accessor, nullptr, 0);
    if (components == 0 || total != accessor->count * components) return out;
    std::vector<float> raw(total);
    if (cgltf_accessor_unpack_floats(accessor, raw.data(), total) != total) return out;
    if (components == width) return raw;
    // Widths differ, so elements are copied one by one over a zeroed array. Two components read at
    // width 3 put element 1 at floats 3 and 4 and leave float 5 at 0.
    out.assign(accessor->count * width, 0.0f);
    const size_t copied = std::min(components, width);
    for (size_t e = 0; e < accessor->count; ++e)
        for (size_t c = 0; c < copied; ++c) out[e * width + c] = raw[e * components + c];
    return out;
}

// The first attribute of set 0 of the given kind, null when the primitive has none.
const cgltf_accessor* findAttribute(const cgltf_primitive& primitive, cgltf_attribute_type type) {
    for (size_t a = 0; a < primitive.attributes_count; ++a) {
        const cgltf_attribute& attribute = primitive.attributes[a];
        if (attribute.type == type && attribute.index == 0) return attribute.data;
    }
    return nullptr;
}

// Gives 1 when the strongest emissive channel is above 0.5 (exactly 0.5 is not enough) or when the
// name contains \"Glow\" in that exact case; otherwise 0, also without a material.
float materialGlow(const cgltf_material* material) {
    if (!material) return 0.0f;
    const float* e = material->emissive_factor;
    const float brightest = std::max(e[0], std::max(e[1], e[2]));
    if (brightest > 0.5f) return 1.0f;
    if (material->name && std::strstr(material->name, "Glow")) return 1.0f;
    return 0.0f;
}

// The material's base-colour image when it lies in a buffer view, else null.
const cgltf_image* baseColourImage(const cgltf_material* material) {
    if (!material) return nullptr;
    const cgltf_texture* texture = material->pbr_metallic_roughness.base_color_texture.texture;
    if (!texture || !texture->image || !texture->image->buffer_view) return nullptr;
    return texture->image;
}

// True when the node or one of its ancestors carries one of the hidden names.
bool isHidden(const cgltf_data& data, int32_t node, const std::vector<int32_t>& parent,
              const std::vector<std::string>& hiddenNodes) {
    if (hiddenNodes.empty()) return false;
    // Climbs from the node itself to its root, so hiding one node hides the whole subtree below
    // it. Unnamed nodes are passed over but their ancestors still count.
    for (int32_t n = node; n >= 0; n = parent[size_t(n)]) {
        const char* name = data.nodes[n].name;
        if (!name) continue;
        for (const std::string& hidden : hiddenNodes)
            if (hidden == name) return true;
    }
    return false;
}

// Room for `more` elements, growing geometrically: a model of many primitives must not copy
// everything read so far once per primitive.
template <typename T>
void growFor(std::vector<T>& v, size_t more) {
    // With 100 elements in a capacity of 100 and 10 more wanted, this reserves 200 instead of 110,
    // so the next few primitives fit without another copy.
    if (v.capacity() - v.size() < more) v.reserve(std::max(v.size() + more, v.capacity() * 2));
}

// The vertices and indices that flattening would make, counted before any is made: over the
// model bounds the load fails. A count without data behind it was refused with the buffers.
bool geometryFits(const cgltf_data& data, const std::vector<int32_t>& parent,
                  const std::vector<std::string>& hiddenNodes, const char* assetName) {
    size_t vertices = 0;
    size_t indices = 0;
    for (size_t i = 0; i < data.nodes_count; ++i) {
        const cgltf_mesh* mesh = data.nodes[i].mesh;
        if (!mesh || isHidden(data, int32_t(i), parent, hiddenNodes)) continue;
        for (size_t p = 0; p < mesh->primitives_count; ++p) {
            const cgltf_primitive& primitive = mesh->primitives[p];
            const cgltf_accessor* positions = findAttribute(primitive, cgltf_attribute_type_position);
            // Must skip the same primitives as the flattening in parse. If the two drifted apart,
            // the totals checked here would no longer bound what is allocated there.
            if (primitive.type != cgltf_primitive_type_triangles || !positions) continue;
            const size_t count = positions->count;
            // A primitive without indices gets one generated index per vertex.
            const size_t indexCount = primitive.indices ? primitive.indices->count : count;
            // Compared by subtraction because the running total never exceeds the limit, so the
            // difference cannot wrap. Adding count first could overflow and slip under the bound.
            if (count > kMaxModelVertices - vertices) {
                SDL_LogError(SDL_LOG_CATEGORY_RENDER, "%s: za duzo wierzcholkow (ponad %zu)", assetName,
                             kMaxModelVertices);
                return false;
            }
            if (indexCount > kMaxModelIndices - indices) {
                SDL_LogError(SDL_LOG_CATEGORY_RENDER, "%s: za duzo indeksow (ponad %zu)", assetName, kMaxModelIndices);
                return false;
            }
            vertices += count;
            indices += indexCount;
        }
    }
    return true;
}

// Works from an inverted box: the first point becomes both corners, later ones only widen it.
void growBox(glm::vec3& lo, glm::vec3& hi, const glm::vec3& p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
}

// The empty box is inverted, minimum above maximum, so it needs no separate flag. Coordinates are
// expected to stay well within these values.
const glm::vec3 kEmptyMin(1e9f);
const glm::vec3 kEmptyMax(-1e9f);

}  // namespace

// A matrix takes precedence, and the separate translation, rotation and scale are then not looked
// at. Parts the node lacks keep the identity defaults.
NodeTrs nodeLocalTrs(const cgltf_node& node) {
    NodeTrs trs;
    if (node.has_matrix) {
        const glm::mat4 m = glm::make_mat4(node.matrix);
        glm::vec3 skew;
        glm::vec4 perspective;
        if (!glm::decompose(m, trs.scale, trs.rotation, trs.translation, skew, perspective)) {
            // A collapsed matrix (a zero scale) has no rotation to recover: keep where it puts
            // the node and how long its axes are.
            trs = NodeTrs{};
            trs.translation = glm::vec3(m[3]);
            trs.scale =
                glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
        }
        return trs;
    }
    if (node.has_translation) trs.translation = glm::make_vec3(node.translation);
    // glTF stores x, y, z, w, while the constructor wants w first.
    if (node.has_rotation)
        trs.rotation = glm::quat(node.rotation[3], node.rotation[0], node.rotation[1], node.rotation[2]);
    if (node.has_scale) trs.scale = glm::make_vec3(node.scale);
    return trs;
}

// Each parent must precede its children in order, since a child multiplies onto its parent's
// finished matrix. A parent not yet computed would still be zero and collapse the whole branch.
void computeNodeGlobals(const std::vector<NodeTrs>& trs, const std::vector<int32_t>& parent,
                        const std::vector<int32_t>& order, std::vector<glm::mat4>& out) {
    out.assign(trs.size(), glm::mat4(0.0f));
    for (int32_t a : order) {
        const NodeTrs& n = trs[size_t(a)];
        // Applied to a point from right to left: scale, then rotation, then translation, as glTF
        // defines a node's transform.
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), n.translation) * glm::mat4_cast(n.rotation) *
                                glm::scale(glm::mat4(1.0f), n.scale);
        const int32_t p = parent[size_t(a)];
        out[size_t(a)] = p < 0 ? local : out[size_t(p)] * local;
    }
}

// Stages depend on the ones above them, so their order matters: joint lookups need the skin,
// flattening needs rest globals and inverse binds, and the boxes need the finished vertices.
// Strings, image bytes and numbers are copied out, because the parsed file is freed on return.
bool Model::parse(const char* assetName, const unsigned char* bytes, size_t size, const ModelLoadOptions& options,
                  ModelGeometry& geometry) {
    geometry = ModelGeometry{};
    cgltf_options gltfOptions{};
    cgltf_data* parsed = nullptr;
    if (cgltf_parse(&gltfOptions, bytes, size, &parsed) != cgltf_result_success) {
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "%s: niepoprawny plik glTF", assetName);
        return false;
    }
    // From here every return frees the parsed data. The raw pointer stays valid for as long as
    // this owner lives, that is, to the end of the function.
    GltfData owner(parsed);
    const cgltf_data& data = *parsed;
    // No base path: only the GLB binary chunk and data URIs can be loaded. Declared sizes (and the
    // alignment glTF requires) are checked against the real bytes before anything trusts them.
    if (!gltfDataUrisHoldTheirBuffers(data) ||
        cgltf_load_buffers(&gltfOptions, parsed, nullptr) != cgltf_result_success ||
        !gltfAccessorsFitTheirBuffers(data) || !gltfAccessorsAligned(data) ||
        cgltf_validate(parsed) != cgltf_result_success) {
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "%s: nie mozna wczytac danych binarnych", assetName);
        return false;
    }

    // Node transforms, parents and an order in which every node follows its parent.
    const size_t nodeCount = data.nodes_count;
    std::vector<NodeTrs> trs(nodeCount);
    std::vector<int32_t> parent(nodeCount, -1);
    for (size_t i = 0; i < nodeCount; ++i) {
        trs[i] = nodeLocalTrs(data.nodes[i]);
        if (data.nodes[i].parent) parent[i] = int32_t(cgltf_node_index(parsed, data.nodes[i].parent));
    }
    std::vector<int32_t> order;
    order.reserve(nodeCount);
    std::vector<int32_t> stack;
    // Starts from the roots and walks with an explicit stack, so a deep hierarchy cannot exhaust
    // the call stack. A node is pushed only once its parent has been placed: root 0 with children
    // 1 and 2 yields 0, 2, 1.
    for (size_t i = 0; i < nodeCount; ++i)
        if (parent[i] < 0) stack.push_back(int32_t(i));
    while (!stack.empty()) {
        const int32_t n = stack.back();
        stack.pop_back();
        order.push_back(n);
        const cgltf_node& node = data.nodes[n];
        for (size_t c = 0; c < node.children_count; ++c)
            stack.push_back(int32_t(cgltf_node_index(parsed, node.children[c])));
    }
    std::vector<glm::mat4> restGlobal;
    computeNodeGlobals(trs, parent, order, restGlobal);

    // Skin 0: its joints are bones 0 .. J-1; bone J is the extra identity bone.
    int32_t jointCount = 0;
    std::vector<int32_t> jointNode;
    // The reverse of jointNode; -1 marks nodes that are not joints, and the ancestor searches
    // below use it to recognise joints.
    std::vector<int32_t> nodeToJoint(nodeCount, -1);
    std::vector<glm::mat4> ibm;
    if (data.skins_count > 0) {
        const cgltf_skin& skin = data.skins[0];
        // One entry is kept for the identity bone, so a limit of 48 allows 47 joints.
        if (skin.joints_count + 1 > size_t(kMaxModelBones)) {
            SDL_LogError(SDL_LOG_CATEGORY_RENDER, "%s: za duzo kosci (%d)", assetName, int(skin.joints_count));
            return false;
        }
        jointCount = int32_t(skin.joints_count);
        const std::vector<float> matrices = readFloats(skin.inverse_bind_matrices, 16);
        jointNode.resize(size_t(jointCount));
        // Joints without a readable inverse bind matrix keep the identity, which puts their bind
        // pose at the origin.
        ibm.assign(size_t(jointCount), glm::mat4(1.0f));
        for (int32_t j = 0; j < jointCount; ++j) {
            jointNode[size_t(j)] = int32_t(cgltf_node_index(parsed, skin.joints[j]));
            nodeToJoint[size_t(jointNode[size_t(j)])] = j;
            if (matrices.size() >= size_t(j + 1) * 16) ibm[size_t(j)] = glm::make_mat4(&matrices[size_t(j) * 16]);
        }
    }
    // The extra bone is always the last palette entry: 20 joints give a boneCount of 21 and an
    // extra bone at index 20.
    boneCount = jointCount + 1;
    const int32_t extraBone = jointCount;

    // Runs before any vertex is made, so an oversized model fails without the memory being
    // claimed.
    if (!geometryFits(data, parent, options.hiddenNodes, assetName)) return false;

    // Mesh nodes, flattened into bind space.
    const cgltf_image* image = nullptr;
    int badInfluences = 0;
    std::vector<SkinnedVertex>& vertices = geometry.vertices;
    std::vector<uint32_t>& indices = geometry.indices;
    for (size_t i = 0; i < nodeCount; ++i) {
        const cgltf_node& node = data.nodes[i];
        if (!node.mesh) continue;
        if (isHidden(data, int32_t(i), parent, options.hiddenNodes)) continue;
        const bool skinned = node.skin != nullptr && data.skins_count > 0;
        // Used only for vertices without skin influences. With no ancestor joint this places the
        // mesh by its node's rest transform, and the identity bone leaves it there.
        glm::mat4 meshMatrix = restGlobal[i];
        int32_t rigidBone = extraBone;
        if (!skinned) {
            // A rigid mesh follows its nearest ancestor joint: stored where it sits relative to
            // that joint, but in the joint's bind pose.
            for (int32_t a = parent[i]; a >= 0; a = parent[size_t(a)]) {
                const int32_t j = nodeToJoint[size_t(a)];
                // Plain nodes between the mesh and its joint are passed over. Their transforms
                // still count, because they are contained in restGlobal[i].
                if (j < 0) continue;
                rigidBone = j;
                // In the rest pose the palette multiplies by restGlobal of the joint times its
                // inverse bind matrix. Both factors cancel against the two inverses here, leaving
                // restGlobal[i], so the mesh rests exactly where the file places it and moves with
                // the joint from there.
                meshMatrix = glm::inverse(ibm[size_t(j)]) * glm::inverse(restGlobal[size_t(jointNode[size_t(j)])]) *
                             restGlobal[i];
                break;
            }
        }
        const glm::mat3 normalMatrix(meshMatrix);

        for (size_t p = 0; p < node.mesh->primitives_count; ++p) {
            const cgltf_primitive& primitive = node.mesh->primitives[p];
            if (primitive.type != cgltf_primitive_type_triangles) continue;
            const float glow = materialGlow(primitive.material);
            // The model has a single texture, so the first primitive with an embedded base-colour
            // image decides it for the whole mesh.
            if (!image) image = baseColourImage(primitive.material);

            const std::vector<float> positions = readFloats(findAttribute(primitive, cgltf_attribute_type_position), 3);
            if (positions.empty()) continue;
            const std::vector<float> normals = readFloats(findAttribute(primitive, cgltf_attribute_type_normal), 3);
            const std::vector<float> uvs = readFloats(findAttribute(primitive, cgltf_attribute_type_texcoord), 2);
            const cgltf_accessor* jointsAccessor = findAttribute(primitive, cgltf_attribute_type_joints);
            const cgltf_accessor* weightsAccessor = findAttribute(primitive, cgltf_attribute_type_weights);
            // A skinned node whose primitive lacks joints or weights is treated as rigid on the
            // extra bone, placed by its node's rest transform.
            const bool useSkin = skinned && jointsAccessor && weightsAccessor;
            const std::vector<float> joints = useSkin ? readFloats(jointsAccessor, 4) : std::vector<float>();
            const std::vector<float> weights = useSkin ? readFloats(weightsAccessor, 4) : std::vector<float>();

            const size_t count = positions.size() / 3;
            // All primitives share one vertex buffer, so their indices are shifted by the vertices
            // already present: after a primitive of 24 vertices, index 0 of the next becomes 24.
            const size_t first = vertices.size();
            growFor(vertices, count);
            for (size_t k = 0; k < count; ++k) {
                SkinnedVertex v;
                v.position = glm::make_vec3(&positions[k * 3]);
                // Vertices without a normal get one pointing up, so lighting still has a unit
                // vector to work with.
                v.normal = normals.size() >= (k + 1) * 3 ? glm::make_vec3(&normals[k * 3]) : glm::vec3(0, 1, 0);
                if (uvs.size() >= (k + 1) * 2) v.uv = glm::make_vec2(&uvs[k * 2]);
                v.glow = glow;
                if (useSkin) {
                    if (joints.size() >= (k + 1) * 4) v.joints = glm::make_vec4(&joints[k * 4]);
                    if (weights.size() >= (k + 1) * 4) v.weights = glm::make_vec4(&weights[k * 4]);
                    // An index past the palette would be read out of bounds here and in the
                    // shaders; such an influence goes to the identity bone instead.
                    for (int c = 0; c < 4; ++c) {
                        const float b = v.joints[c];
                        // Written as a positive range test so that a NaN fails it too and is
                        // redirected. With a boneCount of 21, index 21 becomes 20.
                        if (b >= 0.0f && b < float(boneCount)) continue;
                        v.joints[c] = float(extraBone);
                        // Influences of zero weight are redirected as well but not counted, since
                        // they move nothing and would only inflate the warning.
                        if (v.weights[c] != 0.0f) ++badInfluences;
                    }
                } else {
                    v.position = glm::vec3(meshMatrix * glm::vec4(v.position, 1.0f));
                    v.normal = glm::normalize(normalMatrix * v.normal);
                    // Full weight on one bone. The other three slots name bone 0 with weight 0,
                    // which keeps their indices valid for code that reads all four.
                    v.joints = glm::vec4(float(rigidBone), 0.0f, 0.0f, 0.0f);
                    v.weights = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
                }
                vertices.push_back(v);
            }
            if (primitive.indices) {
                const size_t n = primitive.indices->count;
                growFor(indices, n);
                for (size_t k = 0; k < n; ++k)
                    indices.push_back(uint32_t(first + cgltf_accessor_read_index(primitive.indices, k)));
            } else {
                // Without an index list the vertices are taken in order, three per triangle, so
                // drawing can always go through the index buffer.
                for (size_t k = 0; k < count; ++k) indices.push_back(uint32_t(first + k));
            }
        }
    }
    if (vertices.empty()) {
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "%s: brak siatek", assetName);
        return false;
    }
    if (badInfluences > 0)
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "%s: %d wplywow kosci spoza szkieletu", assetName, badInfluences);

    if (image) {
        // The bytes are still encoded and are copied, because the buffer view disappears with the
        // parsed file. Decoding is left to the upload.
        const uint8_t* imageBytes = cgltf_buffer_view_data(image->buffer_view);
        if (imageBytes) geometry.image.assign(imageBytes, imageBytes + image->buffer_view->size);
    }

    // Joint tables.
    jointNames.assign(size_t(jointCount), std::string());
    jointParents.assign(size_t(jointCount), -1);
    inverseBind = ibm;
    bindGlobal.resize(size_t(jointCount));
    for (int32_t j = 0; j < jointCount; ++j) {
        const int32_t n = jointNode[size_t(j)];
        if (data.nodes[n].name) jointNames[size_t(j)] = data.nodes[n].name;
        // The nearest joint above counts as parent even when ordinary nodes lie between; -1 stays
        // when there is none.
        for (int32_t a = parent[size_t(n)]; a >= 0; a = parent[size_t(a)]) {
            if (nodeToJoint[size_t(a)] >= 0) {
                jointParents[size_t(j)] = nodeToJoint[size_t(a)];
                break;
            }
        }
        bindGlobal[size_t(j)] = glm::inverse(ibm[size_t(j)]);
    }
    // Filtering the node order keeps its guarantee, so every joint comes after its parent joint,
    // as scaleBones needs.
    jointOrder.clear();
    for (int32_t n : order)
        if (nodeToJoint[size_t(n)] >= 0) jointOrder.push_back(nodeToJoint[size_t(n)]);

    // Per-joint boxes of the vertices each joint mainly drives.
    jointBoundsMin.assign(size_t(jointCount), kEmptyMin);
    jointBoundsMax.assign(size_t(jointCount), kEmptyMax);
    // Uses the stored positions, so the boxes are in bind space and not in the rest pose. Joints
    // with no such vertex keep the inverted box that nodeBounds reports as empty.
    for (const SkinnedVertex& v : vertices) {
        for (int c = 0; c < 4; ++c) {
            // With weights that sum to 1, at most one influence passes, so a vertex belongs to one
            // box at most. An even split between two bones counts for neither.
            if (!(v.weights[c] > 0.5f)) continue;
            // Adding 0.5 rounds the float index to the nearest whole bone. The test below leaves
            // out the extra bone, which has no box.
            const int bone = int(v.joints[c] + 0.5f);
            if (bone >= 0 && bone < jointCount)
                growBox(jointBoundsMin[size_t(bone)], jointBoundsMax[size_t(bone)], v.position);
        }
    }

    // Rest palette and the model's box in the rest pose.
    restPose.assign(size_t(boneCount), glm::mat4(1.0f));
    for (int32_t j = 0; j < jointCount; ++j)
        restPose[size_t(j)] = restGlobal[size_t(jointNode[size_t(j)])] * ibm[size_t(j)];
    boundsMin = kEmptyMin;
    boundsMax = kEmptyMax;
    for (const SkinnedVertex& v : vertices) {
        // Skins the vertex on the CPU with the rest palette. The joint indices need no check here
        // because flattening has already brought each one into the palette's range.
        glm::vec4 p(0.0f);
        for (int c = 0; c < 4; ++c)
            p += v.weights[c] * (restPose[size_t(int(v.joints[c]))] * glm::vec4(v.position, 1.0f));
        growBox(boundsMin, boundsMax, glm::vec3(p));
    }

    // Animations, baked at the sample rate.
    sampleRate = options.sampleRate;
    animations.clear();
    animations.reserve(data.animations_count);
    // Both scratch arrays live outside the loops so that their memory is reused from frame to
    // frame.
    std::vector<NodeTrs> posed;
    std::vector<glm::mat4> globals;
    int64_t bakedFrames = 0;
    for (size_t a = 0; a < data.animations_count; ++a) {
        const cgltf_animation& source = data.animations[a];
        std::vector<AnimationChannel> channels;
        float duration = 0.0f;
        bool finiteTimes = true;
        for (size_t c = 0; c < source.channels_count; ++c) {
            const cgltf_animation_channel& ch = source.channels[c];
            // A channel with no sampler or no target node has nothing to move and is dropped
            // before its keys are read, so it cannot lengthen the clip.
            if (!ch.sampler || !ch.target_node) continue;
            AnimationChannel kept;
            switch (ch.target_path) {
                case cgltf_animation_path_type_translation: kept.path = AnimationChannel::Path::Translation; break;
                case cgltf_animation_path_type_rotation: kept.path = AnimationChannel::Path::Rotation; break;
                case cgltf_animation_path_type_scale: kept.path = AnimationChannel::Path::Scale; break;
                // Inside the switch, continue moves on to the next channel of the loop, so the
                // times of such a channel do not count towards the duration.
                default: continue;  // morph weights and unknown paths
            }
            kept.node = int32_t(cgltf_node_index(parsed, ch.target_node));
            switch (ch.sampler->interpolation) {
                case cgltf_interpolation_type_step: kept.interpolation = AnimationChannel::Interpolation::Step; break;
                case cgltf_interpolation_type_cubic_spline:
                    kept.interpolation = AnimationChannel::Interpolation::CubicSpline;
                    break;
                default: kept.interpolation = AnimationChannel::Interpolation::Linear; break;
            }
            kept.times = readFloats(ch.sampler->input, 1);
            kept.values = readFloats(ch.sampler->output, kept.path == AnimationChannel::Path::Rotation ? 4 : 3);
            for (float time : kept.times) finiteTimes = finiteTimes && std::isfinite(time);
            // Takes the last key as the latest, which relies on key times ascending as glTF
            // requires. The longest channel sets the length of the clip.
            if (!kept.times.empty()) duration = std::max(duration, kept.times.back());
            channels.push_back(std::move(kept));
        }
        if (!finiteTimes) {
            SDL_LogError(SDL_LOG_CATEGORY_RENDER, "%s: niepoprawne czasy animacji %zu", assetName, a);
            return false;
        }
        // The span is checked while still a float: a huge one must not reach the integer
        // conversion, and the sum over all clips must not exceed what a model may bake.
        const float span = std::ceil(duration * sampleRate);
        // The largest span accepted is 16383, which makes 16384 frames. A NaN fails the comparison
        // and is refused as well.
        const bool spanFits = span < float(kMaxBakedFrames);
        // A span of 75, from 2.5 seconds at 30 frames per second, needs 76 frames because both
        // ends are included. Even a clip of zero length gets two.
        if (spanFits) bakedFrames += std::max(int32_t(span) + 1, 2);
        if (!spanFits || bakedFrames > kMaxBakedFrames) {
            SDL_LogError(SDL_LOG_CATEGORY_RENDER, "%s: za dluga animacja %zu (%.0f s)", assetName, a, double(duration));
            return false;
        }

        ModelAnimation baked;
        baked.name = source.name ? source.name : "";
        baked.duration = duration;
        baked.frameCount = std::max(int32_t(span) + 1, 2);
        // Filled with identities because the loop writes only the joints; the extra bone's entry
        // in each frame is never touched again.
        baked.frames.assign(size_t(baked.frameCount) * size_t(boneCount), glm::mat4(1.0f));
        for (int32_t f = 0; f < baked.frameCount; ++f) {
            // The final frame may fall past the end and is held at the duration: with 1.01 seconds
            // at 30 frames per second, frame 31 would lie at 1.033 and is sampled at 1.01.
            const float t = std::min(duration, float(f) / sampleRate);
            // Each frame starts again from the rest transforms, so nodes and paths without a
            // channel keep their rest values and nothing carries over from the previous frame.
            posed = trs;
            for (const AnimationChannel& ch : channels) sampleAnimationChannel(ch, t, posed[size_t(ch.node)]);
            computeNodeGlobals(posed, parent, order, globals);
            // Frames lie one after another, each with boneCount matrices: with 21 bones, frame 2
            // starts at entry 42. samplePose reads them by the same rule.
            glm::mat4* frame = &baked.frames[size_t(f) * size_t(boneCount)];
            for (int32_t j = 0; j < jointCount; ++j) frame[j] = globals[size_t(jointNode[size_t(j)])] * ibm[size_t(j)];
        }
        animations.push_back(std::move(baked));
    }
    return true;
}

}  // namespace engine
