// Loading a model as a whole (asset, parse, GPU upload) and its GPU objects.
#include "engine/gfx/model.h"

#include <cstddef>
#include <utility>

#include <SDL3/SDL_log.h>

#include "engine/files/assets.h"
#include "engine/runner/gl_api.h"

namespace engine {
namespace {

// Carries a model from asset bytes to drawable GPU objects and back to empty. load reads the
// asset, has parse fill the model's tables and a temporary geometry, then hands that geometry to
// upload, the step that creates or refills the texture and buffers. The drawing calls rely on the
// attribute layout upload recorded in the vertex array. Moving and destroying share one idea of
// the empty state, in which the GPU names are 0 and the tables hold nothing. Apart from parse,
// these steps need a current GL context whenever GPU objects are involved.
const void* byteOffset(size_t offset) { return reinterpret_cast<const void*>(offset); }

}  // namespace

// The default member initialisers run before the body, so the assignment's destroy() finds zero
// names and has no buffers or vertex array to delete.
Model::Model(Model&& other) noexcept { *this = std::move(other); }

Model& Model::operator=(Model&& other) noexcept {
    if (this == &other) return *this;
    // This must come before the names are overwritten, or the old GL objects could no longer be
    // deleted.
    destroy();
    vao = std::exchange(other.vao, 0u);
    vbo = std::exchange(other.vbo, 0u);
    ebo = std::exchange(other.ebo, 0u);
    indexCount = std::exchange(other.indexCount, 0);
    texture = std::exchange(other.texture, Texture{});
    boneCount = std::exchange(other.boneCount, 0);
    sampleRate = std::exchange(other.sampleRate, 30.0f);
    animations = std::move(other.animations);
    restPose = std::move(other.restPose);
    jointNames = std::move(other.jointNames);
    jointParents = std::move(other.jointParents);
    jointOrder = std::move(other.jointOrder);
    inverseBind = std::move(other.inverseBind);
    bindGlobal = std::move(other.bindGlobal);
    boundsMin = std::exchange(other.boundsMin, glm::vec3(0.0f));
    boundsMax = std::exchange(other.boundsMax, glm::vec3(0.0f));
    jointBoundsMin = std::move(other.jointBoundsMin);
    jointBoundsMax = std::move(other.jointBoundsMax);
    // A moved-from vector is only promised to be in a valid state, not to be empty, so the clears
    // make the source match its zeroed counts.
    other.animations.clear();
    other.restPose.clear();
    other.jointNames.clear();
    other.jointParents.clear();
    other.jointOrder.clear();
    other.inverseBind.clear();
    other.bindGlobal.clear();
    other.jointBoundsMin.clear();
    other.jointBoundsMax.clear();
    return *this;
}

bool Model::load(const char* assetName, const ModelLoadOptions& options) {
    std::vector<unsigned char> bytes;
    if (!readAsset(assetName, bytes)) return false;  // the reader has logged
    ModelGeometry geometry;
    if (!parse(assetName, bytes.data(), bytes.size(), options, geometry)) return false;
    // Reached only after a successful parse, so a failed load leaves the GPU objects as they were
    // even though the tables may have changed.
    upload(geometry);
    SDL_Log("Model %s: %zu wierzcholkow, %d kosci, %zu animacji", assetName, geometry.vertices.size(),
            int(boneCount - 1), animations.size());
    return true;
}

void Model::upload(const ModelGeometry& geometry) {
    // A texture that fails to decode has logged why; the model is still usable in white.
    if (geometry.image.empty() || !texture.loadFromMemory(geometry.image.data(), int32_t(geometry.image.size())))
        texture.makeSolid(255, 255, 255, 255);

    if (vao == 0) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ebo);
    }
    // The element buffer binding belongs to the vertex array, so the array is bound before either
    // buffer. Binding ebo first would record it in whichever array was current.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(geometry.vertices.size() * sizeof(SkinnedVertex)),
                 geometry.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(geometry.indices.size() * sizeof(uint32_t)),
                 geometry.indices.data(), GL_STATIC_DRAW);
    bindVertexLayout();
    // Unbinding keeps a later element buffer binding elsewhere from replacing the one stored in
    // this vertex array.
    glBindVertexArray(0);
    indexCount = int32_t(geometry.indices.size());
}

void Model::draw() const {
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
}

// first counts indices, not triangles or bytes: first = 6 starts at byte 24. The range is not
// checked against indexCount, so the caller keeps first + count within it.
void Model::drawRange(int32_t first, int32_t count) const {
    if (count <= 0) return;
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
}

void Model::bindVertexLayout() const {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    struct Attribute {
        GLuint location;
        GLint size;
        size_t offset;
    };
    // The offsets come to 0, 12, 24, 32, 48 and 64, and the one-float glow ends the 68-byte
    // stride. Locations and sizes must stay in step with the inputs of the vertex shaders.
    static constexpr Attribute kAttributes[] = {
        {0, 3, offsetof(SkinnedVertex, position)}, {1, 3, offsetof(SkinnedVertex, normal)},
        {2, 2, offsetof(SkinnedVertex, uv)},       {3, 4, offsetof(SkinnedVertex, joints)},
        {4, 4, offsetof(SkinnedVertex, weights)},  {5, 1, offsetof(SkinnedVertex, glow)},
    };
    for (const Attribute& a : kAttributes) {
        glEnableVertexAttribArray(a.location);
        // The pointer captures the buffer bound to GL_ARRAY_BUFFER at this moment, which is why
        // vbo is bound above. Joints go in as floats too, so shaders receive whole-number floats.
        glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, sizeof(SkinnedVertex), byteOffset(a.offset));
    }
}

void Model::destroy() {
    if (ebo != 0) glDeleteBuffers(1, &ebo);
    if (vbo != 0) glDeleteBuffers(1, &vbo);
    if (vao != 0) glDeleteVertexArrays(1, &vao);
    ebo = vbo = vao = 0;
    indexCount = 0;
    texture.destroy();
    texture = Texture{};
    boneCount = 0;
    sampleRate = 30.0f;
    animations.clear();
    restPose.clear();
    jointNames.clear();
    jointParents.clear();
    jointOrder.clear();
    inverseBind.clear();
    bindGlobal.clear();
    boundsMin = boundsMax = glm::vec3(0.0f);
    jointBoundsMin.clear();
    jointBoundsMax.clear();
}

}  // namespace engine
