// The updater's zip reader against archives made byte by byte: what it unpacks, and the error
// text for each fault, so that a damaged or crafted archive never yields an installer.
#include <gtest/gtest.h>

#include "game/updater/zip_reader.h"
#include "support/zip_fixtures.h"

namespace {

using game::ZipEntry;
using game::ZipReader;
using testsupport::makeZip;
using testsupport::patternBytes;
using testsupport::ZipFixtureEntry;

std::vector<std::uint8_t> text(const std::string& s) { return {s.begin(), s.end()}; }

TEST(ZipReader, CrcMatchesTheZipFormatsCheckValue) {
    EXPECT_EQ(game::zipCrc32(text("123456789")), 0xCBF43926u);
    EXPECT_EQ(game::zipCrc32({}), 0u);
}

TEST(ZipReader, UnpacksStoredAndDeflatedEntries) {
    const std::vector<std::uint8_t> big = patternBytes(300000);
    for (const std::uint16_t method : {std::uint16_t(0), std::uint16_t(8)}) {
        const auto zip = makeZip({{"czytaj.txt", text("nie ten"), 0}, {"setup.exe", big, method}});
        ZipEntry entry;
        std::string error;
        ASSERT_TRUE(ZipReader::extract(zip, ".exe", entry, error)) << method << ": " << error;
        EXPECT_EQ(entry.name, "setup.exe");
        EXPECT_EQ(entry.data, big) << method;
    }
    // Deflate really compressed it: the fixture is no stored copy in disguise.
    EXPECT_LT(testsupport::rawDeflate(big).size(), big.size() / 4);
}

// Deflate data as another compressor writes it (zlib, level 6), whose last code ends exactly at
// the end of the entry's data: the decoder must not take that end for damage.
TEST(ZipReader, UnpacksDeflateDataThatEndsOnItsLastByte) {
    const char* hex =
        "edc1d10980201400c0ff3745e100ce6412288442ba3fadd1c7dda5335f7de4d5e2ae6d1e7dac5d9eb2e71b09"
        "000000000000000000000000000000000000805f880f";
    std::vector<std::uint8_t> packed;
    for (const char* p = hex; p[0] && p[1]; p += 2) packed.push_back(std::uint8_t(std::stoi(std::string(p, 2), nullptr, 16)));
    const std::string script = "#!/bin/sh\necho instalator\n" + std::string(20000, '#') + "\n";
    const std::vector<std::uint8_t> expected(script.begin(), script.end());
    ASSERT_EQ(game::zipCrc32(expected), 0x34200dd1u);
    ZipFixtureEntry e{"setup.exe", expected, 8};
    e.packedData = packed;
    const auto zip = makeZip({e});
    ZipEntry entry;
    std::string error;
    ASSERT_TRUE(ZipReader::extract(zip, ".exe", entry, error)) << error;
    EXPECT_EQ(entry.data, expected);
}

// The most compressed data a real compressor makes (zlib at level 9 on a megabyte of zeros, a
// ratio of about 1015) is within what the reader takes from deflate.
TEST(ZipReader, UnpacksDeflateDataAtItsHighestRatio) {
    std::vector<std::uint8_t> packed = {0xed, 0xc1, 0x01, 0x01, 0x00, 0x00, 0x00, 0x82,
                                        0x20, 0xff, 0xaf, 0x6e, 0x48, 0x40, 0x01};
    packed.insert(packed.end(), 968, 0);
    packed.push_back(0xaf);
    packed.push_back(0x06);
    ZipFixtureEntry e{"setup.exe", std::vector<std::uint8_t>(1000000, 0), 8};
    e.packedData = packed;
    ZipEntry entry;
    std::string error;
    ASSERT_TRUE(ZipReader::extract(makeZip({e}), ".exe", entry, error)) << error;
    EXPECT_EQ(entry.data, e.data);
}

// An archive of a hundred bytes may declare an entry of hundreds of megabytes: every entry the
// directory's numbers already condemn (a method the reader lacks, stored sizes that differ, more
// than deflate can make of its packed bytes) is refused before its buffer is allocated.
TEST(ZipReader, ADeclaredSizeItsDataCannotHoldIsRefusedWithoutAllocatingIt) {
    struct Case {
        const char* what;
        std::uint16_t method;
        std::uint32_t declared;
        const char* error;
    };
    const Case cases[] = {
        {"deflate, 320 MiB", 8, 320u << 20, "nie udalo sie rozpakowac pliku z zipa"},
        {"deflate, 512 MiB", 8, game::kMaxZipEntryBytes, "nie udalo sie rozpakowac pliku z zipa"},
        {"stored, 512 MiB", 0, game::kMaxZipEntryBytes, "zly rozmiar pliku w zipie"},
        {"method 14, 512 MiB", 14, game::kMaxZipEntryBytes, "nieobslugiwana metoda kompresji zip (14)"},
    };
    for (const Case& c : cases) {
        ZipFixtureEntry e{"setup.exe", text("MZ instalator"), c.method};
        e.unpackedSize = c.declared;
        const auto zip = makeZip({e});
        ASSERT_LT(zip.size(), 400u) << c.what;
        ZipEntry entry;
        std::string error;
        EXPECT_FALSE(ZipReader::extract(zip, ".exe", entry, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(entry.data.capacity(), 0u) << c.what;
    }
}

TEST(ZipReader, FindsTheSuffixWithoutRegardToCaseAndTakesTheFirstMatch) {
    ZipEntry entry;
    std::string error;
    ASSERT_TRUE(ZipReader::extract(makeZip({{"SETUP.EXE", text("MZ"), 0}}), ".exe", entry, error)) << error;
    EXPECT_EQ(entry.name, "SETUP.EXE");

    EXPECT_FALSE(ZipReader::extract(makeZip({{"setup.exe.txt", text("x"), 0}}), ".exe", entry, error));
    EXPECT_EQ(error, "w zipie nie ma pliku *.exe");
    EXPECT_FALSE(ZipReader::extract(makeZip({}), ".exe", entry, error));
    EXPECT_EQ(error, "w zipie nie ma pliku *.exe");

    // The first .exe decides, even when it is the one that cannot be read.
    ZipFixtureEntry locked{"a.exe", text("tajne"), 0};
    locked.flags = 1;
    EXPECT_FALSE(ZipReader::extract(makeZip({locked, {"b.exe", text("jawne"), 0}}), ".exe", entry, error));
    EXPECT_EQ(error, "zaszyfrowany plik w zipie");
}

TEST(ZipReader, EndRecordIsFoundBehindTheLongestComment) {
    ZipEntry entry;
    std::string error;
    const auto zip = makeZip({{"setup.exe", text("MZ instalator"), 8}}, std::string(65535, 'k'));
    ASSERT_TRUE(ZipReader::extract(zip, ".exe", entry, error)) << error;
    EXPECT_EQ(entry.data, text("MZ instalator"));
}

TEST(ZipReader, AnEmptyEntryUnpacksToNothing) {
    ZipEntry entry;
    std::string error;
    for (const std::uint16_t method : {std::uint16_t(0), std::uint16_t(8)}) {
        ZipFixtureEntry empty{"setup.exe", {}, method};
        empty.packedSize = 0;
        EXPECT_TRUE(ZipReader::extract(makeZip({empty}), ".exe", entry, error)) << error;
        EXPECT_TRUE(entry.data.empty());
    }
}

// Every fault gives its own text, before anything of the entry is trusted.
TEST(ZipReader, FaultsAreRefusedWithTheirReason) {
    const std::vector<std::uint8_t> body = patternBytes(20000);
    const auto good = makeZip({{"setup.exe", body, 8}});

    struct Case {
        const char* what;
        std::vector<std::uint8_t> zip;
        const char* error;
    };
    std::vector<Case> cases;
    cases.push_back({"21 bytes", std::vector<std::uint8_t>(21, 0), "plik zip jest za krotki"});
    cases.push_back({"no end record", std::vector<std::uint8_t>(70000, 'P'), "brak katalogu zip"});
    {
        // Cut off before its end: the end record is gone with the tail.
        auto cut = good;
        cut.resize(cut.size() - 30);
        cases.push_back({"truncated", cut, "brak katalogu zip"});
    }
    {
        // The end record survives, but the data it points at was cut away.
        auto cut = good;
        const std::size_t tail = 22 + 46 + 9;  // end record, central header and name
        std::vector<std::uint8_t> shortened(cut.begin(), cut.begin() + 100);
        shortened.insert(shortened.end(), cut.end() - long(tail), cut.end());
        cases.push_back({"truncated data", shortened, "uszkodzony katalog zip"});
    }
    {
        ZipFixtureEntry e{"setup.exe", body, 8};
        e.crc = game::zipCrc32(body) ^ 1u;
        cases.push_back({"bad CRC", makeZip({e}), "zla suma CRC pliku w zipie"});
    }
    {
        ZipFixtureEntry e{"setup.exe", body, 0};
        e.unpackedSize = std::uint32_t(body.size() + 1);
        cases.push_back({"stored sizes differ", makeZip({e}), "zly rozmiar pliku w zipie"});
    }
    cases.push_back({"method 14", makeZip({{"setup.exe", body, 14}}), "nieobslugiwana metoda kompresji zip (14)"});
    {
        ZipFixtureEntry e{"setup.exe", body, 8};
        e.unpackedSize = 0xFFFFFFFFu;
        cases.push_back({"zip64 marker", makeZip({e}), "zip64 nie jest obslugiwany"});
    }
    {
        ZipFixtureEntry e{"setup.exe", body, 8};
        e.packedSize = 5000000;
        cases.push_back({"data past the end", makeZip({e}), "plik w zipie wychodzi poza archiwum"});
    }
    {
        // A bomb: a megabyte of zeros that claims to unpack to a gigabyte is refused before
        // anything is allocated for it...
        ZipFixtureEntry e{"setup.exe", std::vector<std::uint8_t>(1 << 20, 0), 8};
        e.unpackedSize = 1u << 30;
        cases.push_back({"declared bomb", makeZip({e}), "plik w zipie jest za duzy"});
    }
    {
        // ...and one that claims little but would unpack to more stops at what it claimed.
        ZipFixtureEntry e{"setup.exe", std::vector<std::uint8_t>(4 << 20, 0), 8};
        e.unpackedSize = 4096;
        cases.push_back({"hidden bomb", makeZip({e}), "nie udalo sie rozpakowac pliku z zipa"});
    }
    {
        ZipFixtureEntry e{"setup.exe", body, 8};
        auto zip = makeZip({e});
        zip[30 + 9 + testsupport::rawDeflate(body).size() / 2] ^= 0x5A;  // inside the deflate data
        std::string error;
        ZipEntry entry;
        EXPECT_FALSE(ZipReader::extract(zip, ".exe", entry, error));
        EXPECT_TRUE(error == "zla suma CRC pliku w zipie" || error == "nie udalo sie rozpakowac pliku z zipa") << error;
    }
    {
        auto zip = good;
        zip[0] = 'X';  // the local header's signature
        cases.push_back({"local header", zip, "uszkodzony naglowek pliku w zipie"});
    }

    for (const Case& c : cases) {
        ZipEntry entry;
        std::string error;
        EXPECT_FALSE(ZipReader::extract(c.zip, ".exe", entry, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

}  // namespace
