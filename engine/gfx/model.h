#pragma once
// One glTF 2.0 asset as a single GPU mesh with a skeleton and pre-baked animations. Every
// visible mesh node is flattened into one vertex and index buffer in the skin's bind space,
// rigid meshes hang from their nearest joint, and every animation is sampled at a fixed rate
// into per-frame bone palettes, so a posed model needs only a palette blend or a texture row at
// run time, never the node hierarchy.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/gfx/texture.h"

struct cgltf_node;

namespace engine {

// A vertex as the GPU reads it (stride 68): attributes 0 position, 1 normal, 2 uv, 3 joints
// (bone indices as whole floats), 4 weights, 5 glow (1 for glowing materials, else 0).
struct SkinnedVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 joints{0.0f};
    glm::vec4 weights{0.0f};
    float glow = 0.0f;
};
static_assert(sizeof(SkinnedVertex) == 68, "skinned vertices are 68 bytes in the buffer");

// The most bones a model may have: the joints of its skin plus the extra identity bone. The
// bone-palette uniform of the skinned programs has exactly this many entries.
inline constexpr int32_t kMaxModelBones = 48;

// The most frames a model may bake over all its animations together. A corrupt file can name
// clips of any length (and many clips may share one long key accessor), so a load that would
// bake more fails instead of exhausting memory. 16384 frames are over nine minutes at 30 frames
// per second, far beyond every clip of the game (a few seconds each, well under a thousand
// frames per model), and cap the palettes of one model at 48 MiB with the full 48 bones.
inline constexpr int32_t kMaxBakedFrames = 16384;

// The most vertices and indices one model may flatten into. Every accessor is bounded by the
// bytes behind it, but any number of nodes may show the same mesh, so a file of a few kilobytes
// could repeat a large mesh thousands of times. The game's models have a few thousand vertices
// each; the bounds cap one model's geometry at 68 MiB of vertices and 16 MiB of indices.
inline constexpr size_t kMaxModelVertices = size_t(1) << 20;
inline constexpr size_t kMaxModelIndices = size_t(1) << 22;

// One animation baked at the model's sample rate.
struct ModelAnimation {
    std::string name;               // "" when the file gives none
    float duration = 0.0f;          // latest key time of its used channels, seconds
    int32_t frameCount = 0;         // max(ceil(duration * sampleRate) + 1, 2)
    std::vector<glm::mat4> frames;  // frameCount * boneCount skinning matrices, frame-major
};

struct ModelLoadOptions {
    // Nodes whose meshes, and the meshes of all their descendants, are left out.
    std::vector<std::string> hiddenNodes;
    float sampleRate = 30.0f;  // frames per second of the baked animations
};

// A node's local transform.
struct NodeTrs {
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // identity; stored x, y, z, w
    glm::vec3 scale{1.0f};
};

// What loading produces besides the model's own tables: the flattened geometry and the encoded
// bytes of the chosen base-colour image (empty when none was chosen). Kept apart so the whole
// parse can run and be checked without an OpenGL context.
struct ModelGeometry {
    std::vector<SkinnedVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<unsigned char> image;
};

