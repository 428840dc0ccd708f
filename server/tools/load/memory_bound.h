#pragma once
// The most a started server process may hold, as the README's "Server limits" gives it: the bound
// on what waits to be sent, about 20 MB of the process's own, about 25 KB per plain connection,
// what clients sent that it has not handled yet (its bound, plus one read of each connection: one
// that held nothing when the bound was reached may still read once) and, with a bus, what waits
// for Redis. The load tool fails a run whose server passed it at any moment.
#include <cstddef>
#include <cstdint>
#include <string>

namespace server::load {

struct MemoryBound {
    static constexpr std::uint64_t kProcess = 20'000'000;
    static constexpr std::uint64_t kPerConnection = 25'000;
    static constexpr std::uint64_t kReadPastHeldInput = 16'384;  // a connection's one read

    std::uint64_t sendQueues = 0;  // --max-send-queue-mb
    std::uint64_t heldInput = 0;   // what clients sent that is not yet handled, at most
    std::uint64_t bus = 0;         // what waits for Redis, at most; 0 without a bus

    std::uint64_t total(std::size_t connections) const {
        return sendQueues + kProcess + kPerConnection * connections + heldInput + kReadPastHeldInput * connections + bus;
    }
};

// The bound of a server started with `serverArgs` (split at blanks), with a bus or not. False with
// `error` when the arguments do not read as the server's, or turn off a bound the sum needs.
bool memoryBoundOf(const std::string& serverArgs, bool bus, MemoryBound& bound, std::string& error);

}  // namespace server::load
