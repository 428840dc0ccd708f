// The updater's states as the title screen sees them: the check and download workers with their
// transitions, the automatic repeat, the quit after the installer started, and a worker the
// system refuses. The work is handed in, so no network is involved; the workers run when the
// test lets them.
#include <gtest/gtest.h>

#include "game/updater/updater.h"

namespace {

using game::Updater;
using game::UpdaterShared;
using game::UpdaterState;
using game::UpdaterWork;

class UpdaterStates : public ::testing::Test {
protected:
    std::int64_t now = 1000000;
    bool installed = true;
    bool threadsAllowed = true;
    std::vector<std::function<void()>> pending;  // started workers that have not run yet
    std::vector<std::string> logged;
    // What the next check finds: a version, or a failure with this text.
    std::string serverVersion = "0.113.0";
    std::int64_t serverBuild = 0;
    std::string checkError;
    bool downloadOk = true;
    bool installOk = true;
    std::string downloadErrorText;
    int fetches = 0;

    Updater makeUpdater() {
        UpdaterWork work;
        work.fetch = [this](UpdaterShared& s) {
            ++fetches;
            std::lock_guard<std::mutex> lock(s.mutex);
            if (!checkError.empty()) {
                s.lastError = checkError;
                return false;
            }
            s.version = serverVersion;
            s.build = serverBuild;
            return true;
        };
        work.download = [this](UpdaterShared& s) -> std::string {
            if (downloadOk) return "/tmp/archiwum.zip";
            std::lock_guard<std::mutex> lock(s.mutex);
            s.lastError = downloadErrorText;
            return std::string();
        };
        work.install = [this](UpdaterShared&, const std::string&) { return installOk; };
        work.installedCopy = [this] { return installed; };
        work.clock = [this] { return now; };
        work.log = [this](const std::string& line) { logged.push_back(line); };
        work.startThread = [this](std::function<void()> job) {
            if (!threadsAllowed) return false;
            pending.push_back(std::move(job));
            return true;
        };
        return Updater(std::move(work));
    }

    void runWorkers() {
        std::vector<std::function<void()>> jobs;
        jobs.swap(pending);
        for (auto& job : jobs) job();
    }

    static void force(Updater& u, UpdaterState s) { u.shared()->setState(s); }
};

TEST_F(UpdaterStates, ACopyNotPutInPlaceByTheInstallerNeverChecks) {
    installed = false;
    Updater u = makeUpdater();
    u.checkAsync();
    now += 10 * game::kUpdateCheckIntervalMs;
    u.pollAutoCheck(true);
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(fetches, 0);
    EXPECT_FALSE(u.shared()->autoCheck.load());
    EXPECT_EQ(u.state(), UpdaterState::Idle);
}

TEST_F(UpdaterStates, CheckTransitions) {
    struct Case {
        UpdaterState before;
        const char* version;  // nullptr: the check fails
        UpdaterState during, after;
    };
    const Case cases[] = {
        {UpdaterState::Idle, "0.113.0", UpdaterState::Checking, UpdaterState::UpdateAvailable},
        {UpdaterState::Idle, "0.112.3", UpdaterState::Checking, UpdaterState::UpToDate},
        {UpdaterState::Idle, nullptr, UpdaterState::Checking, UpdaterState::Idle},
        {UpdaterState::UpToDate, "0.113.0", UpdaterState::Checking, UpdaterState::UpdateAvailable},
        {UpdaterState::UpToDate, nullptr, UpdaterState::Checking, UpdaterState::Idle},
        // An offer on screen stays while the server is asked again, and when it cannot be asked.
        {UpdaterState::UpdateAvailable, nullptr, UpdaterState::UpdateAvailable, UpdaterState::UpdateAvailable},
        {UpdaterState::UpdateAvailable, "0.112.3", UpdaterState::UpdateAvailable, UpdaterState::UpToDate},
    };
    for (const Case& c : cases) {
        Updater u = makeUpdater();
        force(u, c.before);
        checkError = c.version ? "" : "brak polaczenia ze strona gry (kod 0)";
        serverVersion = c.version ? c.version : "";
        u.checkAsync();
        EXPECT_EQ(u.state(), c.during) << int(c.before) << " " << (c.version ? c.version : "-");
        EXPECT_TRUE(u.shared()->busy.load());
        runWorkers();
        EXPECT_EQ(u.state(), c.after) << int(c.before) << " " << (c.version ? c.version : "-");
        EXPECT_FALSE(u.shared()->busy.load());
        EXPECT_EQ(u.shared()->nextCheckMs.load(), now + game::kUpdateCheckIntervalMs);
    }
}

TEST_F(UpdaterStates, DownloadStartsOnlyFromAnOfferOrAFailure) {
    for (const UpdaterState s : {UpdaterState::Idle, UpdaterState::Checking, UpdaterState::UpToDate,
                                 UpdaterState::Downloading, UpdaterState::InstallerStarted}) {
        Updater u = makeUpdater();
        force(u, s);
        u.downloadAsync();
        EXPECT_EQ(u.state(), s);
        EXPECT_TRUE(pending.empty()) << int(s);
    }
    // A check still running holds the worker slot.
    Updater u = makeUpdater();
    force(u, UpdaterState::UpdateAvailable);
    u.checkAsync();
    u.downloadAsync();
    EXPECT_EQ(pending.size(), 1u);
    EXPECT_EQ(u.state(), UpdaterState::UpdateAvailable);
}

TEST_F(UpdaterStates, DownloadEndsWithTheInstallerStartedAndTheGameQuitsAfterOneAndAHalfSeconds) {
    serverBuild = 42;
    Updater u = makeUpdater();
    u.checkAsync();
    runWorkers();
    ASSERT_EQ(u.state(), UpdaterState::UpdateAvailable);
    EXPECT_EQ(u.newVersion(), "0.113.0");
    u.shared()->progress.store(0.7f);
    u.downloadAsync();
    EXPECT_EQ(u.state(), UpdaterState::Downloading);
    EXPECT_EQ(u.progress(), 0.0f);
    runWorkers();
    EXPECT_EQ(u.state(), UpdaterState::InstallerStarted);
    EXPECT_FALSE(u.shared()->busy.load());
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0], "pobieram 0.113.0 #42");
    EXPECT_EQ(logged[1], "instalator uruchomiony, gra zamyka sie i uruchomi ponownie");

    now += 1499;
    EXPECT_FALSE(u.shouldQuit());
    now += 1;
    EXPECT_TRUE(u.shouldQuit());
    // The installer's state is final: neither a check nor a download starts from it.
    u.pollAutoCheck(true);
    u.downloadAsync();
    EXPECT_TRUE(pending.empty());
}

