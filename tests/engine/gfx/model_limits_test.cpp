// Model files whose declared sizes go beyond their real bytes: accessors without data, counts
// whose byte sums wrap around, sparse parts larger than their accessor, data URIs shorter than
// their buffer, and meshes repeated past what one model may flatten. Each must fail the load
// before anything the size asks for is allocated or read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/gfx/model.h"
#include "support/glb_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::Model;
using engine::ModelGeometry;
using Bytes = std::vector<unsigned char>;

// The BIN chunk of every hand-written file: one triangle's positions (view 0, 36 bytes) and its
// three 16-bit indices (view 1, 6 bytes).
Bytes triangleBin() {
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint16_t indices[3] = {0, 1, 2};
    Bytes bin(44, 0);
    std::memcpy(bin.data(), positions, sizeof positions);
    std::memcpy(bin.data() + 36, indices, sizeof indices);
    return bin;
}

const char* kViews =
    R"("buffers":[{"byteLength":44}],)"
    R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}])";

// Accessor 0 is always the real positions.
const char* kPositions = R"({"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"})";

// A GLB of the triangle's data and the given JSON members (nodes, meshes, ...) and further
// accessors after accessor 0.
Bytes glb(const std::string& members, const std::string& moreAccessors, const std::string& views = kViews) {
    const std::string json = R"({"asset":{"version":"2.0"},)" + members + R"(,"accessors":[)" + kPositions +
                             moreAccessors + "]," + views + "}";
    return testsupport::glbFromJson(json, triangleBin());
}

const char* kOneMesh = R"("nodes":[{"mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}])";

bool parse(const Bytes& bytes, const char* name, ModelGeometry& geometry) {
    Model model;
    return model.parse(name, bytes.data(), bytes.size(), {}, geometry);
}

TEST(ModelLimits, DeclaredSizesBeyondTheFilesBytesFailAsUnreadableData) {
    const std::string huge = R"("count":100000000)";  // 1.2 GB of positions, 6.8 GB flattened
    const std::string stridedViews =
        std::string(R"("buffers":[{"byteLength":44}],"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},)") +
        R"({"buffer":0,"byteOffset":36,"byteLength":6},{"buffer":0,"byteOffset":0,"byteLength":36,"byteStride":STRIDE}])";
    auto withStride = [&](const char* stride) {
        std::string v = stridedViews;
        return v.replace(v.find("STRIDE"), 6, stride);
    };
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        // Accessors without a buffer view read as zeros; these declare far more than the file holds.
        {"position.glb", glb(R"("nodes":[{"mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":1}}]}])",
                             R"(,{"componentType":5126,"type":"VEC3",)" + huge + "}")},
        {"indices.glb",
         glb(R"("nodes":[{"mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}])",
             R"(,{"componentType":5125,"type":"SCALAR",)" + huge + "}")},
        {"skin.glb",
         glb(R"("nodes":[{"mesh":0,"skin":0},{"name":"J"}],"skins":[{"joints":[1],"inverseBindMatrices":1}],)"
             R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}])",
             R"(,{"componentType":5126,"type":"MAT4",)" + huge + "}")},
        {"clip.glb",
         glb(std::string(kOneMesh) + R"(,"animations":[{"samplers":[{"input":1,"output":2}],)"
                                     R"("channels":[{"sampler":0,"target":{"node":0,"path":"translation"}}]}])",
             R"(,{"componentType":5126,"type":"SCALAR",)" + huge + R"(},{"componentType":5126,"type":"VEC3",)" + huge +
                 "}")},
        // 16 x (count - 1) wraps to 0, so a plain byte sum says 2^60 + 1 positions fit in 36 bytes.
        {"wrap.glb",
         glb(R"("nodes":[{"mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":1}}]}])",
             R"(,{"bufferView":2,"componentType":5126,"type":"VEC3","count":1152921504606846977})", withStride("16"))},
        // Elements closer together than their own size.
        {"overlap.glb", glb(R"("nodes":[{"mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":1}}]}])",
                            R"(,{"bufferView":2,"componentType":5126,"type":"VEC3","count":3})", withStride("4"))},
        // 2^62 sparse entries: their index and value sizes wrap to 0 bytes, and checking the
        // indices would read far past the file.
        {"sparse.glb",
         glb(R"("nodes":[{"mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":1}}]}])",
             R"(,{"bufferView":0,"componentType":5126,"type":"VEC3","count":3,"sparse":{"count":4611686018427387904,)"
             R"("indices":{"bufferView":1,"componentType":5125},"values":{"bufferView":0}}})")},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        ModelGeometry geometry;
        EXPECT_FALSE(parse(c.bytes, c.name, geometry)) << c.name;
        EXPECT_EQ(log.count(std::string(c.name) + ": nie mozna wczytac danych binarnych"), 1) << c.name;
        EXPECT_TRUE(geometry.vertices.empty());
    }
}

TEST(ModelLimits, DataUrisMustHoldTheBytesTheirBufferDeclares) {
    // The triangle's 36 position bytes as base64 (48 characters).
    const std::string base64 = "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA";
    auto gltf = [&](const std::string& length) {
        const std::string json = R"({"asset":{"version":"2.0"},)" + std::string(kOneMesh) + R"(,"accessors":[)" +
                                 kPositions + R"(],"buffers":[{"byteLength":)" + length +
                                 R"(,"uri":"data:application/octet-stream;base64,)" + base64 +
                                 R"("}],"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36}]})";
        return Bytes(json.begin(), json.end());
    };
    ModelGeometry geometry;
    ASSERT_TRUE(parse(gltf("36"), "uri.gltf", geometry));
    ASSERT_EQ(geometry.vertices.size(), 3u);
    EXPECT_EQ(geometry.vertices[1].position, glm::vec3(1, 0, 0));
    EXPECT_EQ(geometry.vertices[2].position, glm::vec3(0, 1, 0));

    for (const char* length : {"37", "4611686018427387904"}) {
        testsupport::LogCapture log;
        EXPECT_FALSE(parse(gltf(length), "long.gltf", geometry)) << length;
        EXPECT_EQ(log.count("long.gltf: nie mozna wczytac danych binarnych"), 1) << length;
    }
}

