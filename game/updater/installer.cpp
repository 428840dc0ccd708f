// Extraction of the installer and its detached start.
#include "game/updater/installer.h"

#include <cerrno>
#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/updater/update_files.h"
#include "game/updater/update_requests.h"
#include "game/updater/updater.h"
#include "game/updater/zip_reader.h"

extern char** environ;

namespace game {
namespace {

void setError(UpdaterShared& record, const std::string& error) {
    std::lock_guard<std::mutex> lock(record.mutex);
    record.lastError = error;
}

// The whole file, when it holds 1 to maxBytes bytes: a larger one is refused before anything is
// allocated for it.
bool readWholeFile(const std::string& path, std::int64_t maxBytes, std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = ok && size > 0 && size <= maxBytes && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    return ok;
}

}  // namespace

std::string extractInstaller(UpdaterShared& record, const std::string& archivePath) {
    std::vector<std::uint8_t> archive;
    if (!readWholeFile(archivePath, kMaxArchiveBytes, archive)) {
        setError(record, "nie moge odczytac pobranego pliku");
        return std::string();
    }
    ZipEntry entry;
    std::string error;
    if (!ZipReader::extract(archive, ".exe", entry, error)) {
        setError(record, "zip: " + error);
        return std::string();
    }
    archive = {};
    const std::string folder = updateFolder();
    const std::string path = folder + "Quillmark_Instalator.exe";
    if (folder.empty() || !writePrivateFile(path, entry.data.data(), entry.data.size(), 0700)) {
        setError(record, "nie moge zapisac instalatora w folderze tymczasowym");
        return std::string();
    }
    return path;
}

std::vector<std::string> installerArguments(const std::string& installerPath, long processId) {
    return {installerPath, "/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/SP-",
            "/GAMEPID=" + std::to_string(processId), "/URUCHOM"};
}

bool startDetachedProcess(const std::vector<std::string>& arguments, const std::string& folder, bool newSession,
                          int& errorNumber) {
    errorNumber = 0;
    if (arguments.empty()) {
        errorNumber = EINVAL;
        return false;
    }
    // Everything the child needs is prepared here: between fork and exec only calls that are safe
    // in a child of a threaded process are made.
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        errorNumber = errno;
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        errorNumber = errno;
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        // The middle process leaves at once, so the program is nobody's child to wait for; a
        // failure on the way is written into the pipe, which closes unread when exec succeeds.
        ::close(report[0]);
        int failure = 0;
        if (newSession && ::setsid() < 0) failure = errno;
        const pid_t grandchild = failure == 0 ? ::fork() : -1;
        if (failure == 0 && grandchild < 0) failure = errno;
        if (grandchild == 0) {
            if (::chdir(folder.c_str()) == 0) ::execve(argv[0], argv.data(), environ);
            failure = errno;
            [[maybe_unused]] const ssize_t w = ::write(report[1], &failure, sizeof failure);
            ::_exit(127);
        }
        if (failure != 0) {
            [[maybe_unused]] const ssize_t w = ::write(report[1], &failure, sizeof failure);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int failure = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof failure) && failure != 0) {
        errorNumber = failure;
        return false;
    }
    return true;
}

bool runInstaller(UpdaterShared& record, const std::string& archivePath) {
    const std::string installer = extractInstaller(record, archivePath);
    ::unlink(archivePath.c_str());
    if (installer.empty()) return false;
    const std::vector<std::string> arguments = installerArguments(installer, static_cast<long>(::getpid()));
    const std::string folder = installer.substr(0, installer.find_last_of('/') + 1);
    int errorNumber = 0;
    // In a session of its own it outlives the game; where that is refused, started plainly.
    if (startDetachedProcess(arguments, folder, true, errorNumber) ||
        startDetachedProcess(arguments, folder, false, errorNumber))
        return true;
    setError(record, "nie moge uruchomic instalatora (blad " + std::to_string(errorNumber) + ")");
    return false;
}

}  // namespace game
