/*
 * Bakes a model's skeletal animation into a texture and draws many instances that each pick a row
 * of it. bake checks the size against the context limit, has bakeAnimationTexels flatten the
 * matrices on the CPU, uploads them and builds the vertex array; share does only the last step and
 * borrows the texture. Per frame, frameRow turns an animation and a time into a row number through
 * firstRow, the caller stores that in its instance records, and draw streams them. The model
 * pointer is read again by frameRow, so the baked model must stay alive and in place as long as
 * the instancer uses it.
 */
#include "engine/gfx/skinned_instancer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_video.h>

#include "engine/gfx/model.h"
#include "engine/runner/gl_api.h"

namespace engine {
namespace {

// With a buffer bound to GL_ARRAY_BUFFER, OpenGL reads the pointer argument of
// glVertexAttribPointer as a byte offset.
const void* byteOffset(size_t offset) { return reinterpret_cast<const void*>(offset); }

// The largest texture side the current context accepts. glGetIntegerv is not part of the
// renderer's fixed entry-point table, so it is resolved here, through SDL like the table, at
// each call (bakes happen a few times at load). Without it, OpenGL 3.3's guaranteed minimum.
int32_t contextMaxTextureSize() {
    constexpr GLint kGuaranteedMinimum = 1024;
    const auto getIntegerv = reinterpret_cast<PFNGLGETINTEGERVPROC>(SDL_GL_GetProcAddress("glGetIntegerv"));
    if (!getIntegerv) return kGuaranteedMinimum;
    GLint size = 0;
    getIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size > 0 ? size : kGuaranteedMinimum;
}

}  // namespace

// The palette must hold at least boneCount matrices; only the destination is checked here. With 2
// bones a row is 24 floats, so row 1 fills floats 24 to 47 and needs a buffer of 48.
void packBoneMatrices(std::vector<float>& texels, int32_t boneCount, int32_t row, const glm::mat4* palette) {
    if (boneCount <= 0 || row < 0) return;
    const size_t rowFloats = size_t(boneCount) * 3 * 4;
    if ((size_t(row) + 1) * rowFloats > texels.size()) return;
    float* out = &texels[size_t(row) * rowFloats];
    for (int32_t b = 0; b < boneCount; ++b) {
        const glm::mat4& m = palette[b];
        for (int k = 0; k < 3; ++k) {
            float* texel = out + (size_t(b) * 3 + size_t(k)) * 4;
            // glm indexes the column first, so fixing k and walking c gathers one matrix row; the
            // translation lands in the fourth component.
            for (int c = 0; c < 4; ++c) texel[c] = m[c][k];
        }
    }
}

// Rows are numbered first because the height fixes the buffer size. Animations of 10 and 5 frames
// give firstRow {1, 11} and height 16.
int32_t bakeAnimationTexels(const Model& model, std::vector<int32_t>& firstRow, std::vector<float>& texels) {
    firstRow.clear();
    int32_t row = 1;
    for (const ModelAnimation& animation : model.animations) {
        // Pushed even for an animation without frames, so that firstRow keeps the same indices as
        // model.animations.
        firstRow.push_back(row);
        row += animation.frameCount;
    }
    const int32_t height = row;
    const int32_t bones = model.boneCount;
    texels.assign(size_t(std::max(bones, 0)) * 3 * 4 * size_t(height), 0.0f);

    std::vector<glm::mat4> palette;
    model.copyRestPose(palette);
    // packBoneMatrices cannot see the palette's length, so a short rest pose is left out here
    // instead of being read past its end.
    if (palette.size() >= size_t(std::max(bones, 0))) packBoneMatrices(texels, bones, 0, palette.data());
    for (size_t a = 0; a < model.animations.size(); ++a) {
        const ModelAnimation& animation = model.animations[a];
        if (animation.frameCount <= 0) continue;
        // Frames lie one after another, bones matrices each, so frame f starts at f * bones. An
        // animation with fewer matrices than that is skipped whole.
        if (animation.frames.size() < size_t(animation.frameCount) * size_t(bones)) continue;
        for (int32_t f = 0; f < animation.frameCount; ++f)
            packBoneMatrices(texels, bones, firstRow[a] + f, &animation.frames[size_t(f) * size_t(bones)]);
    }
    return height;
}

// The member initialisers run before the assignment, so its destroy() finds only zero names and
// makes no GL call.
SkinnedInstancer::SkinnedInstancer(SkinnedInstancer&& other) noexcept { *this = std::move(other); }

// The self test must come before destroy(), which would otherwise delete the objects about to be
// moved.
SkinnedInstancer& SkinnedInstancer::operator=(SkinnedInstancer&& other) noexcept {
    if (this == &other) return *this;
    destroy();
    model = std::exchange(other.model, nullptr);
    vao = std::exchange(other.vao, 0u);
    instanceVbo = std::exchange(other.instanceVbo, 0u);
    bakedTexture = std::exchange(other.bakedTexture, 0u);
    ownsTexture = std::exchange(other.ownsTexture, false);
    indexCount = std::exchange(other.indexCount, 0);
    firstRow = std::move(other.firstRow);
    // A moved-from vector is not promised to be empty in general, so it is cleared explicitly.
    other.firstRow.clear();
    return *this;
}

bool SkinnedInstancer::bake(const Model& source) {
    destroy();
    // Checked before anything is allocated: a texture past the limit is not created at all (a
    // failed upload would leave a texture that reads as zero, a crowd collapsed to a point).
    int64_t rows = 1;
    // Summed in 64 bits so that large frame counts cannot wrap and slip under the limit. At a
    // limit of 1024, 341 bones (1023 columns) and 1023 frames in total still fit.
    for (const ModelAnimation& animation : source.animations) rows += animation.frameCount;
    const int64_t columns = int64_t(source.boneCount) * 3;
    const int32_t limit = contextMaxTextureSize();
    if (rows > limit || columns > limit) {
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "Tekstura animacji za duza: %lldx%lld (najwiecej %d)",
                     static_cast<long long>(columns), static_cast<long long>(rows), int(limit));
        return false;
    }

