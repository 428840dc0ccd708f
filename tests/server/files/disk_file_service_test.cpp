// The file side as a client meets it: telemetry reports and replay copies arrive in chunks and are
// acknowledged once stored whole, stored replays are listed for developers and downloaded in
// chunks, and nothing an uploader sends can name a file, grow past its cap, leave a half file
// where a whole one is expected, or outrun the connection's rate.
#include "server/files/disk_file_service.h"

#include <numeric>

#include "server/support/file_client.h"
#include "server/support/replay_fixture.h"
#include "server/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FileClient;
using testsupport::replayBytes;
using testsupport::ReplayFixture;

const std::string kReport = "0123456789abcdef";
const std::string kReplay = "p0123456789abcdef";

std::vector<std::uint8_t> patternBytes(std::size_t size, std::uint8_t seed = 1) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 31 + i / 977);
    return bytes;
}

// A replay copy of about `size` bytes: a header, then a long stream.
std::vector<std::uint8_t> replayOfSize(std::size_t size, const ReplayFixture& fixture = {}) {
    std::vector<std::uint8_t> bytes = replayBytes(fixture);
    const std::vector<std::uint8_t> stream = patternBytes(size > bytes.size() ? size - bytes.size() : 0, 7);
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    return bytes;
}

class DiskFileServiceTest : public ::testing::Test {
protected:
    std::unique_ptr<server::DiskFileService> makeService(server::FileLimits limits = {}) {
        return std::make_unique<server::DiskFileService>(
            data.path(), limits, [this](const std::string& line) { log.push_back(line); }, [this] { return now; });
    }

    testsupport::ScratchFolder data;
    server::DiskFileService::Clock::time_point now{};
    std::vector<std::string> log;
};

TEST_F(DiskFileServiceTest, StoresAReportWholeAndAcknowledgesItOnlyAfterTheLastChunk) {
    auto files = makeService();
    ASSERT_TRUE(files->ready());
    FileClient client(*files, 1);
    const std::vector<std::uint8_t> report = patternBytes(3 * 3600 + 17);

    client.sendChunks(kReport, report, 0, 3);
    EXPECT_TRUE(client.acks().empty());
    EXPECT_FALSE(fs::exists(data.path() / "telemetria" / (kReport + ".json")));
    client.sendChunks(kReport, report, 3, 4);
    EXPECT_EQ(client.acks(), std::vector<std::string>{kReport});
    EXPECT_EQ(testsupport::readBytes(data.path() / "telemetria" / (kReport + ".json")), report);
    // Nothing else is left anywhere: no temporary file, no replay.
    EXPECT_EQ(testsupport::filesBelow(data.path()), std::vector<std::string>{"telemetria/" + kReport + ".json"});
    // A report is not a replay: the list stays empty.
    FileClient developer(*files, 2, true);
    EXPECT_TRUE(developer.listReplays().entries.empty());
}

TEST_F(DiskFileServiceTest, ListsAndServesAStoredReplayToDevelopersOnly) {
    auto files = makeService();
    FileClient uploader(*files, 1);
    ReplayFixture fixture;
    fixture.nick = "Ala";
    fixture.localPlayer = 1;  // a guest's recording: class 1 is the knight
    fixture.runTime = 61.5f;
    const std::vector<std::uint8_t> replay = replayOfSize(3 * 3600, fixture);  // exactly three chunks
    now += std::chrono::seconds(1);
    uploader.upload(kReplay, replay);
    ASSERT_EQ(uploader.acks(), std::vector<std::string>{kReplay});

    FileClient developer(*files, 2, true);
    const testsupport::ReplayList list = developer.listReplays();
    ASSERT_TRUE(list.complete);
    EXPECT_TRUE(list.access);
    ASSERT_EQ(list.entries.size(), 1u);
    const engine::wire::ReplayEntry& e = list.entries[0];
    EXPECT_EQ(e.name, kReplay);
    EXPECT_EQ(e.nick, "Ala");
    EXPECT_EQ(e.version, "0.112.3");
    EXPECT_EQ(e.heroClass, "Rycerz");
    EXPECT_EQ(e.result, "smierc");
    EXPECT_EQ(e.stage, 3);
    EXPECT_EQ(e.durationSeconds, 61u);
    const auto stored = static_cast<std::uint32_t>(std::time(nullptr));
    EXPECT_NEAR(static_cast<double>(e.recordedAt), static_cast<double>(stored), 5.0);

    const FileClient::Download download = developer.download(kReplay);
    EXPECT_TRUE(download.wellFormed);
    EXPECT_EQ(download.total, 3);
    EXPECT_EQ(download.chunks, 3u);
    EXPECT_EQ(download.bytes, replay);

    // A player without access sees an empty list and gets no replay, only "not on the server".
    FileClient player(*files, 3, false);
    const testsupport::ReplayList closed = player.listReplays();
    EXPECT_TRUE(closed.complete);
    EXPECT_FALSE(closed.access);
    EXPECT_TRUE(closed.entries.empty());
    const FileClient::Download refused = player.download(kReplay);
    EXPECT_EQ(refused.chunks, 1u);
    EXPECT_EQ(refused.total, 0);
    EXPECT_TRUE(refused.bytes.empty());
    FileClient stranger(*files, 4, true);
    stranger.who.loggedIn = false;
    EXPECT_FALSE(stranger.listReplays().access);
    EXPECT_EQ(stranger.download(kReplay).total, 0);
}

