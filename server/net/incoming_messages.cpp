/*
 * Cuts a byte stream into messages, each led by a two-byte length that does not count itself. For
 * each read the order is feed(), next() as long as messages are wanted, then keepRest() before the
 * read buffer is reused. Bytes kept from earlier reads are used up before the fresh ones, which
 * keeps the messages in order.
 */
#include "server/net/incoming_messages.h"

#include <algorithm>

namespace server {

void IncomingMessages::feed(const std::uint8_t* data, std::size_t size) {
    keepRest();
    fresh_ = data;
    freshSize_ = size;
}

bool IncomingMessages::lengthAt(const std::uint8_t* p, std::size_t& length) {
    // Low byte first: 0x2C 0x01 gives 300.
    length = static_cast<std::size_t>(p[0] | (p[1] << 8));
    if (length > static_cast<std::size_t>(maxLength_)) broken_ = true;
    return !broken_;
}

void IncomingMessages::dropTaken() {
    if (keptRead_ == 0) return;
    if (keptRead_ < kept_.size()) {
        kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(keptRead_));
    } else if (kept_.capacity() > kKeptCapacity) {
        std::vector<std::uint8_t>().swap(kept_);
    } else {
        kept_.clear();
    }
    keptRead_ = 0;
}

bool IncomingMessages::next(const std::uint8_t*& message, int& length) {
    std::size_t n = 0;
    while (!broken_) {
        if (keptRead_ < kept_.size()) {
            // What was kept goes first. A message begun there is finished from the new bytes, taking
            // no more of them than it needs: the rest are taken where they are.
            const std::size_t have = kept_.size() - keptRead_;
            // Even the length may be incomplete. With 1 byte kept of a 5-byte message, need is 2
            // and 1 byte is taken; the next round has 2, needs 7 and takes 5.
            std::size_t need = 2;
            if (have >= 2) {
                if (!lengthAt(kept_.data() + keptRead_, n)) return false;
                need = 2 + n;
            }
            if (have < need) {
                const std::size_t take = std::min(need - have, freshSize_ - freshRead_);
                if (take == 0) return false;
                dropTaken();
                kept_.insert(kept_.end(), fresh_ + freshRead_, fresh_ + freshRead_ + take);
                freshRead_ += take;
                continue;
            }
            const std::size_t start = keptRead_ + 2;
            keptRead_ = start + n;
            // An empty message is skipped, so a caller gets no length of 0.
            if (n == 0) continue;
            message = kept_.data() + start;
            length = static_cast<int>(n);
            return true;
        }
        dropTaken();
        const std::size_t left = freshSize_ - freshRead_;
        if (left < 2 || !lengthAt(fresh_ + freshRead_, n) || left < 2 + n) return false;
        const std::size_t start = freshRead_ + 2;
        freshRead_ = start + n;
        if (n == 0) continue;
        message = fresh_ + start;
        length = static_cast<int>(n);
        return true;
    }
    return false;
}

void IncomingMessages::keepRest() {
    // Also invalidates a message that next() returned from kept_.
    dropTaken();
    if (freshRead_ < freshSize_) kept_.insert(kept_.end(), fresh_ + freshRead_, fresh_ + freshSize_);
    fresh_ = nullptr;
    freshSize_ = freshRead_ = 0;
}

}  // namespace server
