/*
 * Counts admitted connections, in total and per address, and keeps weak references to established
 * and pending ones. admit() hands out a Slot that carries one place in both counts, and releasing
 * the Slot gives it back. One mutex guards the counts and the maps; the listing methods return
 * strong references, so callers work on them after it is unlocked.
 */
#include "server/net/connection_registry.h"

namespace server {

ConnectionRegistry::Slot& ConnectionRegistry::Slot::operator=(Slot&& other) noexcept {
    if (this != &other) {
        // The place held so far goes back before the other's is taken over; nulling the source
        // afterwards keeps one place from being returned twice.
        release();
        registry_ = other.registry_;
        address_ = std::move(other.address_);
        other.registry_ = nullptr;
    }
    return *this;
}

void ConnectionRegistry::Slot::release() {
    if (!registry_) return;
    std::lock_guard lock(registry_->mutex_);
    --registry_->admitted_;
    const auto it = registry_->perAddress_.find(address_);
    // An address leaves the map with its last connection, so the map holds only addresses in use.
    if (it != registry_->perAddress_.end() && --it->second == 0) registry_->perAddress_.erase(it);
    registry_ = nullptr;
}

ConnectionRegistry::Slot ConnectionRegistry::admit(const std::string& address, const char*& refusal) {
    std::lock_guard lock(mutex_);
    if (admitted_ >= maxConnections_) {
        refusal = "za duzo polaczen";
        return Slot();
    }
    std::size_t& fromAddress = perAddress_[address];
    // Zero means no limit per address. With a limit of 2, a third connection finds 2 and is
    // refused; a new address finds 0 and passes, so a refusal leaves no empty entry behind.
    if (maxPerAddress_ != 0 && fromAddress >= maxPerAddress_) {
        refusal = "za duzo polaczen z jednego adresu";
        return Slot();
    }
    ++fromAddress;
    ++admitted_;
    return Slot(this, address);
}

std::size_t ConnectionRegistry::count() const {
    std::lock_guard lock(mutex_);
    return admitted_;
}

void ConnectionRegistry::add(std::size_t context, const std::shared_ptr<ConnectionBase>& connection) {
    std::lock_guard lock(mutex_);
    // The context must be a valid index. emplace keeps an entry already under this pointer, so
    // remove() must run before the address is reused.
    connections_[context].emplace(connection.get(), connection);
}

void ConnectionRegistry::remove(std::size_t context, const ConnectionBase* connection) {
    std::lock_guard lock(mutex_);
    connections_[context].erase(connection);
}

void ConnectionRegistry::addPending(PendingConnection* pending, std::weak_ptr<PendingConnection> handle) {
    std::lock_guard lock(mutex_);
    pending_.emplace(pending, std::move(handle));
}

void ConnectionRegistry::removePending(PendingConnection* pending) {
    std::lock_guard lock(mutex_);
    pending_.erase(pending);
}

std::vector<std::shared_ptr<ConnectionBase>> ConnectionRegistry::connectionsOn(std::size_t context) const {
    std::vector<std::shared_ptr<ConnectionBase>> live;
    std::lock_guard lock(mutex_);
    live.reserve(connections_[context].size());
    // An expired entry is skipped, not erased.
    for (const auto& [key, weak] : connections_[context])
        if (auto c = weak.lock()) live.push_back(std::move(c));
    return live;
}

std::vector<std::shared_ptr<ConnectionBase>> ConnectionRegistry::allConnections() const {
    std::vector<std::shared_ptr<ConnectionBase>> live;
    std::lock_guard lock(mutex_);
    for (const Map& map : connections_)
        for (const auto& [key, weak] : map)
            if (auto c = weak.lock()) live.push_back(std::move(c));
    return live;
}

std::vector<std::shared_ptr<PendingConnection>> ConnectionRegistry::allPending() const {
    std::vector<std::shared_ptr<PendingConnection>> live;
    std::lock_guard lock(mutex_);
    for (const auto& [key, weak] : pending_)
        if (auto p = weak.lock()) live.push_back(std::move(p));
    return live;
}

}  // namespace server
