#pragma once
// Folders a test owns for its lifetime: a fresh temporary folder, and one that stands in for the
// player's preference folder. CTest runs the tests side by side, so each gets its own.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

namespace testsupport {

// A new empty folder under /tmp, removed with everything in it at the end.
class TempFolder {
public:
    explicit TempFolder(const char* prefix = "qv_test") {
        std::string pattern = std::string("/tmp/") + prefix + "_XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
            return;
        }
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A temporary folder made the preference root for SDL (XDG_DATA_HOME in SDL's own copy of the
// environment, which is the one SDL_GetPrefPath reads); the previous value comes back at the end.
class TempPreferenceFolder {
public:
    TempPreferenceFolder() : root_("qv_pref") {
        SDL_Environment* env = SDL_GetEnvironment();
        const char* old = SDL_GetEnvironmentVariable(env, "XDG_DATA_HOME");
        hadOld_ = old != nullptr;
        if (old) old_ = old;
        SDL_SetEnvironmentVariable(env, "XDG_DATA_HOME", root_.path().c_str(), true);
    }
    ~TempPreferenceFolder() {
        SDL_Environment* env = SDL_GetEnvironment();
        if (hadOld_)
            SDL_SetEnvironmentVariable(env, "XDG_DATA_HOME", old_.c_str(), true);
        else
            SDL_UnsetEnvironmentVariable(env, "XDG_DATA_HOME");
    }
    TempPreferenceFolder(const TempPreferenceFolder&) = delete;
    TempPreferenceFolder& operator=(const TempPreferenceFolder&) = delete;

    const std::filesystem::path& root() const { return root_.path(); }
    // The game's own folder inside it, where SDL_GetPrefPath puts the program's files.
    std::filesystem::path gameFolder() const { return root_.path() / "Tarvo" / "Quillmark"; }

private:
    TempFolder root_;
    bool hadOld_ = false;
    std::string old_;
};

}  // namespace testsupport
