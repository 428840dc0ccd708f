#pragma once
// The updater's own zip reader: finds the first entry whose name ends in a suffix and unpacks it,
// from the archive's bytes alone (no files), so that it can be fed any bytes.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct ZipEntry {
    std::string name;                // as stored in the central directory
    std::vector<std::uint8_t> data;  // the uncompressed contents
};

// The largest entry the reader unpacks: a declared size beyond it is refused before anything is
// allocated, so a crafted archive cannot ask for gigabytes.
inline constexpr std::uint32_t kMaxZipEntryBytes = 512u * 1024u * 1024u;

struct ZipReader {
    // Takes the first entry (in central directory order) whose name ends in the suffix, compared
    // without regard to ASCII case, and unpacks it (stored or deflate) with its CRC checked.
    // False with the error text otherwise; the entry may then hold a partial result.
    static bool extract(std::span<const std::uint8_t> archive, std::string_view suffix, ZipEntry& out,
                        std::string& error);
};

// The zip format's CRC-32 (reflected polynomial 0xEDB88320).
std::uint32_t zipCrc32(std::span<const std::uint8_t> bytes);

}  // namespace game
