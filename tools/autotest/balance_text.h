#pragma once
// The small text functions of the balance report: "key=value" fields, numbers and percentages,
// columns padded by UTF-8 characters, and lists of names.
#include <map>
#include <string>
#include <vector>

namespace game {

// Every field with "=" gives key (before the first "=") and value (the rest); fields without
// one are skipped; a later field with the same key wins.
std::map<std::string, std::string> parseKeyValues(const std::vector<std::string>& fields);
// The value read as atoi / atof read it; the default (or 0) when the key is absent.
int mapGetInt(const std::map<std::string, std::string>& values, const std::string& key, int fallback);
double mapGetFloat(const std::map<std::string, std::string>& values, const std::string& key);

// The number through a printf format, at most 63 characters.
std::string formatNumber(const char* format, double value);
// "-" when whole < 1, else the share as a whole percentage ("%.0f%%").
std::string formatPercent(int part, int whole);
// The text padded with spaces to width characters (UTF-8 code points) on the right or the left;
// a longer text is kept whole.
std::string padRightUtf8(const std::string& text, int width);
std::string padLeftUtf8(const std::string& text, int width);
// The names joined with ", "; "brak" for none.
std::string joinNames(const std::vector<std::string>& names);

}  // namespace game
