#pragma once
// Two to four game objects in one process playing one co-op session, frame by frame, over either
// carrier of the session's packets:
// - loopback UDP: every client talks to the host through its own proxy socket on 127.0.0.1, and
//   the proxy delays, loses, duplicates and reorders the datagrams it passes on;
// - an in-process relay: the game-server client's relay messages go straight to the other game,
//   delayed, duplicated and reordered (a relay connection never loses a message).
// The faults are drawn from a seeded generator and counted in frames, so a run is the same every
// time. All sockets bind port 0 on loopback; nothing is broadcast, and rooms are not announced.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "engine/net/udp_socket.h"
#include "game/core/game.h"
#include "game/online/online_helpers.h"
#include "game/records/progress.h"

namespace testsupport {

inline constexpr float kPeerFrame = 1.0f / 60.0f;
inline constexpr std::uint32_t kLoopbackIp = 0x7F000001u;
// Hosts a LAN room on a port the system chooses, so that tests never meet at the fixed room ports.
inline constexpr std::uint16_t kAnyRoomPort[] = {0};

struct NetFaults {
    double loss = 0.0;       // a packet is dropped (UDP only)
    double duplicate = 0.0;  // a packet is delivered twice
    double reorder = 0.0;    // a packet is held back by extra frames, so later ones overtake it
    int minDelay = 0;        // frames a packet travels
    int maxDelay = 0;
    std::uint32_t seed = 1;
};

// Packets in flight, delivered when their frame comes.
class FaultyLink {
public:
    struct Packet {
        std::uint64_t dueFrame = 0;
        std::uint64_t order = 0;
        int target = 0;  // whatever the carrier needs to deliver it
        int source = 0;
        std::vector<std::uint8_t> bytes;
    };

    NetFaults faults;
    bool lossAllowed = true;
    std::uint64_t frame = 0;
    std::uint64_t sent = 0, lost = 0, duplicated = 0, reordered = 0;

    void setFaults(const NetFaults& f) {
        faults = f;
        rng_.seed(f.seed);
    }

    void send(int source, int target, const std::uint8_t* bytes, int length) {
        ++sent;
        if (lossAllowed && chance(faults.loss)) {
            ++lost;
            return;
        }
        const int copies = chance(faults.duplicate) ? 2 : 1;
        if (copies == 2) ++duplicated;
        for (int c = 0; c < copies; ++c) {
            int delay = faults.minDelay;
            if (faults.maxDelay > faults.minDelay)
                delay += static_cast<int>(rng_() % static_cast<std::uint32_t>(faults.maxDelay - faults.minDelay + 1));
            if (chance(faults.reorder)) {
                delay += 1 + static_cast<int>(rng_() % 4u);
                ++reordered;
            }
            queue_.push_back({frame + static_cast<std::uint64_t>(delay), order_++, target, source,
                              std::vector<std::uint8_t>(bytes, bytes + length)});
        }
    }

    // Hands every packet that is due to deliver, oldest first.
    void deliverDue(const std::function<void(const Packet&)>& deliver) {
        std::vector<Packet> due;
        for (std::size_t i = 0; i < queue_.size();) {
            if (queue_[i].dueFrame <= frame) {
                due.push_back(std::move(queue_[i]));
                queue_[i] = std::move(queue_.back());
                queue_.pop_back();
            } else {
                ++i;
            }
        }
        std::sort(due.begin(), due.end(), [](const Packet& a, const Packet& b) {
            return a.dueFrame != b.dueFrame ? a.dueFrame < b.dueFrame : a.order < b.order;
        });
        for (const Packet& p : due) deliver(p);
    }

private:
    bool chance(double p) { return p > 0.0 && static_cast<double>(rng_() % 1000000u) < p * 1000000.0; }