    model = &source;
    std::vector<float> texels;
    const int32_t height = bakeAnimationTexels(source, firstRow, texels);
    const int32_t width = source.boneCount * 3;

    glGenTextures(1, &bakedTexture);
    ownsTexture = true;
    glBindTexture(GL_TEXTURE_2D, bakedTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, texels.data());
    // Filtering would blend neighbouring matrix rows and unrelated frames. The default minifying
    // filter also expects mipmaps, and with level 0 alone the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    createVao(source);
    return true;
}

void SkinnedInstancer::share(const SkinnedInstancer& source, const Model& drawModel) {
    // Sharing with itself would delete the very texture it is about to borrow.
    if (&source == this) return;
    destroy();
    // Keeps the baked model, not drawModel: frameRow needs the durations and frame counts that
    // match the copied rows.
    model = source.model;
    firstRow = source.firstRow;
    bakedTexture = source.bakedTexture;
    ownsTexture = false;
    createVao(drawModel);
}

void SkinnedInstancer::createVao(const Model& drawModel) {
    if (instanceVbo != 0) glDeleteBuffers(1, &instanceVbo);
    if (vao != 0) glDeleteVertexArrays(1, &vao);
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &instanceVbo);
    glBindVertexArray(vao);
    // The new vertex array must already be bound, since it records this layout.
    drawModel.bindVertexLayout();
    // glVertexAttribPointer captures the buffer bound at that moment, so the instance buffer is
    // bound after the model's layout and before the loop.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(6 + i);
        glVertexAttribPointer(6 + i, 4, GL_FLOAT, GL_FALSE, sizeof(SkinnedInstance), byteOffset(16 * i));
        // Divisor 1 advances these attributes once per instance instead of once per vertex.
        glVertexAttribDivisor(6 + i, 1);
    }
    glBindVertexArray(0);
    indexCount = drawModel.indexCount;
}

// Example: an animation starting at row 11, 2 s long at 30 samples per second. At t = 2.5 looping
// gives u = 0.5, k = 15 and row 26; clamped, u = 2 and k = 60, which the frame count may then cap.
// Negative times show the first frame in both modes.
float SkinnedInstancer::frameRow(int32_t animation, float t, bool loop) const {
    if (!model || animation < 0 || size_t(animation) >= firstRow.size()) return 0.0f;
    if (size_t(animation) >= model->animations.size()) return 0.0f;
    const float d = model->animationDuration(animation);
    float u = 0.0f;
    // A zero duration keeps u at 0, as fmod by zero would give NaN.
    if (d > 0.0f) u = loop ? std::fmod(std::max(t, 0.0f), d) : std::clamp(t, 0.0f, d);
    long k = std::lroundf(u * model->sampleRate);  // nearest frame, halves away from zero
    // Rounding near the end can reach frameCount, which would be the first row of the next
    // animation.
    k = std::min(k, long(model->animations[size_t(animation)].frameCount - 1));
    return float(firstRow[size_t(animation)] + k);
}

void SkinnedInstancer::draw(const std::vector<SkinnedInstance>& instances, int unit) const {
    // Without a texture (a failed bake, or sharing one) every bone would read as zero.
    if (instances.empty() || vao == 0 || bakedTexture == 0) return;
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, bakedTexture);
    glBindVertexArray(vao);
    const GLsizeiptr bytes = GLsizeiptr(instances.size() * sizeof(SkinnedInstance));
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // Fresh storage on each draw lets the driver keep the old block for draws still in flight
    // instead of waiting for them.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
    // The null pointer is offset 0 in the index buffer recorded by the vertex array.
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(instances.size()));
}

void SkinnedInstancer::destroy() {
    // A borrowed texture is only forgotten here; its owner deletes it.
    if (ownsTexture && bakedTexture != 0) glDeleteTextures(1, &bakedTexture);
    if (instanceVbo != 0) glDeleteBuffers(1, &instanceVbo);
    if (vao != 0) glDeleteVertexArrays(1, &vao);
    bakedTexture = 0;
    ownsTexture = false;
    instanceVbo = 0;
    vao = 0;
    indexCount = 0;
    model = nullptr;
    firstRow.clear();
}

}  // namespace engine