// A plain member of its owner, zero-initialised. The owner releases it with destroy() while the
// GL context is current; the destructor never touches OpenGL. Not copyable (a copy would share
// its GPU names); moving hands the names over and leaves the source empty.
struct Model {
    uint32_t vao = 0;  // vertex array with attributes 0 to 5
    uint32_t vbo = 0;  // SkinnedVertex buffer
    uint32_t ebo = 0;  // uint32 indices
    int32_t indexCount = 0;
    Texture texture;                         // the colour texture (white when the file has none)
    int32_t boneCount = 0;                   // joints of skin 0 + 1 (1 without a skin)
    float sampleRate = 30.0f;                // of the baked animations
    std::vector<ModelAnimation> animations;  // in file order
    std::vector<glm::mat4> restPose;         // boneCount skinning matrices of the rest pose
    std::vector<std::string> jointNames;     // per joint, "" when its node is unnamed
    std::vector<int32_t> jointParents;       // per joint: nearest ancestor joint, -1 for none
    std::vector<int32_t> jointOrder;         // joints, every parent before its children
    std::vector<glm::mat4> inverseBind;      // per joint (identity when the skin gives none)
    std::vector<glm::mat4> bindGlobal;       // per joint: inverse of its inverse bind matrix
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};              // box of all vertices in the rest pose
    std::vector<glm::vec3> jointBoundsMin;  // per joint: box of the vertices it drives with
    std::vector<glm::vec3> jointBoundsMax;  // weight above 0.5 (empty: max below min)

    Model() = default;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;
    Model(Model&& other) noexcept;
    // Releases this model's GPU objects first (so needs the context when it holds any).
    Model& operator=(Model&& other) noexcept;
    ~Model() = default;

    // Reads the asset and loads it (parse, then upload). Logs and answers false on failure; a
    // failed load may leave tables partly filled and the model must then be treated as unusable.
    // A second load into the same model reuses its GPU objects and replaces every table.
    bool load(const char* assetName, const ModelLoadOptions& options);
    // The CPU half of load: parses glTF or GLB bytes, fills every table of the model (not the GPU
    // names, not the texture) and the geometry. assetName only names the file in log lines.
    // Clips with a key time that is not finite, or more than kMaxBakedFrames frames in all, fail
    // the load before they are baked. Sizes the file declares beyond its real bytes fail it as
    // unreadable data, and geometry beyond kMaxModelVertices or kMaxModelIndices fails it before
    // it is flattened.
    bool parse(const char* assetName, const unsigned char* bytes, size_t size, const ModelLoadOptions& options,
               ModelGeometry& geometry);
    // The GPU half: the texture from the geometry's image (white when there is none or it does
    // not decode), then the vertex array and both buffers (created when vao is 0, else reused).
    void upload(const ModelGeometry& geometry);

    // Binds the vertex array and draws all indices as triangles. The caller binds the program.
    void draw() const;
    // The same for count indices from the first.
    void drawRange(int32_t first, int32_t count) const;
    // Binds vbo and ebo and points attributes 0 to 5 at them in the currently bound vertex
    // array, so other vertex arrays (instancing) can draw this model's buffers.
    void bindVertexLayout() const;
    // Deletes ebo, vbo and vao (each when not 0) and the texture, frees every table and resets
    // the model to its empty state, so a second call does nothing.
    void destroy();

    // The animation's duration; 0 for an index out of range.
    float animationDuration(int32_t animation) const;
    // Index of the first animation with exactly this name, -1 if none.
    int32_t findAnimation(const std::string& name) const;
    // Index of the first joint whose node has exactly this name, -1 if none.
    int32_t findNode(const std::string& name) const;
    // Copies the joint's box; true when it is not empty (max.x >= min.x). An index out of range
    // answers false and writes nothing.
    bool nodeBounds(int32_t joint, glm::vec3& outMin, glm::vec3& outMax) const;
    // Translation of the joint's bind-pose transform; (0, 0, 0) for an index out of range.
    glm::vec3 nodePosition(int32_t joint) const;
    // Palettes hold boneCount matrices; out is resized to that.
    void copyRestPose(std::vector<glm::mat4>& out) const;
    // The pose at time t (seconds): a blend of the two nearest baked frames. Looping wraps the
    // time, otherwise it is clamped to the animation; an index out of range gives the rest pose.
    void samplePose(int32_t animation, float t, bool loop, std::vector<glm::mat4>& out) const;
    // Rewrites the joint matrices of a posed palette so that each joint's own geometry is scaled
    // by its vector and its offset from its parent by the parent's vector, down the chain. One
    // scale per joint (missing ones count as (1, 1, 1)); the extra bone is left as it was.
    void scaleBones(std::vector<glm::mat4>& palette, const std::vector<glm::vec3>& scales) const;
};

// Loader steps, exposed for checking.
// A node's local transform from its matrix (decomposed; skew and perspective dropped) or from
// its translation, rotation and scale, each defaulting as NodeTrs.
NodeTrs nodeLocalTrs(const cgltf_node& node);
// Global matrices of all nodes: one per node, zero for nodes not in order.
void computeNodeGlobals(const std::vector<NodeTrs>& trs, const std::vector<int32_t>& parent,
                        const std::vector<int32_t>& order, std::vector<glm::mat4>& out);

// One animation channel as the loader keeps it.
struct AnimationChannel {
    enum class Path { Translation, Rotation, Scale };
    enum class Interpolation { Linear, Step, CubicSpline };
    int32_t node = 0;
    Path path = Path::Translation;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times;   // one per key
    std::vector<float> values;  // 4 floats per element for rotation, 3 otherwise
};
// Samples the channel at time t into the node's transform (its path only).
void sampleAnimationChannel(const AnimationChannel& channel, float t, NodeTrs& trs);

}  // namespace engine
