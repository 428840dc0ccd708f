#pragma once
// The transport's side of the relay shortcut: for each session the connections of its members, so
// that the thread that reads a relay packet hands it to its receivers at once. A session with a
// member that is not a connection of this process (a stand-in for one on another process) is left
// to the hub. Internal to server/net.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "server/hub/relay_path.h"

namespace server {

class ConnectionBase;

struct RelayRoute {
    // Held while a packet is handed to the members, and while the hub changes them: a packet is
    // queued either wholly before a change or wholly after it.
    std::mutex mutex;
    std::array<ConnectionBase*, 4> members{};
    bool viaHub = false;
};

class RelayRoutes final : public RelayPath {
public:
    // On the hub's thread.
    void sessionMembers(std::uint32_t session, const std::array<Link*, 4>& members) override;
    void sessionEnded(std::uint32_t session) override;

private:
    std::unordered_map<std::uint32_t, std::shared_ptr<RelayRoute>> routes_;
};

}  // namespace server
