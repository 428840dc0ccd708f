/*
 * Runs a paced stream of short client sessions on one io thread and measures how long each takes.
 * State::tick starts steps on schedule, a Step drives its connection through a chain of
 * asynchronous handlers to a single counted end(), and finish() stops the schedule, collects the
 * figures and joins the thread. Once built, State's counters and lists are touched on the io
 * thread alone; the caller's side reaches them by posting work there, so no lock is needed. A Step
 * lives as long as a handler holds it, while State must outlive them, which the join ensures.
 */
#include "server/tools/load/side_stream.h"

#include <algorithm>
#include <array>
#include <future>
#include <optional>
#include <random>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "engine/wire/client_messages.h"
#include "engine/wire/message.h"
#include "engine/wire/server_messages.h"
#include "server/tools/load/relay_check.h"

namespace server::load {

namespace asio = boost::asio;
namespace wire = engine::wire;
using tcp = asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;
using SM = wire::ServerMessage;
using SE = wire::ServerError;

namespace {

// What a later step needs: `id` and `token` log back in, `code` addresses a friend request to this
// profile.
struct KnownProfile {
    std::string id, token, code;
};

// Declared early because State keeps weak pointers to steps, while Step's inline bodies need State
// complete.
class Step;

}  // namespace

struct SideStream::State {
    SideSettings settings;
    asio::steady_timer timer;
    SteadyClock::time_point next{}, stop{};
    std::uint64_t count = 0;
    SideReport report;
    std::vector<std::uint32_t> latencies;
    std::vector<KnownProfile> known;
    // Weak, so this list keeps no step alive; finish() uses it to reach those still pending.
    std::vector<std::weak_ptr<Step>> steps;
    int underWay = 0;
    std::mt19937 random{12345};

    State(asio::io_context& io, SideSettings s) : settings(std::move(s)), timer(io) {}
    // Counts each failure but keeps the first message, as the old count is 0 just once.
    void fail(const std::string& what) {
        if (report.failed++ == 0) report.firstError = what;
    }
    void startNext(asio::io_context& io);
    void tick(asio::io_context& io);
};

namespace {

class Step : public std::enable_shared_from_this<Step> {
public:
    Step(asio::io_context& io, SideStream::State& state, std::uint16_t port, std::uint32_t source,
         std::optional<KnownProfile> profile, std::string nick)
        : state_(state),
          socket_(io),
          deadline_(io),
          port_(port),
          source_(source),
          profile_(std::move(profile)),
          nick_(std::move(nick)) {}

    void start() {
        started_ = SteadyClock::now();
        // Counted before the socket can fail, because end() takes one off on that path too.
        ++state_.underWay;
        boost::system::error_code error;
        socket_.open(tcp::v4(), error);
        if (!error) socket_.bind(tcp::endpoint(asio::ip::address_v4(source_), 0), error);
        if (error) return end("brak gniazda: " + error.message());
        // One deadline covers the whole step, from connecting to the last answer, and is not
        // extended between messages. When end() cancels it, the handler gets an error code and
        // does nothing.
        deadline_.expires_after(std::chrono::duration_cast<SteadyClock::duration>(
            std::chrono::duration<double>(state_.settings.answerSeconds)));
        deadline_.async_wait([self = shared_from_this()](const boost::system::error_code& e) {
            if (!e) self->end("brak odpowiedzi w czasie");
        });
        socket_.async_connect(tcp::endpoint(asio::ip::address_v4::loopback(), port_),
                              [self = shared_from_this()](const boost::system::error_code& e) {
                                  if (e) return self->end("brak polaczenia: " + e.message());
                                  boost::system::error_code ignored;
                                  self->socket_.set_option(tcp::no_delay(true), ignored);
                                  self->send(wire::Login{self->state_.settings.version,
                                                         self->profile_ ? self->profile_->id : std::string(),
                                                         self->profile_ ? self->profile_->token : std::string()});
                                  self->read();
                              });
    }

    // Ends the step: counted as answered when `error` is empty, as failed otherwise.
    void end(const std::string& error) {
        // The deadline, a failed read or write, an answer and finish() can each get here; the
        // first one decides the result. Closing the socket below also makes pending handlers fail,
        // and those late calls must not count the step twice.
        if (done_) return;
        done_ = true;
        --state_.underWay;
        if (error.empty()) {
            ++state_.report.answered;
            state_.latencies.push_back(static_cast<std::uint32_t>(
                std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - started_).count()));
        } else {
            state_.fail(nick_ + ": " + error);
        }
        deadline_.cancel();
        boost::system::error_code ignored;
        socket_.close(ignored);
    }

private:
    template <class M>
    void send(const M& m) {
        // The write finishes after this function returns, so the handler holds the buffer until
        // then.
        auto bytes = std::make_shared<std::vector<std::uint8_t>>();
        wire::appendFramed(*bytes, m);
        asio::async_write(socket_, asio::buffer(*bytes),
                          [self = shared_from_this(), bytes](const boost::system::error_code& e, std::size_t) {
                              if (e) self->end("wysylanie: " + e.message());
                          });
    }

    // Keeps one read pending at a time. A read may bring part of a message or several, so the
    // splitter keeps the rest for the next one. The loop tests `done_` again because handle() may
    // end the step while messages are still buffered.
    void read() {
        socket_.async_read_some(asio::buffer(buffer_), [self = shared_from_this()](const boost::system::error_code& e,
                                                                                   std::size_t size) {
            if (self->done_) return;
            if (e) return self->end("polaczenie zamkniete: " + e.message());
            self->splitter_.append(self->buffer_.data(), size);
            const std::uint8_t* message = nullptr;
            int length = 0;
            while (!self->done_ && self->splitter_.next(message, length))
                self->handle(static_cast<SM>(message[0]), message + 1, length - 1);
            if (self->splitter_.broken()) return self->end("zepsuty strumien wiadomosci");
            if (!self->done_) self->read();
        });
    }

