/*
 * Builds the pieces of JSON from which the report is put together as plain strings. The map
 * functions pass every key through jsonEscape and every value through jsonNumber, so escaping and
 * number format are decided in one place each.
 */
#include "game/records/telemetry_json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "game/records/user_file.h"

namespace game {

std::string jsonEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // bytes without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32) {
            // Holds the six characters of the escape and its terminator.
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(byte));
            out += code;
        } else {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
    }
    out += '"';
    return out;
}

std::string jsonNumber(double value) {
    if (!std::isfinite(value)) return "0";
    // 3.0 is written as "3" and 2.5 as "2.50".
    const bool whole = std::fabs(value - std::round(value)) < 1e-9 && std::fabs(value) < 1e15;
    // to_chars, unlike printf, never takes the decimal mark from the locale.
    char text[400];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, whole ? 0 : 2);
    if (error != std::errc{}) return "0";
    std::string out(text, end);
    // A negative zero, or a tiny negative value that counts as whole, comes out as "-0".
    if (out == "-0") out = "0";
    return out;
}

namespace {

// One body serves both map types; a 32-bit integer fits a double exactly.
template <typename Map>
std::string objectFromMap(const Map& map) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : map) {
        if (!first) out += ',';
        first = false;
        out += jsonEscape(key);
        out += ':';
        out += jsonNumber(static_cast<double>(value));
    }
    out += '}';
    return out;
}

}  // namespace

std::string jsonObjectFromMap(const std::map<std::string, double>& map) { return objectFromMap(map); }
std::string jsonObjectFromMap(const std::map<std::string, std::int32_t>& map) { return objectFromMap(map); }

std::string telemetryFolderPath() { return userFolder() + "telemetria/"; }

}  // namespace game
