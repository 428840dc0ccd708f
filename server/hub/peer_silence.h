#pragma once
// When another server process is taken for gone for its silence. Every process speaks on the bus
// twice a second; one not heard for 3 s is gone. That silence is counted only while this process's
// own link to the bus works: while Redis itself is away nobody can be heard, which says nothing of
// the others, and what they said meanwhile waits in their queues and arrives in order once Redis is
// back. An outage that lasts longer than a game waits for its peers' commands ends what this
// process shares with every other, as their silence would have.
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace server {

class PeerSilence {
public:
    static constexpr double kTimeoutSeconds = 3.0;
    static constexpr double kLongestOutageSeconds = 5.0;

    // Something came from `node`.
    void heard(std::uint16_t node, double now);
    void forget(std::uint16_t node);
    // This process's link to the bus broke, or works again (each said once per change).
    void linkDown(double now);
    void linkUp(double now);
    bool linkWorks() const { return works_; }

    // The nodes to take for gone at `now`: those silent past the timeout, counting only the time
    // the link worked; or, with `outage` set, every node, the link being down past the longest
    // outage.
    std::vector<std::uint16_t> gone(double now, bool& outage) const;

private:
    // Seconds of working link up to `now`: the clock a silence is measured on.
    double linkTime(double now) const { return worked_ + (works_ ? now - since_ : 0.0); }

    std::unordered_map<std::uint16_t, double> heard_;  // the link time of each node's last word
    bool works_ = true;
    double worked_ = 0;  // link time up to the last change
    double since_ = 0;   // the last change
};

}  // namespace server
