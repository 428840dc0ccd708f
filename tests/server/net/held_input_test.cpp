// Clients that upload faster than the disk writes are held back by their own sockets: what the
// server holds of what connections sent stays within its bounds (one connection's, and all of
// theirs together), the process does not grow by the flood, other connections are answered
// meanwhile, and once the disk goes on every upload is stored whole.
#include <memory>
#include <span>
#include <thread>

#include "engine/wire/message.h"
#include "server/files/disk_file_service.h"
#include "server/support/player.h"
#include "server/support/raw_socket.h"
#include "server/support/replay_fixture.h"
#include "server/support/resident_memory.h"
#include "server/support/scratch_folder.h"
#include "server/support/slow_file_service.h"

namespace servertest {
namespace {

struct Flood {
    const char* name;
    int uploaders;
    std::size_t replayBytes;    // each uploader's
    std::size_t perConnection;  // the bounds on held input
    std::size_t total;
    int ioThreads;
};

std::ostream& operator<<(std::ostream& out, const Flood& f) { return out << f.name; }

std::vector<std::uint8_t> replayOf(std::size_t size, int seed) {
    std::vector<std::uint8_t> bytes = testsupport::replayBytes(testsupport::ReplayFixture{});
    while (bytes.size() < size) bytes.push_back(static_cast<std::uint8_t>(bytes.size() * (seed + 3)));
    return bytes;
}

// Every chunk of a replay upload, framed as the game sends them.
std::vector<std::uint8_t> uploadMessages(const std::string& name, const std::vector<std::uint8_t>& replay) {
    std::vector<std::uint8_t> out;
    const auto count = static_cast<std::uint16_t>((replay.size() + 3599) / 3600);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t start = i * 3600u, size = std::min<std::size_t>(3600, replay.size() - start);
        const wire::UploadChunk chunk{name, i, count, std::span(replay).subspan(start, size)};
        engine::wire::appendMessage(out, wire::type(CM::UploadChunk), wire::payloadOf(chunk));
    }
    return out;
}

// True once a message of `type` comes on the raw connection within `seconds`.
bool receives(RawSocket& socket, SM type, double seconds) {
    std::vector<std::uint8_t> got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline && !socket.waitClosed(0)) {
        const std::vector<std::uint8_t> more = socket.receive(0.05);
        got.insert(got.end(), more.begin(), more.end());
        for (std::size_t at = 0; at + 3 <= got.size();) {
            if (got[at + 2] == wire::type(type)) return true;
            at += 2 + (got[at] | (got[at + 1] << 8));
        }
    }
    return false;
}

class HeldInputBound : public ::testing::TestWithParam<Flood> {};

TEST_P(HeldInputBound, UploadsFasterThanTheDiskWaitInTheirSocketsWhileOthersAreAnswered) {
    const Flood& flood = GetParam();
    ScratchFolder data;
    server::DiskFileService disk(data.path());
    SlowFileService files(disk, std::chrono::milliseconds(0));
    ServerSetup setup;
    setup.files = &files;
    setup.ioThreads = flood.ioThreads;
    setup.limits.maxHeldInput = flood.perConnection;
    setup.limits.maxHeldInputTotal = flood.total;
    RunningServer server(setup);

    // The uploaders come without a profile, as a player who never made one.
    std::vector<std::unique_ptr<RawSocket>> uploaders;
    std::vector<std::vector<std::uint8_t>> replays, messages;
    std::vector<std::string> names;
    for (int i = 0; i < flood.uploaders; ++i) {
        uploaders.push_back(std::make_unique<RawSocket>(server.port()));
        std::vector<std::uint8_t> login;
        engine::wire::appendMessage(login, wire::type(CM::Login), wire::payloadOf(wire::Login{"test", "", ""}));
        ASSERT_TRUE(uploaders.back()->send(login));
        ASSERT_TRUE(receives(*uploaders.back(), SM::NoProfile, 5));
        names.push_back("p00000000000000a" + std::to_string(i));
        replays.push_back(replayOf(flood.replayBytes, i));
        messages.push_back(uploadMessages(names.back(), replays.back()));
    }

    // The disk stops; every uploader sends its whole replay at once. Whatever fails, the disk goes
    // on before the server ends, so that its file worker can be stopped.
    std::vector<std::jthread> senders;
    files.stop();
    struct GoOn {
        SlowFileService& files;
        ~GoOn() { files.go(); }
    } goOn{files};
    const long residentBefore = residentBytes();
    for (int i = 0; i < flood.uploaders; ++i)
        senders.emplace_back([&, i] { uploaders[i]->send(messages[i]); });
    // The server reads as far as it will: until what it holds stays the same for a moment.
    for (int waited = 0; files.calls() == 0 && waited < 5000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(files.calls(), 0);
    std::size_t held = 0;
    for (int still = 0, round = 0; still < 6 && round < 100; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::size_t now = server.heldInputBytes();
        still = now == held ? still + 1 : 0;
        held = now;
    }
    const long grown = residentBytes() - residentBefore;
    // Each connection may have one read's messages (at most 20 KiB) on top of the bounds.
    const std::size_t readSlack = 20u << 10;
    const std::size_t bound = std::min(flood.perConnection * flood.uploaders, flood.total) + flood.uploaders * readSlack;
    EXPECT_GT(held, 0u);
    EXPECT_LE(held, bound);
    EXPECT_LT(grown, static_cast<long>(bound + (3u << 20))) << "held " << held << " B";

    // Meanwhile a ping is answered, and a newcomer makes a profile.
    Player pinger;
    ASSERT_TRUE(pinger.connect(server));
    pinger.client.send(wire::Ping{});
    EXPECT_TRUE(pinger.client.waitFor(SM::Pong, 5));
    EXPECT_TRUE(newPlayer(server, "Nowy"));

    // The disk goes on: every upload is stored whole.
    files.go();
    for (int i = 0; i < flood.uploaders; ++i) EXPECT_TRUE(receives(*uploaders[i], SM::UploadStored, 30)) << i;
    for (std::jthread& t : senders) t.join();
    for (int i = 0; i < flood.uploaders; ++i)
        EXPECT_EQ(testsupport::readBytes(data.path() / "powtorki" / (names[i] + ".qvr")), replays[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Floods, HeldInputBound,
    ::testing::Values(Flood{"OneUploaderPastItsOwnBound", 1, 12'000'000, 1u << 20, 64u << 20, 1},
                      Flood{"OneUploaderOnAnIoThread", 1, 12'000'000, 1u << 20, 64u << 20, 3},
                      Flood{"FourUploadersPastTheServersBound", 4, 4'000'000, 1u << 20, 2u << 20, 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace servertest
