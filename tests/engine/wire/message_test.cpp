/*
 * Checks the byte layer under the messages: a reader that turns a payload into numbers and
 * strings, writers that bound what they append, and a splitter that cuts a byte stream back into
 * messages. A message travels as a two-byte little-endian length, a type byte and the payload, the
 * length counting the type but not itself. The splitter is fed with append and then asked with
 * next until it returns false.
 */
#include "engine/wire/message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::wire::MessageReader;
using engine::wire::MessageSplitter;

// Takes ints so that numbers and characters can be mixed in one list; each is cut to its low eight
// bits.
std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

TEST(WireMessage, ReaderReadsLittleEndianAndMissingBytesReadAsZeroWithoutReadingOutside) {
    const auto payload = bytes({0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 3, 'a', 'b', 'c', 0xFF});
    // 2 + 4 + 1 + 3 bytes use up exactly these 10, so ok is still true after the string. The next
    // read must give 0 and not the 0xFF that lies in memory right behind.
    MessageReader reader(payload.data(), 10);  // the last byte lies outside the message
    EXPECT_EQ(reader.readU16(), 0x1234);
    EXPECT_EQ(reader.readU32(), 0x12345678u);
    EXPECT_EQ(reader.readString(), "abc");
    EXPECT_TRUE(reader.ok);
    EXPECT_EQ(reader.readU8(), 0);
    EXPECT_FALSE(reader.ok);

    // A u32 cut after two bytes keeps the two it had and reads the rest as zero.
    const auto cut = bytes({0x01, 0x02});
    MessageReader half(cut.data(), 2);
    EXPECT_EQ(half.readU32(), 0x0201u);
    EXPECT_FALSE(half.ok);
}

TEST(WireMessage, AShortStringIsEmptyAndConsumesNothingPastItsLength) {
    const auto payload = bytes({5, 'a', 'b', 7});
    MessageReader reader(payload.data(), static_cast<int>(payload.size()));
    EXPECT_EQ(reader.readString(), "");
    EXPECT_FALSE(reader.ok);
    EXPECT_EQ(reader.left, 3);  // only the length byte was taken
    // A failed read does not block later ones: ok is already false, yet the next byte is still
    // delivered. Callers have to check ok before they trust what they read.
    EXPECT_EQ(reader.readU8(), 'a');
}

TEST(WireMessage, WritersCutLongStringsAndMessagesKeepTheirBound) {
    std::vector<std::uint8_t> out;
    // The length prefix is a single byte, so 255 characters are the most it can announce: 1 + 255
    // = 256 bytes.
    engine::wire::appendLenString(out, std::string(300, 'x'));
    ASSERT_EQ(out.size(), 256u);
    EXPECT_EQ(out[0], 255);
    MessageReader reader(out.data(), static_cast<int>(out.size()));
    EXPECT_EQ(reader.readString(), std::string(255, 'x'));
    EXPECT_TRUE(reader.ok);

    // Length 4000 (type + 3999 payload bytes) is sent; one byte more is dropped.
    std::vector<std::uint8_t> framed;
    EXPECT_TRUE(engine::wire::appendMessage(framed, 20, std::vector<std::uint8_t>(3999, 7)));
    ASSERT_EQ(framed.size(), 4002u);
    EXPECT_EQ(framed[0] | (framed[1] << 8), 4000);
    EXPECT_EQ(framed[2], 20);
    EXPECT_FALSE(engine::wire::appendMessage(framed, 20, std::vector<std::uint8_t>(4000, 7)));
    // The refused message left nothing behind, not even its length: still 2 + 1 + 3999 bytes.
    EXPECT_EQ(framed.size(), 4002u);
}

// Copies each message, type byte first, before asking for the next. The explicit length keeps zero
// bytes inside a message.
std::vector<std::string> drain(MessageSplitter& splitter) {
    std::vector<std::string> out;
    const std::uint8_t* message = nullptr;
    int length = 0;
    while (splitter.next(message, length)) out.emplace_back(reinterpret_cast<const char*>(message), length);
    return out;
}

TEST(WireMessage, SplitterGivesTheSameMessagesHoweverTheStreamIsCut) {
    std::vector<std::uint8_t> stream;
    engine::wire::appendMessage(stream, 'e', bytes({1, 2, 3}));
    engine::wire::appendU16LE(stream, 0);  // a zero length is skipped
    engine::wire::appendMessage(stream, 'n', {});
    engine::wire::appendMessage(stream, 'k', std::vector<std::uint8_t>(1000, 9));
    const std::vector<std::string> whole = {std::string("e\x01\x02\x03", 4), "n", "k" + std::string(1000, '\x09')};

    // The sizes cut at awkward places: 1 splits every length field, 7 ends after the first byte of
    // the zero length (the first message takes 6), and 600 falls inside the long message.
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{600}, stream.size()}) {
        MessageSplitter splitter;
        std::vector<std::string> got;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            splitter.append(stream.data() + at, std::min(piece, stream.size() - at));
            for (auto& m : drain(splitter)) got.push_back(m);
        }
        EXPECT_EQ(got, whole) << "pieces of " << piece;
        EXPECT_EQ(splitter.pending(), 0u);
    }
}

TEST(WireMessage, SplitterClearedBetweenMessagesStopsAndAnOversizedLengthBreaksTheStream) {
    std::vector<std::uint8_t> stream;
    engine::wire::appendMessage(stream, 'a', bytes({1}));
    engine::wire::appendMessage(stream, 'b', bytes({2}));
    MessageSplitter splitter;
    splitter.append(stream.data(), stream.size());
    const std::uint8_t* message = nullptr;
    int length = 0;
    ASSERT_TRUE(splitter.next(message, length));
    splitter.clear();  // a handler reset the connection
    EXPECT_FALSE(splitter.next(message, length));
    EXPECT_EQ(splitter.pending(), 0u);

    // 0xA1 + 0x0F * 256 = 4001, one above the largest length the writer sends. One byte of the
    // message is enough, as the splitter judges by the length alone. It also shows that a cleared
    // splitter takes new data.
    const auto oversized = bytes({0xA1, 0x0F, 'a'});  // 4001
    splitter.append(oversized.data(), oversized.size());
    EXPECT_FALSE(splitter.next(message, length));
    EXPECT_TRUE(splitter.broken());
}

}  // namespace
