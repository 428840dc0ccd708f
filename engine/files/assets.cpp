/*
 * Finds and reads the files in the assets folder beside the executable. Both readers go through
 * loadWhole, which builds the path, loads the bytes with SDL, logs a failure and lets a callback
 * copy them into the caller's container.
 */
#include "engine/files/assets.h"

#include <SDL3/SDL.h>

namespace engine {
namespace {

// Reads a whole file through SDL; the bytes are handed to fill() and released.
template <typename Fill>
bool loadWhole(const char* name, Fill fill) {
    const std::string path = assetPath(name);
    size_t size = 0;
    void* data = SDL_LoadFile(path.c_str(), &size);
    // An empty file is no failure: SDL still returns a buffer, with size 0, and the output becomes
    // empty.
    if (!data) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Nie mozna wczytac %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    // The callback must copy, because the buffer is freed right after it.
    fill(static_cast<const char*>(data), size);
    SDL_free(data);
    return true;
}

}  // namespace

std::string assetPath(const char* name) {
    const char* base = SDL_GetBasePath();  // owned by SDL; ends in a separator
    // Without a base path the result is relative to the working directory.
    std::string path = base ? base : "";
    path += "assets/";
    path += name;
    return path;
}

bool assetExists(const char* name) {
    SDL_IOStream* io = SDL_IOFromFile(assetPath(name).c_str(), "rb");
    if (!io) return false;
    SDL_CloseIO(io);
    return true;
}

bool readAsset(const char* name, std::vector<unsigned char>& out) {
    return loadWhole(name, [&](const char* data, size_t size) {
        out.assign(reinterpret_cast<const unsigned char*>(data), reinterpret_cast<const unsigned char*>(data) + size);
    });
}

bool readAssetText(const char* name, std::string& out) {
    return loadWhole(name, [&](const char* data, size_t size) { out.assign(data, size); });
}

}  // namespace engine