    std::mt19937 rng_{1};
    std::vector<Packet> queue_;
    std::uint64_t order_ = 0;
};

// The relay side of one peer: what its online client sends to a slot goes into the link.
class RelaySink : public game::OnlineRequestSink {
public:
    RelaySink(FaultyLink& link, int ownSlot) : link_(link), ownSlot_(ownSlot) {}
    void serverList() override {}
    void join(std::uint32_t) override {}
    void create(const std::string&, bool) override {}
    void relay(std::uint8_t targetSlot, const std::uint8_t* bytes, int length) override {
        link_.send(ownSlot_, targetSlot, bytes, length);
    }

private:
    FaultyLink& link_;
    int ownSlot_;
};

enum class Carrier { Udp, Relay };

class NetPeers {
public:
    std::vector<std::unique_ptr<game::Game>> games;
    FaultyLink link;
    Carrier carrier = Carrier::Udp;
    std::uint64_t frame = 0;
    // Per peer, the own state hash of every hashed step.
    std::vector<std::map<std::uint32_t, std::uint32_t>> hashes;
    // Called for each peer after its frame update and before its fixed step.
    std::function<void(int peer, game::Game&)> beforeStep;
    // Called for each peer once its run has begun and before it runs a step.
    std::function<void(int peer, game::Game&)> onRunBegun;
    std::vector<bool> active;  // peers still driven

    // Without viaProxy the UDP clients talk to the host directly (no faults can be injected).
    NetPeers(int count, Carrier how, const NetFaults& faults, bool viaProxy = true) : carrier(how), viaProxy_(viaProxy) {
        game::setProgressSaveEnabled(false);
        link.setFaults(faults);
        link.lossAllowed = how == Carrier::Udp;
        for (int i = 0; i < count; ++i) {
            games.push_back(std::make_unique<game::Game>());
            games.back()->menus.menuHeroClass[0] = static_cast<std::uint8_t>(i % 4);
            // A datagram to port 0 is refused before it leaves: the hosts never announce their rooms.
            games.back()->netSession.lan.announceAddress = {kLoopbackIp, 0};
        }
        hashes.resize(static_cast<std::size_t>(count));
        active.assign(static_cast<std::size_t>(count), true);
        begun_.assign(static_cast<std::size_t>(count), 0);
        if (how == Carrier::Udp)
            openUdp();
        else
            openRelay();
    }

    game::Game& host() { return *games[0]; }

    // Frames until every client has been seen in the host's room.
    bool waitForRoom(int maxFrames = 240) {
        for (int f = 0; f < maxFrames; ++f) {
            runFrame();
            bool all = host().netPlayerCount() == static_cast<int>(games.size());
            for (std::size_t i = 1; i < games.size(); ++i) all = all && games[i]->netSession.netJoined;
            if (all) return true;
        }
        return false;
    }

    void runFrame() {
        pump();
        for (std::size_t i = 0; i < games.size(); ++i) {
            if (!active[i]) continue;
            game::Game& g = *games[i];
            g.frameUpdate(g.commandLatch.input, kPeerFrame);
            noteBegin(static_cast<int>(i), g);
            if (beforeStep) beforeStep(static_cast<int>(i), g);
            g.fixedStep(kPeerFrame, g.commandLatch.input);
            const game::NetSession& s = g.netSession;
            if (s.lastHashStep != 0) hashes[i][s.lastHashStep] = s.lastHash;
            pump();
        }
        ++frame;
        link.frame = frame;
    }

    std::uint32_t minStep() const {
        std::uint32_t least = 0xFFFFFFFFu;
        for (std::size_t i = 0; i < games.size(); ++i)
            if (active[i]) least = std::min(least, games[i]->netSession.lockstepStep);
        return least;
    }

    // Hashed steps on which two driven peers disagree; the number of steps compared goes to compared.
    int hashMismatches(std::size_t& compared) const {
        int mismatches = 0;
        compared = 0;
        for (const auto& [step, hash] : hashes[0]) {
            for (std::size_t i = 1; i < games.size(); ++i) {
                const auto found = hashes[i].find(step);
                if (found == hashes[i].end()) continue;
                ++compared;
                if (found->second != hash) ++mismatches;
            }
        }
        return mismatches;
    }

private:
    struct Proxy {
        engine::net::UdpSocket socket;
        engine::net::Address client;
    };
    std::vector<std::unique_ptr<Proxy>> proxies_;  // index = client peer - 1
    std::vector<std::unique_ptr<RelaySink>> sinks_;
    engine::net::Address hostAddress_;
    std::vector<char> begun_;
    bool viaProxy_ = true;

