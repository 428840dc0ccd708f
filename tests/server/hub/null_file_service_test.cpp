// A server without a file store still answers the file messages, so a client never waits on them.
#include "server/hub/null_file_service.h"

#include "engine/wire/message.h"
#include "engine/wire/message_types.h"

namespace {

namespace wire = engine::wire;

struct Sent {
    std::uint8_t type = 0;
    std::vector<std::uint8_t> payload;
};

TEST(NullFileService, ListsNoReplaysWithoutAccessAndReportsEveryReplayMissing) {
    server::NullFileService files;
    std::vector<Sent> sent;
    // Answers are collected by reference and counted right after each call, so the service has to
    // answer before it returns.
    const server::SendFn send = [&](std::uint8_t type, const std::vector<std::uint8_t>& payload) {
        sent.push_back({type, payload});
    };
    server::FileRequester who;
    who.connectionId = 7;
    who.loggedIn = true;

    files.listReplays(who, send);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, wire::type(wire::ServerMessage::StoredReplays));
    // The whole answer is two zero bytes: no access and an empty list, even for a requester who is
    // logged in.
    EXPECT_EQ(sent[0].payload, (std::vector<std::uint8_t>{0, 0}));

    std::vector<std::uint8_t> ask;
    wire::appendLenString(ask, "0123456789abcdef");
    files.downloadReplay(who, ask.data(), static_cast<int>(ask.size()), send);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].type, wire::type(wire::ServerMessage::ReplayChunk));
    wire::MessageReader reply(sent[1].payload.data(), static_cast<std::int32_t>(sent[1].payload.size()));
    // The answer repeats the id that was asked for, so a client can tell which download it ends.
    EXPECT_EQ(reply.readString(), "0123456789abcdef");
    // Both numbers after the id are zero, which reports the replay as missing.
    EXPECT_EQ(reply.readU16(), 0);
    EXPECT_EQ(reply.readU16(), 0);
    EXPECT_TRUE(reply.ok);
    // Nothing may follow the two numbers: a missing replay carries no data.
    EXPECT_EQ(reply.left, 0);

    // A request cut short gets no answer; uploads go nowhere.
    const std::uint8_t cut[] = {9, 'a'};
    // The length byte promises 9 characters but only one follows, so there is no id to send back.
    files.downloadReplay(who, cut, 2, send);
    files.uploadChunk(who, ask.data(), static_cast<int>(ask.size()), send);
    files.connectionClosed(7);
    // Still the two answers from before: the cut request, the upload and the close added none.
    EXPECT_EQ(sent.size(), 2u);
}

}  // namespace
