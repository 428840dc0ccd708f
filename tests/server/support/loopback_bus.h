#pragma once
// Server processes of one game inside the test process: each RunningServer gets a bus whose
// messages go straight to the other servers' threads, in order, like the Redis bus between real
// processes. A server can be cut off, as a killed process (or one that lost Redis) would be:
// nothing it sends arrives any more, and nothing reaches it, until it is joined again. The way from
// one server to another can also be blocked alone, as messages one subscription missed.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>
#include <mutex>
#include <utility>
#include <vector>

#include "server/bus/bus.h"
#include "server/support/running_server.h"

namespace servertest {

class LoopbackNetwork {
public:
    void add(std::uint16_t node, RunningServer& server) {
        std::lock_guard lock(mutex_);
        members_.push_back({node, &server, true});
    }
    void cut(std::uint16_t node, bool cutOff = true) {
        std::lock_guard lock(mutex_);
        for (Member& m : members_)
            if (m.node == node) m.alive = !cutOff;
    }
    void block(std::uint16_t from, std::uint16_t to, bool blocked = true) {
        std::lock_guard lock(mutex_);
        const auto way = std::make_pair(from, to);
        blocked_.erase(std::remove(blocked_.begin(), blocked_.end(), way), blocked_.end());
        if (blocked) blocked_.push_back(way);
    }
    void deliver(std::uint16_t from, std::uint16_t to, const std::vector<std::uint8_t>& bytes) {
        std::lock_guard lock(mutex_);
        bool fromAlive = false;
        for (const Member& m : members_) fromAlive = fromAlive || (m.node == from && m.alive);
        if (!fromAlive) return;
        for (const Member& m : members_) {
            if (!m.alive || m.node == from || (to != 0 && m.node != to)) continue;
            if (std::find(blocked_.begin(), blocked_.end(), std::make_pair(from, m.node)) != blocked_.end()) continue;
            RunningServer* server = m.server;
            server->post([server, bytes] { server->hub().busMessage(bytes); });
        }
    }

private:
    struct Member {
        std::uint16_t node;
        RunningServer* server;
        bool alive;
    };
    std::mutex mutex_;
    std::vector<Member> members_;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> blocked_;
};

class LoopbackBus final : public server::Bus {
public:
    LoopbackBus(LoopbackNetwork& network, std::uint16_t node) : network_(network), node_(node) {}
    std::uint16_t node() const override { return node_; }
    void publish(std::uint16_t toNode, std::vector<std::uint8_t> bytes) override {
        network_.deliver(node_, toNode, bytes);
    }

private:
    LoopbackNetwork& network_;
    std::uint16_t node_;
};

// Two servers of one game on one database (the data folder of the first), joined by a loopback bus.
class TwoServers {
public:
    TwoServers() : busA_(network_, 1), busB_(network_, 2) {
        ServerSetup a;
        a.dataFolder = folder_.path();
        a.bus = &busA_;
        ServerSetup b = a;
        b.bus = &busB_;
        first = std::make_unique<RunningServer>(a);
        second = std::make_unique<RunningServer>(b);
        network_.add(1, *first);
        network_.add(2, *second);
    }
    ~TwoServers() {
        // Nothing crosses any more, and both stop before the network they post through goes.
        network_.cut(1);
        network_.cut(2);
        first->stop();
        second->stop();
    }
    TwoServers(const TwoServers&) = delete;
    TwoServers& operator=(const TwoServers&) = delete;

    void cut(std::uint16_t node) { network_.cut(node); }
    void rejoin(std::uint16_t node) { network_.cut(node, false); }
    void block(std::uint16_t from, std::uint16_t to, bool blocked = true) { network_.block(from, to, blocked); }

    // True once each server has heard of the other (within a few heartbeats).
    bool joined(double seconds = 5) {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
             std::chrono::steady_clock::now() < end;) {
            const auto a = first->onServerThread([this] { return first->hub().census().otherNodes; });
            const auto b = second->onServerThread([this] { return second->hub().census().otherNodes; });
            if (a == 1 && b == 1) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

private:
    ScratchFolder folder_;
    LoopbackNetwork network_;
    LoopbackBus busA_, busB_;

public:
    std::unique_ptr<RunningServer> first, second;
};

}  // namespace servertest
