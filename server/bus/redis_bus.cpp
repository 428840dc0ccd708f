#include "server/bus/redis_bus.h"

#include <poll.h>
#include <sys/socket.h>

#include <hiredis/hiredis.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <random>

#include "server/base/log.h"

namespace server {

namespace {

struct ContextDeleter {
    void operator()(redisContext* c) const { redisFree(c); }
};
using Context = std::unique_ptr<redisContext, ContextDeleter>;

struct ReplyDeleter {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

// The sender's node, its incarnation and the message's place in one of its sequences.
constexpr std::size_t kHeaderSize = 10;
// Connecting to a Redis that does not answer waits this long (a loopback or LAN host answers at once).
constexpr timeval kConnectTimeout{1, 0};
// A publish whose answer takes longer has met a Redis that hangs: the connection is made again.
constexpr timeval kReplyTimeout{2, 0};
// While Redis is away both connections are tried again on this short, fixed beat, so that the bus
// works again within a beat of Redis answering: the outage the hub counts (peer_silence.h) is then
// Redis's own. (An attempt at a Redis that refuses costs next to nothing.)
constexpr auto kRetryWait = std::chrono::milliseconds(100);
// How often messages that Redis handed to no one are offered again.
constexpr auto kResendWait = std::chrono::milliseconds(50);
// The subscription asks Redis for a sign of life after a quiet second, takes the link for broken
// when a second more brings no answer, and gives the connection up after three: one that died
// without a word (a restarted host) is noticed. Each is counted from Redis's last word, so a thread
// woken late on a busy machine is late once, not once per wait. (Every node speaks twice a second,
// its own messages to all included, so a working subscription is never quiet for long.)
constexpr auto kAskAfter = std::chrono::seconds(1);
constexpr auto kDoubtAfter = std::chrono::seconds(2);
constexpr auto kGiveUpAfter = std::chrono::seconds(3);

Reply command(redisContext* c, const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    return Reply(static_cast<redisReply*>(redisCommandArgv(c, static_cast<int>(args.size()), argv.data(), lengths.data())));
}

bool isError(const Reply& r) { return !r || r->type == REDIS_REPLY_ERROR; }

// A connection that has logged in (when a password is set) and chosen the database.
Context open(const RedisAddress& a, std::string& error) {
    Context c(redisConnectWithTimeout(a.host.c_str(), a.port, kConnectTimeout));
    if (!c || c->err) {
        error = c ? c->errstr : "redisConnect";
        return nullptr;
    }
    redisSetTimeout(c.get(), kReplyTimeout);
    if (!a.password.empty()) {
        std::vector<std::string> auth{"AUTH"};
        if (!a.user.empty()) auth.push_back(a.user);
        auth.push_back(a.password);
        const Reply r = command(c.get(), auth);
        // Redis's own reply names no password: it can go to the log.
        if (isError(r)) {
            error = r ? std::string("AUTH: ") + r->str : c->errstr;
            return nullptr;
        }
    }
    if (a.database != 0) {
        const Reply r = command(c.get(), {"SELECT", std::to_string(a.database)});
        if (isError(r)) {
            error = r ? std::string("SELECT: ") + r->str : c->errstr;
            return nullptr;
        }
    }
    return c;
}

constexpr const char* kNodeCounter = "qv:wezly";
// A Redis that restarted without its data has forgotten the counter: it is raised to this node's
// number again, so that a process started afterwards takes a number no running one has.
constexpr const char* kRaiseCounter =
    "local v = tonumber(redis.call('GET', KEYS[1]) or '0') "
    "if v < tonumber(ARGV[1]) then redis.call('SET', KEYS[1], ARGV[1]) end return 0";

void putU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void putU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t getU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The difference of two sequence numbers, right across their wrap.
std::int32_t seqAhead(std::uint32_t seq, std::uint32_t expected) { return static_cast<std::int32_t>(seq - expected); }

}  // namespace

bool parseRedisUrl(std::string_view url, RedisAddress& address, std::string& error) {
    constexpr std::string_view scheme = "redis://";
    if (url.substr(0, scheme.size()) != scheme) {
        error = "adres szyny nie zaczyna sie od redis://";
        return false;
    }
    std::string_view rest = url.substr(scheme.size());
    RedisAddress a;
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) {
        const std::string_view credentials = rest.substr(0, at);
        rest = rest.substr(at + 1);
        const auto colon = credentials.find(':');
        if (colon == std::string_view::npos) {
            a.password = std::string(credentials);
        } else {
            a.user = std::string(credentials.substr(0, colon));
            a.password = std::string(credentials.substr(colon + 1));
        }
    }
    if (const auto slash = rest.find('/'); slash != std::string_view::npos) {
        const std::string_view db = rest.substr(slash + 1);
        rest = rest.substr(0, slash);
        if (!db.empty()) {
            const auto [end, ec] = std::from_chars(db.data(), db.data() + db.size(), a.database);
            if (ec != std::errc() || end != db.data() + db.size() || a.database < 0) {
                error = "zly numer bazy w adresie szyny";
                return false;
            }
        }
    }
    if (const auto colon = rest.rfind(':'); colon != std::string_view::npos && rest.find(']') == std::string_view::npos) {
        const std::string_view port = rest.substr(colon + 1);
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), a.port);
        if (ec != std::errc() || end != port.data() + port.size() || a.port <= 0 || a.port > 65535) {
            error = "zly port w adresie szyny";
            return false;
        }
        rest = rest.substr(0, colon);
    }
    if (!rest.empty()) a.host = std::string(rest);
    if (a.password.empty())
        if (const char* env = std::getenv("QV_REDIS_PASSWORD")) a.password = env;
    address = std::move(a);
    return true;
}

