// The change log: the Markdown subset it is reduced to, its inline marks and blanks, and the
// choice of file by interface language with one or both files missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/translate.h"
#include "game/ui/menus/changelog.h"
#include "support/log_capture.h"
#include "support/scratch_assets.h"

namespace {

using game::ChangelogLine;

// Checks the parser on literal Markdown strings and the loader on small files written to a scratch
// folder. Parsed lines go through flat, which keeps only kind and text, so that a whole result
// compares with one expected list and order, kinds and joined continuations are checked at once.
// The four one-letter constants keep those lists readable. The file tests share a fixture that
// supplies the folder and restores the interface language, and they tell the two files apart by
// their bullet text.
std::vector<std::pair<int, std::string>> flat(const std::vector<ChangelogLine>& lines) {
    std::vector<std::pair<int, std::string>> out;
    for (const ChangelogLine& line : lines) out.emplace_back(line.kind, line.text);
    return out;
}

constexpr int V = game::kChangelogVersion;
constexpr int S = game::kChangelogSection;
constexpr int B = game::kChangelogBullet;
constexpr int T = game::kChangelogText;

TEST(ChangelogParse, ReadsTheSubsetAndSkipsWhatComesBeforeTheFirstVersion) {
    // Lines end in CR LF up to the second version heading, then in a bare LF, and the last has no
    // ending, so one input covers all three. No expected text may keep a CR.
    const std::string text =
        "# Quorran Vesk\r\n"
        "An introduction that shows nowhere.\r\n"
        "- nor does this list\r\n"
        "\r\n"
        "## 0.112.3 **(now)**\r\n"
        "<!-- a note for the writers -->\r\n"
        "### Added\r\n"
        "- The `title` screen with **bold** and *single* marks\r\n"
        "  continued on a second line\r\n"
        "* a star bullet with snake_case kept\r\n"
        "<!--\r\n"
        "- hidden bullet\r\n"
        "## hidden heading\r\n"
        "  -->\r\n"
        "### Fixed\r\n"
        "  indented after a section\r\n"
        "\tA plain line with ***three*** stars\r\n"
        "  and its continuation\r\n"
        "#### deeper heading\r\n"
        "# level one after a version\r\n"
        "1. numbered item\r\n"
        "##no blank\r\n"
        "## 0.111.0\n"
        "-no blank after the dash\n"
        "- last line without a line feed";
    // An indented line joins the bullet or text line before it with a single blank, but "indented
    // after a section" follows a heading and so starts a text line. The tab-led line after it also
    // starts its own, while the line led by two spaces joins. Headings and bullets inside the
    // multi-line comment give no entry, and "### Fixed" after its end is read again.
    const std::vector<std::pair<int, std::string>> expected = {
        {V, "0.112.3 (now)"},
        {S, "Added"},
        {B, "The title screen with bold and *single* marks continued on a second line"},
        {B, "a star bullet with snake_case kept"},
        {S, "Fixed"},
        {T, "indented after a section"},
        {T, "A plain line with *three* stars and its continuation"},
        {T, "#### deeper heading"},
        {T, "# level one after a version"},
        {T, "1. numbered item"},
        {T, "##no blank"},
        {V, "0.111.0"},
        {T, "-no blank after the dash"},
        {B, "last line without a line feed"},
    };
    EXPECT_EQ(flat(game::parseChangelog(text)), expected);
}

// In the last input both "##" and "## " trim to "##", so neither opens a version. "- x" therefore
// still lies before the first version and is dropped, and the result starts at "y".
TEST(ChangelogParse, EdgesOfCommentsHeadingsAndEmptyInput) {
    EXPECT_TRUE(game::parseChangelog("").empty());
    EXPECT_TRUE(game::parseChangelog("no heading at all\n- a bullet\n").empty());
    // A comment that never closes hides the rest of the file.
    EXPECT_EQ(flat(game::parseChangelog("## 1\n<!-- open\n- a\n## 2\n")),
              (std::vector<std::pair<int, std::string>>{{V, "1"}}));
    // A continuation needs a bullet or text line before it: right after a version heading it is
    // a text line of its own.
    EXPECT_EQ(flat(game::parseChangelog("## 1\n  indented\n  more\n")),
              (std::vector<std::pair<int, std::string>>{{V, "1"}, {T, "indented more"}}));
    // Lines are trimmed before they are matched: "## " alone is no heading.
    EXPECT_EQ(flat(game::parseChangelog("##\n## \n- x\n## y\n- z")),
              (std::vector<std::pair<int, std::string>>{{V, "y"}, {B, "z"}}));
}

TEST(ChangelogParse, InlineMarksAndBlanks) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Stars go in pairs and a single one stays: "***" loses two and keeps one, "****" loses two
    // pairs. Backticks go one by one, and underscores stay even when doubled.
    const Case marks[] = {
        {"***", "*"}, {"****", ""}, {"a**b**c", "abc"}, {"*a*", "*a*"}, {"`x` y", "x y"}, {"__under__", "__under__"},
        {"*", "*"},   {"", ""},
    };
    for (const Case& c : marks) EXPECT_EQ(game::stripInlineMarks(c.in), c.out) << c.in;

