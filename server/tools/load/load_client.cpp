/*
 * Drives one load client as a chain of phases over asynchronous socket calls. A successful connect
 * starts the login, the read loop and the ping loop; `handle` then moves the phase forward as the
 * server answers, and a host hands its session id directly to its guests' objects. From Ready,
 * `startRelay` sets the schedule and repeated `sendDue` calls send by it, while `handle` checks
 * and times what arrives. Errors lead through `fail` to `close`, after which further sends and
 * failures return at once.
 */
#include "server/tools/load/load_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "engine/wire/message_types.h"

namespace server::load {

namespace asio = boost::asio;
namespace wire = engine::wire;
using tcp = asio::ip::tcp;
using CM = wire::ClientMessage;
using SM = wire::ServerMessage;

namespace {

constexpr auto kPingInterval = std::chrono::seconds(2);  // as the game pings inside a relay session

}  // namespace

// `fetch_add` returns the count before this call, so of several threads failing together just the
// one that gets 0 stores its text. The atomic covers the count alone; the string needs the lock.
void LoadShared::fail(const std::string& what) {
    if (failed.fetch_add(1) == 0) {
        std::lock_guard lock(errorMutex);
        firstError = what;
    }
}

// `settings` is moved from here, so `check_` takes its size from `settings_`, which works because
// that member is declared, and so built, earlier. `latencies` is kept by reference and must
// outlive the client.
LoadClient::LoadClient(asio::io_context& io, LoadShared& shared, ClientSettings settings,
                       std::vector<std::uint32_t>& latencies)
    : io_(io),
      shared_(shared),
      settings_(std::move(settings)),
      latencies_(latencies),
      socket_(io),
      pingTimer_(io),
      check_(settings_.maxPackets) {
    pending_.reserve(8192);
    writing_.reserve(8192);
    // One byte more for the slot that goes ahead of the packet: 65 for packets of 64.
    payload_.reserve(static_cast<std::size_t>(settings_.packetBytes) + 1);
}

void LoadClient::start() {
    const tcp::endpoint server(asio::ip::address_v4::loopback(), settings_.port);
    // Many players come from many addresses: the server's cap on one address must not be what stops them.
    boost::system::error_code error;
    socket_.open(tcp::v4(), error);
    if (!error) socket_.bind(tcp::endpoint(asio::ip::address_v4(settings_.sourceAddress), 0), error);
    if (error) return fail("brak gniazda: " + error.message());
    // The captured pointer keeps the client alive until the handler has run, so a `shared_ptr`
    // must own the client before `start` is called.
    socket_.async_connect(server, [self = shared_from_this()](const boost::system::error_code& error) {
        if (error) return self->fail("brak polaczenia: " + error.message());
        boost::system::error_code ignored;
        self->socket_.set_option(tcp::no_delay(true), ignored);
        self->phase_ = Phase::LoggingIn;
        std::vector<std::uint8_t> login{2};
        wire::appendLenString(login, self->settings_.version);
        wire::appendLenString(login, "");
        wire::appendLenString(login, "");
        self->send(CM::Login, login);
        self->read();
        self->pingTick();
    });
}

void LoadClient::fail(const std::string& what) {
    // Closing the socket makes a pending read or write end with an error, which comes back here;
    // this return keeps one client from being counted twice.
    if (phase_ == Phase::Closed) return;
    // A stalled guest that the server drops (as it should, past its bounds) ends quietly.
    if (!(stalledGuest() && phase_ == Phase::Ready)) shared_.fail(settings_.nick + ": " + what);
    close();
}

void LoadClient::close() {
    phase_ = Phase::Closed;
    pingTimer_.cancel();
    boost::system::error_code ignored;
    socket_.close(ignored);
}

void LoadClient::send(CM type, const std::vector<std::uint8_t>& payload) {
    if (phase_ == Phase::Closed) return;
    if (!wire::appendMessage(pending_, wire::type(type), payload)) return fail("za dluga wiadomosc");
    flush();
}

void LoadClient::flush() {
    // One write at a time, since two on the same socket could mix their bytes. What gathers in
    // `pending_` meanwhile goes out together when the handler calls `flush` again.
    if (writingNow_ || pending_.empty() || phase_ == Phase::Closed) return;
    // The running write needs `writing_` unchanged until its handler runs, so new messages go to
    // the other buffer.
    std::swap(pending_, writing_);
    pending_.clear();
    writingNow_ = true;
    asio::async_write(socket_, asio::buffer(writing_),
                      [self = shared_from_this()](const boost::system::error_code& error, std::size_t) {
                          self->writingNow_ = false;
                          self->writing_.clear();
                          if (error) return self->fail("wysylanie: " + error.message());
                          self->flush();
                      });
}

void LoadClient::read() {
    socket_.async_read_some(asio::buffer(readBuffer_),
                            [self = shared_from_this()](const boost::system::error_code& error, std::size_t size) {
                                if (error) return self->fail("polaczenie zamkniete: " + error.message());
                                self->splitter_.append(self->readBuffer_.data(), size);
                                const std::uint8_t* message = nullptr;
                                int length = 0;
                                // One read may bring several messages or part of one. The phase is
                                // tested each round because `handle` may close the client.
                                // `length` counts the type byte: 5 means a type and 4 bytes of
                                // payload.
                                while (self->phase_ != Phase::Closed && self->splitter_.next(message, length))
                                    self->handle(message[0], message + 1, length - 1);
                                if (self->splitter_.broken()) return self->fail("zepsuty strumien wiadomosci");
                                // A stalled guest in its session reads nothing more.
                                if (self->stalledGuest() && self->phase_ == Phase::Ready) return;
                                if (self->phase_ != Phase::Closed) self->read();
                            });
}

// The login answers are acted on just in the phase that waits for them, so a repeated one cannot
// ask for a second profile or session.
void LoadClient::handle(std::uint8_t type, const std::uint8_t* payload, int length) {
    wire::MessageReader reader(payload, length);
    switch (static_cast<SM>(type)) {
        case SM::NoProfile:
            if (phase_ != Phase::LoggingIn) return;
            phase_ = Phase::Creating;
            payload_.clear();
            wire::appendLenString(payload_, settings_.nick);
            return send(CM::CreateProfile, payload_);
        case SM::LoginAccepted:
            if (phase_ != Phase::Creating) return;
            if (settings_.host) {
                phase_ = Phase::Opening;
                payload_.clear();
                wire::appendLenString(payload_, "Obciazenie " + settings_.nick);
                payload_.push_back(0);  // open to everyone
                return send(CM::CreateServer, payload_);
            }
            phase_ = Phase::WaitingForHost;
            if (hostSession_ != 0) joinSession(hostSession_);
            return;
        case SM::RelaySession: {
            reader.readU8();  // guest flag
            reader.readString();
            const std::uint8_t slot = reader.readU8();
            const std::uint32_t id = reader.readU32();
            if (!reader.ok) return fail("niepelna wiadomosc sesji");
            if (phase_ == Phase::Opening) {
                // An id of 0 must not reach the guests: in `hostSession_` it means that no session
                // has been handed over yet.
                if (slot != 0 || id == 0) return fail("serwer nie podal numeru sesji");
                partnerSlot_ = settings_.stalled ? wire::kRelayToAll : 1;
                becomeReady();
                // These calls change other clients without a lock, so all of them must run on this
                // io_context.
                if (partner_) partner_->joinSession(id);
                for (LoadClient* guest : guests_) guest->joinSession(id);
            } else if (phase_ == Phase::Joining) {
                if (slot == 0) return fail("gosc dostal miejsce hosta");
                partnerSlot_ = 0;
                becomeReady();
            }
            return;
        }
        case SM::RelayedPacket: {
            // Taken before the packet is parsed and checked, so that this work is not counted as
            // latency.
            const Clock::time_point now = Clock::now();
            if (length < 1) return;
            std::uint32_t sequence = 0;
            std::uint64_t sentNs = 0;
            if (payload[0] != partnerSlot_ ||
                !readLoadPacket(payload + 1, static_cast<std::size_t>(length - 1), sequence, sentNs)) {
                check_.damaged();
                return;
            }
            check_.arrived(sequence);
            const auto nowNs = static_cast<std::uint64_t>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(now - shared_.origin).count());
            // Nanoseconds become whole microseconds: sent at 5,000,000 and read at 5,250,900 gives
            // 250. A send time past `now` would wrap around in the unsigned subtraction, so it
            // gives 0.
            latencies_.push_back(static_cast<std::uint32_t>(nowNs > sentNs ? (nowNs - sentNs) / 1000 : 0));
            return;
        }
        case SM::SessionEnded:
        case SM::PlayerLeft:
            // Stalled guests are dropped as lost clients: that is what their run shows.
            if (type == wire::type(SM::PlayerLeft) && settings_.stalled) return;
            // Once `stop_` has passed, sessions may end without counting as a failure.
            if (phase_ == Phase::Relaying && Clock::now() < stop_) fail("sesja zakonczona w trakcie");
            return;
        case SM::Error: return fail("blad serwera " + std::to_string(reader.readU8()));
        default: return;
    }
}