RedisBus::RedisBus(RedisAddress address, RedisBusLimits limits)
    : address_(std::move(address)), limits_(limits), incarnation_(std::random_device{}()) {}

RedisBus::~RedisBus() { stop(); }

std::unique_ptr<RedisBus> RedisBus::connect(const RedisAddress& address, std::string& error, RedisBusLimits limits) {
    Context c = open(address, error);
    if (!c) return nullptr;
    const Reply r = command(c.get(), {"INCR", kNodeCounter});
    if (isError(r) || r->type != REDIS_REPLY_INTEGER) {
        error = r && r->type == REDIS_REPLY_ERROR ? std::string("INCR: ") + r->str : "INCR";
        return nullptr;
    }
    std::unique_ptr<RedisBus> bus(new RedisBus(address, limits));
    bus->node_ = static_cast<std::uint16_t>((r->integer - 1) % 4095 + 1);
    return bus;
}

std::string RedisBus::channel(std::uint16_t node) const {
    const std::string group = "qv:" + std::to_string(address_.database) + ":";
    return node == 0 ? group + "wszyscy" : group + "wezel:" + std::to_string(node);
}

void RedisBus::start(Post post, Handlers handlers) {
    post_ = std::move(post);
    handlers_ = std::move(handlers);
    publisher_ = std::thread([this] { publishLoop(); });
    listener_ = std::thread([this] { subscribeLoop(); });
    // Nothing sent to this node may be missed once the hub starts: wait for the subscription.
    for (int i = 0; i < 500 && !subscribed_.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!subscribed_.load()) logLine("Szyna: subskrypcja jeszcze nie dziala, proby trwaja");
}

void RedisBus::publish(std::uint16_t toNode, std::vector<std::uint8_t> bytes) {
    std::lock_guard lock(queueMutex_);
    if (stopping_) return;
    // The number is taken even by a message that does not fit, so that its receiver sees the gap.
    const std::uint32_t seq = toNode == 0 ? ++broadcastSeq_ : ++directedSeq_[toNode];
    const std::size_t size = bytes.size() + kHeaderSize;
    if (queuedBytes_ + size > limits_.maxQueuedBytes) {
        if (!overflowing_)
            logLine("Szyna: kolejka do Redis pelna (%zu B): nowe wiadomosci przepadaja, odbiorcy sie o tym dowiedza",
                    queuedBytes_);
        overflowing_ = true;
        return;
    }
    // The sender's number goes first, so that a node skips what it sent to all.
    std::uint8_t header[kHeaderSize];
    putU16(header, node_);
    putU32(header + 2, incarnation_);
    putU32(header + 6, seq);
    bytes.insert(bytes.begin(), header, header + kHeaderSize);
    queuedBytes_ += size;
    queue_.push_back({toNode, std::move(bytes), {}});
    queued_.notify_one();
}

