// Reading the end record, the central directory and one entry of a zip archive.
#include "game/updater/zip_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <stb_image.h>

namespace game {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint64_t kEndSearch = 65557;  // 22 bytes of the record and the longest comment
constexpr std::size_t kInflatePadding = 8;
// Deflate's own limit: its shortest codes (one bit for a 258-byte copy and one for its distance)
// give at most 1032 bytes for each byte of input, so an entry that declares more than that from
// its packed size cannot be what its data holds.
constexpr std::uint64_t kDeflateMaxRatio = 1032;

// Built at compile time, so that extractions on any thread share it safely.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

std::uint16_t u16(std::span<const std::uint8_t> b, std::uint64_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t u32(std::span<const std::uint8_t> b, std::uint64_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool endsWith(std::span<const std::uint8_t> name, std::string_view suffix) {
    if (name.size() < suffix.size()) return false;
    const std::size_t from = name.size() - suffix.size();
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if (lower(static_cast<char>(name[from + i])) != lower(suffix[i])) return false;
    return true;
}

}  // namespace

std::uint32_t zipCrc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool ZipReader::extract(std::span<const std::uint8_t> a, std::string_view suffix, ZipEntry& out, std::string& error) {
    const std::uint64_t size = a.size();
    if (size < 22) {
        error = "plik zip jest za krotki";
        return false;
    }
    // The end record nearest the end of the archive.
    std::uint64_t end = 0;
    bool found = false;
    const std::uint64_t lowest = size > kEndSearch ? size - kEndSearch : 0;
    for (std::uint64_t at = size - 22 + 1; at-- > lowest;) {
        if (u32(a, at) == kEndSignature) {
            end = at;
            found = true;
            break;
        }
    }
    if (!found) {
        error = "brak katalogu zip";
        return false;
    }
    const std::uint32_t total = u16(a, end + 10);
    std::uint64_t header = u32(a, end + 16);

    bool matched = false;
    std::uint64_t entry = 0;
    for (std::uint32_t i = 0; i < total; ++i) {
        if (header + 46 > size || u32(a, header) != kCentralSignature ||
            header + 46 + u16(a, header + 28) > size) {
            error = "uszkodzony katalog zip";
            return false;
        }
        const std::uint64_t nameLength = u16(a, header + 28);
        if (endsWith(a.subspan(header + 46, nameLength), suffix)) {
            entry = header;
            matched = true;
            break;
        }
        header += 46 + nameLength + u16(a, header + 30) + u16(a, header + 32);
    }
    if (!matched) {
        error = "w zipie nie ma pliku *" + std::string(suffix);
        return false;
    }

    const std::uint16_t flags = u16(a, entry + 8);
    const std::uint16_t method = u16(a, entry + 10);
    const std::uint32_t crc = u32(a, entry + 16);
    const std::uint64_t packed = u32(a, entry + 20);
    const std::uint64_t unpacked = u32(a, entry + 24);
    const std::uint64_t local = u32(a, entry + 42);
    if (flags & 1u) {
        error = "zaszyfrowany plik w zipie";
        return false;
    }
    if (packed == 0xFFFFFFFFu || unpacked == 0xFFFFFFFFu || local == 0xFFFFFFFFu) {
        error = "zip64 nie jest obslugiwany";
        return false;
    }
    if (local + 30 > size || u32(a, local) != kLocalSignature) {
        error = "uszkodzony naglowek pliku w zipie";
        return false;
    }
    const std::uint64_t dataStart = local + 30 + u16(a, local + 26) + u16(a, local + 28);
    if (dataStart > size || size - dataStart < packed) {
        error = "plik w zipie wychodzi poza archiwum";
        return false;
    }
    if (packed >= (1ull << 31) || unpacked >= (1ull << 31) || unpacked > kMaxZipEntryBytes) {
        error = "plik w zipie jest za duzy";
        return false;
    }
    // Every check that needs only the directory's numbers comes before the entry's buffer is
    // allocated: a tiny archive may declare any size.
    if (method != 0 && method != 8) {
        error = "nieobslugiwana metoda kompresji zip (" + std::to_string(method) + ")";
        return false;
    }
    if (method == 0 && unpacked != packed) {
        error = "zly rozmiar pliku w zipie";
        return false;
    }
    if (method == 8 && unpacked > packed * kDeflateMaxRatio) {
        error = "nie udalo sie rozpakowac pliku z zipa";
        return false;
    }
    const std::uint64_t nameLength = u16(a, entry + 28);
    out.name.assign(reinterpret_cast<const char*>(a.data() + entry + 46), nameLength);
    out.data.assign(unpacked, 0);
    const std::uint8_t* source = a.data() + dataStart;
    if (method == 0) {
        if (unpacked > 0) std::memcpy(out.data.data(), source, unpacked);
    } else if (unpacked > 0) {
        // The decoder misreads a last code that ends right at the end of its input (common in
        // what other compressors write): it reads from a copy with zeros behind the data.
        std::vector<std::uint8_t> input(source, source + packed);
        input.resize(packed + kInflatePadding, 0);
        // Inflates into exactly the declared size: data that would unpack to more fails.
        const int got = stbi_zlib_decode_noheader_buffer(
            reinterpret_cast<char*>(out.data.data()), static_cast<int>(unpacked),
            reinterpret_cast<const char*>(input.data()), static_cast<int>(input.size()));
        if (got < 0 || static_cast<std::uint64_t>(got) != unpacked) {
            error = "nie udalo sie rozpakowac pliku z zipa";
            return false;
        }
    }
    if (zipCrc32(out.data) != crc) {
        error = "zla suma CRC pliku w zipie";
        return false;
    }
    return true;
}

}  // namespace game
