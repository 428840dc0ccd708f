#pragma once
// The bus over Redis publish/subscribe: one channel for every node and one for each node alone.
// Publishing runs on a thread of its own (pipelined, in order, on one connection, so one node's
// messages stay in order); a second thread waits on the subscription and posts each message to the
// hub's executor. The database number of the URL names the group of processes: the channels and
// the node counter of one number are apart from those of another.
//
// Redis may go away and come back. Meanwhile messages wait in a bounded queue and go out in order
// once it answers again; both connections are tried again on a short fixed beat. Every
// message carries its sender's incarnation and a sequence number (one sequence for what a node
// sends to all, one for each node it sends to alone), so that a receiver drops a message it
// already has and notices one it never got: nothing is lost without the hub being told.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

struct RedisBusLimits {
    // Bytes of messages waiting for Redis. Past it new messages are dropped; their receivers learn
    // of the gap from the sequence numbers once messages flow again.
    std::size_t maxQueuedBytes = 64u << 20;
    // A message for one node that Redis hands to no one (the node is not subscribed: it is
    // reconnecting, or gone) is sent again until it is taken; after this long the node is given up.
    double holdSeconds = 1.5;
};

class RedisBus final : public Bus {
public:
    // Runs a function on the executor that owns the hub.
    using Post = std::function<void(std::function<void()>)>;
    struct Handlers {
        // A message from another node.
        std::function<void(std::vector<std::uint8_t>)> message;
        // Messages between this node and `node` were lost, or could not be handed to it in time:
        // whatever the two share can no longer be trusted.
        std::function<void(std::uint16_t node)> lost;
        // Messages that `node` sent to every node were missed here (this node's subscription was
        // away): what it said of its state must be asked for again.
        std::function<void(std::uint16_t node)> missed;
        // This node's link to Redis broke (its subscription is gone, or Redis stopped answering),
        // or works again: while it is down nothing can be heard from any node. Told once per change,
        // in order with the messages. A link taken for down because Redis fell quiet has been down
        // since Redis last spoke, `quietSeconds` before it was told (0 for a broken connection and
        // for a link that works again).
        std::function<void(bool works, double quietSeconds)> link;
    };

    // Connects, takes a node number from the group's counter and subscribes. Null with `error`.
    static std::unique_ptr<RedisBus> connect(const RedisAddress& address, std::string& error,
                                             RedisBusLimits limits = {});
    ~RedisBus() override;
    RedisBus(const RedisBus&) = delete;
    RedisBus& operator=(const RedisBus&) = delete;

    // Messages and reports go to `handlers` through `post` from now on.
    void start(Post post, Handlers handlers);
    // Sends what is queued (one attempt, if Redis answers), then stops both threads. Nothing
    // arrives after it returns.
    void stop();

    std::uint16_t node() const override { return node_; }
    void publish(std::uint16_t toNode, std::vector<std::uint8_t> bytes) override;
    // Since the subscription last read anything from Redis (its own messages to all, the others',
    // an answer to a sign of life asked for).
    double quietSeconds() const override;

private:
    using Clock = std::chrono::steady_clock;
    struct Outgoing {
        std::uint16_t to = 0;
        std::vector<std::uint8_t> bytes;  // the bus header, then the hub's message
        Clock::time_point firstRefused{};  // when Redis first handed it to no one
    };
    // What the listener knows of one sender, to put its messages in order.
    struct Sender {
        std::uint32_t incarnation = 0;
        std::uint32_t nextDirected = 1;
        std::uint32_t nextBroadcast = 0;
        bool broadcastKnown = false;
    };

    explicit RedisBus(RedisAddress address, RedisBusLimits limits);
    std::string channel(std::uint16_t node) const;
    void publishLoop();
    void subscribeLoop();
    // Waits before the next connection attempt (less when the bus stops meanwhile).
    void waitToRetry(bool listener);
    // Sends `batch` on `c` and sorts it: what Redis took stays out, what it handed to no one (for
    // one node) or what never got an answer goes to `held`, in order. False when the connection broke.
    bool sendBatch(redisContext* c, std::deque<Outgoing>& batch, std::deque<Outgoing>& held);
    void giveUpStaleNodes(std::deque<Outgoing>& held, bool everything);
    void release(std::size_t bytes);
    // The listener's check of one message's place in its sender's sequences; false for a copy
    // this node has already. A gap is reported.
    bool checkSequence(std::uint16_t from, std::uint32_t incarnation, std::uint32_t seq, bool directed);
    void report(const std::function<void(std::uint16_t)>& handler, std::uint16_t node);
    // The listener's: tells the hub of a change of the link; notes a word from Redis.
    void showLink(bool works, double quietSeconds = 0);
    void heard(Clock::time_point at);

    RedisAddress address_;
    RedisBusLimits limits_;
    std::uint16_t node_ = 0;
    std::uint32_t incarnation_ = 0;
    Post post_;
    Handlers handlers_;

    std::mutex queueMutex_;
    std::condition_variable queued_;    // the publisher waits here for messages
    std::condition_variable stopWait_;  // both threads wait here between connection attempts
    std::deque<Outgoing> queue_;
    std::size_t queuedBytes_ = 0;  // queue_ and what the publisher holds
    std::uint32_t broadcastSeq_ = 0;
    std::unordered_map<std::uint16_t, std::uint32_t> directedSeq_;
    bool overflowing_ = false;
    bool stopping_ = false;

    // The publisher's own: nodes given up, whose refused messages are dropped at once until one
    // of them is taken again.
    std::unordered_set<std::uint16_t> unreachable_;

    // The listener's own.
    std::unordered_map<std::uint16_t, Sender> senders_;
    bool linkShown_ = true;  // what the hub was last told (it starts out taking the link to work)

    std::mutex subscriberMutex_;
    redisContext* subscriber_ = nullptr;  // shut down from stop() to end the waiting read
    std::atomic<bool> subscribed_{false};
    // When the subscription last read from Redis (or began), on the steady clock.
    std::atomic<Clock::rep> lastWord_{Clock::now().time_since_epoch().count()};
    std::atomic<bool> stopped_{false};
    std::thread publisher_, listener_;
};

}  // namespace server
