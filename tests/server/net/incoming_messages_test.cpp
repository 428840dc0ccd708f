// What a connection read and has not handed on: messages come out whole and in order however the
// reads cut them, whole ones straight from the bytes read, and the connection's own buffer holds
// no more than one unfinished message, or what was left when it stopped taking them, and gives
// that room back once emptied.
#include "server/net/incoming_messages.h"

#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/wire/message.h"

namespace servertest {
namespace {

using server::IncomingMessages;
constexpr int kMax = engine::wire::kMaxMessageLength;

// Messages of every size up to the longest, each filled with its own number.
std::vector<std::vector<std::uint8_t>> someMessages(std::mt19937& random, int count) {
    std::vector<std::vector<std::uint8_t>> messages;
    for (int i = 0; i < count; ++i) {
        const std::size_t size = i % 7 == 0 ? kMax : 1 + random() % kMax;
        messages.emplace_back(size, static_cast<std::uint8_t>(i));
    }
    return messages;
}

std::vector<std::uint8_t> framed(const std::vector<std::vector<std::uint8_t>>& messages) {
    std::vector<std::uint8_t> stream;
    for (const auto& m : messages)
        engine::wire::appendMessage(stream, m[0], std::vector<std::uint8_t>(m.begin() + 1, m.end()));
    return stream;
}

TEST(IncomingMessages, MessagesComeOutWholeAndInOrderHoweverTheReadsCutThem) {
    std::mt19937 random(11);
    const auto messages = someMessages(random, 300);
    const std::vector<std::uint8_t> stream = framed(messages);
    // Reads of one byte, of a little less than a message, of a usual socket read, and at random.
    for (const std::size_t readSize : {std::size_t{1}, std::size_t{3999}, std::size_t{16384}, std::size_t{0}}) {
        SCOPED_TRACE("reads of " + std::to_string(readSize));
        IncomingMessages incoming(kMax);
        std::size_t got = 0, inPlace = 0;
        for (std::size_t at = 0; at < stream.size();) {
            const std::size_t n = std::min(stream.size() - at, readSize ? readSize : 1 + random() % 20000);
            // The read's bytes live in a buffer that is reused once it has been kept.
            std::vector<std::uint8_t> read(stream.begin() + static_cast<std::ptrdiff_t>(at),
                                           stream.begin() + static_cast<std::ptrdiff_t>(at + n));
            at += n;
            incoming.feed(read.data(), read.size());
            const std::uint8_t* message = nullptr;
            int length = 0;
            while (incoming.next(message, length)) {
                ASSERT_LT(got, messages.size());
                ASSERT_EQ(std::vector<std::uint8_t>(message, message + length), messages[got]) << "message " << got;
                inPlace += message >= read.data() && message < read.data() + read.size() ? 1 : 0;
                ++got;
            }
            incoming.keepRest();
            std::fill(read.begin(), read.end(), 0xEE);
            ASSERT_LE(incoming.pending(), static_cast<std::size_t>(kMax) + 1)
                << "more than one unfinished message kept";
            ASSERT_LE(incoming.keptCapacity(), IncomingMessages::kKeptCapacity);
        }
        EXPECT_EQ(got, messages.size());
        EXPECT_EQ(incoming.pending(), 0u);
        EXPECT_FALSE(incoming.broken());
        if (readSize == 16384) {
            EXPECT_GT(inPlace, messages.size() / 2) << "whole messages are taken where they were read";
        }
    }
}

TEST(IncomingMessages, WhatIsLeftWhenTakingStopsIsKeptAndItsRoomGoesBackOnceTaken) {
    std::mt19937 random(5);
    const auto messages = someMessages(random, 12);
    const std::vector<std::uint8_t> stream = framed(messages);
    IncomingMessages incoming(kMax);
    std::vector<std::uint8_t> read(stream);
    incoming.feed(read.data(), read.size());
    const std::uint8_t* message = nullptr;
    int length = 0;
    // Two messages, then the connection is over its rate: the rest of the read is kept.
    ASSERT_TRUE(incoming.next(message, length));
    ASSERT_TRUE(incoming.next(message, length));
    incoming.keepRest();
    std::fill(read.begin(), read.end(), 0);
    EXPECT_GT(incoming.keptCapacity(), IncomingMessages::kKeptCapacity);
    std::size_t got = 2;
    while (incoming.next(message, length)) {
        ASSERT_EQ(std::vector<std::uint8_t>(message, message + length), messages[got]);
        ++got;
    }
    incoming.keepRest();
    EXPECT_EQ(got, messages.size());
    EXPECT_EQ(incoming.keptCapacity(), 0u) << "the burst's room is given back";
}

TEST(IncomingMessages, EmptyMessagesAreSkippedAndALengthPastTheLongestBreaksTheStream) {
    IncomingMessages incoming(kMax);
    const std::uint8_t tooLong = static_cast<std::uint8_t>((kMax + 1) >> 8);
    std::vector<std::uint8_t> read = {0, 0, 1, 0, 7, 0, 0, static_cast<std::uint8_t>(kMax + 1), tooLong, 1};
    incoming.feed(read.data(), read.size());
    const std::uint8_t* message = nullptr;
    int length = 0;
    ASSERT_TRUE(incoming.next(message, length));
    EXPECT_EQ(length, 1);
    EXPECT_EQ(message[0], 7);
    EXPECT_FALSE(incoming.next(message, length));
    EXPECT_TRUE(incoming.broken());
}

}  // namespace
}  // namespace servertest
