#include "engine/gfx/gltf_limits.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <cgltf.h>

namespace engine {
namespace {

// True when `count` elements of `element` bytes, `stride` apart, starting `offset` bytes in,
// fit in `size` bytes.
bool elementsFit(size_t offset, size_t stride, size_t count, size_t element, size_t size) {
    if (count == 0) return true;
    if (element == 0 || stride == 0 || offset > size || size - offset < element) return false;
    return count - 1 <= (size - offset - element) / stride;
}

// The bytes a view can really give: nothing when its buffer was never loaded.
size_t loadedViewBytes(const cgltf_buffer_view* view) {
    if (!view || !view->buffer || !view->buffer->data) return 0;
    return view->size;
}

bool sparseFits(const cgltf_accessor& accessor, size_t element) {
    const cgltf_accessor_sparse& sparse = accessor.sparse;
    if (sparse.count > accessor.count) return false;
    const size_t indexSize = cgltf_component_size(sparse.indices_component_type);
    // The values are read `stride` apart, the accessor's own stride.
    return elementsFit(sparse.indices_byte_offset, indexSize, sparse.count, indexSize,
                       loadedViewBytes(sparse.indices_buffer_view)) &&
           elementsFit(sparse.values_byte_offset, accessor.stride, sparse.count, element,
                       loadedViewBytes(sparse.values_buffer_view));
}

// The data of a view from `offset` on starts on a multiple of `component` bytes in memory (a view
// without loaded data reads as zeros and is aligned).
bool viewDataAligned(const cgltf_buffer_view* view, size_t offset, size_t component) {
    if (component <= 1 || !view || !view->buffer || !view->buffer->data) return true;
    const auto start = reinterpret_cast<std::uintptr_t>(view->buffer->data) + view->offset + offset;
    return start % component == 0;
}

}  // namespace

bool gltfDataUrisHoldTheirBuffers(const cgltf_data& data) {
    for (size_t i = 0; i < data.buffers_count; ++i) {
        const cgltf_buffer& buffer = data.buffers[i];
        if (buffer.data || !buffer.uri || std::strncmp(buffer.uri, "data:", 5) != 0) continue;
        const char* comma = std::strchr(buffer.uri, ',');
        if (!comma) continue;  // not base64: the loader refuses it
        // Four base64 characters carry three bytes.
        const size_t characters = std::strlen(comma + 1);
        if (buffer.size > characters / 4 * 3 + (characters % 4) * 3 / 4) return false;
    }
    return true;
}

bool gltfAccessorsFitTheirBuffers(const cgltf_data& data) {
    size_t loadedBytes = 0;
    for (size_t i = 0; i < data.buffers_count; ++i) {
        const cgltf_buffer& buffer = data.buffers[i];
        if (!buffer.data) continue;
        if (buffer.size > SIZE_MAX - loadedBytes) return false;
        loadedBytes += buffer.size;
    }
    for (size_t i = 0; i < data.buffer_views_count; ++i) {
        const cgltf_buffer_view& view = data.buffer_views[i];
        if (!view.buffer) return false;
        if (view.offset > view.buffer->size || view.size > view.buffer->size - view.offset) return false;
    }
    for (size_t i = 0; i < data.accessors_count; ++i) {
        const cgltf_accessor& accessor = data.accessors[i];
        const size_t element = cgltf_calc_size(accessor.type, accessor.component_type);
        if (accessor.count > 0 && element == 0) return false;
        if (accessor.buffer_view) {
            // Elements may not overlap: a view's stride is at least one element.
            if (accessor.buffer_view->stride != 0 && accessor.buffer_view->stride < element) return false;
            if (!elementsFit(accessor.offset, accessor.stride, accessor.count, element,
                             loadedViewBytes(accessor.buffer_view)))
                return false;
        } else if (element != 0 && accessor.count > loadedBytes / element) {
            // All zeros, but as many elements as real data could hold at most.
            return false;
        }
        if (accessor.is_sparse && !sparseFits(accessor, element)) return false;
    }
    return true;
}

bool gltfAccessorsAligned(const cgltf_data& data) {
    for (size_t i = 0; i < data.accessors_count; ++i) {
        const cgltf_accessor& accessor = data.accessors[i];
        const size_t component = cgltf_component_size(accessor.component_type);
        if (accessor.buffer_view) {
            if (component > 1 && accessor.stride % component != 0) return false;
            if (!viewDataAligned(accessor.buffer_view, accessor.offset, component)) return false;
        }
        if (accessor.is_sparse) {
            const cgltf_accessor_sparse& sparse = accessor.sparse;
            if (!viewDataAligned(sparse.indices_buffer_view, sparse.indices_byte_offset,
                                 cgltf_component_size(sparse.indices_component_type)) ||
                !viewDataAligned(sparse.values_buffer_view, sparse.values_byte_offset, component))
                return false;
        }
    }
    return true;
}

}  // namespace engine
