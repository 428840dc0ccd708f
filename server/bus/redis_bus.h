#pragma once
// The bus over Redis publish/subscribe: one channel for every node and one for each node alone.
// Publishing runs on a thread of its own (pipelined, in order, on one connection, so one node's
// messages stay in order); a second thread waits on the subscription and hands each message to the
// io_context that runs the hub. The database number of the URL names the group of processes: the
// channels and the node counter of one number are apart from those of another.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "server/bus/bus.h"

struct redisContext;

namespace server {

struct RedisAddress {
    std::string host = "127.0.0.1";
    int port = 6379;
    std::string user;
    std::string password;  // from the URL or QV_REDIS_PASSWORD; never logged
    int database = 0;
};

// redis://[[user]:password@]host[:port][/database]. False with `error` when it does not read so.
bool parseRedisUrl(std::string_view url, RedisAddress& address, std::string& error);

class RedisBus final : public Bus {
public:
    using Handler = std::function<void(std::vector<std::uint8_t>)>;

    // Connects, takes a node number from the group's counter and subscribes. Null with `error`.
    static std::unique_ptr<RedisBus> connect(const RedisAddress& address, std::string& error);
    ~RedisBus() override;
    RedisBus(const RedisBus&) = delete;
    RedisBus& operator=(const RedisBus&) = delete;

    // Messages from other nodes go to `handler` on `io`'s thread from now on.
    void start(boost::asio::io_context& io, Handler handler);
    // Sends what is queued, then stops both threads. Nothing arrives after it returns.
    void stop();

    std::uint16_t node() const override { return node_; }
    void publish(std::uint16_t toNode, std::vector<std::uint8_t> bytes) override;

private:
    explicit RedisBus(RedisAddress address);
    std::string channel(std::uint16_t node) const;
    void publishLoop();
    void subscribeLoop();

    RedisAddress address_;
    std::uint16_t node_ = 0;
    boost::asio::io_context* io_ = nullptr;
    Handler handler_;

    std::mutex queueMutex_;
    std::condition_variable queued_;
    std::deque<std::pair<std::uint16_t, std::vector<std::uint8_t>>> queue_;
    bool stopping_ = false;

    std::mutex subscriberMutex_;
    redisContext* subscriber_ = nullptr;  // shut down from stop() to end the waiting read
    std::atomic<bool> subscribed_{false};
    std::atomic<bool> stopped_{false};
    std::thread publisher_, listener_;
};

}  // namespace server
