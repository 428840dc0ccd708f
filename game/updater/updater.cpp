// The updater's operations on the game thread and its two workers: the version check and the
// download with the installer start.
#include "game/updater/updater.h"

#include <system_error>
#include <thread>
#include <utility>

#include "game/updater/installer.h"
#include "game/updater/update_files.h"
#include "game/updater/update_requests.h"
#include "game/updater/version_document.h"

namespace game {
namespace {

// The check error logged last: a server that stays unreachable leaves one line, not one every
// 150 s. Only the check worker touches it, one at a time.
std::string& lastLoggedCheckError() {
    static std::string text;
    return text;
}

bool startDetachedThread(std::function<void()> job) {
    try {
        // Nobody joins the thread, so the job must own everything it uses. The constructor throws
        // when the system has no thread to give.
        std::thread(std::move(job)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

// A worker that could not start leaves the updater Failed, never busy for ever.
void workerRefused(UpdaterShared& shared) {
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.lastError = "nie moge uruchomic watku aktualizacji";
    }
    // The state is set before busy is cleared: the other way round, a new worker could start in
    // between and have its state overwritten.
    shared.setState(UpdaterState::Failed);
    shared.busy.store(false);
}

}  // namespace

UpdaterWork UpdaterWork::real() {
    UpdaterWork work;
    work.fetch = fetchVersionInfo;
    work.download = downloadInstaller;
    work.install = runInstaller;
    work.installedCopy = isInstalledCopy;
    work.clock = steadyMillis;
    work.log = updaterLog;
    work.startThread = startDetachedThread;
    return work;
}

Updater::Updater() : Updater(UpdaterWork::real()) {}

// The work is const and held by shared_ptr because detached workers call into it and may outlive
// the Updater.
Updater::Updater(UpdaterWork work)
    : shared_(std::make_shared<Shared>()), work_(std::make_shared<const UpdaterWork>(std::move(work))) {}

void Updater::configure(const std::string& server) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->server = server;
}

std::string Updater::newVersion() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->version;
}

std::string Updater::lastError() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->lastError;
}

void Updater::checkAsync() {
    // A copy that the installer did not put in place never updates itself.
    if (!work_->installedCopy()) return;
    shared_->autoCheck.store(true);
    // Set even when a worker is already busy, and counted from the start of the check: one begun
    // at 10,000 ms makes the next due at 160,000 ms.
    shared_->nextCheckMs.store(work_->clock() + kUpdateCheckIntervalMs);
    // exchange returns the old value, so just one caller finds false and owns the worker slot.
    if (shared_->busy.exchange(true)) return;
    // Read after busy is taken, so no worker can still be changing it.
    const UpdaterState previous = shared_->currentState();
    // An offer on screen stays visible while the server is asked again.
    if (previous != UpdaterState::UpdateAvailable) shared_->setState(UpdaterState::Checking);
    // The job captures these copies and not this, so a running check survives the Updater.
    std::shared_ptr<Shared> shared = shared_;
    std::shared_ptr<const UpdaterWork> work = work_;
    if (!work_->startThread([shared, work, previous] { updaterCheckThread(*shared, *work, previous); }))
        workerRefused(*shared_);
}

void Updater::downloadAsync() {
    const UpdaterState s = state();
    if (s != UpdaterState::UpdateAvailable && s != UpdaterState::Failed) return;
    // A repeated check leaves UpdateAvailable in place, so the state alone would let a download
    // start beside it; busy refuses that call.
    if (shared_->busy.exchange(true)) return;
    // Cleared before the state changes, so a retry never shows Downloading with the last attempt's
    // progress.
    shared_->progress.store(0.0f);
    shared_->setState(UpdaterState::Downloading);
    std::shared_ptr<Shared> shared = shared_;
    std::shared_ptr<const UpdaterWork> work = work_;
    if (!work_->startThread([shared, work] { updaterInstallThread(*shared, *work); })) workerRefused(*shared_);
}

void Updater::pollAutoCheck(bool onTitleScreen) {
    if (!onTitleScreen || !shared_->autoCheck.load() || shared_->busy.load()) return;
    const UpdaterState s = state();
    // Failed is left out: the error and its retry stay until downloadAsync is called again.
    if (s != UpdaterState::Idle && s != UpdaterState::UpToDate && s != UpdaterState::UpdateAvailable) return;
    if (work_->clock() >= shared_->nextCheckMs.load()) checkAsync();
}

// The state is tested first, because installerStartMs means something only once it is
// InstallerStarted.
bool Updater::shouldQuit() const {
    return state() == UpdaterState::InstallerStarted &&
           work_->clock() - shared_->installerStartMs.load() >= kQuitAfterInstallerMs;
}

void updaterCheckThread(UpdaterShared& shared, const UpdaterWork& work, UpdaterState previous) {
    UpdaterState next;
    if (work.fetch(shared)) {
        std::lock_guard<std::mutex> lock(shared.mutex);
        next = isNewerVersion(shared.version) ? UpdaterState::UpdateAvailable : UpdaterState::UpToDate;
    } else {
        // A failed check never takes away an offer already shown.
        next = previous == UpdaterState::UpdateAvailable ? UpdaterState::UpdateAvailable : UpdaterState::Idle;
        std::string error;
        {
            std::lock_guard<std::mutex> lock(shared.mutex);
            // Copied out so that the log is written without holding the mutex that the game
            // thread's getters need.
            error = shared.lastError;
        }
        // Three failures in a row with the same text log one line; a different text logs again.
        if (error != lastLoggedCheckError()) work.log("sprawdzenie: " + error);
        lastLoggedCheckError() = error;
    }
    shared.setState(next);
    shared.busy.store(false);
}

// Runs download and installation in turn and always ends by setting a state and releasing busy, so
// a failure can be retried.
void updaterInstallThread(UpdaterShared& shared, const UpdaterWork& work) {
    std::string label;
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        label = shared.version;
        // Version 1.4.2 with build 37 is logged as "1.4.2 #37"; without a build the suffix is
        // dropped.
        if (shared.build >= 1) label += " #" + std::to_string(shared.build);
        // Cleared so that an error found after a failure belongs to this attempt.
        shared.lastError.clear();
    }
    work.log("pobieram " + label);
    const std::string archive = work.download(shared);
    UpdaterState next;
    // An empty path means the download failed, and the installer is then not called.
    if (!archive.empty() && work.install(shared, archive)) {
        work.log("instalator uruchomiony, gra zamyka sie i uruchomi ponownie");
        // Stored before the state: shouldQuit must not see InstallerStarted with the start time
        // still 0, or the game would quit at once.
        shared.installerStartMs.store(work.clock());
        next = UpdaterState::InstallerStarted;
    } else {
        std::string error;
        {
            std::lock_guard<std::mutex> lock(shared.mutex);
            // Covers a step that failed without leaving a text, so that Failed always has one to
            // show.
            if (shared.lastError.empty()) shared.lastError = "nieznany blad";
            error = shared.lastError;
        }
        work.log("BLAD: " + error);
        next = UpdaterState::Failed;
    }
    shared.setState(next);
    shared.busy.store(false);
}

}  // namespace game
