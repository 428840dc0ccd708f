// The answer to the updater's version request: the first two bytes are the HTTP status (little
// endian), the rest the body, read as the updater reads it. A document it accepts came with status
// 200 and names a version; every refusal says why.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "game/updater/version_document.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::prepareProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int status = size >= 2 ? data[0] | (data[1] << 8) : 0;
    const std::string_view body = size >= 2 ? std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2)
                                            : std::string_view();
    game::VersionDocument document;
    std::string error;
    const bool read = game::readVersionDocument(status, body, document, error);
    if (read && (status != 200 || document.version.empty())) fuzzsupport::fail("version: accepted without 200 or a version");
    if (!read && error.empty()) fuzzsupport::fail("version: a refusal without its reason");
    if (read) (void)game::isNewerVersion(document.version);
    (void)game::jsonValue(body, "sha256");
    return 0;
}
