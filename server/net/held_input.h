#pragma once
// What clients sent that the server still holds: the messages a connection read, on their way to
// the hub, waiting there for a store or file answer, or on the file worker until it has written
// them. A client that sends faster than the server gets through its messages (an upload faster
// than the disk) would otherwise have it hold ever more. So past its own bound a connection is not
// read until enough of what it sent has been let go, and its sender's socket fills instead (TCP
// holds it back); past the server's bound every connection that still holds something waits
// likewise. A connection that holds nothing is always read: a flood holds up no one else's ping,
// login or chat. Internal to server/net.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace server {

// The server's count, shared with every connection's (and so with every buffer still held when the
// server itself is gone).
class HeldInputTotal {
public:
    // 0: no bound.
    HeldInputTotal(std::size_t perConnection, std::size_t total) : perConnection_(perConnection), total_(total) {}

    std::size_t bytes() const { return bytes_.load(); }

private:
    friend class HeldInput;
    std::atomic<std::size_t> bytes_{0};
    const std::size_t perConnection_, total_;
};

// One connection's share. Its buffers may be let go on any thread.
class HeldInput : public std::enable_shared_from_this<HeldInput> {
public:
    explicit HeldInput(std::shared_ptr<HeldInputTotal> total) : total_(std::move(total)) {}

    // False while the connection holds more than the bounds allow: it must not read yet.
    bool mayRead() const;
    // Counts the buffer of messages the connection hands on (its capacity) until the last holder
    // lets go of it.
    std::shared_ptr<const std::vector<std::uint8_t>> hold(std::vector<std::uint8_t> bytes);

    std::size_t bytes() const { return bytes_.load(); }

private:
    struct CountedBuffer;  // a held buffer: lets its bytes go when the last holder does

    const std::shared_ptr<HeldInputTotal> total_;
    std::atomic<std::size_t> bytes_{0};
};

}  // namespace server
