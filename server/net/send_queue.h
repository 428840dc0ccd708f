#pragma once
// A connection's outgoing bytes. The usual trickle (relay packets, the hub's answers) fits a small
// buffer of the connection's own; a receiver that falls behind holds blocks of 64 KiB on top, taken
// from the server's store of blocks. The blocks come straight from the system and go back to it
// (but for a few kept spare), so what the queues hold is exactly the blocks counted: no buffer that
// doubles its size to grow, no copy left behind, no memory an allocator keeps for a thread. The
// server's bound on what waits to be sent is a bound on that count, kept at each block taken: no
// block is given past it. Internal to server/net.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace server {

class SendBlocks {
public:
    static constexpr std::size_t kBlockSize = 64u << 10;
    // Blocks given back and kept for the next taker (2 MiB), so that a receiver hovering around
    // one block does not ask the system each time.
    static constexpr std::size_t kSpareBlocks = 32;

    // The most the queues may hold together, in bytes (0: no bound).
    explicit SendBlocks(std::size_t bound = 0) : bound_(bound) {}
    ~SendBlocks();
    SendBlocks(const SendBlocks&) = delete;
    SendBlocks& operator=(const SendBlocks&) = delete;

    // From any thread. Null when one more block would pass the bound, or when the system has no
    // memory to give.
    std::uint8_t* take();
    void give(std::uint8_t* block);

    // Bytes of the blocks the queues hold now.
    std::size_t held() const { return held_.load(std::memory_order_relaxed); }
    std::size_t bound() const { return bound_; }
    // True when `blocks` more would pass the bound.
    bool full(std::size_t blocks = 1) const { return bound_ != 0 && held() + blocks * kBlockSize > bound_; }
    // Bytes taken from the system: the blocks held and the spare ones.
    std::size_t mapped() const;

private:
    const std::size_t bound_;
    mutable std::mutex mutex_;
    std::vector<std::uint8_t*> spare_;
    std::atomic<std::size_t> held_{0};
};

class SendQueue {
public:
    // The connection's own buffer: a batch of relay packets or an answer of the hub fits it.
    static constexpr std::size_t kOwnBytes = 8192;

    // One run of bytes at the front of the queue.
    struct Run {
        const std::uint8_t* data;
        std::size_t size;
    };

    explicit SendQueue(std::shared_ptr<SendBlocks> blocks);
    ~SendQueue();
    SendQueue(const SendQueue&) = delete;
    SendQueue& operator=(const SendQueue&) = delete;

    // Appends the pieces one after another. False, with nothing appended, when the blocks they
    // need cannot be had.
    bool append(std::initializer_list<std::span<const std::uint8_t>> pieces);
    // The first bytes, as at most out.size() runs of `limit` bytes in all; the number of runs. The
    // bytes stay where they are until consumed, whatever is appended meanwhile.
    std::size_t front(std::span<Run> out, std::size_t limit) const;
    // The first `bytes` have been written: blocks they emptied go back.
    void consume(std::size_t bytes);
    // Everything goes, the blocks back to the store.
    void clear();

    bool empty() const { return size_ == 0; }
    // Bytes waiting.
    std::size_t size() const { return size_; }
    // Bytes of the blocks held: what this queue adds to the server's count.
    std::size_t held() const { return blocks_.size() * SendBlocks::kBlockSize; }

private:
    std::size_t blockEnd(std::size_t index) const {
        return index + 1 == blocks_.size() ? backEnd_ : SendBlocks::kBlockSize;
    }

    std::shared_ptr<SendBlocks> store_;
    std::array<std::uint8_t, kOwnBytes> own_;
    std::size_t ownBegin_ = 0, ownEnd_ = 0;
    // Blocks in order; bytes from frontBegin_ in the first to backEnd_ in the last. While any are
    // held, new bytes go after them, never into the own buffer.
    std::vector<std::uint8_t*> blocks_;
    std::size_t frontBegin_ = 0, backEnd_ = 0;
    std::size_t size_ = 0;
};

}  // namespace server
