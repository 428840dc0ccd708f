// Reading the change log: the Markdown subset and the choice of file by language.
#include "game/ui/menus/changelog.h"

#include "engine/files/assets.h"
#include "engine/text/translate.h"

namespace game {
namespace {

// Turns a Markdown text into a flat list of typed lines. loadChangelog chooses and reads the file
// and passes its text to parseChangelog, which goes through it once, line by line, with one flag
// for an open HTML comment and one for the first version heading. A kept line is trimmed, loses
// its marks and either becomes a new entry or joins the last one. Nothing is remembered between
// calls.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The text after a mark, trimmed and without its inline marks.
std::string afterMark(std::string_view t, std::size_t markLength) {
    return stripInlineMarks(trimBlanks(t.substr(markLength)));
}

}  // namespace

std::string trimBlanks(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::string stripInlineMarks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '`') continue;
        if (text[i] == '*' && i + 1 < text.size() && text[i + 1] == '*') {
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

std::vector<ChangelogLine> parseChangelog(std::string_view text) {
    std::vector<ChangelogLine> lines;
    bool inComment = false;
    bool headingSeen = false;
    std::size_t start = 0;
    // With <= a last line without a newline is still read. After a final newline this gives one
    // more, empty line, which adds nothing.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        const std::string trimmed = trimBlanks(raw);
        // A view into trimmed, valid for this pass only; the entries get copies.
        const std::string_view t = trimmed;

        if (inComment) {
            // The whole line goes, along with any text after the closing mark.
            if (t.size() >= 3 && contains(t, "-->")) inComment = false;
            continue;
        }
        if (t.size() >= 4 && startsWith(t, "<!--")) {
            if (!contains(t, "-->")) inComment = true;
            continue;
        }
        // A "### " line can't match here, as its third character is not a blank.
        if (t.size() >= 3 && startsWith(t, "## ")) {
            lines.push_back({kChangelogVersion, afterMark(t, 3)});
            headingSeen = true;
            continue;
        }
        if (!headingSeen || t.empty()) continue;

        if (t.size() >= 4 && startsWith(t, "### ")) {
            lines.push_back({kChangelogSection, afterMark(t, 4)});
        } else if (t.size() >= 2 && (startsWith(t, "- ") || startsWith(t, "* "))) {
            lines.push_back({kChangelogBullet, afterMark(t, 2)});
        } else if (!lines.empty() && raw.size() >= 2 && startsWith(raw, "  ") &&
                   (lines.back().kind == kChangelogBullet || lines.back().kind == kChangelogText)) {
            // The indentation is looked for in raw, since t has lost it. An indented "- " never
            // gets here: it has already matched as a bullet.
            lines.back().text += ' ';
            lines.back().text += stripInlineMarks(t);
        } else {
            lines.push_back({kChangelogText, stripInlineMarks(t)});
        }
    }
    return lines;
}

std::vector<ChangelogLine> loadChangelog(int language, const std::string& folder) {
    std::string text;
    bool read = false;
    if (language == engine::kLanguageEnglish) read = engine::readAssetText((folder + "CHANGELOG.en.md").c_str(), text);
    if (!read) read = engine::readAssetText((folder + "CHANGELOG.md").c_str(), text);
    if (!read) return {};
    return parseChangelog(text);
}

}  // namespace game