TEST_F(DiskFileServiceTest, AnswersNotOnTheServerForUnknownAndForeignNames) {
    auto files = makeService();
    FileClient developer(*files, 1, true);
    fs::create_directories(data.path() / "telemetria");
    testsupport::writeBytes(data.path() / "telemetria" / (kReport + ".json"), patternBytes(100));
    testsupport::writeBytes(data.path() / "secret.qvr", replayOfSize(500));
    for (const std::string& name : {std::string("p00000000000000ff"), kReport, std::string("../secret"),
                                    std::string("../../../etc/passwd"), std::string("")}) {
        const FileClient::Download d = developer.download(name);
        EXPECT_TRUE(d.wellFormed) << name;
        EXPECT_EQ(d.total, 0) << name;
        EXPECT_TRUE(d.bytes.empty()) << name;
    }
    // A request cut short is not answered.
    const std::uint8_t cut[] = {17, 'p', '0'};
    developer.sent.clear();
    files->downloadReplay(developer.who, cut, sizeof cut, developer.sender());
    EXPECT_TRUE(developer.sent.empty());
}

TEST_F(DiskFileServiceTest, RefusesNamesThatAreNoRunKeysAndWritesNoFileForThem) {
    auto files = makeService();
    FileClient client(*files, 1);
    const std::vector<std::uint8_t> data1 = patternBytes(100);
    for (const char* name : {"../../escaped", "/tmp/qv_escaped_upload", "0123456789ABCDEF", "p0123456789abcde",
                             "x0123456789abcdef", "0123456789abcdef/", "..", ""})
        client.upload(name, data1);
    EXPECT_TRUE(client.acks().empty());
    EXPECT_TRUE(testsupport::filesBelow(data.path()).empty());
    EXPECT_FALSE(fs::exists("/tmp/qv_escaped_upload"));
    EXPECT_FALSE(fs::exists(data.path().parent_path() / "escaped"));
}