void RedisBus::release(std::size_t bytes) {
    if (bytes == 0) return;
    std::lock_guard lock(queueMutex_);
    queuedBytes_ -= std::min(bytes, queuedBytes_);
    if (overflowing_ && queuedBytes_ < limits_.maxQueuedBytes / 2) {
        overflowing_ = false;
        logLine("Szyna: kolejka do Redis znow przyjmuje wiadomosci");
    }
}

void RedisBus::waitToRetry(bool listener) {
    std::unique_lock lock(queueMutex_);
    // The listener goes on until the publisher has sent its last messages.
    stopWait_.wait_for(lock, kRetryWait, [this, listener] { return listener ? stopped_.load() : stopping_; });
}

bool RedisBus::sendBatch(redisContext* c, std::deque<Outgoing>& batch, std::deque<Outgoing>& held) {
    // One write for the whole batch, then its replies: the order on the wire is the order here.
    std::string name;
    for (const Outgoing& o : batch) {
        name = channel(o.to);
        const char* argv[] = {"PUBLISH", name.c_str(), reinterpret_cast<const char*>(o.bytes.data())};
        const std::size_t lengths[] = {7, name.size(), o.bytes.size()};
        redisAppendCommandArgv(c, 3, argv, lengths);
    }
    const Clock::time_point now = Clock::now();
    std::size_t done = 0;
    bool broken = false;
    for (Outgoing& o : batch) {
        void* raw = nullptr;
        if (broken || redisGetReply(c, &raw) != REDIS_OK) {
            // No answer: the message may have gone out or not. It goes again; a receiver that has
            // it already drops it by its number.
            broken = true;
            held.push_back(std::move(o));
            continue;
        }
        const Reply r(static_cast<redisReply*>(raw));
        // Redis took the message but handed it to no subscriber of that node (or refused it).
        const bool refused = isError(r) || (o.to != 0 && r->type == REDIS_REPLY_INTEGER && r->integer == 0);
        if (refused && !(o.to != 0 && unreachable_.count(o.to))) {
            if (o.firstRefused == Clock::time_point{}) o.firstRefused = now;
            held.push_back(std::move(o));
            continue;
        }
        if (!refused && o.to != 0) unreachable_.erase(o.to);
        done += o.bytes.size();
    }
    batch.clear();
    release(done);
    return !broken;
}

void RedisBus::giveUpStaleNodes(std::deque<Outgoing>& held, bool everything) {
    const Clock::time_point now = Clock::now();
    const auto hold = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limits_.holdSeconds));
    std::vector<std::uint16_t> stale;
    for (const Outgoing& o : held) {
        const bool refusedTooLong = o.firstRefused != Clock::time_point{} && now - o.firstRefused > hold;
        if ((everything || refusedTooLong) && std::find(stale.begin(), stale.end(), o.to) == stale.end())
            stale.push_back(o.to);
    }
    if (stale.empty() && !everything) return;
    std::size_t dropped = 0;
    std::deque<Outgoing> kept;
    for (Outgoing& o : held) {
        if (everything || std::find(stale.begin(), stale.end(), o.to) != stale.end())
            dropped += o.bytes.size();
        else
            kept.push_back(std::move(o));
    }
    held.swap(kept);
    release(dropped);
    if (everything) return;
    for (const std::uint16_t node : stale) {
        // A message for all that Redis refuses for so long is dropped; the receivers see the gap.
        if (node == 0) continue;
        unreachable_.insert(node);
        logLine("Szyna: wezel %u nie odbiera wiadomosci od %.1f s: to, co nas laczy, konczy sie", node,
                limits_.holdSeconds);
        report(handlers_.lost, node);
    }
}

