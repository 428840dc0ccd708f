#include "server/hub/peer_silence.h"

namespace server {

void PeerSilence::heard(std::uint16_t node, double now) { heard_[node] = linkTime(now); }

void PeerSilence::forget(std::uint16_t node) { heard_.erase(node); }

void PeerSilence::linkDown(double now) {
    if (!works_) return;
    worked_ = linkTime(now);
    since_ = now;
    works_ = false;
}

void PeerSilence::linkUp(double now) {
    if (works_) return;
    since_ = now;
    works_ = true;
}

std::vector<std::uint16_t> PeerSilence::gone(double now, bool& outage) const {
    outage = !works_ && now - since_ > kLongestOutageSeconds;
    const double t = linkTime(now);
    std::vector<std::uint16_t> nodes;
    for (const auto& [node, at] : heard_)
        if (outage || t - at > kTimeoutSeconds) nodes.push_back(node);
    return nodes;
}

}  // namespace server
