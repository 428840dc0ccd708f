#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/records/records_helpers.h"
#include "game/records/replay_files.h"
#include "game/records/run_setup_codec.h"
#include "game/town/market/fountain.h"
#include "game/ui/menus/replays_screen.h"
#include "game/ui/menus/title_screen.h"
#include "support/log_capture.h"
#include "support/temp_folders.h"

namespace {

namespace fs = std::filesystem;
using game::RunSetup;

RunSetup setupOf(const std::string& version, const std::string& replayId) {
    RunSetup s;
    s.version = version;
    s.seed = 4242;
    s.replayId = replayId;
    s.steps = 1234;
    s.result = "smierc";
    return s;
}

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        if (e.is_regular_file()) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A game whose preference folder is a fresh temporary one, with its replay folder made.
class ReplayFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<game::Game>();
        folder = game::replayFolderPath();
        ASSERT_EQ(fs::path(folder).parent_path().parent_path(), pref.gameFolder());
        fs::create_directories(folder);
    }

    // A replay file of the given version under name: the header, then a stream of a few bytes.
    void putReplay(const std::string& name, const std::string& version) {
        std::vector<std::uint8_t> bytes = game::writeRunSetup(setupOf(version, "id"));
        bytes.insert(bytes.end(), {'E', 1, 2, 3});
        writeBytes(fs::path(folder) / name, bytes);
    }

    testsupport::TempPreferenceFolder pref;
    std::unique_ptr<game::Game> game;
    std::string folder;
};

TEST_F(ReplayFilesTest, SavedFileIsNamedByLocalStartTimeAndHoldsHeaderAndStream) {
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 4;
    local.tm_hour = 5;
    local.tm_min = 6;
    local.tm_sec = 7;
    local.tm_isdst = -1;
    RunSetup setup = setupOf(game::gameVersion(), "0123abcd0123abcd");
    setup.startTime = static_cast<std::int64_t>(std::mktime(&local));
    const std::vector<std::uint8_t> stream(3000, 'D');

    testsupport::LogCapture log;
    saveReplayFile(*game, setup, stream, true);

    const fs::path path = fs::path(folder) / "2026-03-04_050607_0123abcd0123abcd.qvr";
    ASSERT_TRUE(fs::exists(path));
    std::vector<std::uint8_t> expected = game::writeRunSetup(setup);
    expected.insert(expected.end(), stream.begin(), stream.end());
    EXPECT_EQ(fileBytes(path), expected);
    const std::string line = "Powtorka: zapisana 2026-03-04_050607_0123abcd0123abcd.qvr (1234 krokow, " +
                             std::to_string(expected.size() / 1024) + " KB)";
    EXPECT_EQ(log.count(line), 1);
    // With telemetry on, the same bytes wait in the telemetry folder for the upload; with it off
    // no copy is made.
    EXPECT_EQ(fileBytes(pref.gameFolder() / "telemetria" / "p0123abcd0123abcd.qvr"), expected);
    fs::remove_all(pref.gameFolder() / "telemetria");
    game->progress.settings.telemetry = false;
    saveReplayFile(*game, setup, stream, true);
    EXPECT_FALSE(fs::exists(pref.gameFolder() / "telemetria"));
}

TEST_F(ReplayFilesTest, EmptyReplayIdBecomesSixteenHexDigitsInTheNameAndHeader) {
    saveReplayFile(*game, setupOf(game::gameVersion(), ""), {'E'}, false);

    const std::vector<std::string> names = namesIn(folder);
    ASSERT_EQ(names.size(), 1u);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(names[0], match, std::regex(R"(\d{4}-\d\d-\d\d_\d{6}_([0-9a-f]{16})\.qvr)")))
        << names[0];
    const std::vector<std::uint8_t> bytes = fileBytes(fs::path(folder) / names[0]);
    RunSetup read;
    std::size_t consumed = 0;
    ASSERT_TRUE(game::readRunSetup(bytes.data(), bytes.size(), read, consumed));
    EXPECT_EQ(read.replayId, match[1].str());
}