void RedisBus::publishLoop() {
    Context c;
    std::deque<Outgoing> held;  // sent and not yet taken, or not yet sent: they go first, in order
    bool down = false;
    for (;;) {
        std::deque<Outgoing> batch;
        bool last = false;
        {
            std::unique_lock lock(queueMutex_);
            const auto ready = [this] { return !queue_.empty() || stopping_; };
            if (held.empty())
                queued_.wait(lock, ready);
            else
                queued_.wait_for(lock, kResendWait, ready);
            last = stopping_;
            batch.swap(held);
            for (Outgoing& o : queue_) batch.push_back(std::move(o));
            queue_.clear();
        }
        if (batch.empty()) {
            if (last) return;
            continue;
        }
        if (!c) {
            std::string error;
            c = open(address_, error);
            if (!c) {
                if (!down)
                    logLine("Szyna: brak polaczenia z Redis (%s), wiadomosci czekaja w kolejce", error.c_str());
                down = true;
                held = std::move(batch);
                // A process that stops does not wait for Redis to come back.
                if (last) return giveUpStaleNodes(held, true);
                waitToRetry(false);
                continue;
            }
            if (down) logLine("Szyna: polaczenie z Redis wrocilo, wysylam %zu wiadomosci z kolejki", batch.size());
            down = false;
        }
        if (!sendBatch(c.get(), batch, held)) {
            logLine("Szyna: publikacja przerwana: %s", c->errstr);
            c.reset();
        }
        giveUpStaleNodes(held, last);
        if (last) return;
    }
}

bool RedisBus::checkSequence(std::uint16_t from, std::uint32_t incarnation, std::uint32_t seq, bool directed) {
    const auto [it, added] = senders_.try_emplace(from);
    Sender& s = it->second;
    if (added || s.incarnation != incarnation) {
        // A node met for the first time starts its sequences wherever it stands. One that comes
        // back under the same number is another process: what its former self shared is gone.
        if (!added) report(handlers_.lost, from);
        s = Sender{};
        s.incarnation = incarnation;
        s.nextDirected = directed ? seq : 1;
    }
    if (!directed && !s.broadcastKnown) {
        s.nextBroadcast = seq;
        s.broadcastKnown = true;
    }
    std::uint32_t& next = directed ? s.nextDirected : s.nextBroadcast;
    const std::int32_t ahead = seqAhead(seq, next);
    // Behind: a copy sent again after an answer that never came; this node has it already.
    if (ahead < 0) return false;
    if (ahead > 0) {
        logLine(directed ? "Szyna: zgubione wiadomosci od wezla %u (%d)" : "Szyna: ominiete wiadomosci wezla %u do wszystkich (%d)",
                from, ahead);
        report(directed ? handlers_.lost : handlers_.missed, from);
    }
    next = seq + 1;
    return true;
}

void RedisBus::report(const std::function<void(std::uint16_t)>& handler, std::uint16_t node) {
    if (handler) post_([handler, node] { handler(node); });
}

void RedisBus::heard(Clock::time_point at) {
    lastWord_.store(at.time_since_epoch().count(), std::memory_order_relaxed);
}

double RedisBus::quietSeconds() const {
    const Clock::time_point last{Clock::duration(lastWord_.load(std::memory_order_relaxed))};
    return std::max(0.0, std::chrono::duration<double>(Clock::now() - last).count());
}

void RedisBus::showLink(bool works, double quietSeconds) {
    if (linkShown_ == works) return;
    linkShown_ = works;
    if (handlers_.link) post_([handler = handlers_.link, works, quietSeconds] { handler(works, quietSeconds); });
}

