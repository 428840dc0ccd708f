#pragma once
// The JSON text helpers of the telemetry report: strings, numbers and name-to-number maps,
// written without white space and independent of the C locale.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace game {

// The JSON string literal of a byte string: control bytes as \u00XX, quote and backslash
// escaped, every other byte (UTF-8 among them) copied.
std::string jsonEscape(std::string_view text);

// "0" for a value that is not finite; a whole number (within 1e-9, below 1e15 in size) without
// decimals; anything else with two decimals. The decimal mark is always a dot.
std::string jsonNumber(double value);

// {"key":number,...} in ascending byte order of the keys.
std::string jsonObjectFromMap(const std::map<std::string, double>& map);
std::string jsonObjectFromMap(const std::map<std::string, std::int32_t>& map);

// The folder of the reports: the preference folder + "telemetria/" ("telemetria/" alone without
// one). Not created here.
std::string telemetryFolderPath();

}  // namespace game
