#pragma once
// The hub's side of one client connection, whatever carries it (plain TCP, WebSocket, either over
// TLS). The hub never learns about the transport; the transport never reads a message's meaning.
#include <cstddef>
#include <cstdint>
#include <string>

namespace server {

class Link {
public:
    virtual ~Link() = default;
    // Queues one framed message: [length][type][head][body] (head and body are one payload split in
    // two, so that a relayed packet needs no copy into a temporary). False when the connection is
    // going away; a receiver whose queue would pass its bound is dropped as a lost client, never
    // left with a gap in what it receives. Allocates nothing in the usual case; what a receiver
    // that falls behind holds counts against the server's bound on data waiting to be sent.
    virtual bool send(std::uint8_t type, const std::uint8_t* head, std::size_t headSize, const std::uint8_t* body,
                      std::size_t bodySize) = 0;
    // Ends the connection. The hub hears of it later through Hub::connectionClosed, never from
    // inside this call, so a caller may go on walking its lists.
    virtual void drop(const char* reason) = 0;
    // Ends the connection once what is queued has been written; nothing more is read from it. A
    // link with no queue of its own just drops.
    virtual void endAfterSending(const char* reason) { drop(reason); }
    // The peer's address, for the log.
    virtual const std::string& remote() const = 0;
};

}  // namespace server
