/*
 * Reads a server's arguments with the server's own parser and takes from them the limits that make
 * up its memory bound.
 */
#include "server/tools/load/memory_bound.h"

#include <sstream>
#include <vector>

#include "server/app/options.h"
#include "server/bus/redis_bus.h"

namespace server::load {

bool memoryBoundOf(const std::string& serverArgs, bool bus, MemoryBound& bound, std::string& error) {
    std::vector<std::string> args;
    std::istringstream split(serverArgs);
    for (std::string arg; split >> arg;) args.push_back(arg);
    ServerOptions options;
    if (!parseServerOptions(args, options, error)) return false;
    // Zero means no limit, and the sum would then bound nothing. The caller's bound is left
    // unchanged.
    if (options.limits.maxQueuedBytesTotal == 0 || options.limits.maxHeldInputTotal == 0) {
        error = "serwer bez granicy kolejek wysylania lub przyjetych danych";
        return false;
    }
    bound.sendQueues = options.limits.maxQueuedBytesTotal;
    bound.heldInput = options.limits.maxHeldInputTotal;
    // The bus limit is the default of RedisBusLimits, not an argument.
    bound.bus = bus ? RedisBusLimits{}.maxQueuedBytes : 0;
    return true;
}

}  // namespace server::load
