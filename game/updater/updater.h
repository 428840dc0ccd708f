#pragma once
// The self-updater: checks the game server for a newer version, downloads and verifies the
// installer archive and starts the installer. The game thread only starts short-lived detached
// workers, polls the record they share and draws what it finds.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace game {

enum class UpdaterState : int {
    Idle = 0,              // nothing known (start, or a failed check with no offer shown)
    Checking = 1,          // a version check runs
    UpToDate = 2,          // the server's version is not newer
    UpdateAvailable = 3,   // the server's version is newer: the update is offered
    Downloading = 4,       // download, verification, extraction and installer start run
    InstallerStarted = 5,  // the installer runs; the game is about to quit
    Failed = 6,            // the last download or installation failed; a retry is offered
};

// What the game thread and the workers share. Workers hold their own reference, so the record
// outlives the game object while one still runs.
struct UpdaterShared {
    std::atomic<std::int32_t> state{static_cast<std::int32_t>(UpdaterState::Idle)};
    std::atomic<float> progress{0.0f};  // download progress, 0 to 1
    std::atomic<bool> busy{false};      // a worker runs; taken by exchange
    std::mutex mutex;                   // guards the fields up to lastError
    std::string version;                // newest version on the server, "x.y.z"
    std::string sha256;                 // expected SHA-256 of the archive, 64 lowercase hex digits
    std::int64_t size = 0;              // expected archive size; 0 or less: not checked
    std::int64_t build = 0;             // build number; less than 1: none
    std::string lastError;
    std::string server;                 // "https://host[:port]" that the requests go to
    std::atomic<bool> autoCheck{false};
    std::atomic<std::int64_t> nextCheckMs{0};
    std::atomic<std::int64_t> installerStartMs{0};

    UpdaterState currentState() const { return static_cast<UpdaterState>(state.load()); }
    void setState(UpdaterState s) { state.store(static_cast<std::int32_t>(s)); }
};

// The work the updater's operations run. The game uses the real requests, files, clock and
// threads; the tests hand in their own to follow every transition without a network.
struct UpdaterWork {
    std::function<bool(UpdaterShared&)> fetch;                          // fetchVersionInfo
    std::function<std::string(UpdaterShared&)> download;                // downloadInstaller
    std::function<bool(UpdaterShared&, const std::string&)> install;    // runInstaller
    std::function<bool()> installedCopy;                                // isInstalledCopy
    std::function<std::int64_t()> clock;                                // steadyMillis
    std::function<void(const std::string&)> log;                        // updaterLog
    // Runs the job on a detached thread; false when the system refuses the thread.
    std::function<bool(std::function<void()>)> startThread;

    static UpdaterWork real();
};

// The updater's record in the game.
class Updater {
public:
    using Shared = UpdaterShared;

    Updater();
    explicit Updater(UpdaterWork work);

    // The address the requests go to ("https://host[:port]").
    void configure(const std::string& server);

    UpdaterState state() const { return shared_->currentState(); }
    float progress() const { return shared_->progress.load(); }
    std::string newVersion() const;
    std::string lastError() const;

    // Starts a version check on a worker (installed copies only); repeats come from pollAutoCheck.
    void checkAsync();
    // Starts download and installation on a worker, from UpdateAvailable or Failed only.
    void downloadAsync();
    // Every frame: a new check once the last one is 150 s old, only on the title screen.
    void pollAutoCheck(bool onTitleScreen);
    // True from 1.5 s after the installer started: the game saves and quits.
    bool shouldQuit() const;

    const std::shared_ptr<Shared>& shared() const { return shared_; }

private:
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<const UpdaterWork> work_;
};

// The two worker bodies, run on the worker threads (and by the tests directly).
void updaterCheckThread(UpdaterShared& shared, const UpdaterWork& work, UpdaterState previous);
void updaterInstallThread(UpdaterShared& shared, const UpdaterWork& work);

// The automatic check repeats this often while the title screen is shown.
inline constexpr std::int64_t kUpdateCheckIntervalMs = 150000;
// The game quits this long after the installer started.
inline constexpr std::int64_t kQuitAfterInstallerMs = 1500;

}  // namespace game
