#include "server/bus/redis_bus.h"

#include <sys/socket.h>

#include <hiredis/hiredis.h>

#include <charconv>
#include <chrono>
#include <cstdlib>

#include <boost/asio/post.hpp>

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
    timeval timeout{3, 0};
    Context c(redisConnectWithTimeout(a.host.c_str(), a.port, timeout));
    if (!c || c->err) {
        error = c ? c->errstr : "redisConnect";
        return nullptr;
    }
    // The connect timeout stays on the socket; the subscription waits for as long as it must.
    redisSetTimeout(c.get(), timeval{0, 0});
    if (!a.password.empty()) {
        std::vector<std::string> auth{"AUTH"};
        if (!a.user.empty()) auth.push_back(a.user);
        auth.push_back(a.password);
        const Reply r = command(c.get(), auth);
        // Redis's own reply names no password: it can go to the log.
        if (isError(r)) {
            error = r ? std::string("AUTH: ") + r->str : "AUTH";
            return nullptr;
        }
    }
    if (a.database != 0) {
        const Reply r = command(c.get(), {"SELECT", std::to_string(a.database)});
        if (isError(r)) {
            error = r ? std::string("SELECT: ") + r->str : "SELECT";
            return nullptr;
        }
    }
    return c;
}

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

RedisBus::RedisBus(RedisAddress address) : address_(std::move(address)) {}

RedisBus::~RedisBus() { stop(); }

std::unique_ptr<RedisBus> RedisBus::connect(const RedisAddress& address, std::string& error) {
    Context c = open(address, error);
    if (!c) return nullptr;
    const Reply r = command(c.get(), {"INCR", "qv:wezly"});
    if (isError(r) || r->type != REDIS_REPLY_INTEGER) {
        error = r && r->type == REDIS_REPLY_ERROR ? std::string("INCR: ") + r->str : "INCR";
        return nullptr;
    }
    std::unique_ptr<RedisBus> bus(new RedisBus(address));
    bus->node_ = static_cast<std::uint16_t>((r->integer - 1) % 4095 + 1);
    return bus;
}

std::string RedisBus::channel(std::uint16_t node) const {
    const std::string group = "qv:" + std::to_string(address_.database) + ":";
    return node == 0 ? group + "wszyscy" : group + "wezel:" + std::to_string(node);
}

void RedisBus::start(boost::asio::io_context& io, Handler handler) {
    io_ = &io;
    handler_ = std::move(handler);
    publisher_ = std::thread([this] { publishLoop(); });
    listener_ = std::thread([this] { subscribeLoop(); });
    // Nothing sent to this node may be missed once the hub starts: wait for the subscription.
    for (int i = 0; i < 500 && !subscribed_.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!subscribed_.load()) logLine("Szyna: subskrypcja jeszcze nie dziala, proby trwaja");
}

void RedisBus::publish(std::uint16_t toNode, std::vector<std::uint8_t> bytes) {
    // The sender's number goes first, so that a node skips what it sent to all.
    bytes.insert(bytes.begin(), {static_cast<std::uint8_t>(node_), static_cast<std::uint8_t>(node_ >> 8)});
    {
        std::lock_guard lock(queueMutex_);
        if (stopping_) return;
        queue_.emplace_back(toNode, std::move(bytes));
    }
    queued_.notify_one();
}

void RedisBus::publishLoop() {
    Context c;
    std::deque<std::pair<std::uint16_t, std::vector<std::uint8_t>>> batch;
    bool warned = false;
    for (;;) {
        {
            std::unique_lock lock(queueMutex_);
            queued_.wait(lock, [this] { return !queue_.empty() || stopping_; });
            if (queue_.empty()) return;
            batch.swap(queue_);
        }
        if (!c) {
            std::string error;
            c = open(address_, error);
            if (!c) {
                if (!warned) logLine("Szyna: brak polaczenia z Redis (%s), wiadomosci przepadaja", error.c_str());
                warned = true;
                batch.clear();
                std::unique_lock lock(queueMutex_);
                if (stopping_) return;
                continue;
            }
            if (warned) logLine("Szyna: polaczenie z Redis wrocilo");
            warned = false;
        }
        // One write for the whole batch, then its replies: the order on the wire is the order here.
        std::string channelName;
        for (const auto& [node, bytes] : batch) {
            channelName = channel(node);
            const char* argv[] = {"PUBLISH", channelName.c_str(), reinterpret_cast<const char*>(bytes.data())};
            const std::size_t lengths[] = {7, channelName.size(), bytes.size()};
            redisAppendCommandArgv(c.get(), 3, argv, lengths);
        }
        for (std::size_t i = 0; i < batch.size(); ++i) {
            void* raw = nullptr;
            if (redisGetReply(c.get(), &raw) != REDIS_OK) {
                logLine("Szyna: publikacja przerwana: %s", c->errstr);
                c.reset();
                break;
            }
            freeReplyObject(raw);
        }
        batch.clear();
    }
}

void RedisBus::subscribeLoop() {
    bool warned = false;
    while (!stopped_.load()) {
        std::string error;
        Context c = open(address_, error);
        if (!c) {
            if (!warned) logLine("Szyna: nie moge subskrybowac (%s), probuje dalej", error.c_str());
            warned = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            continue;
        }
        {
            std::lock_guard lock(subscriberMutex_);
            if (stopped_.load()) return;
            subscriber_ = c.get();
        }
        const std::string all = channel(0), own = channel(node_);
        const char* argv[] = {"SUBSCRIBE", all.c_str(), own.c_str()};
        const std::size_t lengths[] = {9, all.size(), own.size()};
        redisAppendCommandArgv(c.get(), 3, argv, lengths);
        for (;;) {
            void* raw = nullptr;
            if (redisGetReply(c.get(), &raw) != REDIS_OK) break;
            Reply r(static_cast<redisReply*>(raw));
            if (!r || r->type != REDIS_REPLY_ARRAY || r->elements < 3) continue;
            const std::string_view kind(r->element[0]->str, r->element[0]->len);
            if (kind == "subscribe") {
                if (r->element[2]->integer == 2) {
                    if (warned) logLine("Szyna: subskrypcja wrocila");
                    warned = false;
                    subscribed_.store(true);
                }
                continue;
            }
            if (kind != "message" || r->element[2]->type != REDIS_REPLY_STRING) continue;
            const auto* p = reinterpret_cast<const std::uint8_t*>(r->element[2]->str);
            const std::size_t size = r->element[2]->len;
            if (size < 2 || (p[0] | (p[1] << 8)) == node_) continue;
            std::vector<std::uint8_t> bytes(p + 2, p + size);
            boost::asio::post(*io_, [this, bytes = std::move(bytes)]() mutable { handler_(std::move(bytes)); });
        }
        {
            std::lock_guard lock(subscriberMutex_);
            subscriber_ = nullptr;
        }
        subscribed_.store(false);
        if (stopped_.load()) return;
        logLine("Szyna: subskrypcja przerwana, lacze ponownie");
        warned = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void RedisBus::stop() {
    {
        std::lock_guard lock(queueMutex_);
        if (stopping_ && !publisher_.joinable() && !listener_.joinable()) return;
        stopping_ = true;
    }
    queued_.notify_all();
    if (publisher_.joinable()) publisher_.join();
    stopped_.store(true);
    {
        std::lock_guard lock(subscriberMutex_);
        if (subscriber_) ::shutdown(subscriber_->fd, SHUT_RDWR);
    }
    if (listener_.joinable()) listener_.join();
}

}  // namespace server
