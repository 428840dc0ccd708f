#pragma once
// Size checks on a parsed glTF file that must pass before its declared counts are trusted. A
// count, offset or length in the JSON can be anything: cgltf allocates a data URI's declared length
// as it stands, and its own validation sums sizes that can wrap around and does not bound
// accessors without a buffer view at all. Each check answers whether the file's real bytes back
// every size it declares, with arithmetic that cannot wrap.

struct cgltf_data;

namespace engine {

// Before the buffers are loaded: every base64 data URI holds at least the byte length its
// buffer declares.
bool gltfDataUrisHoldTheirBuffers(const cgltf_data& data);

// After the buffers are loaded: every buffer view lies in a loaded buffer; every accessor with
// a buffer view fits in it (a stride of the view at least one element); every accessor without
// one (read as zeros) declares no more bytes than all loaded buffers hold together; and sparse
// accessors fit their index and value views.
bool gltfAccessorsFitTheirBuffers(const cgltf_data& data);

// After the buffers are loaded: every accessor's (and sparse part's) data starts on a multiple of
// its component's size in memory, and its stride is one too, as glTF requires. The decoders read
// components in place, so an unaligned offset (or a GLB whose JSON chunk is not padded to four
// bytes) would make them read misaligned values.
bool gltfAccessorsAligned(const cgltf_data& data);

}  // namespace engine
