#include "game/records/user_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace game {

namespace {

// Pushes what the C library has handed to the system on to the disk, so that the rename below
// never publishes a file whose contents are still only in a cache.
bool syncToDisk(std::FILE* f) {
#ifdef _WIN32
    return _commit(_fileno(f)) == 0;
#else
    return fsync(fileno(f)) == 0;
#endif
}

// Opens path for writing, emptied, readable and writable by its owner alone; a file left over
// with wider rights gets narrowed first. The rename keeps these rights for the final file.
std::FILE* openOwnerOnly(const std::string& path) {
#ifdef _WIN32
    return std::fopen(path.c_str(), "wb");  // the preference folder is the user's own
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return nullptr;
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) ::close(fd);
    return f;
#endif
}

}  // namespace

std::string userFolder() {
    char* pref = SDL_GetPrefPath("Tarvo", "Quillmark");
    if (!pref) return std::string();
    std::string folder(pref);
    SDL_free(pref);
    return folder;
}

UserFileRead readUserFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                          std::uint64_t& size) {
    bytes.clear();
    size = 0;
    SDL_IOStream* io = SDL_IOFromFile(path.c_str(), "rb");
    if (!io) return UserFileRead::Unreadable;
    const Sint64 known = SDL_GetIOSize(io);
    if (known > 0 && static_cast<std::uint64_t>(known) > maxBytes) {
        SDL_CloseIO(io);
        size = static_cast<std::uint64_t>(known);
        return UserFileRead::TooLarge;
    }
    if (known > 0) bytes.reserve(static_cast<std::size_t>(known));
    // Read to the end all the same: the size may be unknown, or the file may grow meanwhile.
    UserFileRead result = UserFileRead::Read;
    std::vector<std::uint8_t> chunk(65536);
    for (;;) {
        const std::size_t got = SDL_ReadIO(io, chunk.data(), chunk.size());
        if (got == 0) {
            if (SDL_GetIOStatus(io) != SDL_IO_STATUS_EOF) result = UserFileRead::Unreadable;
            break;
        }
        if (bytes.size() + got > maxBytes) {
            result = UserFileRead::TooLarge;
            size = bytes.size() + got;
            break;
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    }
    SDL_CloseIO(io);
    if (result == UserFileRead::Read) size = bytes.size();
    if (result != UserFileRead::Read) bytes.clear();
    return result;
}

bool writeUserFileAtomic(const std::string& path, std::string_view bytes, UserFileAccess access) {
    const std::string tmp = path + ".tmp";
    std::FILE* f = access == UserFileAccess::OwnerOnly ? openOwnerOnly(tmp) : std::fopen(tmp.c_str(), "wb");
    if (!f) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Nie mozna zapisac %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    errno = 0;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = ok && std::fflush(f) == 0 && !std::ferror(f) && syncToDisk(f);
    const int writeErrno = errno;
    if (std::fclose(f) != 0) ok = false;
    if (!ok) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Nie mozna zapisac %s: %s", tmp.c_str(),
                     std::strerror(writeErrno ? writeErrno : errno));
        SDL_RemovePath(tmp.c_str());
        return false;
    }
    if (!SDL_RenamePath(tmp.c_str(), path.c_str())) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Nie mozna podmienic %s: %s", path.c_str(), SDL_GetError());
        SDL_RemovePath(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace game
