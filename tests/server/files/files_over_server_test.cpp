// The file side through the real server: a player without a profile uploads a replay copy over a
// WebSocket, a developer lists it and downloads it over TLS, another player sees no list.
#include "engine/wire/message.h"
#include "server/files/disk_file_service.h"
#include "server/support/player.h"
#include "server/support/replay_fixture.h"

namespace {

using namespace servertest;

std::vector<std::uint8_t> bigReplay() {
    std::vector<std::uint8_t> bytes = testsupport::replayBytes(testsupport::ReplayFixture{});
    for (int i = 0; i < 50'000; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 7));
    return bytes;
}

TEST(FilesOverServer, UploadListAndDownloadThroughTheServer) {
    ScratchFolder data;
    server::DiskFileService files(data.path());
    ServerSetup setup = withTls(true);
    setup.files = &files;
    RunningServer srv(setup);

    const std::vector<std::uint8_t> replay = bigReplay();
    const std::string name = "p00112233445566aa";
    Player uploader;
    ASSERT_TRUE(uploader.connect(srv, Transport::WebSocket));
    ASSERT_FALSE(uploader.login());  // no profile: uploads go on all the same
    uploader.uploadReplay(name, replay);
    const auto ack = uploader.client.waitFor(SM::UploadStored, 10);
    ASSERT_TRUE(ack);
    engine::wire::MessageReader ackReader(ack->payload.data(), static_cast<std::int32_t>(ack->payload.size()));
    EXPECT_EQ(ackReader.readString(), name);

    Player developer;
    ASSERT_TRUE(developer.connect(srv, Transport::SecureWebSocket));
    ASSERT_TRUE(developer.createProfile("Deweloper1"));
    ASSERT_TRUE(srv.onStore([](server::Store& store) { return store.setDeveloper("Deweloper1", true); }));
    developer.client.close();
    Player again;
    ASSERT_TRUE(again.connect(srv, Transport::SecureWebSocket));
    ASSERT_TRUE(again.login(developer.id, developer.token));
    again.client.send(wire::AskReplayList{});
    const auto list = again.client.waitFor(SM::StoredReplays);
    ASSERT_TRUE(list);
    engine::wire::MessageReader r(list->payload.data(), static_cast<std::int32_t>(list->payload.size()));
    EXPECT_EQ(r.readU8(), 1);
    EXPECT_EQ(r.readU8(), 1);
    EXPECT_EQ(r.readString(), name);

    const auto got = again.downloadReplay(name);
    ASSERT_TRUE(got);
    EXPECT_TRUE(*got == replay);

    Player player;
    ASSERT_TRUE(player.connect(srv));
    ASSERT_TRUE(player.createProfile("Gracz1"));
    player.client.send(wire::AskReplayList{});
    const auto closed = player.client.waitFor(SM::StoredReplays);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->payload, (std::vector<std::uint8_t>{0, 0}));
}

}  // namespace
