#pragma once
// The stored replays the server offers for download, described from their run headers. It is kept
// in memory, rebuilt from the replay folder at start and updated when an upload is stored, so a
// list request reads no file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

struct StoredReplay {
    std::string name;  // the upload name, also the download key
    std::string nick;
    std::string version;
    std::string heroClass;  // Polish name of the recording player's hero class
    std::string result;
    std::uint8_t stage = 0;
    std::uint32_t durationSeconds = 0;
    std::uint32_t storedAt = 0;  // seconds since 1970 when the upload was stored
    std::uint64_t size = 0;      // bytes of the file
};

// The bytes of a stored replay's start that hold its run header.
inline constexpr std::size_t kReplayHeadBytes = 4096;

// Describes a stored replay from the first bytes of its file. Empty when they hold no readable
// run header (such a file is kept, but not offered).
std::optional<StoredReplay> describeStoredReplay(std::string_view name, const std::uint8_t* head, std::size_t headSize,
                                                 std::uint64_t size, std::uint32_t storedAt);

class ReplayCatalog {
public:
    // Reads every stored replay of the folder (files named as the server names them).
    void load(const std::filesystem::path& folder);
    // Adds or replaces the entry of its name.
    void put(StoredReplay replay);
    void remove(std::string_view name);
    std::optional<StoredReplay> find(std::string_view name) const;
    // The newest `limit` entries, newest first; equal times by name.
    std::vector<StoredReplay> newestFirst(std::size_t limit) const;
    std::size_t size() const { return entries_.size(); }

private:
    std::map<std::string, StoredReplay, std::less<>> entries_;
};

// The most entries one list message can hold (its count is one byte).
inline constexpr std::size_t kMaxListedReplays = 255;

// Payload of the stored-replay list message: the access byte, the count, and as many entries,
// newest first, as fit into one message. Without access the list is empty.
std::vector<std::uint8_t> encodeReplayList(bool access, const std::vector<StoredReplay>& newestFirst);

}  // namespace server