    // Moves the session on by one message: a new step goes from NoProfile to creating a profile,
    // then LoginAccepted leads to the friend request, and a Notice or an accepted refusal ends it.
    // Other message types are passed over and reading goes on.
    void handle(SM type, const std::uint8_t* payload, int length) {
        switch (type) {
            case SM::NoProfile:
                if (profile_) return end("profil nieznany serwerowi");
                return send(wire::CreateProfile{nick_});
            case SM::LoginAccepted: {
                wire::LoginAccepted accepted;
                if (!wire::decodePayload(payload, length, accepted)) return end("niepelne przyjecie logowania");
                if (!profile_) state_.known.push_back({accepted.id, accepted.token, accepted.code});
                // The newest profile other than this one; the very first step has nobody to ask.
                const std::string& me = accepted.id;
                // With A and B known, a new step C has just been appended, so the search skips C
                // and asks B. A step that logs in again as B while C is newest asks C.
                for (auto it = state_.known.rbegin(); it != state_.known.rend(); ++it)
                    if (it->id != me) return send(wire::FriendRequest{it->code});
                return end("");
            }
            case SM::Notice: return end("");
            case SM::Error: {
                wire::Error error;
                wire::decodePayload(payload, length, error);
                const auto code = static_cast<SE>(error.code);
                // These refusals still show that the server handled the request. A profile logging
                // in again can easily meet the same newest one twice.
                if (code == SE::TooManyFriends || code == SE::AlreadyFriends) return end("");
                return end("blad serwera " + std::to_string(error.code));
            }
            default: return;
        }
    }

    SideStream::State& state_;
    tcp::socket socket_;
    asio::steady_timer deadline_;
    std::uint16_t port_;
    std::uint32_t source_;
    std::optional<KnownProfile> profile_;
    std::string nick_;
    std::array<std::uint8_t, 8192> buffer_{};
    wire::MessageSplitter splitter_;
    SteadyClock::time_point started_{};
    bool done_ = false;
};

}  // namespace

void SideStream::State::startNext(asio::io_context& io) {
    const std::uint64_t n = count++;
    const std::uint16_t port = settings.ports[n % settings.ports.size()];
    std::optional<KnownProfile> profile;
    // Every other step logs in again with a profile made before.
    if (n % 2 == 1 && !known.empty())
        profile = known[std::uniform_int_distribution<std::size_t>(0, known.size() - 1)(random)];
    const auto source = settings.sourceAddress + static_cast<std::uint32_t>(n % 256);
    auto step =
        std::make_shared<Step>(io, *this, port, source, std::move(profile), settings.nickPrefix + std::to_string(n));
    steps.push_back(step);
    ++report.started;
    step->start();
}

void SideStream::State::tick(asio::io_context& io) {
    const auto now = SteadyClock::now();
    const auto interval =
        std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(1.0 / settings.perSecond));
    // `next` moves by whole intervals rather than from the current time, so a late wake-up does
    // not lower the rate. At 20 per second, waking 120 ms late starts three steps (0, 50 and 100
    // ms) and sets the timer for 150 ms.
    while (next <= now && next < stop) {
        startNext(io);
        next += interval;
    }
    if (next >= stop) return;
    timer.expires_at(next);
    timer.async_wait([this, &io](const boost::system::error_code& e) {
        if (!e) tick(io);
    });
}

// The work guard exists before the thread starts, so io_.run() does not return while nothing is
// scheduled yet.
SideStream::SideStream(SideSettings settings)
    : guard_(asio::make_work_guard(io_)), state_(std::make_shared<State>(io_, std::move(settings))) {
    thread_ = std::thread([this] { io_.run(); });
}

SideStream::~SideStream() {
    if (thread_.joinable()) finish(0);
}

void SideStream::run(SteadyClock::time_point stop) {
    // A rate of 0 would divide by zero in tick(), and an empty port list in startNext().
    if (state_->settings.perSecond <= 0 || state_->settings.ports.empty()) return;
    asio::post(io_, [this, stop] {
        state_->next = SteadyClock::now();
        state_->stop = stop;
        state_->tick(io_);
    });
}

// Call it once: afterwards the io thread has ended and nothing would answer the posted count.
SideReport SideStream::finish(double seconds) {
    const auto deadline = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                                   std::chrono::duration<double>(seconds));
    for (;;) {
        std::promise<int> left;
        auto counted = left.get_future();
        asio::post(io_, [this, &left] { left.set_value(state_->underWay); });
        if (counted.get() == 0 || SteadyClock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::promise<SideReport> done;
    auto report = done.get_future();
    // Steps still open are ended before the report is copied, so they are in its failures. With no
    // latencies `highest` stays 0.
    asio::post(io_, [this, &done] {
        state_->timer.cancel();
        for (auto& weak : state_->steps)
            if (auto step = weak.lock()) step->end("przerwane na koncu");
        SideReport r = state_->report;
        r.p50 = percentile(state_->latencies, 0.50);
        r.p99 = percentile(state_->latencies, 0.99);
        for (std::uint32_t l : state_->latencies) r.highest = std::max(r.highest, l);
        done.set_value(r);
    });
    SideReport r = report.get();
    // Without the guard, run() returns once the cancelled handlers have drained, and they release
    // the last steps.
    guard_.reset();
    thread_.join();
    return r;
}

}  // namespace server::load
