/*
 * Lets a test lay out files, run code on them and compare what is on disk afterwards. The class
 * owns the directory, while the free functions write, read and list files under whatever path they
 * are given.
 */
#pragma once
// A fresh folder under /tmp for one test's data, removed with everything in it at the end.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = "/tmp/qv_server_files_XXXXXX";
        // mkdtemp fills in the X characters in place, so pattern holds the real name only once it
        // has succeeded.
        if (mkdtemp(pattern.data()) == nullptr) {
            // Non-fatal: the test carries on with an empty path().
            ADD_FAILURE() << "cannot make a scratch folder";
            return;
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // The error code keeps a file system error from throwing out of the destructor.
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every regular file below folder, as paths relative to it.
inline std::vector<std::string> filesBelow(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), folder).string());
    // Directory iteration order is unspecified; sorting makes the list comparable.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace testsupport
