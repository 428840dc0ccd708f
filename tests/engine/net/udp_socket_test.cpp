/*
 * Checks IPv4 address parsing and formatting, then a non-blocking UDP socket over real loopback
 * traffic, and last the local address and default player name. The socket tests open on port 0,
 * read the system's choice from boundPort and send to that port on 127.0.0.1. A receive gives a
 * length, 0 for nothing waiting or -1 for an error, so tests that expect data go through
 * receiveWithin, which repeats the call for up to five seconds. Where 0 is ambiguous, because a
 * datagram may be empty, they use the calls that return a status.
 */
#include "engine/net/udp_socket.h"
#include "engine/net/address.h"
#include "engine/net/local_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using engine::net::Address;
using engine::net::UdpSocket;

// Addresses are held as numbers in host byte order with the first octet on top: 0x7F is 127 and
// the last byte is 1.
constexpr std::uint32_t kLoopback = 0x7F000001u;  // 127.0.0.1

// Polls receiveFrom until it reports something other than "nothing yet", for at most 5 s.
int receiveWithin(UdpSocket& socket, Address& from, char* buffer, int size) {
    // The steady clock is used so that a change of the system time can't shorten or stretch the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        const int n = socket.receiveFrom(from, buffer, size);
        // An error (-1) ends the wait as well as data does. An empty datagram also reads as 0 and
        // would be swallowed here, so tests that send one use receiveDatagram for it.
        if (n != 0 || std::chrono::steady_clock::now() >= deadline) return n;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// True when a plain UDP socket (no address reuse) can bind 127.0.0.1:port right now.
bool portIsFree(std::uint16_t port) {
    // A raw system socket is used rather than UdpSocket, so the answer does not depend on the
    // class under test.
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Binds all local addresses at once, so a socket holding the port on any one of them makes the
    // bind fail.
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(port);
    // The result is kept before the close, which releases the port again for the caller.
    const bool ok = ::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// One row of the parsing table. With ok false, ip and port are not compared; the test then checks
// that the output was left alone.
struct ParseCase {
    const char* text;
    std::uint16_t defaultPort;
    bool ok;
    std::uint32_t ip;
    std::uint16_t port;
};

TEST(UdpSocketAddress, ParsesDottedQuadWithOptionalPort) {
    const ParseCase cases[] = {
        {"192.168.1.20", 47820, true, 0xC0A80114u, 47820},
        {"192.168.1.20:47821", 47820, true, 0xC0A80114u, 47821},
        {"0.0.0.0:1", 0, true, 0u, 1},
        {"255.255.255.255:65535", 0, true, 0xFFFFFFFFu, 65535},
        {"1.2.3.4:", 80, true, 0x01020304u, 80},  // no digits after the colon: default port
        {"1.2.3.4x", 80, true, 0x01020304u, 80},  // text after the address is ignored
        {" 1.2.3.4", 80, true, 0x01020304u, 80},  // leading blanks are skipped
        {"192.168.1.20:0", 47820, false, 0, 0},
        {"1.2.3.4:65536", 47820, false, 0, 0},
        {"256.1.1.1", 47820, false, 0, 0},
        {"1.2.3.256", 47820, false, 0, 0},
        {"10.0.0", 47820, false, 0, 0},
        {"1.2.3.4", 0, false, 0, 0},  // a default port of 0 needs an explicit port
        {"-1.2.3.4", 47820, false, 0, 0},
        {"4294967297.1.1.1", 47820, false, 0, 0},    // must not wrap around into octet 1
        {"1.2.3.4:4294967377", 47820, false, 0, 0},  // must not wrap around into port 81
        {"", 47820, false, 0, 0},
        {"a.b.c.d", 47820, false, 0, 0},
        {"1..2.3.4", 47820, false, 0, 0},
    };
    for (const ParseCase& c : cases) {
        // Adds the input text to a failure message, since every row runs through the same lines.
        SCOPED_TRACE(c.text);
        // Starts from values that no row expects, so both a missing write on success and a stray
        // write on failure show up.
        Address out{0xDEADBEEFu, 4242};
        ASSERT_EQ(engine::net::parseAddress(c.text, c.defaultPort, out), c.ok);
        if (c.ok) {
            EXPECT_EQ(out.ip, c.ip);
            EXPECT_EQ(out.port, c.port);
        } else {
            EXPECT_EQ(out.ip, 0xDEADBEEFu);  // untouched on failure
            EXPECT_EQ(out.port, 4242);
        }
    }
    // A null text is refused like a malformed one, again without touching the output.
    Address out{7, 7};
    EXPECT_FALSE(engine::net::parseAddress(nullptr, 80, out));
    EXPECT_EQ(out.ip, 7u);
}

TEST(UdpSocketAddress, FormatsWithAndWithoutPortAndRoundTrips) {
    const Address a{0xC0A80114u, 47820};
    EXPECT_EQ(a.toString(true), "192.168.1.20:47820");
    EXPECT_EQ(a.toString(false), "192.168.1.20");
    EXPECT_EQ((Address{0xFFFFFFFFu, 65535}).toString(true), "255.255.255.255:65535");
    EXPECT_EQ((Address{0u, 0}).toString(true), "0.0.0.0:0");

    // The default port is 0 here, so parsing succeeds only if the port is really read from the
    // formatted text.
    Address back;
    ASSERT_TRUE(engine::net::parseAddress(a.toString(true).c_str(), 0, back));
    EXPECT_EQ(back.ip, a.ip);
    EXPECT_EQ(back.port, a.port);
}

TEST(UdpSocketTest, ClosedSocketRefusesEverything) {
    UdpSocket s;
    EXPECT_FALSE(engine::net::isValidSocket(s.sock));
    EXPECT_EQ(s.boundPort, 0);
    Address from{1, 2};
    char buffer[16];
    EXPECT_EQ(s.receiveFrom(from, buffer, sizeof buffer), -1);
    // The address itself is a valid target, so the refusal comes from the closed socket.
    EXPECT_FALSE(s.sendTo(Address{kLoopback, 9}, "x", 1));
    s.close();  // closing a closed socket is harmless
    EXPECT_EQ(from.ip, 1u);

    // After close the socket answers like one that was never opened.
    ASSERT_TRUE(s.open(0, false, false));
    s.close();
    EXPECT_FALSE(engine::net::isValidSocket(s.sock));
    EXPECT_EQ(s.boundPort, 0);
    EXPECT_EQ(s.receiveFrom(from, buffer, sizeof buffer), -1);
    EXPECT_FALSE(s.sendTo(Address{kLoopback, 9}, "x", 1));
}

TEST(UdpSocketTest, EmptyReceiveReturnsZeroWithoutBlocking) {
    UdpSocket s;
    ASSERT_TRUE(s.open(0, false, false));
    EXPECT_NE(s.boundPort, 0);  // system-chosen port
    Address from{0xDEADBEEFu, 4242};
    char buffer[64];
    // Repeated so that a socket left in blocking mode would hang on the first call, and one that
    // turns "nothing yet" into an error would fail.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(s.receiveFrom(from, buffer, sizeof buffer), 0);
    EXPECT_EQ(from.ip, 0xDEADBEEFu);
    EXPECT_EQ(from.port, 4242);
}

TEST(UdpSocketTest, ReopenClosesTheOldSocketFirst) {
    UdpSocket s;
    ASSERT_TRUE(s.open(0, false, false));
    // Kept in a local because the next open overwrites boundPort.
    const std::uint16_t port = s.boundPort;
    // Binding the same port again without address reuse only works when the old socket is gone.
    ASSERT_TRUE(s.open(port, false, false));
    EXPECT_EQ(s.boundPort, port);

    UdpSocket sender;
    ASSERT_TRUE(sender.open(0, false, false));
    // Shows that the reopened socket really receives on the old port, not just that it reports the
    // number.
    ASSERT_TRUE(sender.sendTo(Address{kLoopback, port}, "again", 5));
    Address from;
    char buffer[16];
    EXPECT_EQ(receiveWithin(s, from, buffer, sizeof buffer), 5);

    s.close();
    // A handle leaked by the second open would still hold the port and make this bind fail.
    EXPECT_TRUE(portIsFree(port));
}

TEST(UdpSocketTest, ExchangesDatagramsOnLoopback) {
    UdpSocket a, b;
    ASSERT_TRUE(a.open(0, false, false));
    ASSERT_TRUE(b.open(0, false, false));
    // Has to come after open, as boundPort is 0 until then.
    const Address toB{kLoopback, b.boundPort};

    ASSERT_TRUE(a.sendTo(toB, "ping", 4));
    ASSERT_TRUE(a.sendTo(toB, "second", 6));
    Address from;
    char buffer[64];
    ASSERT_EQ(receiveWithin(b, from, buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, 4), "ping");
    EXPECT_EQ(from.ip, kLoopback);
    // The sender never bound a port explicitly, yet its datagrams carry the one that open
    // reported. This is what makes the reply below possible.
    EXPECT_EQ(from.port, a.boundPort);
    ASSERT_EQ(receiveWithin(b, from, buffer, sizeof buffer), 6);  // datagram boundaries are kept
    EXPECT_EQ(std::string(buffer, 6), "second");

    // The answer goes back to the address the datagram came from.
    ASSERT_TRUE(b.sendTo(from, "pong", 4));
    Address replyFrom;
    ASSERT_EQ(receiveWithin(a, replyFrom, buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, 4), "pong");
    EXPECT_EQ(replyFrom.port, b.boundPort);
    // Both datagrams were taken and the answer went to the other socket, so nothing is left here.
    EXPECT_EQ(b.receiveFrom(from, buffer, sizeof buffer), 0);
}

TEST(UdpSocketTest, OversizedDatagramIsAnErrorAndTheSocketKeepsWorking) {
    UdpSocket a, b;
    ASSERT_TRUE(a.open(0, false, false));
    ASSERT_TRUE(b.open(0, false, false));
    const Address toB{kLoopback, b.boundPort};
    const std::string big(100, 'x');
    // The send succeeds: 100 bytes are too many only for the receiver's 10-byte buffer. The second
    // datagram behind it shows whether the queue moves on.
    ASSERT_TRUE(a.sendTo(toB, big.data(), static_cast<int>(big.size())));
    ASSERT_TRUE(a.sendTo(toB, "ok", 2));

    Address from{0xDEADBEEFu, 1};
    char small[10];
    EXPECT_EQ(receiveWithin(b, from, small, sizeof small), -1);  // never a silently cut packet
    // The sender's address is not written for a datagram that is reported as an error.
    EXPECT_EQ(from.ip, 0xDEADBEEFu);
    ASSERT_TRUE(engine::net::isValidSocket(b.sock));
    // The oversized datagram was consumed by the failed call. Were it still queued, this would
    // give -1 again instead of 2.
    ASSERT_EQ(receiveWithin(b, from, small, sizeof small), 2);
    EXPECT_EQ(std::string(small, 2), "ok");
}

TEST(UdpSocketTest, ReceiveDatagramTellsEmptyAndOversizedFromNothingWaiting) {
    UdpSocket a, b;
    ASSERT_TRUE(a.open(0, false, false));
    ASSERT_TRUE(b.open(0, false, false));
    const Address toB{kLoopback, b.boundPort};
    ASSERT_TRUE(a.sendTo(toB, "", 0));
    const std::string big(100, 'x');
    ASSERT_TRUE(a.sendTo(toB, big.data(), static_cast<int>(big.size())));
    ASSERT_TRUE(a.sendTo(toB, "ok", 2));

    // receiveFrom answers 0 both for the empty datagram and for nothing waiting; this call does not.
    char small[10];
    std::vector<engine::net::ReceiveStatus> seen;
    std::vector<int> lengths;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Bounded by count and by time: a lost datagram ends the loop at the deadline, and the size
    // check below then fails before seen is indexed.
    while (seen.size() < 3 && std::chrono::steady_clock::now() < deadline) {
        Address from;
        // Starts at -1 so that the 0 recorded for the empty datagram must have been written by the
        // call.
        int length = -1;
        const auto status = b.receiveDatagram(from, small, sizeof small, length);
        if (status == engine::net::ReceiveStatus::Nothing) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        // Status and length are pushed together, so the same index in both vectors means the same
        // datagram. The length of the oversized one is recorded but not checked.
        seen.push_back(status);
        lengths.push_back(length);
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], engine::net::ReceiveStatus::Datagram);
    EXPECT_EQ(lengths[0], 0);
    EXPECT_EQ(seen[1], engine::net::ReceiveStatus::Oversized);
    EXPECT_EQ(seen[2], engine::net::ReceiveStatus::Datagram);
    EXPECT_EQ(lengths[2], 2);
    Address from;
    int length = 0;
    EXPECT_EQ(b.receiveDatagram(from, small, sizeof small, length), engine::net::ReceiveStatus::Nothing);
}

TEST(UdpSocketTest, ABatchReceiveTakesWhatWaitsInOrderAndTellsEveryDatagramApart) {
    UdpSocket a, b;
    ASSERT_TRUE(a.open(0, false, false));
    ASSERT_TRUE(b.open(0, false, false));
    const Address toB{kLoopback, b.boundPort};
    const std::string big(100, 'x');
    ASSERT_TRUE(a.sendTo(toB, "one", 3));
    ASSERT_TRUE(a.sendTo(toB, "", 0));
    ASSERT_TRUE(a.sendTo(toB, big.data(), static_cast<int>(big.size())));
    ASSERT_TRUE(a.sendTo(toB, "four", 4));
    ASSERT_TRUE(a.sendTo(toB, "five", 4));

    // A batch of three is full: more may wait. Loopback datagrams are queued by the time the send
    // returns, so nothing here waits for the network.
    constexpr int kSize = 10;
    // One flat block with a slot of kSize bytes per entry: the payload of entry i starts at i *
    // kSize, whatever the length of the one before it.
    char buffers[3 * kSize];
    engine::net::ReceivedDatagram entries[3];
    ASSERT_EQ(b.receiveBatch(entries, buffers, kSize, 3), 3);
    EXPECT_EQ(entries[0].status, engine::net::ReceiveStatus::Datagram);
    EXPECT_EQ(std::string(buffers, static_cast<std::size_t>(entries[0].length)), "one");
    EXPECT_EQ(entries[0].from.ip, kLoopback);
    EXPECT_EQ(entries[0].from.port, a.boundPort);
    EXPECT_EQ(entries[1].status, engine::net::ReceiveStatus::Datagram);
    EXPECT_EQ(entries[1].length, 0);
    EXPECT_EQ(entries[2].status, engine::net::ReceiveStatus::Oversized);  // dropped, never cut short

    // The rest comes in a short batch, which says that the socket is drained.
    ASSERT_EQ(b.receiveBatch(entries, buffers, kSize, 3), 2);
    EXPECT_EQ(std::string(buffers, static_cast<std::size_t>(entries[0].length)), "four");
    // Second slot, so offset 10. "four" fills only 4 bytes of the first slot, and the next payload
    // does not move up behind it.
    EXPECT_EQ(std::string(buffers + kSize, static_cast<std::size_t>(entries[1].length)), "five");
    EXPECT_EQ(b.receiveBatch(entries, buffers, kSize, 3), 0);

    UdpSocket closed;
    // An error is -1, distinct from the 0 of an open socket with nothing waiting.
    EXPECT_EQ(closed.receiveBatch(entries, buffers, kSize, 3), -1);
}

TEST(UdpSocketTest, ASendBatchHoldsItsDatagramsUntilItEndsAndKeepsTheirOrder) {
    UdpSocket a, b, c;
    ASSERT_TRUE(a.open(0, false, false));
    ASSERT_TRUE(b.open(0, false, false));
    ASSERT_TRUE(c.open(0, false, false));
    const Address toB{kLoopback, b.boundPort};
    const Address toC{kLoopback, c.boundPort};
    Address from;
    char buffer[64];
    {
        // Batches on the same socket nest, and only the end of the outermost one sends. That lets
        // a function open its own batch without knowing whether its caller already holds one.
        engine::net::UdpSendBatch outer(a);
        {
            engine::net::UdpSendBatch inner(a);
            // Inside a batch, true means that the datagram was accepted into the queue, not that
            // it has left.
            EXPECT_TRUE(a.sendTo(toB, "b1", 2));
            EXPECT_TRUE(a.sendTo(toC, "c1", 2));
        }
        EXPECT_TRUE(a.sendTo(toB, "b2", 2));
        EXPECT_TRUE(a.sendTo(toB, "", 0));
        // Nothing has left while a batch is open, not even at the end of the inner one.
        EXPECT_EQ(b.receiveFrom(from, buffer, sizeof buffer), 0);
        EXPECT_EQ(c.receiveFrom(from, buffer, sizeof buffer), 0);
    }
    // Order is checked per receiver: b gets b1, b2 and the empty datagram, although c1 was queued
    // between the first two.
    ASSERT_EQ(receiveWithin(b, from, buffer, sizeof buffer), 2);
    EXPECT_EQ(std::string(buffer, 2), "b1");
    EXPECT_EQ(from.port, a.boundPort);
    ASSERT_EQ(receiveWithin(b, from, buffer, sizeof buffer), 2);
    EXPECT_EQ(std::string(buffer, 2), "b2");
    int length = -1;
    // receiveFrom would give 0 here whether or not the empty datagram had arrived.
    EXPECT_EQ(b.receiveDatagram(from, buffer, sizeof buffer, length), engine::net::ReceiveStatus::Datagram);
    EXPECT_EQ(length, 0);
    ASSERT_EQ(receiveWithin(c, from, buffer, sizeof buffer), 2);
    EXPECT_EQ(std::string(buffer, 2), "c1");

    // Outside a batch a datagram leaves at once.
    ASSERT_TRUE(a.sendTo(toC, "now", 3));
    // Read without waiting on purpose: a datagram still held back would give 0.
    EXPECT_EQ(c.receiveFrom(from, buffer, sizeof buffer), 3);
}

TEST(UdpSocketTest, ARefusedDatagramInABatchIsDroppedAloneAndAFullQueueLeavesAtOnce) {
    UdpSocket a, b;
    ASSERT_TRUE(a.open(0, false, false));
    ASSERT_TRUE(b.open(0, false, false));
    const Address toB{kLoopback, b.boundPort};
    Address from;
    char buffer[64];
    {
        engine::net::UdpSendBatch batch(a);
        EXPECT_TRUE(a.sendTo(toB, "before", 6));
        // Accepted like the others, since the refusal comes only when the queue is handed to the
        // system.
        EXPECT_TRUE(a.sendTo(Address{kLoopback, 0}, "nowhere", 7));  // port 0: refused by the system
        EXPECT_TRUE(a.sendTo(toB, "after", 5));
        // Counts what was really sent: three were queued and one refused, so 2. The batch stays
        // open and queues again afterwards.
        EXPECT_EQ(a.flushSends(), 2);
        // Fills the queue exactly to its limit, starting from empty thanks to the flush above.
        for (int k = 0; k < UdpSocket::kBatchLimit; ++k) EXPECT_TRUE(a.sendTo(toB, "q", 1));
        // The queue filled up: it left without waiting for the batch's end.
        ASSERT_EQ(receiveWithin(b, from, buffer, sizeof buffer), 6);
        EXPECT_EQ(std::string(buffer, 6), "before");
        ASSERT_EQ(receiveWithin(b, from, buffer, sizeof buffer), 5);
        EXPECT_EQ(std::string(buffer, 5), "after");
        // All of them must arrive while the batch is still open, which proves that reaching the
        // limit triggers the send.
        for (int k = 0; k < UdpSocket::kBatchLimit; ++k) ASSERT_EQ(receiveWithin(b, from, buffer, sizeof buffer), 1);
        EXPECT_TRUE(a.sendTo(toB, "last", 4));
        // Closing inside a batch sends what it holds first.
        a.close();
        // The open batch does not hide that the socket is closed: the datagram is refused, not
        // queued.
        EXPECT_FALSE(a.sendTo(toB, "closed", 6));
    }
    // The batch object has ended after its socket was closed. "last" arrives once, and the check
    // below shows that nothing follows it.
    ASSERT_EQ(receiveWithin(b, from, buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, 4), "last");
    EXPECT_EQ(b.receiveFrom(from, buffer, sizeof buffer), 0);
}

TEST(UdpSocketTest, SendToClosedPortThenReceiveGivesZero) {
    UdpSocket probe;
    ASSERT_TRUE(probe.open(0, false, false));
    // A port that was free a moment ago and has no listener once the probe is closed.
    const std::uint16_t deadPort = probe.boundPort;
    probe.close();

    UdpSocket s;
    ASSERT_TRUE(s.open(0, false, false));
    EXPECT_TRUE(s.sendTo(Address{kLoopback, deadPort}, "anyone?", 7));
    Address from;
    char buffer[16];
    // The system may answer with an ICMP "port unreachable" shortly after the send. Twenty reads
    // with pauses give it time to come in, and it must not surface as a receive error.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(s.receiveFrom(from, buffer, sizeof buffer), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(UdpSocketTest, BroadcastAndAddressReuseOptionsOpen) {
    // Only the options are checked: nothing is sent to a broadcast address.
    UdpSocket first, second;
    ASSERT_TRUE(first.open(0, true, true));
    // Both sockets have to ask for reuse; the first one alone would not let a second onto its
    // port.
    ASSERT_TRUE(second.open(first.boundPort, true, true));  // port shared through address reuse
    EXPECT_EQ(second.boundPort, first.boundPort);
    int broadcast = 0;
    socklen_t length = sizeof broadcast;
    // Asks the system for the option, since a successful open alone would not show that it was
    // set.
    ASSERT_EQ(::getsockopt(first.sock, SOL_SOCKET, SO_BROADCAST, &broadcast, &length), 0);
    EXPECT_NE(broadcast, 0);

    UdpSocket plain;
    // A failed open leaves the object closed with port 0, not holding a half-made socket or the
    // port asked for.
    EXPECT_FALSE(plain.open(first.boundPort, false, false));  // without reuse the port is taken
    EXPECT_FALSE(engine::net::isValidSocket(plain.sock));
    EXPECT_EQ(plain.boundPort, 0);
}

TEST(UdpSocketTest, MovingHandsTheSocketOver) {
    UdpSocket a;
    ASSERT_TRUE(a.open(0, false, false));
    const std::uint16_t port = a.boundPort;
    // Ownership moves with the handle. The source must read as closed, or both destructors would
    // close the same descriptor.
    UdpSocket b = std::move(a);
    EXPECT_FALSE(engine::net::isValidSocket(a.sock));
    EXPECT_EQ(a.boundPort, 0);
    EXPECT_EQ(b.boundPort, port);

    UdpSocket c;
    ASSERT_TRUE(c.open(0, false, false));
    const std::uint16_t oldPort = c.boundPort;
    // Move assignment has two duties: release the target's old port, then take over the new one.
    // Skipping the first would leak a socket, which the check of oldPort would catch.
    c = std::move(b);  // c's own socket is closed, b's taken over
    EXPECT_EQ(c.boundPort, port);
    EXPECT_TRUE(portIsFree(oldPort));
    { UdpSocket scoped = std::move(c); }
    EXPECT_TRUE(portIsFree(port));  // the owner's end closes the socket
}

TEST(UdpSocketLocalHost, ProbeTowardLoopbackGivesLoopbackAddress) {
    // Loopback is its own source address, so the result does not depend on the machine's network.
    EXPECT_EQ(engine::net::localIpv4Address(kLoopback), "127.0.0.1");
}

TEST(UdpSocketLocalHost, DefaultPlayerNameIsTheHostName) {
    // Zero-filled and passed one byte short, so the name is terminated even if the system cuts it.
    char host[256] = {};
    const std::string name = engine::net::defaultPlayerName();
    EXPECT_FALSE(name.empty());
    // Mirrors the fallback: a host name that can't be read, is empty or has 127 characters or more
    // gives "Gracz" instead. The test therefore passes on any machine.
    if (::gethostname(host, sizeof host - 1) == 0 && host[0] != '\0' && std::string(host).size() < 127)
        EXPECT_EQ(name, host);
    else
        EXPECT_EQ(name, "Gracz");
}

}  // namespace
