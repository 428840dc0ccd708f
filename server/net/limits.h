#pragma once
// What one connection, one address and all connections together may cost the server. Past a rate
// limit, or past the bound on what it sent that the server still holds, the connection's reading
// pauses (the sender's own socket then fills); past a queue bound, a stall or a long silence it is
// dropped.
#include <cstddef>

namespace server {

struct ConnectionLimits {
    // A co-op client sends ~60 relay packets a second plus the rest; an upload sends two chunks
    // (7,200 bytes) every frame, with no pause for the answer, and a client that meets a full
    // socket loses the chunk. So a whole replay (12 MB in 3,334 chunks) must pass in one burst.
    double messagesPerSecond = 1000;
    double messageBurst = 4000;
    double bytesPerSecond = 2 * 1024 * 1024;
    double byteBurst = 13 * 1000 * 1000;
    // Bytes waiting to be sent to one receiver. A whole stored replay (12 MB) fits; a receiver that
    // falls further behind is dropped as a lost client.
    std::size_t maxQueuedBytes = 16u << 20;
    // Bytes waiting to be sent to all receivers together (0: no bound). Past it the receivers that
    // hold the most are dropped as lost clients until the sum is back under it.
    std::size_t maxQueuedBytesTotal = 256'000'000;
    // Bytes read from one connection that the server still holds (messages on their way to the
    // hub, waiting there for an answer, or waiting for the file worker), and from all connections
    // together (0: no bound). Past them a connection is not read until enough has been handled, so
    // a client that uploads faster than the disk writes is held back by its own socket; one that
    // holds nothing is always read.
    std::size_t maxHeldInput = 1u << 20;
    std::size_t maxHeldInputTotal = 64u << 20;
    // One write (one WebSocket frame) at most; the client refuses frames above 1 MiB.
    std::size_t maxWriteSlice = 256u << 10;
    // A whole message at least this often (the client pings every 10 s): bytes that finish no
    // message do not count, so a trickle cannot hold a connection.
    double idleSeconds = 60;
    double stalledWriteSeconds = 30;   // a write that makes no progress this long
    double handshakeSeconds = 10;      // TLS, the first bytes, the upgrade request
    std::size_t maxWebSocketMessage = 64u << 10;
    std::size_t maxConnections = 20000;
    // Connections from one address at once, the handshakes among them (0: no cap). Players behind
    // one router share an address.
    std::size_t maxConnectionsPerAddress = 64;
};

}  // namespace server