    // Blanks, tabs and carriage returns go from both ends, but a line feed does not. It also stops
    // the trimming, so the blanks inside "\n x \n" stay.
    const Case blanks[] = {
        {" \t a b \r", "a b"},
        {"\r\r", ""},
        {"x", "x"},
        {"\n x \n", "\n x \n"},
    };
    for (const Case& c : blanks) EXPECT_EQ(game::trimBlanks(c.in), c.out) << c.in;
}

class ChangelogFiles : public ::testing::Test {
protected:
    // Keeps a language change made during a test from reaching the next test in the same process.
    void TearDown() override { engine::setLanguage(std::uint8_t(before)); }
    std::string folder() const { return files.name(""); }

    // Read while the fixture is constructed, which gtest does anew for each test, so it holds the
    // language from before the test body.
    int before = engine::currentLanguage();
    testsupport::ScratchAssets files;
};

// The two files differ only in their bullet, so lines[1] tells which one was read. The size is
// asserted first because a shorter result would make that index invalid.
TEST_F(ChangelogFiles, EnglishPrefersItsOwnFileAndFallsBackToThePolishOne) {
    files.writeText("CHANGELOG.md", "## 1.0\n- po polsku\n");
    files.writeText("CHANGELOG.en.md", "## 1.0\n- in English\n");

    auto lines = game::loadChangelog(engine::kLanguageEnglish, folder());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, "in English");
    lines = game::loadChangelog(engine::kLanguagePolish, folder());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, "po polsku");

    files.remove("CHANGELOG.en.md");
    // Created after the two successful loads, so the single message counted below belongs to the
    // fallback alone.
    testsupport::LogCapture log;
    lines = game::loadChangelog(engine::kLanguageEnglish, folder());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, "po polsku");
    EXPECT_EQ(log.messages().size(), 1u);
    EXPECT_TRUE(log.containsPrefix("Nie mozna wczytac ")) << (log.messages().empty() ? "" : log.messages()[0]);
}

// The capture keeps counting across both loads: English tries two files and logs two lines, then
// Polish adds just one, for three. Polish therefore does not fall back to the English file.
TEST_F(ChangelogFiles, NeitherFileGivesNoLinesAndOneLogLinePerFileTried) {
    testsupport::LogCapture log;
    EXPECT_TRUE(game::loadChangelog(engine::kLanguageEnglish, folder()).empty());
    EXPECT_EQ(log.messages().size(), 2u);
    EXPECT_TRUE(game::loadChangelog(engine::kLanguagePolish, folder()).empty());
    EXPECT_EQ(log.messages().size(), 3u);
}

}  // namespace
