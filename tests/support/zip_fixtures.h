#pragma once
// Zip archives made by the tests, byte by byte, so that each fixture can carry exactly the fault
// it is about: a wrong CRC, a declared size that lies, an encrypted flag, a cut-off end.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/updater/zip_reader.h"

// From the engine's image writer: zlib data (a 2-byte header, raw deflate, a 4-byte checksum).
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len, int quality);

namespace testsupport {

// Raw deflate data of the bytes, as a zip entry holds it.
inline std::vector<std::uint8_t> rawDeflate(const std::vector<std::uint8_t>& bytes) {
    int length = 0;
    std::vector<std::uint8_t> copy = bytes;
    unsigned char* z = stbi_zlib_compress(copy.data(), static_cast<int>(copy.size()), &length, 8);
    std::vector<std::uint8_t> raw(z + 2, z + length - 4);
    std::free(z);
    return raw;
}

struct ZipFixtureEntry {
    ZipFixtureEntry(std::string entryName, std::vector<std::uint8_t> contents, std::uint16_t compression = 0)
        : name(std::move(entryName)), data(std::move(contents)), method(compression) {}

    std::string name;
    std::vector<std::uint8_t> data;  // the contents before compression
    std::uint16_t method = 0;        // 0 stored, 8 deflate; others are stored as they are
    std::uint16_t flags = 0;
    // What the central directory claims, when it should differ from the truth.
    std::optional<std::uint32_t> crc, packedSize, unpackedSize;
    // The entry's data as another compressor wrote it, in place of compressing data here.
    std::optional<std::vector<std::uint8_t>> packedData;
};

// The whole archive: local headers with their data, the central directory and the end record.
inline std::vector<std::uint8_t> makeZip(const std::vector<ZipFixtureEntry>& entries, const std::string& comment = "") {
    std::vector<std::uint8_t> out, central;
    auto put16 = [](std::vector<std::uint8_t>& v, std::uint32_t x) {
        v.push_back(std::uint8_t(x));
        v.push_back(std::uint8_t(x >> 8));
    };
    auto put32 = [&](std::vector<std::uint8_t>& v, std::uint32_t x) {
        put16(v, x & 0xFFFF);
        put16(v, x >> 16);
    };
    for (const ZipFixtureEntry& e : entries) {
        const std::vector<std::uint8_t> stored = e.packedData ? *e.packedData : e.method == 8 ? rawDeflate(e.data) : e.data;
        const std::uint32_t crc = e.crc.value_or(game::zipCrc32(e.data));
        const std::uint32_t packed = e.packedSize.value_or(std::uint32_t(stored.size()));
        const std::uint32_t unpacked = e.unpackedSize.value_or(std::uint32_t(e.data.size()));
        const std::uint32_t offset = std::uint32_t(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, e.flags);
        put16(out, e.method);
        put32(out, 0);  // time and date
        put32(out, crc);
        put32(out, packed);
        put32(out, unpacked);
        put16(out, std::uint32_t(e.name.size()));
        put16(out, 0);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), stored.begin(), stored.end());

        put32(central, 0x02014b50);
        put16(central, 20);
        put16(central, 20);
        put16(central, e.flags);
        put16(central, e.method);
        put32(central, 0);
        put32(central, crc);
        put32(central, packed);
        put32(central, unpacked);
        put16(central, std::uint32_t(e.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
        put32(central, offset);
        central.insert(central.end(), e.name.begin(), e.name.end());
    }
    const std::uint32_t centralOffset = std::uint32_t(out.size());
    out.insert(out.end(), central.begin(), central.end());
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, std::uint32_t(entries.size()));
    put16(out, std::uint32_t(entries.size()));
    put32(out, std::uint32_t(central.size()));
    put32(out, centralOffset);
    put16(out, std::uint32_t(comment.size()));
    out.insert(out.end(), comment.begin(), comment.end());
    return out;
}

// Bytes that compress well but are not all alike.
inline std::vector<std::uint8_t> patternBytes(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = std::uint8_t((i * 7 + i / 251) % 61);
    return v;
}

}  // namespace testsupport