TEST(ModelLimits, AccessorsWithoutDataWithinTheFilesBytesStillReadAsZeros) {
    // 3 texture coordinates without a buffer view: 24 bytes of zeros, less than the file's 44.
    const Bytes bytes = glb(R"("nodes":[{"mesh":0}],)"
                            R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"TEXCOORD_0":1}}]}])",
                            R"(,{"componentType":5126,"type":"VEC2","count":3})");
    ModelGeometry geometry;
    ASSERT_TRUE(parse(bytes, "zeros.glb", geometry));
    ASSERT_EQ(geometry.vertices.size(), 3u);
    for (const engine::SkinnedVertex& v : geometry.vertices) EXPECT_EQ(v.uv, glm::vec2(0.0f));
}

TEST(ModelLimits, AccessorsOffTheirComponentsAlignmentFailAsUnreadableData) {
    // The triangle's 16-bit indices read from an odd place: an accessor offset of 1, a view
    // stride of 3, and a GLB whose JSON chunk is not padded, which puts the BIN chunk's bytes
    // off by one in memory. The file's bytes are copied to an aligned buffer first, as a loaded
    // file is.
    auto indexed = [](const std::string& indexAccessor, const std::string& views) {
        return glb(R"("nodes":[{"mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}])",
                   "," + indexAccessor, views);
    };
    const std::string shortIndices = R"({"bufferView":1,"componentType":5123,"count":2,"type":"SCALAR","byteOffset":1})";
    const std::string stridedViews =
        std::string(R"("buffers":[{"byteLength":44}],"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},)") +
        R"({"buffer":0,"byteOffset":36,"byteLength":6,"byteStride":3}])";
    const std::string stridedIndices = R"({"bufferView":1,"componentType":5123,"count":2,"type":"SCALAR"})";
    Bytes unpadded = indexed(R"({"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"})", kViews);
    {
        // One more byte of JSON, with the chunk's length and the file's total to match.
        auto le32 = [&](size_t at) {
            uint32_t v;
            std::memcpy(&v, unpadded.data() + at, 4);
            return v;
        };
        auto setLe32 = [&](size_t at, uint32_t v) { std::memcpy(unpadded.data() + at, &v, 4); };
        const uint32_t jsonLength = le32(12);
        unpadded.insert(unpadded.begin() + 20 + jsonLength, ' ');
        setLe32(12, jsonLength + 1);
        setLe32(8, le32(8) + 1);
    }
    ModelGeometry geometry;
    ASSERT_TRUE(parse(indexed(R"({"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"})", kViews),
                      "aligned.glb", geometry));
    EXPECT_EQ(geometry.indices.size(), 3u);
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"offset.glb", indexed(shortIndices, kViews)},
        {"stride.glb", indexed(stridedIndices, stridedViews)},
        {"unpadded.glb", unpadded},
    };
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        ModelGeometry none;
        EXPECT_FALSE(parse(c.bytes, c.name, none)) << c.name;
        EXPECT_EQ(log.count(std::string(c.name) + ": nie mozna wczytac danych binarnych"), 1) << c.name;
    }
}

// One mesh shown by `nodes` nodes.
testsupport::GlbDocument repeated(const testsupport::GlbPrimitive& primitive, int nodes) {
    testsupport::GlbDocument doc;
    testsupport::GlbNode node;
    node.mesh = 0;
    doc.nodes.assign(size_t(nodes), node);
    doc.meshes = {{{primitive}}};
    return doc;
}

TEST(ModelLimits, AMeshRepeatedByManyNodesIsBoundedOverTheWholeModel) {
    // A triangle indexed 16384 times: 256 nodes reach the index bound exactly, 257 pass it.
    testsupport::GlbPrimitive fan;
    fan.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (int k = 0; k < 16384; ++k) fan.indices.push_back(uint32_t(k % 3));
    ASSERT_EQ(size_t(16384) * 256, engine::kMaxModelIndices);
    {
        const Bytes bytes = testsupport::writeGlb(repeated(fan, 256));
        ModelGeometry geometry;
        ASSERT_TRUE(parse(bytes, "fits.glb", geometry));
        EXPECT_EQ(geometry.indices.size(), engine::kMaxModelIndices);
        EXPECT_EQ(geometry.indices.back(), 255u * 3u + 16383u % 3u);
    }
    // 4096 vertices, not indexed: 257 nodes pass the vertex bound by one mesh.
    testsupport::GlbPrimitive strip;
    for (int k = 0; k < 4096; ++k) strip.positions.push_back(glm::vec3(float(k % 64), float(k / 64), 0.0f));
    ASSERT_EQ(size_t(4096) * 256, engine::kMaxModelVertices);
    struct Case {
        Bytes bytes;
        const char* message;
    };
    const Case cases[] = {
        {testsupport::writeGlb(repeated(strip, 257)), "many.glb: za duzo wierzcholkow (ponad 1048576)"},
        {testsupport::writeGlb(repeated(fan, 257)), "many.glb: za duzo indeksow (ponad 4194304)"},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        ModelGeometry geometry;
        EXPECT_FALSE(parse(c.bytes, "many.glb", geometry)) << c.message;
        EXPECT_EQ(log.count(c.message), 1) << c.message;
        EXPECT_TRUE(geometry.vertices.empty()) << "refused before flattening";
    }
}

}  // namespace
