// The client's side of the WebSocket protocol: keys and the accept value, the upgrade request,
// the reply check, frames from the server in every length form, and the masked client frames.
#include "engine/net/websocket_client.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "support/fake_game_server.h"

namespace {

using namespace engine::net;
using Bytes = std::vector<std::uint8_t>;
using testsupport::FakeGameServer;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A reply that passes every check for the given key. The header name is a parameter so that a test
// can vary its letter case, and passing another key gives a well-formed reply with the wrong
// accept value.
std::string okReply(const std::string& key, const std::string& acceptHeader = "Sec-WebSocket-Accept") {
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n" + acceptHeader + ": " +
           webSocketAccept(key) + "\r\n\r\n";
}

// A client frame read back: its opcode and its payload with the mask undone.
struct ClientFrame {
    std::uint8_t opcode = 0;
    bool masked = false;
    std::uint8_t key[4] = {};
    Bytes payload;
};

// Parses independently of the client's own decoder, so an error shared by its writer and reader
// can't hide. Every access goes through at(), which throws on a frame that is too short and so
// fails the test.
ClientFrame readClientFrame(const Bytes& frame) {
    ClientFrame out;
    // The low four bits hold the opcode; the top bit marks the last fragment.
    out.opcode = frame.at(0) & 0x0F;
    EXPECT_EQ(frame.at(0) & 0x80, 0x80) << "a client frame is final";
    out.masked = (frame.at(1) & 0x80) != 0;
    // Seven bits hold a length up to 125. The values 126 and 127 are markers for a 16-bit or
    // 64-bit length that follows.
    std::uint64_t n = frame.at(1) & 0x7F;
    std::size_t at = 2;
    if (n == 126) {
        // Big-endian: a payload of 4002 bytes is sent as 0F A2, and 15 * 256 + 162 gives 4002
        // again.
        n = (std::uint64_t(frame.at(2)) << 8) | frame.at(3);
        at = 4;
    } else if (n == 127) {
        n = 0;
        for (int i = 0; i < 8; ++i) n = (n << 8) | frame.at(2 + i);
        at = 10;
    }
    for (int i = 0; i < 4; ++i) out.key[i] = frame.at(at + i);
    at += 4;
    // Exact equality also rejects bytes left over behind the frame.
    EXPECT_EQ(frame.size(), at + n);
    // The mask is a repeating four-byte XOR, so applying it a second time restores the payload.
    for (std::size_t i = 0; i < n; ++i) out.payload.push_back(frame.at(at + i) ^ out.key[i % 4]);
    return out;
}

TEST(WebSocketClient, KeysAreFreshAndTheAcceptValueFollowsTheStandard) {
    // The worked example of RFC 6455, section 1.3.
    EXPECT_EQ(webSocketAccept("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
    std::set<std::string> keys;
    for (int i = 0; i < 20; ++i) {
        const std::string key = makeWebSocketKey();
        // 16 bytes are five groups of three and one byte over, so six groups of four characters;
        // the lone last byte gives the "==" at the end.
        ASSERT_EQ(key.size(), 24u);  // 16 bytes in base 64
        EXPECT_EQ(key.substr(22), "==");
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), 20u);
    // These cover a full group and a two-byte rest; the keys above cover the one-byte rest.
    EXPECT_EQ(base64Encode(reinterpret_cast<const std::uint8_t*>("Man"), 3), "TWFu");
    EXPECT_EQ(base64Encode(reinterpret_cast<const std::uint8_t*>("Ma"), 2), "TWE=");
}

TEST(WebSocketClient, TheUpgradeRequestHasExactlyItsSevenLines) {
    EXPECT_EQ(webSocketUpgradeRequest("/x/y", "gry.example", "KEY", "0.112.3"),
              "GET /x/y HTTP/1.1\r\n"
              "Host: gry.example\r\n"
              "Upgrade: websocket\r\n"
              "Connection: Upgrade\r\n"
              "Sec-WebSocket-Key: KEY\r\n"
              "Sec-WebSocket-Version: 13\r\n"
              "User-Agent: Quillmark/0.112.3\r\n"
              "\r\n");
}

TEST(WebSocketClient, TheReplyOpensOnlyWith101AndTheRightAcceptValue) {
    const std::string key = makeWebSocketKey();
    // Supplies an accept value that is correctly formed but belongs to a different request.
    const std::string other = makeWebSocketKey();
    struct Case {
        const char* what;
        std::string reply;
        WebSocketReply expected;
    };
    // The two long headers never end in a blank line. With the 13 characters in front they are
    // 8213 and 8013 bytes, so the limit lies between: below it the reader waits for more, above it
    // the reply is refused.
    const Case cases[] = {
        {"proper", okReply(key), WebSocketReply::Open},
        {"header name in other case", okReply(key, "sec-websocket-ACCEPT"), WebSocketReply::Open},
        {"not all here yet", okReply(key).substr(0, 40), WebSocketReply::Incomplete},
        {"status 200", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", WebSocketReply::Refused},
        {"accept for another key", okReply(other), WebSocketReply::Refused},
        {"no accept", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n\r\n", WebSocketReply::Refused},
        {"too short", "HTTP/1.1\r\n\r\n", WebSocketReply::Refused},
        {"endless header", "HTTP/1.1 101 " + std::string(8200, 'x'), WebSocketReply::Refused},
        {"almost endless header", "HTTP/1.1 101 " + std::string(8000, 'x'), WebSocketReply::Incomplete},
    };
    for (const Case& c : cases) {
        // A fresh modifiable copy for each case, because a successful read removes the reply from
        // the buffer.
        Bytes buffer = bytesOf(c.reply);
        EXPECT_EQ(readWebSocketReply(buffer, key), c.expected) << c.what;
    }

    // Split over reads: complete when the last part comes; the bytes behind it stay.
    const std::string whole = okReply(key) + "\x82\x01" + "A";
    Bytes buffer;
    // The first cut falls inside the status line, the second inside the Connection header.
    for (std::size_t cut : {std::size_t(5), std::size_t(60)}) {
        buffer = bytesOf(whole.substr(0, cut));
        EXPECT_EQ(readWebSocketReply(buffer, key), WebSocketReply::Incomplete) << cut;
    }
    buffer = bytesOf(whole);
    ASSERT_EQ(readWebSocketReply(buffer, key), WebSocketReply::Open);
    // These bytes are already the first frame, which the server may send in the same packet as its
    // reply. Losing them would put the frame decoder out of step.
    EXPECT_EQ(buffer, (Bytes{0x82, 0x01, 'A'}));
}

TEST(WebSocketClient, ServerFramesOfEveryLengthFormAreDecodedAndFragmentsJoined) {
    const std::uint8_t key[4] = {0x11, 0x22, 0x33, 0x44};
    Bytes medium(300, 7);
    Bytes large(70000);
    // The bytes count up and wrap at 256, so a lost or shifted piece changes the content and not
    // just the length.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i);
    Bytes stream;
    auto add = [&](const Bytes& frame) { stream.insert(stream.end(), frame.begin(), frame.end()); };
    add(FakeGameServer::frame(kWsBinary, {1, 2}, false));      // first fragment
    add(FakeGameServer::frame(kWsContinuation, {3}, true));    // last fragment
    add(FakeGameServer::frame(kWsBinary, {4, 5}, true, key));  // masked by the server
    add(FakeGameServer::frame(kWsPong, {9, 9}));               // ignored
    add(FakeGameServer::frame(kWsBinary, medium));             // 16-bit length
    add(FakeGameServer::frame(kWsBinary, large));              // 64-bit length
    // Payloads are joined into one run of bytes without message boundaries. The pong's two nines
    // must not appear in it.
    Bytes expected{1, 2, 3, 4, 5};
    expected.insert(expected.end(), medium.begin(), medium.end());
    expected.insert(expected.end(), large.begin(), large.end());

    // Delivered in pieces of every size: the result is the same, and an incomplete frame waits.
    for (std::size_t piece : {std::size_t(1), std::size_t(3), std::size_t(1000), stream.size()}) {
        // All three live across the calls of one pass: the buffer keeps an unfinished frame, and
        // the messages pile up.
        Bytes buffer;
        Bytes messages;
        Bytes replies;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            // The end is clamped, as the last piece is usually shorter than the others.
            buffer.insert(buffer.end(), stream.begin() + at, stream.begin() + std::min(stream.size(), at + piece));
            ASSERT_TRUE(decodeWebSocketFrames(buffer, messages, replies)) << piece;
        }
        // Everything was consumed, down to the last frame.
        EXPECT_TRUE(buffer.empty()) << piece;
        EXPECT_EQ(messages, expected) << piece;
        EXPECT_TRUE(replies.empty()) << piece;
    }
}

TEST(WebSocketClient, PingsAreAnsweredWithMaskedPongsAndCloseOrHugeFramesEndTheConnection) {
    Bytes small{'a', 'b', 'c'};
    Bytes big(200, 'z');
    // A control frame may carry at most 125 bytes. The ping of 200 exceeds that, and its pong
    // echoes only the first 125.
    for (const Bytes& payload : {small, big}) {
        Bytes buffer = FakeGameServer::frame(kWsPing, payload);
        Bytes messages;
        Bytes replies;
        ASSERT_TRUE(decodeWebSocketFrames(buffer, messages, replies));
        EXPECT_TRUE(messages.empty());
        const ClientFrame pong = readClientFrame(replies);
        EXPECT_EQ(pong.opcode, kWsPong);
        EXPECT_TRUE(pong.masked);
        const Bytes echoed(payload.begin(), payload.begin() + std::min<std::size_t>(payload.size(), 125));
        EXPECT_EQ(pong.payload, echoed);
    }

    Bytes messages;
    Bytes replies;
    // A data frame and a close frame in one buffer, so a single call has to deliver the first and
    // then report the end.
    Bytes close = FakeGameServer::frame(kWsBinary, {1});
    const Bytes closeFrame = FakeGameServer::frame(kWsClose, {});
    close.insert(close.end(), closeFrame.begin(), closeFrame.end());
    EXPECT_FALSE(decodeWebSocketFrames(close, messages, replies));
    EXPECT_EQ(messages, Bytes{1});  // what came before the close is kept

    // Only the header of a frame above 1 MiB is needed to refuse it.
    Bytes huge{0x82, 127, 0, 0, 0, 0, 0, 0x10, 0, 1};
    // The length bytes 10 00 01 are 1048577, one more than the limit. Refusing at the header
    // avoids buffering a payload of a size the server chose.
    EXPECT_FALSE(decodeWebSocketFrames(huge, messages, replies));
    Bytes limit{0x82, 127, 0, 0, 0, 0, 0, 0x10, 0, 0};  // exactly 1 MiB: waits for its payload
    EXPECT_TRUE(decodeWebSocketFrames(limit, messages, replies));
    // Nothing was consumed: the ten header bytes stay until the payload arrives.
    EXPECT_EQ(limit.size(), 10u);
}

TEST(WebSocketClient, ClientFramesAreMaskedWithFreshKeysInTheRightLengthForm) {
    std::set<std::vector<std::uint8_t>> keys;
    // The sizes sit on both sides of each change of form: 125 and 126, then 65535 and 65536.
    for (std::size_t size : {std::size_t(0), std::size_t(125), std::size_t(126), std::size_t(4002), std::size_t(65535),
                             std::size_t(65536)}) {
        Bytes payload(size);
        for (std::size_t i = 0; i < size; ++i) payload[i] = static_cast<std::uint8_t>(i * 7);
        Bytes frame;
        ASSERT_TRUE(appendClientFrame(frame, kWsBinary, payload.data(), payload.size()));
        const std::uint8_t lengthField = frame[1] & 0x7F;
        // The field is the size itself below 126, for example 125, then 126 up to 65535 and 127
        // for 65536.
        EXPECT_EQ(lengthField, size < 126 ? size : size <= 65535 ? 126 : 127) << size;
        const ClientFrame read = readClientFrame(frame);
        EXPECT_EQ(read.opcode, kWsBinary);
        EXPECT_TRUE(read.masked);
        EXPECT_EQ(read.payload, payload) << size;
        // Collected over all sizes; a key used twice would leave fewer than six entries in the
        // set.
        keys.insert(std::vector<std::uint8_t>(read.key, read.key + 4));
    }
    EXPECT_EQ(keys.size(), 6u) << "every frame gets its own key";
}

}  // namespace
