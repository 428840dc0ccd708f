#pragma once
// What a connection has read and not yet handed on. Whole messages are taken where they were read
// (the io thread's buffer, or the transport's), so a connection keeps bytes of its own only for a
// message that is not whole yet, or for what is left when it stops taking messages (over its
// rate): at most one read and one message. Its buffer goes back once emptied if it grew past what
// one message needs, so a connection that once sent a burst does not hold that burst's room for
// good. Internal to server/net.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace server {

class IncomingMessages {
public:
    // A buffer up to this size stays for the next message: twice the longest one, as a buffer that
    // grows to finish a message may double.
    static constexpr std::size_t kKeptCapacity = 8192;

    explicit IncomingMessages(int maxLength) : maxLength_(maxLength) {}

    // Bytes just read; they must stay where they are until keepRest().
    void feed(const std::uint8_t* data, std::size_t size);
    // The next whole message, valid until the next call; false when none is whole yet (or the
    // stream is broken).
    bool next(const std::uint8_t*& message, int& length);
    // What is left of the bytes fed is kept, before they go.
    void keepRest();

    // A length past the longest message: nothing more can be read from this stream.
    bool broken() const { return broken_; }
    // Bytes read and not yet taken.
    std::size_t pending() const { return kept_.size() - keptRead_ + freshSize_ - freshRead_; }
    // The room the connection's own buffer takes.
    std::size_t keptCapacity() const { return kept_.capacity(); }

private:
    // The length a message's first two bytes give; false (broken) past the longest.
    bool lengthAt(const std::uint8_t* p, std::size_t& length);
    void dropTaken();

    const int maxLength_;
    bool broken_ = false;
    // The connection's own bytes: taken up to keptRead_.
    std::vector<std::uint8_t> kept_;
    std::size_t keptRead_ = 0;
    // The bytes of the current read: taken up to freshRead_.
    const std::uint8_t* fresh_ = nullptr;
    std::size_t freshSize_ = 0, freshRead_ = 0;
};

}  // namespace server
