/*
 * Holds bytes waiting to be sent, first in a fixed buffer inside the queue, then in a chain of
 * blocks borrowed from a shared, counted pool. append() reserves the blocks it needs before it
 * copies, front() shows the waiting bytes as runs without copying, and consume() drops what was
 * written and returns emptied blocks. The pool may be used from several threads, its count being
 * atomic and its spare list under a mutex; a queue has no lock of its own, so calls on one queue
 * must not overlap.
 */
#include "server/net/send_queue.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>

namespace server {

SendBlocks::~SendBlocks() {
    for (std::uint8_t* block : spare_) munmap(block, kBlockSize);
}

std::uint8_t* SendBlocks::take() {
    // The block is counted before it is had, so that takers on several threads at once never pass
    // the bound together.
    std::size_t held = held_.load(std::memory_order_relaxed);
    // A failed exchange reloads `held`, so the bound is checked again against the newest count.
    // With a bound of 131072 two blocks can be out; a third taker finds 131072 + 65536 past the
    // bound and gets null.
    do {
        if (bound_ != 0 && held + kBlockSize > bound_) return nullptr;
    } while (!held_.compare_exchange_weak(held, held + kBlockSize, std::memory_order_relaxed));
    std::uint8_t* block = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (!spare_.empty()) {
            block = spare_.back();
            spare_.pop_back();
        }
    }
    if (!block) {
        void* mapped = mmap(nullptr, kBlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            // Undoes the reservation, or a block that was never had would count against the bound
            // for good.
            held_.fetch_sub(kBlockSize, std::memory_order_relaxed);
            return nullptr;
        }
        block = static_cast<std::uint8_t*>(mapped);
    }
    return block;
}

void SendBlocks::give(std::uint8_t* block) {
    held_.fetch_sub(kBlockSize, std::memory_order_relaxed);
    {
        std::lock_guard lock(mutex_);
        if (spare_.size() < kSpareBlocks) {
            spare_.push_back(block);
            return;
        }
    }
    // The spare list is full, so the block goes back to the system, outside the lock.
    munmap(block, kBlockSize);
}

std::size_t SendBlocks::mapped() const {
    std::lock_guard lock(mutex_);
    return held() + spare_.size() * kBlockSize;
}

SendQueue::SendQueue(std::shared_ptr<SendBlocks> blocks) : store_(std::move(blocks)) {}

SendQueue::~SendQueue() { clear(); }

bool SendQueue::append(std::initializer_list<std::span<const std::uint8_t>> pieces) {
    std::size_t total = 0;
    for (const auto& piece : pieces) total += piece.size();
    if (total == 0) return true;
    // Once a block is held the own buffer takes nothing more: front() sends it before the blocks,
    // so later bytes put there would overtake earlier ones.
    if (blocks_.empty() && ownEnd_ + total <= kOwnBytes) {
        for (const auto& piece : pieces) {
            // An empty span may carry a null pointer, which memcpy must not get even for zero
            // bytes.
            if (!piece.empty()) std::memcpy(own_.data() + ownEnd_, piece.data(), piece.size());
            ownEnd_ += piece.size();
        }
        size_ += total;
        return true;
    }
    // Every block the bytes need first, so that a refusal leaves the queue as it was.
    const std::size_t room = blocks_.empty() ? 0 : SendBlocks::kBlockSize - backEnd_;
    const std::size_t first = blocks_.size();
    // Rounds up to whole blocks. With backEnd_ at 65000 the last block has room for 536 bytes, so
    // appending 1000 leaves 464 over, and (464 + 65535) / 65536 gives one new block.
    const std::size_t wanted = total > room ? (total - room + SendBlocks::kBlockSize - 1) / SendBlocks::kBlockSize : 0;
    for (std::size_t i = 0; i < wanted; ++i) {
        std::uint8_t* block = store_->take();
        if (!block) {
            for (std::size_t k = first; k < blocks_.size(); ++k) store_->give(blocks_[k]);
            blocks_.resize(first);
            return false;
        }
        blocks_.push_back(block);
    }
    // The bytes run on from the end of the block that was last (or from the start of the first new one).
    std::size_t index = room > 0 ? first - 1 : first;
    std::size_t at = room > 0 ? backEnd_ : 0;
    for (const auto& piece : pieces) {
        const std::uint8_t* p = piece.data();
        std::size_t left = piece.size();
        while (left > 0) {
            // Steps on only when there is another byte to place. A block filled exactly leaves
            // backEnd_ at kBlockSize, so the next append finds no room and begins in a new block.
            if (at == SendBlocks::kBlockSize) {
                ++index;
                at = 0;
            }
            const std::size_t n = std::min(left, SendBlocks::kBlockSize - at);
            std::memcpy(blocks_[index] + at, p, n);
            at += n;
            p += n;
            left -= n;
        }
    }
    backEnd_ = at;
    size_ += total;
    return true;
}

std::size_t SendQueue::front(std::span<Run> out, std::size_t limit) const {
    std::size_t count = 0;
    auto add = [&](const std::uint8_t* data, std::size_t size) {
        // A run cut short by the limit, or one that finds `out` full, returns false and ends the
        // walk; a later run would leave a gap in the stream.
        const std::size_t n = std::min(size, limit);
        if (n == 0 || count == out.size()) return false;
        out[count++] = {data, n};
        limit -= n;
        return n == size;
    };
    if (ownEnd_ > ownBegin_ && !add(own_.data() + ownBegin_, ownEnd_ - ownBegin_)) return count;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        const std::size_t begin = i == 0 ? frontBegin_ : 0;
        if (!add(blocks_[i] + begin, blockEnd(i) - begin)) break;
    }
    return count;
}

void SendQueue::consume(std::size_t bytes) {
    bytes = std::min(bytes, size_);
    size_ -= bytes;
    const std::size_t fromOwn = std::min(bytes, ownEnd_ - ownBegin_);
    ownBegin_ += fromOwn;
    bytes -= fromOwn;
    std::size_t emptied = 0;
    while (bytes > 0 && emptied < blocks_.size()) {
        // The vector is not shortened until after the loop, so blockEnd() still recognises the
        // last block by its index.
        const std::size_t left = blockEnd(emptied) - frontBegin_;
        if (bytes < left) {
            frontBegin_ += bytes;
            bytes = 0;
            break;
        }
        bytes -= left;
        store_->give(blocks_[emptied]);
        ++emptied;
        frontBegin_ = 0;
    }
    blocks_.erase(blocks_.begin(), blocks_.begin() + static_cast<std::ptrdiff_t>(emptied));
    if (size_ == 0) {
        // All written: the own buffer starts over (a block still held would have bytes left).
        ownBegin_ = ownEnd_ = 0;
        frontBegin_ = backEnd_ = 0;
    }
}

void SendQueue::clear() {
    for (std::uint8_t* block : blocks_) store_->give(block);
    blocks_.clear();
    ownBegin_ = ownEnd_ = frontBegin_ = backEnd_ = size_ = 0;
}

}  // namespace server
