/*
 * Writes a file under a temporary path and gives it its final name only after its bytes were
 * flushed. A TemporaryFile goes through create, any number of append calls, then commit or
 * discard; while fd_ is -1, append and commit return false at once. Destroying or reassigning one
 * closes the descriptor but leaves the file on disk, so a caller that gives up must call discard.
 */
#include "server/files/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <system_error>
#include <utility>

namespace server {

namespace {

bool syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

TemporaryFile::~TemporaryFile() { close(); }

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), written_(std::exchange(other.written_, 0)), path_(std::move(other.path_)) {}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        written_ = std::exchange(other.written_, 0);
        path_ = std::move(other.path_);
    }
    return *this;
}

void TemporaryFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool TemporaryFile::create(const std::filesystem::path& path) {
    close();
    path_ = path;
    written_ = 0;
    // O_TRUNC drops bytes left by an earlier file of this name, and O_NOFOLLOW makes the open fail
    // if the name is a symbolic link.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    return fd_ >= 0;
}

bool TemporaryFile::append(const std::uint8_t* bytes, std::size_t size) {
    if (fd_ < 0) return false;
    std::size_t done = 0;
    while (done < size) {
        // One write may take only part: with written_ 100 and size 50, a first write of 30 leaves
        // 20 for offset 130. As written_ grows only after the loop, a failed append does not move
        // the end.
        const ssize_t n = ::pwrite(fd_, bytes + done, size - done, static_cast<off_t>(written_ + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    written_ += size;
    return true;
}

bool TemporaryFile::commit(const std::filesystem::path& target) {
    if (fd_ < 0) return false;
    const bool synced = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    // Cleared even when close failed, so discard below cannot close the same number twice.
    fd_ = -1;
    if (!synced || !closed || std::rename(path_.c_str(), target.c_str()) != 0) {
        discard();
        return false;
    }
    path_.clear();
    return syncFolder(target.parent_path());
}

void TemporaryFile::discard() {
    close();
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    path_.clear();
}

std::uint32_t fileModificationTime(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || info.st_mtime < 0) return 0;
    return static_cast<std::uint32_t>(std::min<std::int64_t>(info.st_mtime, std::numeric_limits<std::uint32_t>::max()));
}

bool readWholeFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::uint8_t buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // Checked before the insert, so the vector never holds more than maxBytes even if the file
        // grows while it is read.
        if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            ok = false;
            break;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    if (!ok) bytes.clear();
    return ok;
}

}  // namespace server
