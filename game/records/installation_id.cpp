/*
 * Gives the installation an id that outlasts the process as long as its file can be written and
 * read back. installationId holds the cached copy and asks readOrMakeInstallationId while that is
 * empty; this one takes the stored id if readStoredId accepts it, and otherwise writes a new one
 * from randomHexKey.
 */
#include "game/records/installation_id.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_stdinc.h>

namespace game {

namespace {

constexpr std::size_t kIdLength = 16;

bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The id kept in the file: its first 16 bytes when all of them are lowercase hexadecimal digits.
bool readStoredId(const std::string& path, std::string& id) {
    std::size_t size = 0;
    void* data = SDL_LoadFile(path.c_str(), &size);
    if (!data) return false;
    // A shorter file is refused by the length check below, while anything after the sixteenth
    // byte, such as a line end, is ignored.
    char digits[kIdLength] = {};
    const std::size_t taken = std::min(size, kIdLength);
    std::memcpy(digits, data, taken);
    SDL_free(data);
    if (taken != kIdLength || !std::all_of(digits, digits + kIdLength, isLowerHex)) return false;
    id.assign(digits, kIdLength);
    return true;
}

}  // namespace

std::string randomHexKey() {
    std::random_device device;
    const auto a = static_cast<std::uint32_t>(device());
    const auto b = static_cast<std::uint32_t>(device());
    // Sixteen digits and the closing zero. The zero padding keeps the length fixed: 0x1f prints as
    // 0000001f.
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", static_cast<unsigned>(a), static_cast<unsigned>(b));
    return text;
}

std::string readOrMakeInstallationId(const std::string& folder) {
    std::string path = folder;
    path.append("id_instalacji.txt");
    std::string id;
    if (readStoredId(path, id)) return id;
    id = randomHexKey();
    // Written in place: a failed write only means a fresh id in the next process.
    if (SDL_IOStream* io = SDL_IOFromFile(path.c_str(), "wb")) {
        SDL_WriteIO(io, id.data(), id.size());
        SDL_CloseIO(io);
    }
    return id;
}

std::string installationId(const std::string& folder) {
    static std::mutex guard;
    static std::string cached;
    // Held during the file work too, so two threads asking at once cannot make two different ids.
    const std::lock_guard<std::mutex> lock(guard);
    if (cached.empty()) cached = readOrMakeInstallationId(folder);
    return cached;
}

}  // namespace game
