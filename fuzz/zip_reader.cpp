// The installer archive the updater downloads: any bytes, read by the updater's own zip reader as
// it reads the downloaded archive. An entry it takes never exceeds the size cap, and every refusal
// says why.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz_support.h"
#include "game/updater/zip_reader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::prepareProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    game::ZipEntry entry;
    std::string error;
    const bool taken = game::ZipReader::extract(std::span<const std::uint8_t>(data, size), ".exe", entry, error);
    if (taken && entry.data.size() > game::kMaxZipEntryBytes) fuzzsupport::fail("zip: an entry beyond the size cap");
    if (!taken && error.empty()) fuzzsupport::fail("zip: a refusal without its reason");
    (void)game::zipCrc32(std::span<const std::uint8_t>(data, size));
    return 0;
}
