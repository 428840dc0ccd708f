// The updater's clock, folders, installed-copy test and log file.
#include "game/updater/update_files.h"

#include <chrono>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL3/SDL.h>

#include "game/core/game_version.h"

namespace game {

// Counts from an arbitrary start and ignores changes to the system's date, so only the difference
// of two readings means anything.
std::int64_t steadyMillis() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 1000000;
}

std::string executablePath() {
    std::string buffer(260, '\0');
    for (;;) {
        // readlink adds no terminator and cuts a long path without an error, so a result that
        // fills the buffer may be incomplete.
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n <= 0) return std::string();
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return buffer;
        }
        // Tries again with twice the room: a path of 300 bytes fills the first 260 and fits in
        // 520.
        buffer.resize(buffer.size() * 2);
    }
}

// Keeps the trailing separator, so callers append a file name directly: "/opt/game/run" gives
// "/opt/game/". Empty when the path could not be read.
std::string exeFolder() {
    const std::string path = executablePath();
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Creates the folder when needed and returns it with a trailing slash. Empty means it must not be
// used, and callers have to check that before appending a name.
std::string updateFolder() {
    char* pref = SDL_GetPrefPath("Tarvo", "Quillmark");
    if (!pref) return std::string();
    const std::string folder = std::string(pref) + "aktualizacja/";
    SDL_free(pref);
    ::mkdir(folder.c_str(), 0700);  // an existing folder is fine
    // Only a real folder of this player, closed to everybody else, holds what will be run. (Asked
    // without the trailing separator, which would follow a link planted in its place.)
    struct stat info {};
    const std::string own = folder.substr(0, folder.size() - 1);
    if (::lstat(own.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return std::string();
    // 077 covers the group's and others' bits: a mode of 0755 leaves 055, so the folder is
    // narrowed to 0700, and refused if that fails.
    if ((info.st_mode & 077) != 0 && ::chmod(own.c_str(), 0700) != 0) return std::string();
    return folder;
}

// Tests only that the uninstaller's file lies beside the program; it is not opened.
bool isInstalledCopy() {
    const std::string folder = exeFolder();
    return !folder.empty() && ::access((folder + "unins000.exe").c_str(), F_OK) == 0;
}

std::string updaterLogLine(std::string_view localTime, std::string_view message) {
    std::string line;
    line.append(localTime).append(" [").append(gameVersion()).append("] ").append(message).append("\r\n");
    return line;
}

// SDL's log comes first, so the message is seen there even when the file cannot be written.
void updaterLog(const std::string& message) {
    SDL_Log("Aktualizacja: %s", message.c_str());
    const std::string folder = updateFolder();
    if (folder.empty()) return;
    const std::string path = folder + "aktualizacja.log";
    // O_APPEND puts each line at the end of the file, and O_NOFOLLOW makes the open fail if the
    // name is a symbolic link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    // Zeroed, so the stamp is an empty string if the local time cannot be had.
    char stamp[32] = {};
    if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    const std::string line = updaterLogLine(stamp, message);
    [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
}

// Returns an open descriptor that the caller must close, or -1. Earlier contents are cut to
// nothing.
int createPrivateFile(const std::string& path, unsigned mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    // A file that was there before keeps its old bits through O_CREAT.
    if (::fchmod(fd, mode) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Leaves either the complete file or none: a file that could not be finished is removed.
bool writePrivateFile(const std::string& path, const void* data, std::size_t size, unsigned mode) {
    const int fd = createPrivateFile(path, mode);
    if (fd < 0) return false;
    const char* p = static_cast<const char*>(data);
    std::size_t left = size;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // close can report a late write error, so its result counts too. It runs here only when
    // everything was written; the next line closes in the other case, so the descriptor is closed
    // exactly once.
    const bool ok = left == 0 && ::close(fd) == 0;
    if (left != 0) ::close(fd);
    if (!ok) ::unlink(path.c_str());
    return ok;
}

}  // namespace game
