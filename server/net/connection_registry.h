#pragma once
// Every connection of the server from its accept to its close, whichever io thread carries it: its
// place under the connection limits (all of them, and those of one address), the lists for the
// sweep of each thread, the server's stop and the trim of the send queues. Internal to server/net.
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace server {

class ConnectionBase;

// A connection still in its handshake; the server aborts it when it stops.
class PendingConnection {
public:
    // From any thread: the connection ends on its own thread soon after.
    virtual void abort() = 0;

protected:
    ~PendingConnection() = default;
};

class ConnectionRegistry {
public:
    ConnectionRegistry(std::size_t contexts, std::size_t maxConnections, std::size_t maxPerAddress)
        : connections_(contexts), maxConnections_(maxConnections), maxPerAddress_(maxPerAddress) {}

    // A connection's place, held from its accept through its handshake to its close.
    class Slot {
    public:
        Slot() = default;
        Slot(Slot&& other) noexcept : registry_(other.registry_), address_(std::move(other.address_)) {
            other.registry_ = nullptr;
        }
        Slot& operator=(Slot&& other) noexcept;
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        ~Slot() { release(); }
        explicit operator bool() const { return registry_ != nullptr; }

    private:
        friend class ConnectionRegistry;
        Slot(ConnectionRegistry* registry, std::string address) : registry_(registry), address_(std::move(address)) {}
        void release();
        ConnectionRegistry* registry_ = nullptr;
        std::string address_;
    };
    // A place for one more connection from `address`; an empty slot when the server or that address
    // is full, with the reason in `refusal`.
    Slot admit(const std::string& address, const char*& refusal);
    // Connections holding a place.
    std::size_t count() const;

    void add(std::size_t context, const std::shared_ptr<ConnectionBase>& connection);
    void remove(std::size_t context, const ConnectionBase* connection);
    void addPending(PendingConnection* pending, std::weak_ptr<PendingConnection> handle);
    void removePending(PendingConnection* pending);

    // The live connections of one io thread, or of all; those still in their handshake.
    std::vector<std::shared_ptr<ConnectionBase>> connectionsOn(std::size_t context) const;
    std::vector<std::shared_ptr<ConnectionBase>> allConnections() const;
    std::vector<std::shared_ptr<PendingConnection>> allPending() const;

    // Set while a trim of the send queues is on its way.
    std::atomic<bool> trimming{false};

private:
    using Map = std::unordered_map<const ConnectionBase*, std::weak_ptr<ConnectionBase>>;
    mutable std::mutex mutex_;
    std::vector<Map> connections_;  // by io context
    std::unordered_map<PendingConnection*, std::weak_ptr<PendingConnection>> pending_;
    std::size_t maxConnections_;
    std::size_t maxPerAddress_;
    std::size_t admitted_ = 0;
    std::unordered_map<std::string, std::size_t> perAddress_;
};

}  // namespace server
