/*
 * Counts the capacity of each buffer handed on, for its connection and for the server, and takes
 * it off both when the last holder lets go.
 */
#include "server/net/held_input.h"

#include <utility>

namespace server {

// The buffer and what counts it, in one allocation.
struct HeldInput::CountedBuffer {
    CountedBuffer(std::vector<std::uint8_t> b, std::shared_ptr<HeldInput> f) : bytes(std::move(b)), from(std::move(f)) {}
    // Subtracts exactly what hold() added: moving the vector keeps its capacity, and holders see
    // it as const.
    ~CountedBuffer() {
        from->bytes_ -= bytes.capacity();
        from->total_->bytes_ -= bytes.capacity();
    }
    CountedBuffer(const CountedBuffer&) = delete;
    CountedBuffer& operator=(const CountedBuffer&) = delete;
    std::vector<std::uint8_t> bytes;
    std::shared_ptr<HeldInput> from;
};

bool HeldInput::mayRead() const {
    const std::size_t own = bytes_.load();
    if (own == 0) return true;
    if (total_->perConnection_ != 0 && own >= total_->perConnection_) return false;
    return total_->total_ == 0 || total_->bytes_.load() < total_->total_;
}

std::shared_ptr<const std::vector<std::uint8_t>> HeldInput::hold(std::vector<std::uint8_t> bytes) {
    const std::size_t size = bytes.capacity();
    bytes_ += size;
    total_->bytes_ += size;
    auto buffer = std::make_shared<CountedBuffer>(std::move(bytes), shared_from_this());
    // Points at the vector but shares ownership of the whole CountedBuffer.
    return {buffer, &buffer->bytes};
}

}  // namespace server