// The replay id may come from a run save's header: only an id of the safe characters and at
// most the header's 40 bytes names the file; any other gets a new one, inside the folder.
TEST_F(ReplayFilesTest, AReplayIdOutsideTheSafeSetGetsANewOne) {
    const std::string refused[] = {
        "../ucieczka", "a/b", "..", "a.b", std::string("a\0b", 3), std::string(41, 'r'), std::string(61, 'r')};
    for (const std::string& id : refused) {
        SCOPED_TRACE(id);
        fs::remove_all(folder);
        fs::create_directories(folder);
        testsupport::LogCapture log;
        saveReplayFile(*game, setupOf(game::gameVersion(), id), {'E'}, false);

        const std::vector<std::string> names = namesIn(folder);
        ASSERT_EQ(names.size(), 1u);
        EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(\d{4}-\d\d-\d\d_\d{6}_[0-9a-f]{16}\.qvr)"))) << names[0];
        EXPECT_EQ(log.count("Powtorka: zapisana " + names[0] + " (1234 krokow, 0 KB)"), 1);
    }
    // Nothing was written beside the replay folder.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(pref.root())) {
        if (!e.is_regular_file()) continue;
        EXPECT_EQ(e.path().parent_path(), fs::path(folder).parent_path()) << e.path();
    }

    // The longest id the header keeps names the file as it is.
    const std::string longest(40, 'r');
    saveReplayFile(*game, setupOf(game::gameVersion(), longest), {'E'}, false);
    EXPECT_EQ(game::replayFileName(setupOf("v", longest)).substr(18), longest + ".qvr");
    EXPECT_TRUE(fs::exists(fs::path(folder) / game::replayFileName(setupOf("v", longest))));
}

// Files written by this process may not grow beyond limit bytes while it lives: a longer write
// fails part-way, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // the failed write returns an error instead
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit lowered = previous_;
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

// A replay or a download whose write fails part-way leaves the file of that name as it was, and
// the log says that it was not written.
TEST_F(ReplayFilesTest, AFailedWriteKeepsTheOldFileAndIsLogged) {
    const RunSetup setup = setupOf(game::gameVersion(), "0123abcd0123abcd");
    const std::string name = game::replayFileName(setup);
    const std::vector<std::uint8_t> old = {'s', 't', 'a', 'r', 'y'};
    writeBytes(fs::path(folder) / name, old);
    fs::create_directories(fs::path(folder) / "graczy");
    writeBytes(fs::path(folder) / "graczy" / "pobrana.qvr", old);

    testsupport::LogCapture log;
    std::string path;
    bool stored = true;
    {
        FileSizeLimit limit(1024);
        saveReplayFile(*game, setup, std::vector<std::uint8_t>(5000, 'D'), false);
        stored = game->storeDownloadedReplay("pobrana", std::vector<std::uint8_t>(5000, 'D'), path);
    }
    EXPECT_EQ(fileBytes(fs::path(folder) / name), old);
    EXPECT_EQ(log.count("Powtorka: nie udalo sie zapisac " + name), 1);
    EXPECT_FALSE(log.containsPrefix("Powtorka: zapisana"));

    EXPECT_FALSE(stored);
    EXPECT_EQ(fileBytes(fs::path(folder) / "graczy" / "pobrana.qvr"), old);
    EXPECT_EQ(log.count("Powtorka: nie udalo sie zapisac pobranej pobrana"), 1);
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
        EXPECT_NE(e.path().extension(), ".tmp") << e.path();

    // Without the limit both are replaced whole.
    saveReplayFile(*game, setup, std::vector<std::uint8_t>(5000, 'D'), false);
    EXPECT_EQ(fs::file_size(fs::path(folder) / name), game::writeRunSetup(setup).size() + 5000);
    ASSERT_TRUE(game->storeDownloadedReplay("pobrana", std::vector<std::uint8_t>(5000, 'D'), path));
    EXPECT_EQ(fs::file_size(path), 5000u);
}

TEST_F(ReplayFilesTest, SavingOneMoreThanThirtyOneDeletesTheTwoOldestOnly) {
    for (int day = 1; day <= 31; ++day) {
        char name[64];
        std::snprintf(name, sizeof name, "2020-01-%02d_120000_old.qvr", day);
        putReplay(name, game::gameVersion());
    }
    // Downloads and other files in the folder are neither counted nor deleted.
    fs::create_directories(fs::path(folder) / "graczy");
    putReplay("graczy/0000-oldest.qvr", game::gameVersion());
    putReplay("0000-not-a-replay.txt", game::gameVersion());

    RunSetup setup = setupOf(game::gameVersion(), "new");
    setup.startTime = static_cast<std::int64_t>(std::time(nullptr));
    saveReplayFile(*game, setup, {'E'}, false);

    const std::vector<std::string> names = namesIn(folder);
    ASSERT_EQ(names.size(), 31u);  // 30 replays and the text file
    EXPECT_EQ(names.front(), "0000-not-a-replay.txt");
    EXPECT_EQ(names[1], "2020-01-03_120000_old.qvr");
    EXPECT_EQ(names.back(), game::replayFileName(setup));
    EXPECT_TRUE(fs::exists(fs::path(folder) / "graczy" / "0000-oldest.qvr"));
}

