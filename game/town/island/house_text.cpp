// The house's lines in the island file: a kind word, the storey, a, b and the cell byte, one
// line per non-empty cell.
#include <cstdio>

#include "game/town/island/island.h"
#include "game/town/island/island_text.h"

namespace game {

namespace {

// Writes the house grid as text lines and reads such lines back. toText hands each non-zero byte
// to appendLine, while parseLine cuts the line at a NUL, takes the kind word, reads four numbers
// with scanIslandNumber and stores the last one in the cell. Both directions use kKindWords, where
// a word's index is its layer, so a change there affects writing and reading alike. Empty cells
// leave no line, so lines give back the same house only when applied to an empty grid.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The kind words of the four layers, in layer order.
constexpr const char* kKindWords[kHouseLayerCount] = {"podloga", "scianax", "scianaz", "schody"};

void appendLine(std::string& out, int layer, int f, int a, int b, std::uint8_t value) {
    // The longest line is a 7-character word, three ints of up to 11 characters, a byte of 3 and
    // five separators, 48 in all, so nothing is cut and n is the real length.
    char line[64];
    const int n = std::snprintf(line, sizeof line, "%s %d %d %d %d\n", kKindWords[layer], f, a, b, value);
    out.append(line, static_cast<std::size_t>(n));
}

}  // namespace

std::string_view islandLineText(std::string_view line) {
    const std::size_t nul = line.find('\0');
    return nul == std::string_view::npos ? line : line.substr(0, nul);
}

// On success at moves just past the last digit, so calls can be chained; on failure neither at nor
// out changes.
bool scanIslandNumber(std::string_view text, std::size_t& at, std::int32_t& out) {
    std::size_t i = at;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t digits = i;
    std::int64_t value = 0;
    // Digits beyond the int32 range are still consumed but no longer added, which keeps value from
    // overflowing. The result is then limited, so 99999999999 reads as INT32_MAX.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value <= INT32_MAX) value = value * 10 + (text[i] - '0');
    if (i == digits) return false;
    if (negative) value = -value;
    out = static_cast<std::int32_t>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
    at = i;
    return true;
}

void HouseGrid::parseLine(std::string_view text) {
    text = islandLineText(text);
    // The kind word: at most 15 characters, so a longer word is no kind.
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && !isBlank(text[at]) && at - start < 15) ++at;
    const std::string_view kind = text.substr(start, at - start);
    if (kind.empty()) return;

    std::int32_t f = 0, a = 0, b = 0, value = 0;
    if (!scanIslandNumber(text, at, f) || !scanIslandNumber(text, at, a) || !scanIslandNumber(text, at, b) ||
        !scanIslandNumber(text, at, value))
        return;
    // Checked before the cast, as 256 would otherwise wrap to 0 and empty the cell. A plain 0 is
    // accepted and does empty it.
    if (value < 0 || value > 255) return;

    int layer = -1;
    for (int l = 0; l < kHouseLayerCount; ++l)
        if (kind == kKindWords[l]) layer = l;
    if (layer < 0) return;
    // The grid's own bounds are the file's: cells 0..31, wall lines 0..32, storeys 0..2.
    if (std::uint8_t* c = cell(layer, f, a, b)) *c = static_cast<std::uint8_t>(value);
}

std::string HouseGrid::toText() const {
    std::string out;
    constexpr int floor = static_cast<int>(HouseLayer::Floor);
    constexpr int stairs = static_cast<int>(HouseLayer::Stairs);
    constexpr int wallX = static_cast<int>(HouseLayer::WallX);
    constexpr int wallZ = static_cast<int>(HouseLayer::WallZ);
    for (int f = 0; f < kHouseStoreys; ++f)
        for (int z = 0; z < kHouseCellsPerSide; ++z)
            for (int x = 0; x < kHouseCellsPerSide; ++x) {
                if (const std::uint8_t v = *cell(floor, f, x, z)) appendLine(out, floor, f, x, z, v);
                if (const std::uint8_t v = *cell(stairs, f, x, z)) appendLine(out, stairs, f, x, z, v);
            }
    // Walls need their own loops because a counts 33 lines while b counts 32 cells. The bounds
    // match the grid, so cell is not tested for null.
    for (int f = 0; f < kHouseStoreys; ++f)
        for (int a = 0; a < kHouseGridLines; ++a)
            for (int b = 0; b < kHouseCellsPerSide; ++b) {
                if (const std::uint8_t v = *cell(wallX, f, a, b)) appendLine(out, wallX, f, a, b, v);
                if (const std::uint8_t v = *cell(wallZ, f, a, b)) appendLine(out, wallZ, f, a, b, v);
            }
    return out;
}

}  // namespace game
