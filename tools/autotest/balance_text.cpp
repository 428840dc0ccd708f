// The balance report's text functions.
#include "tools/autotest/balance_text.h"

#include <cstdio>
#include <cstdlib>

namespace game {
namespace {

// Counts the bytes that are not UTF-8 continuation bytes (0x80 to 0xBF), so a two-byte letter such
// as 0xC5 0x82 adds one.
int codePoints(const std::string& text) {
    int count = 0;
    for (const char c : text) {
        // Plain char may be signed; without the cast a continuation byte would be negative and
        // pass the test below 0x80.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 || byte > 0xBF) ++count;
    }
    return count;
}

}  // namespace

std::map<std::string, std::string> parseKeyValues(const std::vector<std::string>& fields) {
    std::map<std::string, std::string> values;
    for (const std::string& field : fields) {
        const std::size_t equals = field.find('=');
        if (equals == std::string::npos) continue;
        values[field.substr(0, equals)] = field.substr(equals + 1);
    }
    return values;
}

int mapGetInt(const std::map<std::string, std::string>& values, const std::string& key, int fallback) {
    const auto found = values.find(key);
    // The fallback covers an absent key only: a value with no leading number reads as 0.
    return found == values.end() ? fallback : std::atoi(found->second.c_str());
}

double mapGetFloat(const std::map<std::string, std::string>& values, const std::string& key) {
    const auto found = values.find(key);
    return found == values.end() ? 0.0 : std::atof(found->second.c_str());
}

std::string formatNumber(const char* format, double value) {
    char text[64];
    // The format must consume exactly one double.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string formatPercent(int part, int whole) {
    if (whole < 1) return "-";
    // Working in double avoids integer division and overflow: 1 of 3 gives "33%".
    return formatNumber("%.0f%%", static_cast<double>(part) * 100.0 / static_cast<double>(whole));
}

std::string padRightUtf8(const std::string& text, int width) {
    const int length = codePoints(text);
    // Returning early keeps width - length positive, since a negative difference would become a
    // huge size in the cast.
    return length >= width ? text : text + std::string(static_cast<std::size_t>(width - length), ' ');
}

std::string padLeftUtf8(const std::string& text, int width) {
    const int length = codePoints(text);
    return length >= width ? text : std::string(static_cast<std::size_t>(width - length), ' ') + text;
}

std::string joinNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) {
        // Tests the text so far, not the position, so leading empty names bring no separator.
        if (!joined.empty()) joined += ", ";
        joined += name;
    }
    return joined.empty() ? "brak" : joined;
}

}  // namespace game