TEST_F(ReplayFilesTest, ListIsNewestFirstWithPlayableFlagAndSkipsUnreadableFiles) {
    putReplay("2024-05-01_100000_a.qvr", game::gameVersion());
    putReplay("2025-05-01_100000_b.qvr", "0.111.0");
    putReplay("x.qvr", game::gameVersion());
    putReplay(".qvr", game::gameVersion());
    putReplay("zz.txt", game::gameVersion());
    writeBytes(fs::path(folder) / "2026-01-01_000000_broken.qvr", {0x40, 0x00, 'Q', 'V', 'R'});
    game->replays.replayList.push_back({});  // stale entries go

    game->refreshReplayList();

    ASSERT_EQ(game->replays.replayList.size(), 3u);
    EXPECT_EQ(game->replays.replayList[0].fileName, "x.qvr");
    EXPECT_EQ(game->replays.replayList[0].path, folder + "x.qvr");
    EXPECT_TRUE(game->replays.replayList[0].playable);
    EXPECT_EQ(game->replays.replayList[1].fileName, "2025-05-01_100000_b.qvr");
    EXPECT_EQ(game->replays.replayList[1].setup.version, "0.111.0");
    EXPECT_FALSE(game->replays.replayList[1].playable);
    EXPECT_EQ(game->replays.replayList[2].fileName, "2024-05-01_100000_a.qvr");
    EXPECT_EQ(game->replays.replayList[2].setup.seed, 4242u);
    EXPECT_TRUE(game->replays.replayList[2].playable);
    // The corrupt file is left out, not deleted.
    EXPECT_TRUE(fs::exists(fs::path(folder) / "2026-01-01_000000_broken.qvr"));
}

// A run begun in the town whose hero changed class at the fountain: the list names the class it
// played, read from the stream past the part of the file a header takes; a run begun on a stage
// keeps its header's classes (the fountain is only offered before the first stage of a run begun
// in the town).
TEST_F(ReplayFilesTest, TheListNamesTheClassChosenAtTheFountain) {
    RunSetup inTown = setupOf(game::gameVersion(), "id");
    inTown.startedInTown = 1;
    inTown.playerMask = 1;
    inTown.heroClasses[0] = 0;
    std::vector<std::uint8_t> bytes = game::writeRunSetup(inTown);
    std::vector<std::uint8_t> command(game::kCommandBytes, 0);
    command.back() = 255;
    for (int step = 0; step < 1500; ++step) bytes.insert(bytes.end(), {'D', 0});  // past the first 4 KiB
    bytes.insert(bytes.end(), {'I', 0});
    command.back() = static_cast<std::uint8_t>(game::kHeroChangeExtra + 3);
    bytes.insert(bytes.end(), command.begin(), command.end());
    bytes.insert(bytes.end(), {'E', 1, 2, 3, 4, 5, 6, 7, 8});
    writeBytes(fs::path(folder) / "2024-05-01_100000_a.qvr", bytes);
    RunSetup onStage = inTown;
    onStage.startedInTown = 0;
    onStage.heroClasses[0] = 1;
    bytes = game::writeRunSetup(onStage);
    bytes.insert(bytes.end(), {'I', 0});
    bytes.insert(bytes.end(), command.begin(), command.end());
    writeBytes(fs::path(folder) / "2023-05-01_100000_b.qvr", bytes);

    game->refreshReplayList();
    ASSERT_EQ(game->replays.replayList.size(), 2u);
    EXPECT_EQ(game->replays.replayList[0].setup.heroClasses[0], 3);
    EXPECT_EQ(game->replays.replayList[1].setup.heroClasses[0], 1);
    // The row the list shows names it.
    EXPECT_NE(game::localReplayRowText(game->replays.replayList[0].setup).find(engine::tr(game::kHeroClassTable[3].name)),
              std::string::npos);
}

