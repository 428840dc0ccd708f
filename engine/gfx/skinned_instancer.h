#pragma once
// Crowds of animated figures in one instanced draw per model. Every frame of every animation of
// a model is baked once into a floating-point texture; each instance then only names the texture
// row of the frame it shows, and the skinned-instanced vertex program fetches its bone matrices
// from that row. A second instancer may share the baked texture of a first one to draw another
// mesh rigged to the same skeleton.
//
// Baked texture (RGBA32F, one level, nearest filtering, clamped): boneCount * 3 texels wide,
// 1 + the sum of the animations' frame counts high. Row 0 is the rest pose; animation a holds
// rows firstRow[a] .. firstRow[a] + frameCount - 1 in the model's animation order, starting at 1.
// Texel 3b + k of a row is row k of bone b's matrix M: (M[0][k], M[1][k], M[2][k], M[3][k]);
// the fourth row (0, 0, 0, 1) is not stored.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

namespace engine {

struct Model;

// The 64-byte per-instance record: four vec4 read as attributes 6 to 9. The drawing pass and the
// skinned-instanced program share its packing (placement, colour and the row frameRow gives);
// the instancer streams it without looking inside.
using SkinnedInstance = glm::mat4;
static_assert(sizeof(SkinnedInstance) == 64, "skinned instance records are 64 bytes");

// Writes boneCount matrices as one row of a baked texture held as RGBA floats, rows
// boneCount * 3 texels wide. Nothing when the row lies outside the buffer.
void packBoneMatrices(std::vector<float>& texels, int32_t boneCount, int32_t row, const glm::mat4* palette);

// The CPU half of SkinnedInstancer::bake: fills the row table and the texels of the whole
// baked texture (replacing both) and answers its height in rows.
int32_t bakeAnimationTexels(const Model& model, std::vector<int32_t>& firstRow, std::vector<float>& texels);

// A plain member of its owner, zero-initialised. The owner releases it with destroy() while the
// GL context is current; the destructor never touches OpenGL. A sharing instancer must be
// released before (or without outliving) the instancer whose texture it shares. Not copyable;
// moving hands the GPU names over and leaves the source empty.
struct SkinnedInstancer {
    const Model* model = nullptr;  // whose skeleton and animations were baked; not owned
    uint32_t vao = 0;              // a model's vertex layout plus the instance buffer
    uint32_t instanceVbo = 0;
    uint32_t bakedTexture = 0;
    bool ownsTexture = false;       // true when this instancer created bakedTexture
    int32_t indexCount = 0;         // of the model whose mesh it draws
    std::vector<int32_t> firstRow;  // per animation of model: the row of its frame 0

    SkinnedInstancer() = default;
    SkinnedInstancer(const SkinnedInstancer&) = delete;
    SkinnedInstancer& operator=(const SkinnedInstancer&) = delete;
    SkinnedInstancer(SkinnedInstancer&& other) noexcept;
    // Releases this instancer's GPU objects first (so needs the context when it holds any).
    SkinnedInstancer& operator=(SkinnedInstancer&& other) noexcept;
    ~SkinnedInstancer() = default;

    // Bakes the model's texture (owned), records the rows and builds the vertex array over the
    // model. Whatever the instancer held before is released first. The texture stays bound on
    // the active unit. A texture larger than the context allows (GL_MAX_TEXTURE_SIZE, most often
    // too many frames) is not created: that logs one line, answers false and leaves the
    // instancer empty, so it draws nothing rather than a crowd read from a broken texture.
    bool bake(const Model& source);
    // Takes the source's model, a copy of its rows and its texture (not owned), and builds the
    // vertex array over drawModel, which must be rigged to the same skeleton. Sharing a source
    // without a baked texture (never baked, or its bake failed) gives one that draws nothing.
    void share(const SkinnedInstancer& source, const Model& drawModel);
    // A new vertex array and instance buffer: drawModel's buffers and attributes 0 to 5, then
    // attributes 6 to 9 from the instance buffer; copies drawModel's index count.
    void createVao(const Model& drawModel);
    // The texture row of an animation at time t (seconds), the nearest whole baked frame:
    // looping wraps the time, otherwise it is clamped to the animation. 0 (the rest pose) with
    // no model or an animation index out of range.
    float frameRow(int32_t animation, float t, bool loop) const;
    // Nothing for an empty list, or when the vertex array or the baked texture is missing; else
    // binds the texture on GL_TEXTURE0 + unit (leaving that unit active), streams the instances
    // and draws them in one call. The caller binds the program and sets its uniforms first.
    void draw(const std::vector<SkinnedInstance>& instances, int unit) const;
    // Deletes the texture when owned, the instance buffer and the vertex array, and empties the
    // row table, so a second call does nothing.
    void destroy();
};

}  // namespace engine
