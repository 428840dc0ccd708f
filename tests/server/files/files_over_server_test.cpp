// The file side through the real server: a player without a profile uploads a replay copy over a
// WebSocket, a developer lists it and downloads it over TLS, another player sees no list; and a
// slow disk holds up no one but the uploaders.
#include <algorithm>
#include <array>
#include <thread>

#include "engine/wire/message.h"
#include "server/files/disk_file_service.h"
#include "server/support/player.h"
#include "server/support/replay_fixture.h"
#include "server/support/scratch_folder.h"
#include "server/support/slow_file_service.h"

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

bool holds(TestClient& client, SM type) {
    for (const Message& m : client.inbox())
        if (m.type == wire::type(type)) return true;
    return false;
}

// A disk that takes 50 ms for every file call holds up only the connections whose messages wait
// for it: while three uploads are being written, a ping and a friend request on other connections
// are answered, and an uploader's own later message is answered after its upload.
TEST(FilesOverServer, ASlowDiskHoldsUpNoOtherConnection) {
    ScratchFolder data;
    server::DiskFileService disk(data.path());
    SlowFileService files(disk, std::chrono::milliseconds(50));
    ServerSetup setup;
    setup.files = &files;
    RunningServer srv(setup);
    auto asker = newPlayer(srv, "Pyta");
    auto target = newPlayer(srv, "Cel");
    Player pinger;
    ASSERT_TRUE(pinger.connect(srv));

    // Three reports of 20 chunks: the disk needs a second for the first one at least.
    constexpr int kUploaders = 3;
    std::array<Player, kUploaders> uploaders;
    std::array<std::vector<std::uint8_t>, kUploaders> reports;
    const auto nameOf = [](int i) { return "00000000000000a" + std::to_string(i); };
    for (int i = 0; i < kUploaders; ++i) {
        ASSERT_TRUE(uploaders[i].connect(srv));
        ASSERT_FALSE(uploaders[i].login());
        for (int b = 0; b < 20 * 3600 - 100; ++b) reports[i].push_back(static_cast<std::uint8_t>(b * (i + 3)));
        uploaders[i].uploadReplay(nameOf(i), reports[i]);
    }
    // The first uploader makes a profile right after its report.
    uploaders[0].client.send(wire::CreateProfile{uniqueNick("Wysyla")});
    for (int waited = 0; files.calls() == 0 && waited < 5000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(files.calls(), 0);

    pinger.client.send(wire::Ping{});
    EXPECT_TRUE(pinger.client.waitFor(SM::Pong, 10));
    asker->client.send(wire::FriendRequest{target->code});
    EXPECT_TRUE(asker->client.waitFor(SM::Notice, 10));
    EXPECT_TRUE(target->waitFriends([&](const FriendList& l) { return !l.incoming.empty(); }, 10));
    // None of the reports is stored yet: the others' messages did not wait for the disk.
    for (Player& uploader : uploaders) {
        uploader.client.pump(0.05);
        EXPECT_FALSE(holds(uploader.client, SM::UploadStored));
    }

    // Each report is stored whole; the first uploader's profile comes after its report's answer.
    for (int i = 0; i < kUploaders; ++i) {
        TestClient& client = uploaders[i].client;
        for (int waited = 0; waited < 400 && !(holds(client, SM::UploadStored) && (i > 0 || holds(client, SM::LoginAccepted)));
             ++waited)
            client.pump(0.05);
        auto& inbox = client.inbox();
        const auto at = [&](SM type) {
            return std::find_if(inbox.begin(), inbox.end(), [&](const Message& m) { return m.type == wire::type(type); });
        };
        ASSERT_NE(at(SM::UploadStored), inbox.end()) << "upload " << i;
        if (i == 0) {
            ASSERT_NE(at(SM::LoginAccepted), inbox.end());
            EXPECT_LT(at(SM::UploadStored) - inbox.begin(), at(SM::LoginAccepted) - inbox.begin());
        }
        EXPECT_EQ(testsupport::readBytes(data.path() / "telemetria" / (nameOf(i) + ".json")), reports[i]);
    }
}

}  // namespace
