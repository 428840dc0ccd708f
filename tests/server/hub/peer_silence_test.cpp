// The silence rule between server processes: a peer's silence counts only while this process's own
// link to the bus works and hears something, so a short outage of Redis takes no one for gone, even
// one known only late, a peer that really died is still gone within the timeout of working link,
// and an outage longer than a game waits ends what this process shares with every other.
#include "server/hub/peer_silence.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace servertest {
namespace {

using server::PeerSilence;

std::vector<std::uint16_t> goneAt(const PeerSilence& rule, double now, bool* outage = nullptr, double quiet = 0) {
    bool wasOutage = false;
    auto nodes = rule.gone(now, quiet, wasOutage);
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

// The limit is counted from when the link was lost, which for a Redis that hangs is its last word
// (the quiet is noticed two seconds later): an outage of 5 s with the bus back a beat after Redis
// ends nothing, one past the limit ends everything at the limit after the loss, and what the hub
// handled while the loss went unnoticed counts as heard before it.
TEST(PeerSilence, TheOutageLimitRunsFromTheLostLinkAndLeavesAFiveSecondOutageAlone) {
    using Nodes = std::vector<std::uint16_t>;
    PeerSilence rule;
    bool outage = true;
    rule.heard(2, 0.0);
    // Killed at 1.0, answering again at 6.0, the bus back at 6.1.
    rule.linkDown(1.0);
    EXPECT_EQ(goneAt(rule, 6.09, &outage), Nodes{});
    EXPECT_FALSE(outage);
    rule.linkUp(6.1);
    rule.heard(2, 6.2);
    EXPECT_EQ(goneAt(rule, 9.1, &outage), Nodes{});

    // Hung after its last word at 10.0, taken for down at 12.0: gone with the outage at 16.0.
    rule.heard(2, 10.0);
    rule.linkDown(12.0 - 2.0);
    EXPECT_EQ(goneAt(rule, 10.0 + PeerSilence::kLongestOutageSeconds - 0.01, &outage), Nodes{});
    EXPECT_FALSE(outage);
    EXPECT_EQ(goneAt(rule, 10.0 + PeerSilence::kLongestOutageSeconds + 0.01, &outage), Nodes{2});
    EXPECT_TRUE(outage);

    // Redis's last word at 20.0 carried node 3's last message, which the hub took in at 20.3; the
    // quiet is noticed at 22.0 and Redis is back at 23.0. Node 3 died meanwhile: its 3 s run from
    // 20.0 on the link's clock.
    PeerSilence late;
    late.heard(3, 20.3);
    late.linkDown(20.0);
    late.linkUp(23.0);
    EXPECT_EQ(goneAt(late, 25.95), Nodes{});
    EXPECT_EQ(goneAt(late, 26.05), Nodes{3});
}

// A Redis that hangs is known for down only when the bus has noticed the quiet and the hub has
// handled its word, which on a busy machine may take seconds. Meanwhile the link hears nothing, so
// nobody's silence runs; a peer that dies while the link hears its own words is gone as before.
TEST(PeerSilence, AHangKnownLateTakesNoPeerForGoneButADeadPeerIsGoneWhileTheLinkHears) {
    using Nodes = std::vector<std::uint16_t>;
    PeerSilence rule, dead;
    for (double t = 0; t < 10.01; t += 0.5) {
        rule.heard(2, t - 0.1);
        rule.heard(3, t);
        dead.heard(2, t);
        dead.heard(3, t);
    }
    // Redis's last word at 10.0; its quiet is known at 14.5 only, counted from that word.
    for (double now = 10.0; now < 14.5; now += 0.02) {
        ASSERT_EQ(goneAt(rule, now, nullptr, now - 10.0), Nodes{}) << now;
    }
    rule.linkDown(10.0);
    bool outage = false;
    EXPECT_EQ(goneAt(rule, 10.0 + PeerSilence::kLongestOutageSeconds - 0.01, &outage, 5.99), Nodes{});
    EXPECT_EQ(goneAt(rule, 10.0 + PeerSilence::kLongestOutageSeconds + 0.01, &outage, 6.01), (Nodes{2, 3}));
    EXPECT_TRUE(outage);

    // Node 3 dies at 10.0 while the link hears node 2 (and its own words) twice a second: looked
    // at a quarter second after each word, it is there until 13.0 and gone from then on.
    for (double heard = 10.5; heard < 14.0; heard += 0.5) {
        dead.heard(2, heard);
        EXPECT_EQ(goneAt(dead, heard + 0.25, nullptr, 0.25), heard + 0.25 < 13.0 ? Nodes{} : Nodes{3}) << heard;
    }
}

}  // namespace
}  // namespace servertest
