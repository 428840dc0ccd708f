// The glTF loader's CPU half on any bytes (GLB or glTF text): the parse, the size checks, the
// skin, the animations and the flattened geometry, and then the decode of the colour image it
// chose. A model it accepts has every index inside its vertices and every bone inside its skin.
#include <cstddef>
#include <cstdint>

#include "engine/files/image_decode.h"
#include "engine/gfx/model.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::prepareProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Model model;
    engine::ModelGeometry geometry;
    engine::ModelLoadOptions options;
    options.hiddenNodes = {"Ukryty", "Hidden"};
    if (!model.parse("fuzz.glb", data, size, options, geometry)) return 0;

    for (std::uint32_t index : geometry.indices)
        if (index >= geometry.vertices.size()) fuzzsupport::fail("glTF: an index beyond the vertices");
    const std::size_t bones = static_cast<std::size_t>(model.boneCount);
    // The vertex shader indexes its bone palette with these.
    for (const engine::SkinnedVertex& v : geometry.vertices)
        for (int k = 0; k < 4; ++k)
            if (!(v.joints[k] >= 0.0f && v.joints[k] < static_cast<float>(bones)))
                fuzzsupport::fail("glTF: a vertex names a bone outside the skin");
    if (model.restPose.size() != bones) fuzzsupport::fail("glTF: rest pose does not match the bones");
    for (const engine::ModelAnimation& clip : model.animations)
        if (clip.frames.size() != static_cast<std::size_t>(clip.frameCount) * bones)
            fuzzsupport::fail("glTF: a clip's frames do not match its bones");
    if (!geometry.image.empty())
        (void)engine::decodeRgbaImage(geometry.image.data(), static_cast<std::int32_t>(geometry.image.size()));
    return 0;
}
