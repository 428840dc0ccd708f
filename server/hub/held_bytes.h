#pragma once
// One client message the hub keeps past the call that handed it over: a message that waits its
// turn, or a file chunk on its way to the file worker. The transport hands over the buffer it read
// the message into, with what keeps that buffer alive, so keeping a message costs the hub's thread
// neither a copy nor a touch of its bytes; what comes without an owner is copied once.
#include <cstdint>
#include <memory>
#include <vector>

namespace server {

// Keeps a buffer of messages alive; null when the bytes are valid only during the call.
using BytesOwner = std::shared_ptr<const void>;

struct HeldBytes {
    const std::uint8_t* data = nullptr;
    int length = 0;
    BytesOwner owner;

    static HeldBytes keep(const std::uint8_t* data, int length, const BytesOwner& owner) {
        if (owner) return {data, length, owner};
        auto copy = std::make_shared<const std::vector<std::uint8_t>>(data, data + (length > 0 ? length : 0));
        return {copy->data(), length, copy};
    }
};

}  // namespace server
