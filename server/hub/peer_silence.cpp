/*
 * Measures each node's silence on a clock that runs only while the bus link works. A word heard
 * stores the clock's reading, losing the link freezes it, and regaining it lets it run on. The
 * check for gone nodes compares those readings with the present one.
 */
#include "server/hub/peer_silence.h"

#include <algorithm>

namespace server {

void PeerSilence::heard(std::uint16_t node, double now) { heard_[node] = linkTime(now); }

void PeerSilence::forget(std::uint16_t node) { heard_.erase(node); }

void PeerSilence::linkDown(double since) {
    if (!works_) return;
    // Never before the link came up.
    since = std::max(since, since_);
    // Computed first, because linkTime reads since_ and works_.
    worked_ = linkTime(since);
    since_ = since;
    works_ = false;
    // What was taken in while the loss went unnoticed came before it.
    for (auto& [node, at] : heard_) at = std::min(at, worked_);
}

void PeerSilence::linkUp(double now) {
    if (works_) return;
    since_ = now;
    works_ = true;
}

std::vector<std::uint16_t> PeerSilence::gone(double now, double quietSeconds, bool& outage) const {
    outage = !works_ && now - since_ > kLongestOutageSeconds;
    // With quietSeconds 2.5 the clock is read at now - 1.5, one second after the link's last word.
    const double t = linkTime(std::max(since_, now - std::max(0.0, quietSeconds - kQuietCountedSeconds)));
    std::vector<std::uint16_t> nodes;
    for (const auto& [node, at] : heard_)
        if (outage || t - at > kTimeoutSeconds) nodes.push_back(node);
    return nodes;
}

}  // namespace server