TEST_F(UpdaterStates, FailedDownloadKeepsItsReasonAndCanBeRetried) {
    Updater u = makeUpdater();
    u.checkAsync();
    runWorkers();
    downloadOk = false;
    downloadErrorText = "zla suma kontrolna SHA-256";
    u.downloadAsync();
    runWorkers();
    EXPECT_EQ(u.state(), UpdaterState::Failed);
    EXPECT_EQ(u.lastError(), "zla suma kontrolna SHA-256");
    EXPECT_EQ(logged.back(), "BLAD: zla suma kontrolna SHA-256");
    EXPECT_EQ(logged[logged.size() - 2], "pobieram 0.113.0");  // no build number: the version alone

    // No step left a reason: the player still reads one.
    downloadErrorText.clear();
    u.downloadAsync();
    runWorkers();
    EXPECT_EQ(u.lastError(), "nieznany blad");
    // An installer that does not start fails the same way; the retry clears the old reason.
    downloadOk = true;
    installOk = false;
    u.downloadAsync();
    runWorkers();
    EXPECT_EQ(u.state(), UpdaterState::Failed);
    // Automatic checks leave a failure alone.
    now += 10 * game::kUpdateCheckIntervalMs;
    u.pollAutoCheck(true);
    EXPECT_TRUE(pending.empty());
}

TEST_F(UpdaterStates, AutomaticChecksRepeatOnlyOnTheTitleScreen) {
    Updater u = makeUpdater();
    u.checkAsync();
    runWorkers();
    EXPECT_EQ(fetches, 1);
    now += game::kUpdateCheckIntervalMs - 1;
    u.pollAutoCheck(true);
    EXPECT_TRUE(pending.empty());
    now += 1;
    u.pollAutoCheck(false);
    EXPECT_TRUE(pending.empty());
    u.pollAutoCheck(true);
    EXPECT_EQ(pending.size(), 1u);
    u.pollAutoCheck(true);  // busy: no second worker
    EXPECT_EQ(pending.size(), 1u);
    runWorkers();
    EXPECT_EQ(fetches, 2);
}

TEST_F(UpdaterStates, TheSameCheckErrorIsLoggedOnceUntilAnotherComesBetween) {
    Updater u = makeUpdater();
    const char* errors[] = {"brak polaczenia ze strona gry (kod 503)", "brak polaczenia ze strona gry (kod 503)",
                            "brak polaczenia ze strona gry (kod 502)", "brak polaczenia ze strona gry (kod 503)"};
    for (const char* e : errors) {
        checkError = e;
        u.checkAsync();
        runWorkers();
        EXPECT_EQ(u.state(), UpdaterState::Idle);
    }
    const std::vector<std::string> expected = {"sprawdzenie: brak polaczenia ze strona gry (kod 503)",
                                               "sprawdzenie: brak polaczenia ze strona gry (kod 502)",
                                               "sprawdzenie: brak polaczenia ze strona gry (kod 503)"};
    EXPECT_EQ(logged, expected);
}

TEST_F(UpdaterStates, AWorkerTheSystemRefusesEndsInFailedNotBusy) {
    Updater u = makeUpdater();
    threadsAllowed = false;
    u.checkAsync();
    EXPECT_EQ(u.state(), UpdaterState::Failed);
    EXPECT_FALSE(u.shared()->busy.load());
    EXPECT_FALSE(u.lastError().empty());
    // The retry goes through once threads can be had again.
    threadsAllowed = true;
    u.downloadAsync();
    EXPECT_EQ(u.state(), UpdaterState::Downloading);
    threadsAllowed = false;
    runWorkers();
    force(u, UpdaterState::UpdateAvailable);
    u.downloadAsync();
    EXPECT_EQ(u.state(), UpdaterState::Failed);
    EXPECT_FALSE(u.shared()->busy.load());
}

// The record outlives the updater while a worker still holds it.
TEST_F(UpdaterStates, AWorkerKeepsTheRecordAliveAfterTheGameIsGone) {
    std::weak_ptr<UpdaterShared> record;
    {
        Updater u = makeUpdater();
        record = u.shared();
        u.checkAsync();
    }
    EXPECT_FALSE(record.expired());
    runWorkers();
    EXPECT_TRUE(record.expired());
}

}  // namespace