void RedisBus::subscribeLoop() {
    const std::string all = channel(0), own = channel(node_);
    bool warned = false;
    for (;;) {
        if (stopped_.load()) return;
        std::string error;
        Context c = open(address_, error);
        if (!c) {
            if (!warned) logLine("Szyna: nie moge subskrybowac (%s), probuje dalej", error.c_str());
            warned = true;
            showLink(false);
            waitToRetry(true);
            continue;
        }
        const Reply raised = command(c.get(), {"EVAL", kRaiseCounter, "1", kNodeCounter, std::to_string(node_)});
        if (isError(raised)) logLine("Szyna: licznik wezlow: %s", raised ? raised->str : c->errstr);
        {
            std::lock_guard lock(subscriberMutex_);
            if (stopped_.load()) return;
            subscriber_ = c.get();
        }
        const char* argv[] = {"SUBSCRIBE", all.c_str(), own.c_str()};
        const std::size_t lengths[] = {9, all.size(), own.size()};
        redisAppendCommandArgv(c.get(), 3, argv, lengths);
        Clock::time_point lastRead = Clock::now();  // Redis's last sign of life on this connection
        heard(lastRead);
        bool asked = false;  // a sign of life is asked for in this quiet
        for (int written = 0; !written;)
            if (redisBufferWrite(c.get(), &written) != REDIS_OK) break;
        for (;;) {
            void* raw = nullptr;
            if (c->err || redisGetReplyFromReader(c.get(), &raw) != REDIS_OK) break;
            if (!raw) {
                // Nothing whole yet: wait for bytes, ask for a sign of life when none come, doubt
                // the link, give it up.
                const Clock::duration quiet = Clock::now() - lastRead;
                if (quiet >= kGiveUpAfter) break;
                if (quiet >= kDoubtAfter && subscribed_.load()) {
                    const double seconds = std::chrono::duration<double>(quiet).count();
                    if (linkShown_) logLine("Szyna: Redis nie odpowiada od %.1f s", seconds);
                    // The link has been down since Redis last spoke, not since that was noticed.
                    showLink(false, seconds);
                }
                if (quiet >= kAskAfter && !asked) {
                    asked = true;
                    redisAppendCommand(c.get(), "PING");
                    for (int written = 0; !written;)
                        if (redisBufferWrite(c.get(), &written) != REDIS_OK) break;
                }
                const Clock::duration until = quiet < kAskAfter     ? kAskAfter
                                              : quiet < kDoubtAfter ? kDoubtAfter
                                                                    : kGiveUpAfter;
                const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - quiet);
                pollfd p{c->fd, POLLIN, 0};
                const int ready = poll(&p, 1, static_cast<int>(wait.count()));
                if (ready < 0 && errno == EINTR) continue;
                if (ready < 0) break;
                if (ready == 0) continue;
                if (redisBufferRead(c.get()) != REDIS_OK) break;
                asked = false;
                lastRead = Clock::now();
                heard(lastRead);
                // Redis answers again on a subscription that never broke.
                if (subscribed_.load() && !linkShown_) {
                    logLine("Szyna: Redis znow odpowiada");
                    showLink(true);
                }
                continue;
            }
            const Reply r(static_cast<redisReply*>(raw));
            if (!r || r->type != REDIS_REPLY_ARRAY || r->elements < 3) continue;
            const std::string_view kind(r->element[0]->str, r->element[0]->len);
            if (kind == "subscribe") {
                if (r->element[2]->integer == 2) {
                    if (warned) logLine("Szyna: subskrypcja wrocila");
                    warned = false;
                    subscribed_.store(true);
                    showLink(true);
                }
                continue;
            }
            if (kind != "message" || r->element[2]->type != REDIS_REPLY_STRING) continue;
            const auto* p = reinterpret_cast<const std::uint8_t*>(r->element[2]->str);
            const std::size_t size = r->element[2]->len;
            if (size < kHeaderSize) continue;
            const auto from = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
            if (from == node_) continue;
            const bool directed = std::string_view(r->element[1]->str, r->element[1]->len) == own;
            if (!checkSequence(from, getU32(p + 2), getU32(p + 6), directed)) continue;
            std::vector<std::uint8_t> bytes(p + kHeaderSize, p + size);
            post_([this, bytes = std::move(bytes)]() mutable { handlers_.message(std::move(bytes)); });
        }
        {
            std::lock_guard lock(subscriberMutex_);
            subscriber_ = nullptr;
        }
        subscribed_.store(false);
        if (stopped_.load()) return;
        showLink(false);
        if (!warned) logLine("Szyna: subskrypcja przerwana (%s), lacze ponownie", c->err ? c->errstr : "cisza");
        warned = true;
        waitToRetry(true);
    }
}

void RedisBus::stop() {
    {
        std::lock_guard lock(queueMutex_);
        if (stopping_ && !publisher_.joinable() && !listener_.joinable()) return;
        stopping_ = true;
    }
    queued_.notify_all();
    stopWait_.notify_all();
    if (publisher_.joinable()) publisher_.join();
    {
        // Under the lock, so that a listener about to wait between attempts sees it.
        std::lock_guard lock(queueMutex_);
        stopped_.store(true);
    }
    {
        std::lock_guard lock(subscriberMutex_);
        if (subscriber_) ::shutdown(subscriber_->fd, SHUT_RDWR);
    }
    stopWait_.notify_all();
    if (listener_.joinable()) listener_.join();
}

}  // namespace server
