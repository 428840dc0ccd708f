/*
 * Draws many copies of one mesh or model by joining its vertex buffers with a per-instance buffer
 * in one vertex array. create or createForModel records that layout once; afterwards the list is
 * either streamed inside each draw or stored by uploadStatic and drawn by drawStatic. Both ways
 * fill the same buffer, so a streamed draw replaces a stored list without changing its remembered
 * count.
 */
#include "engine/gfx/instanced_mesh.h"

#include "engine/gfx/mesh.h"
#include "engine/gfx/model.h"
#include "engine/runner/gl_api.h"

namespace engine {
namespace {

const void* byteOffset(size_t offset) { return reinterpret_cast<const void*>(offset); }

// Attributes 6 to 9 (matrix columns) and 10 (extra) from the buffer bound to GL_ARRAY_BUFFER,
// advancing once per instance.
void pointInstanceAttributes() {
    // A matrix attribute takes four vec4 slots of 16 bytes: column 3 is attribute 9 at byte 48,
    // and the extra vec4 follows at byte 64 of the record.
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(6 + i);
        glVertexAttribPointer(6 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), byteOffset(16 * i));
        glVertexAttribDivisor(6 + i, 1);
    }
    glEnableVertexAttribArray(10);
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), byteOffset(64));
    glVertexAttribDivisor(10, 1);
}

GLsizeiptr byteSize(const std::vector<Instance>& instances) { return GLsizeiptr(instances.size() * sizeof(Instance)); }

}  // namespace

void uploadInstancesStream(uint32_t buffer, const std::vector<Instance>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, byteSize(instances), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, byteSize(instances), instances.data());
}

void InstancedMesh::create(const Mesh& mesh) {
    destroy();
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &instanceVbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    Mesh::bindVertexLayout();
    // The index buffer binding belongs to the vertex array, so it has to happen while vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ebo);
    // An attribute pointer captures the buffer bound to GL_ARRAY_BUFFER when it is set, so the
    // mesh's layout must be recorded before this switch.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    pointInstanceAttributes();
    glBindVertexArray(0);
    indexCount = mesh.indexCount;
    instanceCount = 0;  // the new instance buffer holds nothing yet
}

void InstancedMesh::createForModel(const Model& model) {
    destroy();
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &instanceVbo);
    glBindVertexArray(vao);
    model.bindVertexLayout();  // the model's buffers and attributes 0 to 5
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    pointInstanceAttributes();
    glBindVertexArray(0);
    indexCount = model.indexCount;
    instanceCount = 0;
}

void InstancedMesh::draw(const std::vector<Instance>& instances) const {
    if (instances.empty()) return;
    glBindVertexArray(vao);
    // The buffer keeps its name when its storage is replaced, so the pointers recorded in vao stay
    // valid.
    uploadInstancesStream(instanceVbo, instances);
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr, GLsizei(instances.size()));
}

void InstancedMesh::drawModel(const std::vector<Instance>& instances) const {
    if (instances.empty() || indexCount == 0) return;
    glBindVertexArray(vao);
    uploadInstancesStream(instanceVbo, instances);
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(instances.size()));
}

void InstancedMesh::uploadStatic(const std::vector<Instance>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, byteSize(instances), instances.data(), GL_STATIC_DRAW);
    instanceCount = int32_t(instances.size());
}

void InstancedMesh::drawStatic() const {
    if (instanceCount == 0) return;
    glBindVertexArray(vao);
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr, instanceCount);
}

void InstancedMesh::destroy() {
    if (instanceVbo != 0) glDeleteBuffers(1, &instanceVbo);
    if (vao != 0) glDeleteVertexArrays(1, &vao);
    instanceVbo = 0;
    vao = 0;
}

}  // namespace engine
