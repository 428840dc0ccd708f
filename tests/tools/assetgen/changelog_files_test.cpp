// Checks the two change logs copied into the assets folder against the small Markdown subset the
// changelog screen shows: "## " version headings, "### " sections, "- " bullets and bullet lines
// continued by two blanks; anything before the first version heading and inside HTML comments is
// skipped. The files are read as plain text here; no game code is involved.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string readAsset(const std::string& name) {
    std::ifstream in(std::string(SDL_GetBasePath()) + "assets/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// A valid UTF-8 byte sequence (the screen draws the texts as they are).
bool validUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + std::size_t(extra) >= s.size() + (extra == 0 ? 1u : 0u)) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + std::size_t(k)]) >> 6) != 0x2) return false;
        i += std::size_t(extra) + 1;
    }
    return true;
}

struct Version {
    std::string heading;
    int sections = 0;
    int bullets = 0;
};

// The file's visible outline, with every line that the screen would not show as a heading or a
// bullet (or a bullet's continuation) reported in `stray`.
struct Outline {
    std::vector<Version> versions;
    std::vector<std::string> stray;
    bool ruleBeforeFirstHeading = false;
    bool commentOpen = false;
};

Outline outline(const std::string& text) {
    Outline o;
    std::stringstream in(text);
    std::string raw;
    bool lastWasBullet = false;
    while (std::getline(in, raw)) {
        const std::string t = trim(raw);
        if (o.commentOpen) {
            if (t.find("-->") != std::string::npos) o.commentOpen = false;
            continue;
        }
        if (startsWith(t, "<!--")) {
            o.commentOpen = t.find("-->") == std::string::npos;
            continue;
        }
        if (startsWith(t, "## ")) {
            o.versions.push_back({trim(t.substr(3))});
            lastWasBullet = false;
            continue;
        }
        if (o.versions.empty()) {
            if (t == "***") o.ruleBeforeFirstHeading = true;
            continue;
        }
        if (t.empty()) continue;
        if (startsWith(t, "### ")) {
            ++o.versions.back().sections;
            lastWasBullet = false;
        } else if (startsWith(t, "- ") || startsWith(t, "* ")) {
            ++o.versions.back().bullets;
            lastWasBullet = true;
        } else if (startsWith(raw, "  ") && lastWasBullet) {
            // continues the bullet
        } else {
            o.stray.push_back(raw);
        }
    }
    return o;
}

// Inline marks the screen leaves in place: single asterisks (after bold pairs are dropped) and
// underscores would show up in the text.
bool hasVisibleMarks(const std::string& text) {
    std::string s;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '`') continue;
        if (text[i] == '*' && i + 1 < text.size() && text[i + 1] == '*') {
            ++i;
            continue;
        }
        s += text[i];
    }
    return s.find('*') != std::string::npos || s.find('_') != std::string::npos;
}

// "a.b.c" at the start of a heading, as three numbers; false when it is not a version.
bool versionOf(const std::string& heading, int (&v)[3]) {
    return std::sscanf(heading.c_str(), "%d.%d.%d", &v[0], &v[1], &v[2]) == 3;
}

TEST(ChangelogFiles, BothParseIntoVersionsSectionsAndBullets) {
    for (const char* file : {"CHANGELOG.md", "CHANGELOG.en.md"}) {
        SCOPED_TRACE(file);
        const std::string text = readAsset(file);
        ASSERT_FALSE(text.empty()) << "missing from the assets folder";
        EXPECT_TRUE(validUtf8(text));
        EXPECT_EQ(text.find('\r'), std::string::npos) << "carriage returns";
        const Outline o = outline(text);
        EXPECT_FALSE(o.commentOpen) << "a comment is never closed and hides the rest";
        ASSERT_GE(o.versions.size(), 3u);
        EXPECT_TRUE(o.ruleBeforeFirstHeading) << "the rule under the title";
        for (const std::string& line : o.stray) ADD_FAILURE() << "shown as plain text: \"" << line << "\"";
        for (const Version& v : o.versions) {
            EXPECT_GE(v.sections, 1) << v.heading;
            EXPECT_GE(v.bullets, 1) << v.heading;
        }
        // Newest first, each heading a version, the first one this build's.
        int previous[3] = {0, 0, 0};
        for (std::size_t i = 0; i < o.versions.size(); ++i) {
            int v[3];
            ASSERT_TRUE(versionOf(o.versions[i].heading, v)) << o.versions[i].heading;
            if (i > 0) {
                EXPECT_TRUE(v[0] < previous[0] || (v[0] == previous[0] && v[1] < previous[1]) ||
                            (v[0] == previous[0] && v[1] == previous[1] && v[2] < previous[2]))
                    << o.versions[i].heading << " is not older than the one above it";
            }
            std::copy(v, v + 3, previous);
        }
        EXPECT_TRUE(startsWith(o.versions.front().heading, QV_PROJECT_VERSION)) << o.versions.front().heading;
        // Everything shown reads without stray Markdown marks.
        std::stringstream lines(text);
        std::string line;
        bool shown = false;
        while (std::getline(lines, line)) {
            shown = shown || startsWith(trim(line), "## ");
            std::string t = trim(line);
            if (startsWith(t, "- ") || startsWith(t, "* ")) t = t.substr(2);
            if (shown) {
                EXPECT_FALSE(hasVisibleMarks(t)) << line;
            }
        }
    }
}

// The change logs tell only what this build has. The words of a feature leave this list when it
// joins the build: the town's islets and the player's island, and online play (server, chat,
// network games).
TEST(ChangelogFiles, AnnounceNoFeatureTheBuildLacks) {
    struct File {
        const char* name;
        std::vector<const char*> words;
    } const files[] = {
        {"CHANGELOG.md", {"wysepk", "wysp", "serwer", "czat", "sieci"}},
        {"CHANGELOG.en.md", {"islet", "island", "server", "chat", "network"}},
    };
    for (const File& file : files) {
        std::string text = readAsset(file.name);
        ASSERT_FALSE(text.empty()) << file.name;
        // Lower case (ASCII is enough for these words), and only what the screen shows.
        text = text.substr(text.find("\n## "));
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const char* word : file.words) EXPECT_EQ(text.find(word), std::string::npos) << file.name << ": " << word;
    }
}

TEST(ChangelogFiles, TheEnglishFileTranslatesThePolishOne) {
    const Outline pl = outline(readAsset("CHANGELOG.md"));
    const Outline en = outline(readAsset("CHANGELOG.en.md"));
    ASSERT_EQ(pl.versions.size(), en.versions.size());
    for (std::size_t i = 0; i < pl.versions.size(); ++i) {
        EXPECT_EQ(pl.versions[i].heading, en.versions[i].heading);
        EXPECT_EQ(pl.versions[i].sections, en.versions[i].sections) << pl.versions[i].heading;
        EXPECT_EQ(pl.versions[i].bullets, en.versions[i].bullets) << pl.versions[i].heading;
    }
}

}  // namespace
