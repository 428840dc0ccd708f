// The silence rule between server processes: a peer's silence counts only while this process's own
// link to the bus works, so a short outage of Redis takes no one for gone, a peer that really died
// is still gone within the timeout of working link, and an outage longer than a game waits ends
// what this process shares with every other.
#include "server/hub/peer_silence.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace servertest {
namespace {

using server::PeerSilence;

std::vector<std::uint16_t> goneAt(const PeerSilence& rule, double now, bool* outage = nullptr) {
    bool wasOutage = false;
    auto nodes = rule.gone(now, wasOutage);
    std::sort(nodes.begin(), nodes.end());
    if (outage) *outage = wasOutage;
    return nodes;
}

TEST(PeerSilence, ABusOutageIsNoPeersSilenceButAPeerThatDiedIsGoneWithinTheTimeoutOfWorkingLink) {
    using Nodes = std::vector<std::uint16_t>;
    PeerSilence rule;
    // Nodes 2 and 3 speak twice a second; the link works.
    for (double t = 0; t < 10.01; t += 0.5) {
        rule.heard(2, t);
        rule.heard(3, t);
    }
    EXPECT_EQ(goneAt(rule, 12.9), Nodes{});
    rule.heard(2, 13.0);
    rule.heard(3, 13.0);
    // Redis stops at 13.2 for 3 s: nobody is heard, and nobody's silence runs.
    rule.linkDown(13.2);
    EXPECT_FALSE(rule.linkWorks());
    EXPECT_EQ(goneAt(rule, 16.1), Nodes{});
    rule.linkDown(16.1);  // told again: the outage still runs from 13.2
    // Back at 16.2. Node 2's queued messages arrive half a second later; node 3 died meanwhile.
    rule.linkUp(16.2);
    rule.heard(2, 16.7);
    EXPECT_EQ(goneAt(rule, 18.9), Nodes{});
    rule.heard(2, 18.9);
    // Node 3's silence: 0.2 s before the outage, then 2.8 s after it.
    EXPECT_EQ(goneAt(rule, 18.99), Nodes{});
    EXPECT_EQ(goneAt(rule, 19.05), Nodes{3});
    rule.forget(3);
    // Silence with the link working is counted as before.
    EXPECT_EQ(goneAt(rule, 21.8), Nodes{});
    EXPECT_EQ(goneAt(rule, 21.95), Nodes{2});
}

TEST(PeerSilence, AnOutageLongerThanAGameWaitsTakesEveryPeerForGone) {
    PeerSilence rule;
    rule.heard(2, 0.0);
    rule.heard(5, 0.4);
    rule.linkDown(0.5);
    bool outage = true;
    EXPECT_TRUE(goneAt(rule, 0.5 + PeerSilence::kLongestOutageSeconds - 0.01, &outage).empty());
    EXPECT_FALSE(outage);
    EXPECT_EQ(goneAt(rule, 0.5 + PeerSilence::kLongestOutageSeconds + 0.01, &outage),
              (std::vector<std::uint16_t>{2, 5}));
    EXPECT_TRUE(outage);
    // Once the link is back, a node heard again starts afresh.
    rule.forget(2);
    rule.forget(5);
    rule.linkUp(8.0);
    rule.heard(2, 8.1);
    EXPECT_TRUE(goneAt(rule, 11.0, &outage).empty());
    EXPECT_FALSE(outage);
}

}  // namespace
}  // namespace servertest
