#pragma once
// When another server process is taken for gone for its silence. Every process speaks on the bus
// twice a second; one not heard for 3 s is gone. That silence is counted only while this process's
// own link to the bus works: while Redis itself is away nobody can be heard, which says nothing of
// the others, and what they said meanwhile waits in their queues and arrives in order once Redis is
// back. Nor is it counted while the link hears nothing at all (this process hears its own words
// back, so a link that works is never quiet long): a Redis that hangs is known for down only some
// seconds later, later still on a busy machine, and by then a peer's silence must not have run.
//
// An outage that lasts too long ends what this process shares with every other, as their silence
// would have. The games of a session wait 8 s for a silent peer's commands before they drop it on
// their own; the outage limit ends the sessions a little before that, so that their players are told
// by the server ("Host zamknął pokój") rather than each game giving the others up by itself. It is
// counted from when the link was lost (for a Redis that hangs, from its last word, not from when the
// quiet was noticed), so an outage of up to 5 s, with the bus back a beat after Redis answers
// (redis_bus.cpp), stays well inside it.
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace server {

class PeerSilence {
public:
    static constexpr double kTimeoutSeconds = 3.0;
    static constexpr double kLongestOutageSeconds = 6.0;
    // A link that has heard nothing for longer may be down without knowing it yet: silence is not
    // counted past this after the link's last word. (It hears something twice a second.)
    static constexpr double kQuietCountedSeconds = 1.0;

    // Something came from `node`.
    void heard(std::uint16_t node, double now);
    void forget(std::uint16_t node);
    // This process's link to the bus broke at `since` (earlier than now when the loss was noticed
    // late), or works again at `now`. Each is said once per change.
    void linkDown(double since);
    void linkUp(double now);
    bool linkWorks() const { return works_; }

    // The nodes to take for gone at `now`, the link having heard nothing for `quietSeconds`: those
    // silent past the timeout, counting only the time the link worked and heard; or, with `outage`
    // set, every node, the link being down past the longest outage.
    std::vector<std::uint16_t> gone(double now, double quietSeconds, bool& outage) const;

private:
    // Seconds of working link up to `now`: the clock a silence is measured on.
    double linkTime(double now) const { return worked_ + (works_ ? now - since_ : 0.0); }

    std::unordered_map<std::uint16_t, double> heard_;  // the link time of each node's last word
    bool works_ = true;
    double worked_ = 0;  // link time up to the last change
    double since_ = 0;   // the last change
};

}  // namespace server
