#pragma once
// The change log: a small Markdown file among the assets, reduced to four kinds of line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

enum ChangelogKind : std::uint8_t {
    kChangelogVersion = 0,  // a "## " line
    kChangelogSection = 1,  // a "### " line
    kChangelogBullet = 2,   // a "- " or "* " line
    kChangelogText = 3,     // anything else after the first version heading
};

struct ChangelogLine {
    std::uint8_t kind = kChangelogText;
    std::string text;
};

// The lines of a change log. Nothing before the first version heading counts; HTML comments
// are skipped; a line indented by two blanks continues the bullet or text line before it.
// Nothing else of Markdown is read: only inline bold marks and backticks are removed.
std::vector<ChangelogLine> parseChangelog(std::string_view text);
// A copy without backticks and without pairs of asterisks, taken left to right ("***" keeps
// its last asterisk); single asterisks and underscores stay.
std::string stripInlineMarks(std::string_view text);
// The text without leading and trailing blanks, tabs and carriage returns.
std::string trimBlanks(std::string_view text);

// The change log for an interface language, read from the asset folder (folder is a prefix of
// the asset names, "" for the assets themselves): English reads "CHANGELOG.en.md" first and
// falls back to "CHANGELOG.md". Empty when neither can be read (each failed read is logged).
std::vector<ChangelogLine> loadChangelog(int language, const std::string& folder);

}  // namespace game
