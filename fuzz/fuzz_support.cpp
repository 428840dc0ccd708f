/*
 * Gives a fuzz process its scratch folder and headless SDL settings, and converts between one flat
 * input and a list of pieces. prepareProcess has to run before the code under test, since HOME and
 * XDG_DATA_HOME only steer lookups made after it; g_folder keeps the path for repeated calls and
 * for the removal at exit. Each split function undoes its join function as long as no piece was
 * cut and maxPieces is not reached. Setup errors end the process through fail, just as findings
 * do.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <system_error>

#include <SDL3/SDL_log.h>

namespace fuzzsupport {

namespace {

std::string g_folder;

// Runs as an exit handler, where an exception would terminate the process, hence the overload that
// takes an error code.
void removeFolder() {
    std::error_code ignored;
    if (!g_folder.empty()) std::filesystem::remove_all(g_folder, ignored);
}

}  // namespace

std::string prepareProcess() {
    if (!g_folder.empty()) return g_folder;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIO_DRIVER", "dummy", 0);
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string
    // that ends with them.
    std::string pattern = ((error ? std::filesystem::path("/tmp") : base) / "qv-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) fail("no scratch folder");
    g_folder = pattern;
    setenv("XDG_DATA_HOME", g_folder.c_str(), 1);
    setenv("HOME", g_folder.c_str(), 1);
    std::atexit(removeFolder);
    // Every refused input would log a line; at millions of inputs that is most of the time spent.
    // QV_FUZZ_LOG=1 keeps them, for reading what one input does.
    const char* keepLog = std::getenv("QV_FUZZ_LOG");
    if (keepLog == nullptr || std::strcmp(keepLog, "1") != 0) SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL);
    return g_folder;
}

void quietStdout() {
    const char* keepLog = std::getenv("QV_FUZZ_LOG");
    if (keepLog != nullptr && std::strcmp(keepLog, "1") == 0) return;
    if (std::freopen("/dev/null", "w", stdout) == nullptr) fail("no /dev/null");
}

std::vector<std::vector<std::uint8_t>> splitPieces(const std::uint8_t* data, std::size_t size, std::size_t maxPieces) {
    std::vector<std::vector<std::uint8_t>> pieces;
    std::size_t at = 0;
    while (at < size && pieces.size() < maxPieces) {
        const std::size_t length = data[at++];
        // at never exceeds size, so the subtraction cannot wrap. The bytes 2, 10, 11, 5, 12 give
        // the pieces {10, 11} and {12}; a length of 0 gives an empty piece.
        const std::size_t take = length < size - at ? length : size - at;
        pieces.emplace_back(data + at, data + at + take);
        at += take;
    }
    return pieces;
}

std::vector<std::uint8_t> joinPieces(const std::vector<std::vector<std::uint8_t>>& pieces) {
    std::vector<std::uint8_t> out;
    for (const auto& piece : pieces) {
        const std::size_t n = piece.size() < 255 ? piece.size() : 255;
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return out;
}

std::vector<std::vector<std::uint8_t>> splitLongPieces(const std::uint8_t* data, std::size_t size,
                                                       std::size_t maxPieces) {
    std::vector<std::vector<std::uint8_t>> pieces;
    std::size_t at = 0;
    // Both length bytes must be present, so a single byte left at the end is dropped. The bytes
    // 0x2C 0x01 mean 300.
    while (at + 1 < size && pieces.size() < maxPieces) {
        const std::size_t length = data[at] | (static_cast<std::size_t>(data[at + 1]) << 8);
        at += 2;
        const std::size_t take = length < size - at ? length : size - at;
        pieces.emplace_back(data + at, data + at + take);
        at += take;
    }
    return pieces;
}

std::vector<std::uint8_t> joinLongPieces(const std::vector<std::vector<std::uint8_t>>& pieces) {
    std::vector<std::uint8_t> out;
    for (const auto& piece : pieces) {
        const std::size_t n = piece.size() < 65535 ? piece.size() : 65535;
        out.push_back(static_cast<std::uint8_t>(n & 0xFF));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.insert(out.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return out;
}

// abort skips exit handlers, so the scratch folder stays behind after a finding.
void fail(const char* what) {
    std::fprintf(stderr, "FUZZ FINDING: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzzsupport
