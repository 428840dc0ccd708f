#pragma once
// One simulated player of the load tool: a plain TCP connection to the server that logs in,
// makes a profile, hosts a relay session or joins its partner's, then sends relay packets to its
// partner at a steady rate while checking the partner's packets as they arrive. A stalled guest
// joins and then reads nothing more (nor sends anything but pings); its host sends to all.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "engine/wire/message.h"
#include "engine/wire/message_types.h"
#include "server/tools/load/relay_check.h"

namespace server::load {

using Clock = std::chrono::steady_clock;

// What all clients share: the count of those ready to relay, the first failure, the clock origin.
struct LoadShared {
    Clock::time_point origin = Clock::now();
    std::atomic<int> ready{0};
    std::atomic<int> failed{0};
    std::mutex errorMutex;
    std::string firstError;

    void fail(const std::string& what);
    std::uint64_t nanosSinceOrigin() const {
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - origin).count());
    }
};

struct ClientSettings {
    std::uint16_t port = 0;
    std::uint32_t sourceAddress = 0x7F000001;  // the loopback address the client connects from
    std::string version;
    std::string nick;
    bool host = false;
    int packetBytes = 64;
    std::size_t maxPackets = 0;  // sequence numbers a sender can reach
    bool stalled = false;        // a guest that never reads once it has joined; a host of such guests
};

class LoadClient : public std::enable_shared_from_this<LoadClient> {
public:
    LoadClient(boost::asio::io_context& io, LoadShared& shared, ClientSettings settings,
               std::vector<std::uint32_t>& latencies);

    // Both clients of a pair run on the same io_context.
    void setPartner(LoadClient* partner) { partner_ = partner; }
    // A host's guests beyond its partner, told the session as the partner is.
    void addGuest(LoadClient* guest) { guests_.push_back(guest); }
    void start();
    // Sends at `interval` from `first` until `stop` (called on the client's io_context); the
    // packets go out from sendDue, which the thread's pacer calls often.
    void startRelay(Clock::time_point first, Clock::duration interval, Clock::time_point stop);
    // Sends every packet due by `now`; false once this client has nothing more to send.
    bool sendDue(Clock::time_point now);
    void close();

    std::uint64_t sent() const { return sent_; }
    const SequenceCheck& check() const { return check_; }
    const LoadClient* partner() const { return partner_; }
    bool stalledGuest() const { return settings_.stalled && !settings_.host; }

private:
    enum class Phase { Connecting, LoggingIn, Creating, Opening, WaitingForHost, Joining, Ready, Relaying, Closed };

    void fail(const std::string& what);
    void send(engine::wire::ClientMessage type, const std::vector<std::uint8_t>& payload);
    void flush();
    void read();
    void handle(std::uint8_t type, const std::uint8_t* payload, int length);
    void becomeReady();
    void joinSession(std::uint32_t id);
    void pingTick();

    boost::asio::io_context& io_;
    LoadShared& shared_;
    ClientSettings settings_;
    std::vector<std::uint32_t>& latencies_;  // microseconds, shared by the clients of one thread
    boost::asio::ip::tcp::socket socket_;
    boost::asio::steady_timer pingTimer_;
    std::array<std::uint8_t, 16384> readBuffer_{};
    engine::wire::MessageSplitter splitter_;
    std::vector<std::uint8_t> pending_, writing_, payload_;
    bool writingNow_ = false;
    Phase phase_ = Phase::Connecting;
    LoadClient* partner_ = nullptr;
    std::vector<LoadClient*> guests_;
    std::uint32_t hostSession_ = 0;  // a session id handed over before this client was ready for it
    std::uint8_t partnerSlot_ = 0;
    Clock::time_point nextSend_{};
    Clock::duration interval_{};
    Clock::time_point stop_{};
    std::uint64_t sent_ = 0;
    SequenceCheck check_;
};

}  // namespace server::load
