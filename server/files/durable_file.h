#pragma once
// Files that survive a killed server: an upload is written to a temporary file of its own, flushed
// to the disk, and only then renamed to its stored name, so a stored name always holds a whole
// file and a file the server acknowledged is still there after a crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace server {

// An open file being written; closed (and left on the disk) when it goes.
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile();
    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&& other) noexcept;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Creates (or empties) the file. False when it cannot be opened.
    bool create(const std::filesystem::path& path);
    // Writes all bytes at the end of what was written so far.
    bool append(const std::uint8_t* bytes, std::size_t size);
    // Flushes the file, closes it and renames it to target (replacing an older file), then flushes
    // the target's folder so that the rename itself is kept. The temporary file is gone either way.
    bool commit(const std::filesystem::path& target);
    // Closes and removes the file.
    void discard();

private:
    void close();

    int fd_ = -1;
    std::uint64_t written_ = 0;
    std::filesystem::path path_;
};

// The file's modification time in seconds since 1970, 0 when it cannot be read.
std::uint32_t fileModificationTime(const std::filesystem::path& path);

// Reads a whole file of at most maxBytes. False when it cannot be read or is larger.
bool readWholeFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::vector<std::uint8_t>& bytes);

}  // namespace server
