#pragma once
// The bus between the server processes that serve one game together. Each process is a node with
// a number of its own; a message goes to one node or to every other node, and the messages one node
// sends arrive at each receiver whole, once and in the order they were sent. The hub gives it
// bytes and takes bytes back; what they mean is the hub's (hub/cluster.cpp).
#include <cstdint>
#include <vector>

namespace server {

class Bus {
public:
    virtual ~Bus() = default;
    // This process's node number, 1 to 4095.
    virtual std::uint16_t node() const = 0;
    // To one node, or with 0 to every node but this one.
    virtual void publish(std::uint16_t toNode, std::vector<std::uint8_t> bytes) = 0;
    // Seconds this node has heard nothing at all through the bus, from any thread: a link that
    // broke or hangs goes quiet before it is known to be down. 0 when the bus cannot tell.
    virtual double quietSeconds() const { return 0; }
};

}  // namespace server
