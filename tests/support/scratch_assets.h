#pragma once
// A scratch folder inside the asset folder beside the test executable, where the engine's asset
// functions look. Named per process, since CTest runs test processes side by side; emptied when
// made and removed at the end.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <SDL3/SDL.h>

#include "engine/files/assets.h"

namespace testsupport {

class ScratchAssets {
public:
    ScratchAssets() {
        sub_ = "qv-test-scratch-" + std::to_string(static_cast<long>(getpid())) + "/";
        root_ = std::filesystem::path(SDL_GetBasePath()) / "assets" / sub_;
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        current() = this;
    }
    ~ScratchAssets() {
        if (current() == this) current() = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ScratchAssets(const ScratchAssets&) = delete;
    ScratchAssets& operator=(const ScratchAssets&) = delete;

    // The asset name of a file in the folder, as the engine's asset functions take it.
    std::string name(const std::string& relative) const { return sub_ + relative; }
    std::filesystem::path path(const std::string& relative) const { return root_ / relative; }

    // Writes a file (making its folders); answers its asset name.
    std::string write(const std::string& relative, const std::vector<unsigned char>& bytes) const {
        return write(relative, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    std::string writeText(const std::string& relative, const std::string& text) const {
        return write(relative, text.data(), text.size());
    }
    void remove(const std::string& relative) const { std::filesystem::remove(root_ / relative); }

    // An asset reader (the shape of Audio::readFile) that resolves every name inside the scratch
    // folder of the moment, so that code with fixed asset paths reads the test's own files.
    static bool readScratch(const char* name, std::vector<unsigned char>& out) {
        if (!current()) return false;
        return engine::readAsset((current()->sub_ + name).c_str(), out);
    }
    // The matching test of a file's presence (the shape of Audio::fileExists).
    static bool existsScratch(const char* name) {
        if (!current()) return false;
        return engine::assetExists((current()->sub_ + name).c_str());
    }

private:
    std::string write(const std::string& relative, const char* data, std::size_t size) const {
        const std::filesystem::path file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(data, static_cast<std::streamsize>(size));
        return name(relative);
    }
    static ScratchAssets*& current() {
        static ScratchAssets* instance = nullptr;
        return instance;
    }
    std::string sub_;
    std::filesystem::path root_;
};

}  // namespace testsupport
