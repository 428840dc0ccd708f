// The upload of reports and replay copies to a fake game server on loopback: oldest first after
// the folder is pruned to 40, chunked, deleted on the server's acknowledgement, held during a
// run, emptied when telemetry is off, and deaf to acknowledgements of files it never listed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/wire/message_types.h"
#include "game/core/game.h"
#include "game/records/telemetry_json.h"
#include "support/online_harness.h"
#include "support/temp_folders.h"

namespace {

namespace fs = std::filesystem;
using engine::wire::ClientMessage;
using engine::wire::ServerMessage;
using testsupport::Payload;

// Runs the client's upload against a server object in the same process. Each test logs in where it
// needs a connection, puts files with chosen ages into the telemetry folder, and advances client,
// upload pump and server together through frames(). The scan picks one file as pendingName, its
// chunks go out on later frames, and an acknowledgement naming it removes it from the folder.
// Tests wait on a condition with pumpUntil when something should happen and run a fixed number of
// frames when nothing should.
constexpr float kFrame = 0.016f;

class TelemetryUploadTest : public ::testing::Test {
protected:
    void SetUp() override {
        g = std::make_unique<game::Game>();
        g->screen = game::Screen::Title;
        folder = game::telemetryFolderPath();
        // put() writes straight into this folder and cannot create it.
        fs::create_directories(folder);
    }

    // A file of size bytes, modified minutesAgo minutes ago.
    void put(const std::string& name, std::size_t size, int minutesAgo) {
        std::ofstream(folder / name, std::ios::binary) << std::string(size, 'r');
        // The age decides which file is sent first and which are pruned. Files written within one
        // test would otherwise have nearly equal times and no dependable order.
        fs::last_write_time(folder / name, fs::file_time_type::clock::now() - std::chrono::minutes(minutesAgo));
    }

    bool logIn() { return testsupport::logInClient(server, g->online); }

    // Frames of the game: the client's tick and the upload pump, the server polled between.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            // Polled before the tick so that waiting messages reach the client in this frame, and
            // again after it to collect what the frame sent.
            server.poll();
            g->online.tick(kFrame);
            g->telemetry.uploadStep(kFrame);
            server.poll();
        }
    }

    std::vector<testsupport::ReceivedMessage> chunks() const {
        return server.ofType(engine::wire::type(ClientMessage::UploadChunk));
    }

    void acknowledge(const std::string& name) {
        server.sendMessage(engine::wire::type(ServerMessage::UploadStored), Payload().str(name).bytes());
    }

    testsupport::TempPreferenceFolder pref;
    // Declared before the game, so it is destroyed after it and outlives the client connected to
    // it.
    testsupport::FakeGameServer server{testsupport::ServerTransport::Plain};
    std::unique_ptr<game::Game> g;
    fs::path folder;
};

TEST_F(TelemetryUploadTest, SendsTheOldestAfterPruningAndDeletesItOnAcknowledgement) {
    ASSERT_TRUE(logIn());
    // File i is 200 - i minutes old, so r100 is the oldest. Pruning 45 files to 40 removes r100 to
    // r104 and leaves r105 as the next to send.
    for (int i = 0; i < 45; ++i) put("r" + std::to_string(100 + i) + ".json", 10, 200 - i);
    put("old.tmp", 10, 500);  // never taken
    frames(1);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(fs::exists(folder / ("r" + std::to_string(100 + i) + ".json"))) << i;
    EXPECT_EQ(g->telemetry.upload.pendingName, "r105");
    EXPECT_TRUE(fs::exists(folder / "old.tmp"));
    ASSERT_TRUE(server.pumpUntil([&] { frames(1); }, [&] { return !chunks().empty(); }));
    // A chunk holds the file's name without its extension, its index, the number of chunks and
    // then the bytes.
    EXPECT_EQ(chunks()[0].payload, Payload().str("r105").u16(0).u16(1).raw(testsupport::Bytes(10, 'r')).bytes());

    acknowledge("r105");
    ASSERT_TRUE(server.pumpUntil([&] { frames(1); }, [&] { return g->telemetry.upload.pendingName.empty(); }));
    EXPECT_FALSE(fs::exists(folder / "r105.json"));
    EXPECT_TRUE(fs::exists(folder / "r106.json"));
}

