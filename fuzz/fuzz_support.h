#pragma once
// What the fuzz targets share: a player folder of their own (so that nothing a target does reaches
// the user's files), the progress file's write switch held off, and the cut of one input into
// several pieces (packets, messages, reads of a stream in parts).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

namespace fuzzsupport {

// Once per process, before the first input: a fresh player folder under the temporary folder
// (removed again at exit) and headless SDL drivers. Returns the folder with no trailing separator.
// (Targets on the game also switch the writing of "save.txt" off.)
std::string prepareProcess();
// The game server logs a line for every client it refuses: at millions of inputs that is most of
// the time spent. Its standard output goes nowhere, unless QV_FUZZ_LOG=1.
void quietStdout();

// Pieces of an input: each a length byte then that many bytes (fewer at the end), at most
// maxPieces of them. The pieces of a seed made by joinPieces come back exactly.
std::vector<std::vector<std::uint8_t>> splitPieces(const std::uint8_t* data, std::size_t size, std::size_t maxPieces);
// The other way round: a seed from pieces (each cut to 255 bytes).
std::vector<std::uint8_t> joinPieces(const std::vector<std::vector<std::uint8_t>>& pieces);

// Pieces with a 16-bit little-endian length, for messages longer than 255 bytes.
std::vector<std::vector<std::uint8_t>> splitLongPieces(const std::uint8_t* data, std::size_t size,
                                                       std::size_t maxPieces);
std::vector<std::uint8_t> joinLongPieces(const std::vector<std::vector<std::uint8_t>>& pieces);

// Stops the run as a finding: prints the reason and aborts, which libFuzzer reports as a crash
// with the input that led to it.
[[noreturn]] void fail(const char* what);

}  // namespace fuzzsupport