    void noteBegin(int peer, game::Game& g) {
        const bool inRun = g.netSession.netRunActive && g.screen == game::Screen::InRun;
        if (inRun && !begun_[static_cast<std::size_t>(peer)] && g.netSession.lockstepStep == 0) {
            begun_[static_cast<std::size_t>(peer)] = 1;
            if (onRunBegun) onRunBegun(peer, g);
        }
    }

    void openUdp() {
        game::hostLanRoomOnFreePort(host(), kAnyRoomPort);
        hostAddress_ = {kLoopbackIp, host().netSession.roomSocket.boundPort};
        for (std::size_t i = 1; i < games.size(); ++i) {
            if (!viaProxy_) {
                game::joinLanRoom(*games[i], hostAddress_);
                continue;
            }
            auto proxy = std::make_unique<Proxy>();
            proxy->socket.open(0, false, false);
            const engine::net::Address viaProxy{kLoopbackIp, proxy->socket.boundPort};
            game::joinLanRoom(*games[i], viaProxy);
            proxy->client = {kLoopbackIp, games[i]->netSession.roomSocket.boundPort};
            proxies_.push_back(std::move(proxy));
        }
    }

    void openRelay() {
        for (std::size_t i = 0; i < games.size(); ++i) {
            game::Game& g = *games[i];
            g.online.state = game::online_state::LoggedIn;
            g.online.relaySession = 1;
            sinks_.push_back(std::make_unique<RelaySink>(link, static_cast<int>(i)));
            g.online.requestSink = sinks_.back().get();
        }
        game::hostOnlineRoom(host());
        for (std::size_t i = 1; i < games.size(); ++i) game::joinOnlineRoom(*games[i], static_cast<int>(i));
    }

    // Moves what waits: datagrams the proxies received go into the link, and what the link has
    // due goes out (datagrams from the proxy sockets, relay messages into the games' queues).
    void pump() {
        if (carrier == Carrier::Udp) {
            if (!viaProxy_) return;
            char buffer[2048];
            for (std::size_t k = 0; k < proxies_.size(); ++k) {
                Proxy& proxy = *proxies_[k];
                for (;;) {
                    engine::net::Address from;
                    int length = 0;
                    const auto status = proxy.socket.receiveDatagram(from, buffer, sizeof buffer, length);
                    if (status == engine::net::ReceiveStatus::Nothing || status == engine::net::ReceiveStatus::Error) break;
                    if (status != engine::net::ReceiveStatus::Datagram) continue;
                    const bool fromHost = from.port == hostAddress_.port;
                    // target: 0 = towards the host, 1 = towards the client
                    link.send(static_cast<int>(k), fromHost ? 1 : 0, reinterpret_cast<const std::uint8_t*>(buffer), length);
                }
            }
            link.deliverDue([this](const FaultyLink::Packet& p) {
                Proxy& proxy = *proxies_[static_cast<std::size_t>(p.source)];
                const engine::net::Address& to = p.target == 0 ? hostAddress_ : proxy.client;
                proxy.socket.sendTo(to, reinterpret_cast<const char*>(p.bytes.data()), static_cast<int>(p.bytes.size()));
            });
            return;
        }
        link.deliverDue([this](const FaultyLink::Packet& p) {
            if (p.target < 0 || p.target >= static_cast<int>(games.size())) return;
            game::OnlineClient& client = games[static_cast<std::size_t>(p.target)]->online;
            if (client.relaySession == 0) return;
            std::vector<std::uint8_t> entry;
            entry.push_back(static_cast<std::uint8_t>(p.source));
            entry.insert(entry.end(), p.bytes.begin(), p.bytes.end());
            client.relayQueue.push_back(std::move(entry));
        });
    }
};

}  // namespace testsupport