TEST(ReplayFileNames, ListingFilterKeepsNamesOfFiveOrMoreEndingInQvr) {
    std::vector<std::string> names;
    for (const char* name : {"x.qvr", ".qvr", "qvr", "a.qvr.tmp", "ab.QVR", "graczy", "2026-01-01_000000_id.qvr"})
        EXPECT_TRUE(game::collectReplayFileName(names, name));
    EXPECT_EQ(names, (std::vector<std::string>{"x.qvr", "2026-01-01_000000_id.qvr"}));
}

TEST(ReplayFileNames, LongReplayIdIsCutAtSixtyThreeCharacters) {
    RunSetup setup = setupOf("v", std::string(80, 'f'));
    const std::string name = game::replayFileName(setup);
    EXPECT_EQ(name.size(), 63u);
    EXPECT_EQ(name.substr(18), std::string(45, 'f'));
}

// Local time in UTC for the length of a test.
class UtcScope {
public:
    UtcScope() {
        const char* tz = std::getenv("TZ");
        hadTz_ = tz != nullptr;
        if (hadTz_) tz_ = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~UtcScope() {
        if (hadTz_)
            setenv("TZ", tz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    UtcScope(const UtcScope&) = delete;
    UtcScope& operator=(const UtcScope&) = delete;

private:
    bool hadTz_ = false;
    std::string tz_;
};

// The start time comes from a header that may be tampered with: the date in the name keeps four
// digits for its year, so that the name still sorts by time and the pruning finds it.
TEST(ReplayFileNames, StartTimesBeyondFourDigitYearsAreHeldToThem) {
    UtcScope utc;
    struct Case {
        std::int64_t startTime;
        const char* name;
    } const cases[] = {
        {1772906700, "2026-03-07_180500_id.qvr"},
        {0, "1970-01-01_000000_id.qvr"},
        {-1, "1970-01-01_000000_id.qvr"},
        {-1000000000000LL, "1970-01-01_000000_id.qvr"},
        {253402214399LL, "9999-12-30_235959_id.qvr"},
        {67767976233532799LL, "9999-12-31_000000_id.qvr"},  // year 2147483647 + 1900
        {std::numeric_limits<std::int64_t>::max(), "9999-12-31_000000_id.qvr"},
        {std::numeric_limits<std::int64_t>::min(), "1970-01-01_000000_id.qvr"},
    };
    for (const Case& c : cases) {
        RunSetup setup = setupOf("v", "id");
        setup.startTime = c.startTime;
        EXPECT_EQ(game::replayFileName(setup), c.name) << c.startTime;
    }
}

TEST(ReplayFileNames, ResultIdsShowVictoryDeathOrAbandoned) {
    EXPECT_STREQ(game::runResultText("zwyciestwo"), engine::tr("zwycięstwo"));
    EXPECT_STREQ(game::runResultText("smierc"), engine::tr("śmierć"));
    for (const char* other : {"przerwana", "zamkniecie_gry", "zapis", "", "cokolwiek"})
        EXPECT_STREQ(game::runResultText(other), engine::tr("przerwana")) << other;
}

TEST_F(ReplayFilesTest, OpeningFailuresSayWhy) {
    putReplay("old.qvr", "0.100.9");
    writeBytes(fs::path(folder) / "broken.qvr", {0x10, 0x00, 'Q', 'V', 'R', '1', 1});
    char versionText[160];
    std::snprintf(versionText, sizeof versionText,
                  engine::tr("Ta powtórka jest z wersji %s. Da się ją obejrzeć tylko w tej samej wersji gry."),
                  "0.100.9");

    struct Case {
        const char* file;
        std::string error;
    };
    const Case cases[] = {
        {"missing.qvr", engine::tr("Nie udało się otworzyć powtórki")},
        {"broken.qvr", engine::tr("Uszkodzony plik powtórki")},
        {"old.qvr", versionText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        game->replays.replayListError.clear();
        EXPECT_FALSE(game->openReplay(folder + c.file));
        EXPECT_EQ(game->replays.replayListError, c.error);
        EXPECT_FALSE(game->replays.replayPlayer.playing);
    }
}

// No replay is larger than a full run header, the recorder's 16 MiB of stream and its last
// records: a larger file is refused unread, with the reason in the log.
TEST_F(ReplayFilesTest, AFileLargerThanAnyReplayIsRefusedUnread) {
    const fs::path largest = fs::path(folder) / "najwieksza.qvr";
    const fs::path larger = fs::path(folder) / "za_duza.qvr";
    writeBytes(largest, {});
    fs::resize_file(largest, game::kReplayFileMaxBytes);  // sparse: zeros, not a replay
    writeBytes(larger, {});
    fs::resize_file(larger, game::kReplayFileMaxBytes + 1);

    testsupport::LogCapture log;
    EXPECT_FALSE(game->openReplay(larger.string()));
    EXPECT_EQ(game->replays.replayListError, engine::tr("Uszkodzony plik powtórki"));
    EXPECT_EQ(log.count("Powtorka: plik " + larger.string() + " jest za duzy (" +
                        std::to_string(game::kReplayFileMaxBytes + 1) + " B, najwiecej " +
                        std::to_string(game::kReplayFileMaxBytes) + " B)"),
              1);

    // One byte less is read (and found damaged, being zeros).
    game->replays.replayListError.clear();
    EXPECT_FALSE(game->openReplay(largest.string()));
    EXPECT_EQ(game->replays.replayListError, engine::tr("Uszkodzony plik powtórki"));
    EXPECT_FALSE(log.containsPrefix("Powtorka: plik " + largest.string()));
    EXPECT_FALSE(game->replays.replayPlayer.playing);
}

TEST_F(ReplayFilesTest, NoReplayOpensDuringANetworkSession) {
    putReplay("now.qvr", game::gameVersion());
    game->netSession.netMode = game::NetMode::Client;
    game->replays.replayListError = "poprzedni";
    EXPECT_FALSE(game->openReplay(folder + "now.qvr"));
    EXPECT_EQ(game->replays.replayListError, "poprzedni");
    EXPECT_FALSE(game->replays.replayPlayer.playing);
}

TEST_F(ReplayFilesTest, FailedStartUpReplayLogsAndQuitsOnlyWhenAsked) {
    for (bool quitAfter : {false, true}) {
        SCOPED_TRACE(quitAfter);
        game->replays.replayToOpen = folder + "missing.qvr";
        game->replays.quitAfterReplay = quitAfter;
        game->quitRequest = false;
        testsupport::LogCapture log;
        game::openReplayAtStart(*game);
        EXPECT_EQ(log.count(std::string("Powtorka: ") + engine::tr("Nie udało się otworzyć powtórki")), 1);
        EXPECT_EQ(game->quitRequest, quitAfter);
    }
    // No replay asked for: nothing happens.
    game->replays.replayToOpen.clear();
    game->quitRequest = false;
    game->replays.replayListError.clear();
    game::openReplayAtStart(*game);
    EXPECT_FALSE(game->quitRequest);
    EXPECT_TRUE(game->replays.replayListError.empty());
}

TEST_F(ReplayFilesTest, DownloadIsStoredInsidePlayersFolder) {
    const std::vector<std::uint8_t> bytes = {'Q', 'V', 'R', '1', 9};
    std::string path;
    ASSERT_TRUE(game->storeDownloadedReplay("2026-01-02_030405_Abc-9", bytes, path));
    EXPECT_EQ(path, folder + "graczy/2026-01-02_030405_Abc-9.qvr");
    EXPECT_EQ(fileBytes(path), bytes);
    EXPECT_EQ(game::downloadedReplayPath("2026-01-02_030405_Abc-9"), path);
}

// Names come from the game server: none may place a file anywhere but directly in "graczy/".
TEST_F(ReplayFilesTest, DownloadNamesThatCouldLeaveTheFolderAreRefused) {
    const std::vector<std::uint8_t> bytes = {'Q', 'V', 'R', '1'};
    const std::string refused[] = {
        "",           "..",  "../ucieczka",          "..\\ucieczka", "a/b", "/tmp/x",
        "C:ucieczka", "a.b", std::string("a\0b", 3), "a b",          "ą",   std::string(65, 'a'),
    };
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        std::string path = "poprzednia";
        EXPECT_FALSE(game->storeDownloadedReplay(name, bytes, path));
        EXPECT_EQ(path, "poprzednia");
        EXPECT_EQ(game::downloadedReplayPath(name), "");
    }
    EXPECT_TRUE(game::isSafeDownloadName(std::string(64, 'a')));
    // Nothing at all was written under the preference root.
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(pref.root()))
        EXPECT_FALSE(e.is_regular_file()) << e.path();
}

TEST_F(ReplayFilesTest, EmptyDownloadWritesNoFile) {
    std::string path;
    EXPECT_FALSE(game->storeDownloadedReplay("gone", {}, path));
    EXPECT_FALSE(fs::exists(fs::path(folder) / "graczy" / "gone.qvr"));
}

}  // namespace