TEST_F(TelemetryUploadTest, AReplayCopyGoesInChunksAndItsAcknowledgementTakesBothTwins) {
    ASSERT_TRUE(logIn());
    // 2 * 3600 + 1 is 7201 bytes, one more than two chunks of 3600, so a third is needed for the
    // last byte. Its age of 10 minutes puts it ahead of its twin.
    put("pabc.qvr", 3600 * 2 + 1, 10);
    put("pabc.json", 5, 1);
    frames(1);
    ASSERT_EQ(g->telemetry.upload.pendingName, "pabc");
    ASSERT_TRUE(server.pumpUntil([&] { frames(1); }, [&] { return chunks().size() == 3; }));
    const std::vector<testsupport::ReceivedMessage> sent = chunks();
    for (std::uint16_t i = 0; i < 3; ++i) {
        Payload head = Payload().str("pabc").u16(i).u16(3);
        const std::vector<std::uint8_t>& got = sent[i].payload;
        // The comparison below reads as many bytes as the head has, so a shorter payload has to
        // stop the test first.
        ASSERT_GE(got.size(), head.bytes().size());
        EXPECT_TRUE(std::equal(head.bytes().begin(), head.bytes().end(), got.begin())) << i;
    }
    acknowledge("pabc");
    ASSERT_TRUE(server.pumpUntil([&] { frames(1); }, [&] { return !fs::exists(folder / "pabc.qvr"); }));
    EXPECT_FALSE(fs::exists(folder / "pabc.json"));
}

TEST_F(TelemetryUploadTest, HostileAcknowledgementsDeleteNothing) {
    ASSERT_TRUE(logIn());
    put("aaaa.json", 10, 5);
    fs::create_directories(pref.gameFolder());
    // With .json added, the name "../save" would lead from the telemetry folder to this file.
    std::ofstream(pref.gameFolder() / "save.json") << "x";  // one level up
    frames(1);
    ASSERT_EQ(g->telemetry.upload.pendingName, "aaaa");
    std::ofstream(folder / "notlisted.json") << "x";  // came after the scan
    for (const char* name : {"../save", "..", "notlisted", "aaaa/../aaaa", ""}) acknowledge(name);
    // There is no event to wait for when nothing should change, so the client gets a fixed number
    // of frames to take in all five messages.
    frames(20);
    EXPECT_TRUE(fs::exists(pref.gameFolder() / "save.json"));
    EXPECT_TRUE(fs::exists(folder / "notlisted.json"));
    EXPECT_TRUE(fs::exists(folder / "aaaa.json"));
    EXPECT_EQ(g->telemetry.upload.pendingName, "aaaa");
}

TEST_F(TelemetryUploadTest, ARunHoldsTheUploadUnlessSendingIsForced) {
    ASSERT_TRUE(logIn());
    put("bbbb.json", 10, 5);
    g->screen = game::Screen::InRun;
    frames(20);
    // The run does not stop the scan from choosing a file; it only holds back the chunks.
    EXPECT_EQ(g->telemetry.upload.pendingName, "bbbb");
    EXPECT_TRUE(chunks().empty());
    g->telemetry.send = true;
    ASSERT_TRUE(server.pumpUntil([&] { frames(1); }, [&] { return chunks().size() == 1; }));
}

TEST_F(TelemetryUploadTest, OversizedAndEmptyFilesGoAndTelemetryOffEmptiesTheFolder) {
    ASSERT_TRUE(logIn());
    // One byte over the limit, while keep.json below has exactly 1500000 bytes and is accepted.
    put("big.json", 1500001, 30);
    put("empty.json", 0, 20);
    put("keep.json", 1500000, 10);
    frames(1);  // the oldest, too large, is deleted
    EXPECT_FALSE(fs::exists(folder / "big.json"));
    // Makes the scan due on the next frame. Each of these scans deals with the oldest file only,
    // so three are needed to get from big.json to keep.json.
    g->telemetry.upload.scanTimer = 0.0f;
    frames(1);
    EXPECT_FALSE(fs::exists(folder / "empty.json"));
    g->telemetry.upload.scanTimer = 0.0f;
    frames(1);
    EXPECT_EQ(g->telemetry.upload.pendingName, "keep");

    put("x.qvr", 5, 1);
    g->progress.settings.telemetry = false;
    g->telemetry.upload.scanTimer = 0.0f;
    frames(1);  // the pending upload is dropped at once, the files at the scan of the next frame
    frames(1);
    EXPECT_TRUE(g->telemetry.upload.pendingName.empty());
    EXPECT_FALSE(fs::exists(folder / "keep.json"));
    EXPECT_FALSE(fs::exists(folder / "x.qvr"));
}

TEST_F(TelemetryUploadTest, WithoutAConnectionTheFileWaits) {
    put("cccc.json", 10, 5);
    frames(3);
    // Without a login the file is not even made pending, and it stays in the folder for a later
    // scan.
    EXPECT_TRUE(g->telemetry.upload.pendingName.empty());
    EXPECT_TRUE(fs::exists(folder / "cccc.json"));
    EXPECT_GT(g->telemetry.upload.scanTimer, 50.0f);  // listed again in a minute
}

}  // namespace