TEST_F(DiskFileServiceTest, CapsEachKindAtItsOwnSize) {
    auto files = makeService();
    FileClient client(*files, 1);
    const std::vector<std::uint8_t> atCap = patternBytes(1'500'000);
    const std::vector<std::uint8_t> overCap = patternBytes(1'500'001);
    client.upload("00000000000000a1", atCap);
    client.upload("00000000000000a2", overCap);
    // The same 1,500,001 bytes are a small replay.
    client.upload("p00000000000000a3", replayOfSize(overCap.size()));
    EXPECT_EQ(client.acks(), (std::vector<std::string>{"00000000000000a1", "p00000000000000a3"}));
    EXPECT_FALSE(fs::exists(data.path() / "telemetria" / "00000000000000a2.json"));

    server::FileLimits small;
    small.maxReplayBytes = 10'000;
    small.maxReportBytes = 10'000;
    SCOPED_TRACE("small caps");
    auto capped = makeService(small);
    FileClient second(*capped, 2);
    second.upload("p00000000000000b1", replayOfSize(10'000));
    second.upload("p00000000000000b2", replayOfSize(10'001));
    EXPECT_EQ(second.acks(), std::vector<std::string>{"p00000000000000b1"});
    // No half file of the refused one remains anywhere.
    for (const std::string& file : testsupport::filesBelow(data.path()))
        EXPECT_EQ(file.find("b2"), std::string::npos) << file;
}

TEST_F(DiskFileServiceTest, AChunkOutOfOrderAbandonsTheUploadAndChunkZeroStartsItAgain) {
    auto files = makeService();
    FileClient client(*files, 1);
    const std::vector<std::uint8_t> report = patternBytes(5 * 3600);

    struct Case {
        const char* what;
        std::function<void()> spoil;  // after chunks 0 and 1
    };
    const std::uint8_t byte = 1;
    const Case cases[] = {
        {"a chunk skipped", [&] { client.sendChunks(kReport, report, 3, 4); }},
        {"a chunk again", [&] { client.sendChunks(kReport, report, 1, 2); }},
        {"another count", [&] { client.sendChunk(kReport, 2, 9, &byte, 1); }},
        {"another name", [&] { client.sendChunk("00000000000000ff", 2, 5, &byte, 1); }},
        {"an empty chunk", [&] { client.sendChunk(kReport, 2, 5, &byte, 0); }},
    };
    for (const Case& c : cases) {
        now += std::chrono::seconds(60);  // each case begins an upload
        client.sent.clear();
        client.sendChunks(kReport, report, 0, 2);
        c.spoil();
        // The upload is given up at once: its partial file is gone.
        EXPECT_TRUE(testsupport::filesBelow(data.path() / "niepelne").empty()) << c.what;
        client.sendChunks(kReport, report, 2, 5);
        EXPECT_TRUE(client.acks().empty()) << c.what;
        EXPECT_FALSE(fs::exists(data.path() / "telemetria" / (kReport + ".json"))) << c.what;
    }
    // Chunk 0 in the middle of an upload begins it anew; the whole file then arrives once.
    now += std::chrono::seconds(60);
    client.sent.clear();
    client.sendChunks(kReport, patternBytes(5 * 3600, 99), 0, 3);
    client.upload(kReport, report);
    EXPECT_EQ(client.acks(), std::vector<std::string>{kReport});
    EXPECT_EQ(testsupport::readBytes(data.path() / "telemetria" / (kReport + ".json")), report);
}

TEST_F(DiskFileServiceTest, UploadsOfTwoConnectionsInterleaveWithoutMixing) {
    auto files = makeService();
    FileClient a(*files, 1);
    FileClient b(*files, 2);
    const std::vector<std::uint8_t> first = patternBytes(4 * 3600, 1);
    const std::vector<std::uint8_t> second = replayOfSize(4 * 3600);
    for (std::size_t i = 0; i < 4; ++i) {
        a.sendChunks(kReport, first, i, i + 1);
        b.sendChunks(kReplay, second, i, i + 1);
    }
    EXPECT_EQ(a.acks(), std::vector<std::string>{kReport});
    EXPECT_EQ(b.acks(), std::vector<std::string>{kReplay});
    EXPECT_EQ(testsupport::readBytes(data.path() / "telemetria" / (kReport + ".json")), first);
    EXPECT_EQ(testsupport::readBytes(data.path() / "powtorki" / (kReplay + ".qvr")), second);
}

TEST_F(DiskFileServiceTest, AFastUploaderLosesTheUploadUnderWayAndCanSendAgainLater) {
    server::FileLimits limits;
    limits.uploadBytesPerSecond = 10'000;
    limits.uploadBurstBytes = 20'000;
    auto files = makeService(limits);
    FileClient client(*files, 1);
    const std::vector<std::uint8_t> report = patternBytes(30'000);  // more than the burst at once

    client.upload(kReport, report);
    EXPECT_TRUE(client.acks().empty());
    EXPECT_TRUE(testsupport::filesBelow(data.path()).empty());
    // Another connection has a budget of its own.
    FileClient other(*files, 2);
    other.upload("00000000000000ff", patternBytes(15'000));
    EXPECT_EQ(other.acks(), std::vector<std::string>{"00000000000000ff"});
    // Paced within the rate the same file goes through.
    const std::uint16_t count = FileClient::chunkCount(report.size());
    for (std::uint16_t i = 0; i < count; ++i) {
        now += std::chrono::seconds(1);
        client.sendChunks(kReport, report, i, i + 1u);
    }
    EXPECT_EQ(client.acks(), std::vector<std::string>{kReport});
}

TEST_F(DiskFileServiceTest, LimitsHowOftenOneConnectionBeginsUploads) {
    server::FileLimits limits;
    limits.uploadsPerSecond = 0.1;
    limits.uploadBurst = 3;
    auto files = makeService(limits);
    FileClient client(*files, 1);
    const std::vector<std::uint8_t> tiny = patternBytes(10);
    char name[17];
    for (int i = 0; i < 6; ++i) {
        std::snprintf(name, sizeof name, "%016x", i);
        client.upload(name, tiny);
    }
    EXPECT_EQ(client.acks().size(), 3u);
    now += std::chrono::seconds(10);
    client.upload("00000000000000ff", tiny);
    EXPECT_EQ(client.acks().size(), 4u);
}

TEST_F(DiskFileServiceTest, QuotasOfOneAddressAndOneProfileRefuseNewUploadsUntilTheHourGivesSomeBack) {
    server::FileLimits limits;
    // Five and three uploads of 18 kB (five whole chunks: an upload reserves its chunks).
    limits.uploadBytesPerHourPerAddress = 90'000;
    limits.uploadBytesPerHourPerProfile = 54'000;
    limits.uploadBurst = 100;
    auto files = makeService(limits);
    const std::vector<std::uint8_t> report = patternBytes(18'000);
    int uploads = 0;
    std::vector<std::string> stored;
    // One upload from a connection of its own; true when it was stored.
    const auto upload = [&](const std::string& address, const std::string& profile) {
        FileClient client(*files, static_cast<std::uint64_t>(100 + uploads));
        client.who.address = address;
        client.who.profileId = profile;
        client.who.loggedIn = !profile.empty();
        char name[17];
        std::snprintf(name, sizeof name, "%016x", ++uploads);
        client.upload(name, report);
        if (client.acks().empty()) return false;
        stored.push_back(std::string("telemetria/") + name + ".json");
        return true;
    };
    struct Step {
        const char* what;
        std::string address, profile;
        bool storedExpected;
    };
    const Step steps[] = {
        {"first of a profile", "10.0.0.1", "p1", true},
        {"second", "10.0.0.1", "p1", true},
        {"third: the profile's 54 kB", "10.0.0.1", "p1", true},
        {"the profile is spent", "10.0.0.1", "p1", false},
        {"from another address too", "10.0.0.2", "p1", false},
        {"another profile of the address", "10.0.0.1", "p2", true},
        {"the address's 90 kB", "10.0.0.1", "p2", true},
        {"the address is spent", "10.0.0.1", "p3", false},
        {"without a profile from it", "10.0.0.1", "", false},
        {"without a profile elsewhere", "10.0.0.3", "", true},
    };
    for (const Step& step : steps) EXPECT_EQ(upload(step.address, step.profile), step.storedExpected) << step.what;
    // Half an hour gives half of each quota back.
    now += std::chrono::minutes(30);
    EXPECT_TRUE(upload("10.0.0.1", "p1")) << "after half an hour";
    // Nothing refused left a file, and nothing stored went.
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(testsupport::filesBelow(data.path()), stored);
}

TEST_F(DiskFileServiceTest, PastTheDataFoldersBoundNewUploadsAreRefusedAndNothingStoredIsLost) {
    // Sizes in whole chunks of 3,600 bytes: an upload reserves its chunks when it begins.
    server::FileLimits limits;
    limits.maxStoredBytes = 100'000;
    limits.uploadBurst = 100;
    {
        auto files = makeService(limits);
        FileClient client(*files, 1);
        client.upload("00000000000000a1", patternBytes(36'000));
        client.upload("00000000000000a2", patternBytes(36'000));
        client.upload("00000000000000a3", patternBytes(32'400));  // 104.4 kB: refused
        // Two uploads under way count together: the second would not fit beside the first.
        FileClient other(*files, 2);
        const std::vector<std::uint8_t> bigger = patternBytes(14'400);
        client.sendChunks("00000000000000a4", bigger, 0, 1);
        other.upload("00000000000000b1", patternBytes(14'400));
        client.sendChunks("00000000000000a4", bigger, 1, 4);
        EXPECT_EQ(client.acks(), (std::vector<std::string>{"00000000000000a1", "00000000000000a2", "00000000000000a4"}));
        EXPECT_TRUE(other.acks().empty());
        // A report stored again under its name gives the old one's room back: 3.6 + 36 + 14.4 kB.
        client.upload("00000000000000a1", patternBytes(3'600));
        client.upload("00000000000000a5", patternBytes(28'800));
        EXPECT_EQ(client.acks().size(), 5u);
    }
    // Counted again at a start: 82.8 kB are stored, so 21.6 kB more do not fit but 14.4 kB do.
    auto files = makeService(limits);
    FileClient client(*files, 3);
    client.upload("00000000000000c1", patternBytes(21'600));
    client.upload("00000000000000c2", patternBytes(14'400));
    EXPECT_EQ(client.acks(), std::vector<std::string>{"00000000000000c2"});
    EXPECT_EQ(testsupport::filesBelow(data.path()),
              (std::vector<std::string>{"telemetria/00000000000000a1.json", "telemetria/00000000000000a2.json",
                                        "telemetria/00000000000000a4.json", "telemetria/00000000000000a5.json",
                                        "telemetria/00000000000000c2.json"}));
}

// Bytes of every file below the folder, uploads under way included.
std::uint64_t bytesBelow(const fs::path& folder) {
    std::uint64_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) total += entry.file_size();
    return total;
}

// Two uploads begun before either ends share each quota: what is stored and under way never passes
// it, whether both declare their chunks honestly or each sends a one-byte first chunk, reserving
// next to nothing, and then full chunks.
TEST_F(DiskFileServiceTest, EveryQuotaHoldsAtEveryMomentWhileTwoUploadsRun) {
    constexpr std::uint64_t kQuota = 100'000;
    enum class Quota { Address, Profile, DataFolder };
    struct Case {
        const char* what;
        Quota quota;
        bool honest;
    };
    const Case cases[] = {
        {"address, a small chunk 0", Quota::Address, false},  {"address, honest", Quota::Address, true},
        {"profile, a small chunk 0", Quota::Profile, false},  {"profile, honest", Quota::Profile, true},
        {"data folder, a small chunk 0", Quota::DataFolder, false}, {"data folder, honest", Quota::DataFolder, true},
    };
    const std::vector<std::uint8_t> earlier = patternBytes(10'800);
    const std::vector<std::uint8_t> honest = patternBytes(46'800);  // 13 chunks: one fits beside `earlier`, two do not
    const std::vector<std::uint8_t> full = patternBytes(3'600, 5);
    const std::uint8_t oneByte = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScratchFolder folder;
        server::FileLimits limits;
        limits.uploadBurst = 100;
        limits.uploadBytesPerHourPerAddress = c.quota == Quota::Address ? kQuota : 0;
        limits.uploadBytesPerHourPerProfile = c.quota == Quota::Profile ? kQuota : 0;
        limits.maxStoredBytes = c.quota == Quota::DataFolder ? kQuota : 0;
        server::DiskFileService files(folder.path(), limits, {}, [this] { return now; });
        // Connections that share what the case limits, and nothing else.
        const auto client = [&](std::uint64_t id) {
            FileClient made(files, id);
            made.who.address = c.quota == Quota::Address ? "10.0.0.1" : "10.0.0." + std::to_string(id);
            made.who.profileId = c.quota == Quota::Profile ? "p" : "p" + std::to_string(id);
            return made;
        };
        FileClient first = client(1), a = client(2), b = client(3);
        first.upload("00000000000000e1", earlier);
        ASSERT_EQ(first.acks().size(), 1u);

        for (std::uint16_t i = 0; i < 14; ++i) {
            for (FileClient* up : {&a, &b}) {
                const std::string name = up == &a ? "00000000000000a1" : "00000000000000b1";
                if (c.honest && i < 13)
                    up->sendChunks(name, honest, i, i + 1u);
                else if (!c.honest)
                    up->sendChunk(name, i, 14, i == 0 ? &oneByte : full.data(), i == 0 ? 1 : full.size());
                EXPECT_LE(bytesBelow(folder.path()), kQuota) << "after chunk " << i;
            }
        }
        // Honest: the first is stored, the second was refused when it began. Otherwise both are
        // refused at their first chunk past what they declared.
        EXPECT_EQ(a.acks().size(), c.honest ? 1u : 0u);
        EXPECT_TRUE(b.acks().empty());
        // A refused upload leaves nothing behind, and what was stored stays.
        EXPECT_TRUE(testsupport::filesBelow(folder.path() / "niepelne").empty());
        EXPECT_EQ(testsupport::readBytes(folder.path() / "telemetria" / "00000000000000e1.json"), earlier);
        // What the refused ones reserved came back: an upload that fits beside what is stored goes through.
        FileClient later = client(4);
        later.upload("00000000000000f1", patternBytes(32'400));
        EXPECT_EQ(later.acks().size(), 1u);
        EXPECT_LE(bytesBelow(folder.path()), kQuota);
    }
}

TEST_F(DiskFileServiceTest, AClosedConnectionLeavesNoPartialFile) {
    auto files = makeService();
    FileClient client(*files, 41);
    client.sendChunks(kReplay, replayOfSize(4 * 3600), 0, 2);
    EXPECT_FALSE(testsupport::filesBelow(data.path() / "niepelne").empty());
    files->connectionClosed(41);
    EXPECT_TRUE(testsupport::filesBelow(data.path()).empty());
    // The rest of that upload on a later connection with the same id is refused as out of order.
    client.sendChunks(kReplay, replayOfSize(4 * 3600), 2, 4);
    EXPECT_TRUE(client.acks().empty());
}

TEST_F(DiskFileServiceTest, ARestartedServerKeepsStoredReplaysAndDropsHalfUploads) {
    const std::vector<std::uint8_t> replay = replayOfSize(10'000);
    {
        auto files = makeService();
        FileClient client(*files, 1);
        client.upload(kReplay, replay);
        ASSERT_EQ(client.acks(), std::vector<std::string>{kReplay});
        // Killed in the middle of a second upload: no close, no clean-up.
        FileClient second(*files, 2);
        second.sendChunks("p00000000000000ee", replayOfSize(10'000), 0, 2);
    }
    auto files = makeService();
    EXPECT_EQ(testsupport::filesBelow(data.path()), std::vector<std::string>{"powtorki/" + kReplay + ".qvr"});
    FileClient developer(*files, 3, true);
    const testsupport::ReplayList list = developer.listReplays();
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].name, kReplay);
    EXPECT_EQ(developer.download(kReplay).bytes, replay);
}

TEST_F(DiskFileServiceTest, AReplacedReplayIsListedAsItsNewContentOrNotAtAll) {
    auto files = makeService();
    FileClient client(*files, 1);
    FileClient developer(*files, 2, true);
    ReplayFixture fixture;
    fixture.nick = "Pierwszy";
    client.upload(kReplay, replayOfSize(5000, fixture));
    fixture.nick = "Drugi";
    now += std::chrono::seconds(60);
    client.upload(kReplay, replayOfSize(5000, fixture));
    ASSERT_EQ(developer.listReplays().entries.size(), 1u);
    EXPECT_EQ(developer.listReplays().entries[0].nick, "Drugi");

    // The same name uploaded again without a readable header is stored, but no longer offered.
    now += std::chrono::seconds(60);
    client.upload(kReplay, patternBytes(5000));
    EXPECT_EQ(client.acks().size(), 3u);
    EXPECT_TRUE(developer.listReplays().entries.empty());
    EXPECT_EQ(developer.download(kReplay).total, 0);
}

TEST_F(DiskFileServiceTest, IgnoresUploadMessagesCutShort) {
    auto files = makeService();
    FileClient client(*files, 1);
    const std::uint8_t byte = 5;
    std::vector<std::uint8_t> whole = FileClient::chunkMessage(kReport, 0, 1, &byte, 1);
    // Cut inside the name, inside the index and inside the count: nothing is stored.
    for (std::size_t length : {std::size_t{0}, std::size_t{5}, std::size_t{18}, std::size_t{20}}) {
        files->uploadChunk(client.who, whole.data(), static_cast<int>(length), client.sender());
    }
    EXPECT_TRUE(client.acks().empty());
    EXPECT_TRUE(testsupport::filesBelow(data.path()).empty());
    files->uploadChunk(client.who, whole.data(), static_cast<int>(whole.size()), client.sender());
    EXPECT_EQ(client.acks(), std::vector<std::string>{kReport});
}

TEST_F(DiskFileServiceTest, ServesTheLargestReplayInChunksThatFitTheMessageBound) {
    auto files = makeService();
    FileClient client(*files, 1, true);
    const std::vector<std::uint8_t> replay = replayOfSize(12'000'000);
    client.upload(kReplay, replay);
    ASSERT_EQ(client.acks(), std::vector<std::string>{kReplay});
    const FileClient::Download d = client.download(kReplay);
    EXPECT_TRUE(d.wellFormed);
    EXPECT_EQ(d.total, 3334);
    EXPECT_EQ(d.chunks, 3334u);
    EXPECT_TRUE(d.bytes == replay);
}

}  // namespace
