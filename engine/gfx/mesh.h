#pragma once
// Indexed triangle meshes of positions and normals with 16-bit indices, and the builders of the
// primitive shapes drawn everywhere (cube, flat disc, UV sphere).
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

// One vertex as the buffer holds it: attribute 0 position, attribute 1 normal, tightly packed.
struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
};
static_assert(sizeof(MeshVertex) == 24, "mesh vertices are 24 bytes in the buffer");

// The shape builders fill the arrays (replacing their contents) without touching OpenGL, so
// they can be checked anywhere. Every triangle is counter-clockwise seen from the side its
// normals point to. 16-bit indices address at most 65 536 vertices: the arguments must keep
// the shape below that.

// A cube of the given edge centred on the origin: 24 vertices (four per face, faces in the
// order +X, -X, +Y, -Y, +Z, -Z) and 36 indices.
void buildCube(float edge, std::vector<MeshVertex>& vertices, std::vector<uint16_t>& indices);
// A flat disc of radius 0.5 in the XZ plane facing +Y: the centre, then `rings` rings of
// segments + 1 vertices (the seam repeated); 1 + rings * (segments + 1) vertices and
// segments * (2 * rings - 1) triangles.
void buildDisc(int segments, int rings, std::vector<MeshVertex>& vertices, std::vector<uint16_t>& indices);
// A flat square of side 1 in the XZ plane facing +Y (x and z from -0.5 to 0.5): 4 vertices and
// 6 indices. Ground lanes scale it to their width and length.
void buildGroundQuad(std::vector<MeshVertex>& vertices, std::vector<uint16_t>& indices);
// A UV sphere of radius 0.5: (stacks + 1) * (slices + 1) vertices row by row from the +Y pole
// (the seam column repeated, the poles rows of coincident vertices) and 6 * stacks * slices
// indices, the degenerate triangles at the poles included.
void buildSphere(int stacks, int slices, std::vector<MeshVertex>& vertices, std::vector<uint16_t>& indices);

// A mesh on the GPU. The owner releases it with destroy() while the context is current.
struct Mesh {
    uint32_t vao = 0;  // 0 until the first upload
    uint32_t vbo = 0;
    uint32_t ebo = 0;
    int32_t indexCount = 0;  // indices of the last upload

    // Creates the vertex array and both buffers on the first call; later calls keep them and
    // replace their contents.
    void upload(const std::vector<MeshVertex>& vertices, const std::vector<uint16_t>& indices);
    // Binds the vertex array and draws all indices as triangles. The caller binds the program.
    void draw() const;
    // Deletes what exists and resets the names to 0, so a second call does nothing.
    void destroy();

    // Points attributes 0 (position) and 1 (normal) at the buffer bound to GL_ARRAY_BUFFER in
    // the layout above, for the bound vertex array.
    static void bindVertexLayout();

    void makeCube(float edge);
    void makeDisc(int segments, int rings);
    void makeSphere(int stacks, int slices);
    void makeGroundQuad();
};

}  // namespace engine