void LoadClient::becomeReady() {
    phase_ = Phase::Ready;
    shared_.ready.fetch_add(1);
}

// The host may call this before its guest has finished logging in. An id of 7 is then stored, and
// `handle` calls again with 7 once the login is accepted.
void LoadClient::joinSession(std::uint32_t id) {
    if (phase_ != Phase::WaitingForHost) {
        hostSession_ = id;
        return;
    }
    phase_ = Phase::Joining;
    payload_.clear();
    wire::appendU32LE(payload_, id);
    send(CM::JoinServer, payload_);
}

void LoadClient::startRelay(Clock::time_point first, Clock::duration interval, Clock::time_point stop) {
    if (phase_ != Phase::Ready || stalledGuest()) return;
    phase_ = Phase::Relaying;
    nextSend_ = first;
    interval_ = interval;
    stop_ = stop;
}

// `nextSend_` moves by whole intervals from the first send, not from `now`. With 20 ms between
// packets and a first call 50 ms after the start, those due at 0, 20 and 40 go out and the next is
// due at 60. `sent_` doubles as the sequence number and stays below `maxPackets`, the size given
// to `check_`.
bool LoadClient::sendDue(Clock::time_point now) {
    if (phase_ != Phase::Relaying) return false;
    // A late call sends what is due at once, so the rate holds over the run.
    while (nextSend_ <= now && nextSend_ < stop_ && sent_ < settings_.maxPackets) {
        payload_.clear();
        payload_.push_back(partnerSlot_);
        writeLoadPacket(payload_, static_cast<std::uint32_t>(sent_), shared_.nanosSinceOrigin(), settings_.packetBytes);
        send(CM::Relay, payload_);
        ++sent_;
        nextSend_ += interval_;
    }
    return nextSend_ < stop_ && sent_ < settings_.maxPackets;
}

// The first ping goes out at once, then the timer is set anew after each. `close` cancels the
// wait, which ends the chain through the error.
void LoadClient::pingTick() {
    if (phase_ == Phase::Closed) return;
    send(CM::Ping, {});
    pingTimer_.expires_after(kPingInterval);
    pingTimer_.async_wait([self = shared_from_this()](const boost::system::error_code& error) {
        if (!error) self->pingTick();
    });
}

}  // namespace server::load
