#pragma once
// One mesh drawn many times in one call, each copy with its own Instance record; the instance
// list is either streamed anew at every draw or uploaded once and drawn as it stands.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct Mesh;
struct Model;

// The per-instance record: the model matrix (attributes 6 to 9 are its columns) and a vec4
// (attribute 10) of colour r, g, b and one value whose meaning the drawing pass and its program
// share.
struct Instance {
    glm::mat4 model{1.0f};
    glm::vec4 extra{0.0f};
};
static_assert(sizeof(Instance) == 80, "instance records are 80 bytes in the buffer");

// Binds buffer as GL_ARRAY_BUFFER, re-specifies it with the list's byte size and no data
// (orphaning the storage the GPU may still read), then writes the list at offset 0.
void uploadInstancesStream(uint32_t buffer, const std::vector<Instance>& instances);

// Owns only its vertex array and instance buffer; the vertex and index buffers belong to the
// mesh it was created over, which must outlive it and must not be re-uploaded with another
// index count (the copied count is not refreshed). The owner releases it with destroy() while
// the context is current. The caller binds the program and sets its uniforms before a draw.
struct InstancedMesh {
    uint32_t vao = 0;
    uint32_t instanceVbo = 0;
    int32_t indexCount = 0;     // copied from the mesh at creation
    int32_t instanceCount = 0;  // instances of the last static upload

    // A vertex array over the mesh's buffers plus a new, still empty instance buffer. Creating
    // again first releases what the previous creation made.
    void create(const Mesh& mesh);
    // The same over a model's 68-byte vertex layout (attributes 0 to 5) and its index count;
    // draw it with drawModel.
    void createForModel(const Model& model);
    // Nothing for an empty list; else streams the list and draws it with 16-bit indices.
    void draw(const std::vector<Instance>& instances) const;
    // The same with 32-bit indices (models); nothing either when indexCount is 0.
    void drawModel(const std::vector<Instance>& instances) const;
    // Uploads a list to keep (GL_STATIC_DRAW) and remembers its length.
    void uploadStatic(const std::vector<Instance>& instances);
    // Draws the kept list with 16-bit indices; nothing when it is empty.
    void drawStatic() const;
    // Deletes what exists and resets the names to 0, so a second call does nothing.
    void destroy();
};

}  // namespace engine
