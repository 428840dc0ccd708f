#pragma once
// The local clients of the server targets as the hub sees them: links that only count what they are
// sent, opened at the start, replaced when the input closes one or the hub has dropped it (as the
// transport closes a dropped link before the next message), and closed at the end.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "server/hub/hub.h"
#include "server/hub/link.h"

namespace fuzzsupport {

class FuzzLink final : public server::Link {
public:
    bool send(std::uint8_t, const std::uint8_t*, std::size_t headSize, const std::uint8_t*, std::size_t bodySize) override {
        if (dropped) return false;
        sentBytes += headSize + bodySize;
        return true;
    }
    void drop(const char*) override { dropped = true; }
    const std::string& remote() const override { return address_; }

    bool dropped = false;
    std::size_t sentBytes = 0;

private:
    std::string address_ = "127.0.0.1:50000";
};

template <int Count>
class HubClients {
public:
    explicit HubClients(server::Hub& hub) : hub_(hub) {
        for (int c = 0; c < Count; ++c) open(c);
    }
    // Client `c`'s id for its next message: a new connection when `reopen` or when the hub dropped it.
    std::uint64_t ready(int c, bool reopen) {
        if (reopen || links_[c]->dropped) {
            hub_.connectionClosed(ids_[c]);
            open(c);
        }
        return ids_[c];
    }
    void closeAll() {
        for (int c = 0; c < Count; ++c) hub_.connectionClosed(ids_[c]);
    }

private:
    void open(int c) {
        links_[c] = std::make_unique<FuzzLink>();
        ids_[c] = hub_.connectionOpened(*links_[c]);
    }
    server::Hub& hub_;
    std::array<std::unique_ptr<FuzzLink>, Count> links_;
    std::array<std::uint64_t, Count> ids_{};
};

}  // namespace fuzzsupport
