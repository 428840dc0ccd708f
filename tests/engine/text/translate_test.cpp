/*
 * Checks the Polish-to-English text table and the lookup that reads it. The table tests walk the
 * pairs directly and need no language set; a small printf scanner compares the conversions of the
 * two sides. The lookup tests set the process-wide language first, since it decides whether tr
 * hands back its argument or searches the table, and the fixture puts it back afterwards. Answers
 * are mostly compared as pointers, so a translated text has to be the table's own string and an
 * untranslated one the caller's own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/text/translate.h"
#include "engine/text/translation_table.h"

namespace {

using engine::kTranslationPairCount;
using engine::kTranslationPairs;

// Restores the process-wide language and recording switch, which every other test expects at their
// start values (English, recording off).
class TranslateTest : public ::testing::Test {
protected:
    // Runs after each test of the fixture, also when an ASSERT has left the test body early. It
    // resets only the language and the switch; texts already recorded are not cleared here.
    void TearDown() override {
        engine::setLanguage(engine::kLanguageEnglish);
        engine::setRecordMissingTranslations(false);
    }
};

// The printf conversions of a text in order ("%%" included). A '%' that does not start a well-formed
// conversion directly (as in "+25% obrażeń") is reported as "BARE".
std::vector<std::string> conversions(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        // A space is a printf flag too but is not among the flags skipped below: with it, "25%
        // obrażeń" would read as the conversion "% o". A '*' width is not known either, so "%*d"
        // comes out as "BARE".
        std::size_t j = i + 1;
        if (j < text.size() && text[j] == '%') {
            out.emplace_back("%%");
            // Steps over the second '%', which would otherwise start a conversion of its own.
            // "%d%%" thus gives "%d" and "%%".
            i = j;
            continue;
        }
        while (j < text.size() && std::string_view("-+#0").find(text[j]) != std::string_view::npos) ++j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
        if (j < text.size() && text[j] == '.') {
            ++j;
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
        }
        while (j < text.size() && std::string_view("hlzjtL").find(text[j]) != std::string_view::npos) ++j;
        if (j < text.size() && std::string_view("diouxXeEfFgGaAcsp").find(text[j]) != std::string_view::npos) {
            out.emplace_back(text.substr(i, j + 1 - i));
            i = j;
        } else {
            // Here i stays on the '%', so the scan resumes at the very next character and a '%'
            // met while looking ahead is still examined: "%5%" gives "BARE" twice.
            out.emplace_back("BARE");
        }
    }
    return out;
}

// The search resumes one byte after each hit, so overlapping hits count as well: "aa" occurs twice
// in "aaa".
std::size_t countOf(const std::string& haystack, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

TEST(TranslationTable, HasEveryRowWithBothTexts) {
    // Tests in this file name rows by number, up to 1341, the last one. Adding or removing a row
    // changes this count, and a row inserted in the middle also shifts the numbers after it.
    ASSERT_EQ(kTranslationPairCount, 1342u);
    for (std::size_t i = 0; i < kTranslationPairCount; ++i) {
        SCOPED_TRACE(i);
        // Both pointer checks are ASSERTs because the lines after them read the first character,
        // which a null pointer would not survive.
        ASSERT_NE(kTranslationPairs[i].polish, nullptr);
        ASSERT_NE(kTranslationPairs[i].english, nullptr);
        EXPECT_NE(kTranslationPairs[i].polish[0], '\0');
        EXPECT_NE(kTranslationPairs[i].english[0], '\0');
    }
}

// Rows whose bytes are easy to get wrong: inner quotes, significant spaces, ImGui ID suffixes,
// keys deliberately without diacritics, non-Polish UTF-8, a plain percent sign, both ends.
TEST(TranslationTable, KeepsTellingRowsByteForByte) {
    struct Row {
        std::size_t index;
        const char* polish;
        const char* english;
    };
    const Row rows[] = {
        {0, "Razem: %d%% szansy na krytyk", "Total: %d%% critical hit chance"},
        {31, "Ewolucja: maks. poziom + ulepszenie \"%s\"", "Evolution: max level + the \"%s\" upgrade"},
        {349, "Konsola (~ zamyka)", "Console (~ to close)"},
        {350, "Wyczysc", "Clear"},
        {392, "Najwyższy poziom", "Maximum level"},
        {442, "Fioletowe", "Violet"},
        {587, "PAUZA", "PAUSED"},
        {634, "  Odblokowano: %s", "  Unlocked: %s"},
        {637, "   AWANS! Poziom %d", "   LEVEL UP! Level %d"},
        {745, "Najwyższy poziom", "Max level"},
        {901, "Silniejsza broń. Maks! Z pasywem \"%s\" wyewoluuje",
         "Stronger weapon. Max! With the \"%s\" passive it will evolve"},
        {1121, "Fioletowe", "Purple"},
        {1160, "+0.6 HP na sekunde", "+0.6 HP per second"},
        {207, "+25% obrażeń ugryzienia psa", "+25% pet bite damage"},
        {1313, "Język / Language", "Language / Język"},
        {1338, "Tab: oryginały / tłumaczenia", "Tab: originals / translations"},
        {1339, "Nie udało się zapisać wyprawy. Wyprawa trwa dalej.", "Could not save the run. The run goes on."},
        {1341, "%s   %s   %d zabitych", "%s   %s   %d kills"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_STREQ(kTranslationPairs[row.index].polish, row.polish);
        EXPECT_STREQ(kTranslationPairs[row.index].english, row.english);
    }
}

// Pins which keys occur twice, because a lookup by text can reach only the first of such rows:
// tr("Najwyższy poziom") gives row 392, "Maximum level", and never row 745, "Max level".
TEST(TranslationTable, RepeatsExactlyTheFiveKnownPolishTexts) {
    std::map<std::string, std::vector<std::size_t>> rowsOf;
    // Keyed by std::string, so equal texts meet whatever their addresses. Rows are visited in
    // rising order, which leaves each list sorted as the expected lists are.
    for (std::size_t i = 0; i < kTranslationPairCount; ++i) rowsOf[kTranslationPairs[i].polish].push_back(i);
    std::map<std::string, std::vector<std::size_t>> repeated;
    for (const auto& [text, rows] : rowsOf) {
        if (rows.size() > 1) repeated[text] = rows;
    }
    const std::map<std::string, std::vector<std::size_t>> expected = {
        {"Najwyższy poziom", {392, 745}}, {"Czerwone", {441, 1113}}, {"Fioletowe", {442, 1121}},
        {"Zielone", {443, 1114}},         {"Białe", {445, 1112}},
    };
    EXPECT_EQ(repeated, expected);
}

// The caller formats after translating, so both sides must take the same arguments; and a text with a
// plain percent sign is drawn unformatted, which only works if it has no conversions to fill.
TEST(TranslationTable, BothSidesCarryTheSameConversions) {
    int withConversions = 0;
    int withPlainPercent = 0;
    for (std::size_t i = 0; i < kTranslationPairCount; ++i) {
        const auto polish = conversions(kTranslationPairs[i].polish);
        const auto english = conversions(kTranslationPairs[i].english);
        // Compares the order as well as the kinds: the arguments are passed in one fixed order, so
        // "%s %d" against "%d %s" would hand a number to %s.
        EXPECT_EQ(polish, english) << "row " << i << ": " << kTranslationPairs[i].polish;
        bool plain = false;
        bool converts = false;
        // "%%" counts as a conversion, since it becomes a single '%' only when the text is
        // formatted. Row 0 ("%d%%") therefore sets converts, while row 207 ("+25% obrażeń...")
        // sets plain. Looking at the Polish side is enough, as the English list was just compared
        // with it.
        for (const std::string& c : polish) (c == "BARE" ? plain : converts) = true;
        EXPECT_FALSE(plain && converts) << "row " << i << " mixes a plain % with conversions";
        withConversions += converts;
        withPlainPercent += plain;
    }
    // The totals guard the scanner itself: if it found nothing at all, every comparison in the
    // loop would still pass. A new row with a conversion or a plain percent has to raise the
    // matching number.
    EXPECT_EQ(withConversions, 239);
    EXPECT_EQ(withPlainPercent, 32);
}

TEST(ConversionParser, TellsConversionsFromPlainPercents) {
    EXPECT_EQ(conversions("%d%% and %.1f, %02d %u %s"),
              (std::vector<std::string>{"%d", "%%", "%.1f", "%02d", "%u", "%s"}));
    // The '%' of "15%" is the last character, so this also covers the bounds checks of the
    // scanner.
    EXPECT_EQ(conversions("+25% obrażeń, 15%"), (std::vector<std::string>{"BARE", "BARE"}));
}

// The first lookups may come from several threads at once; all must see the whole map.
TEST_F(TranslateTest, LooksUpFromManyThreads) {
    engine::setLanguage(engine::kLanguageEnglish);
    // Expected answers worked out without tr: the English text of each key's first row.
    std::map<std::string_view, const char*> firstEnglish;
    // emplace leaves an existing key alone, so the first row wins: "Fioletowe" keeps "Violet" from
    // row 442 and ignores "Purple" from row 1121.
    for (std::size_t i = 0; i < kTranslationPairCount; ++i) {
        firstEnglish.emplace(kTranslationPairs[i].polish, kTranslationPairs[i].english);
    }
    std::vector<const char*> expected(kTranslationPairCount);
    // Resolved into a plain vector before any thread starts. The threads then only read it,
    // whereas operator[] of a map may insert and must not be shared between them.
    for (std::size_t i = 0; i < kTranslationPairCount; ++i) expected[i] = firstEnglish[kTranslationPairs[i].polish];

    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The thread number is captured by value because the loop goes on changing t; the counter
        // and the answers are references, so the threads have to be joined before those go out of
        // scope.
        threads.emplace_back([&wrong, &expected, t] {
            for (std::size_t k = 0; k < kTranslationPairCount; ++k) {
                // 7 shares no factor with 1342, so each thread still visits every row exactly
                // once, but from its own start: thread 2 begins with rows 262, 269, 276. Different
                // threads thus ask for different keys at the same moment.
                const std::size_t i = (k * 7 + static_cast<std::size_t>(t) * 131) % kTranslationPairCount;
                const char* got = engine::tr(kTranslationPairs[i].polish);
                if (got != expected[i]) ++wrong;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(TranslateTest, PolishReturnsTheArgumentItself) {
    engine::setLanguage(engine::kLanguagePolish);
    EXPECT_EQ(engine::currentLanguage(), engine::kLanguagePolish);
    for (std::size_t i = 0; i < kTranslationPairCount; ++i) {
        // Compares addresses, not characters: with Polish selected the very pointer passed in must
        // come back, also for unknown, empty and null texts.
        ASSERT_EQ(engine::tr(kTranslationPairs[i].polish), kTranslationPairs[i].polish) << i;
    }
    const char* unknown = "Nieznany tekst żółw";
    EXPECT_EQ(engine::tr(unknown), unknown);
    const char* empty = "";
    EXPECT_EQ(engine::tr(empty), empty);
    EXPECT_EQ(engine::tr(nullptr), nullptr);
}

TEST_F(TranslateTest, EnglishReturnsTheTableTextOfTheFirstRow) {
    engine::setLanguage(engine::kLanguageEnglish);
    std::map<std::string_view, const char*> firstEnglish;
    for (std::size_t i = 0; i < kTranslationPairCount; ++i) {
        firstEnglish.emplace(kTranslationPairs[i].polish, kTranslationPairs[i].english);
    }
    for (std::size_t i = 0; i < kTranslationPairCount; ++i) {
        // Pointer into the table, and the same one for a repeated key.
        ASSERT_EQ(engine::tr(kTranslationPairs[i].polish), firstEnglish[kTranslationPairs[i].polish]) << i;
    }
    EXPECT_STREQ(engine::tr("Fioletowe"), "Violet");
    EXPECT_STREQ(engine::tr("Najwyższy poziom"), "Maximum level");

    // The key is the text's bytes, not its address.
    const std::string copy = "Fioletowe";
    // The copy has an address of its own, so a lookup comparing pointers would miss it. Row 442 is
    // the first of the two "Fioletowe" rows.
    EXPECT_EQ(engine::tr(copy.c_str()), kTranslationPairs[442].english);
}

TEST_F(TranslateTest, EnglishLeavesUnknownTextsAsTheyAre) {
    engine::setLanguage(engine::kLanguageEnglish);
    // Near misses of a real key: one letter short, a trailing space, a small first letter. Only an
    // exact match may translate, and anything else comes back as the same pointer.
    const char* texts[] = {"", "Fioletow", "Fioletowe ", "fioletowe", "12345", "Zupełnie nowy tekst"};
    for (const char* text : texts) EXPECT_EQ(engine::tr(text), text) << text;
    EXPECT_EQ(engine::tr(nullptr), nullptr);
}

TEST_F(TranslateTest, SetLanguageClampsToEnglish) {
    const struct {
        std::uint8_t value;
        int expected;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {5, 1}, {255, 1}};
    for (const auto& c : cases) {
        engine::setLanguage(c.value);
        // The cast makes a failure print the value as a number; a std::uint8_t would be streamed
        // as a character.
        EXPECT_EQ(engine::currentLanguage(), c.expected) << int(c.value);
    }
    // An out-of-range value must also act as English in the lookup, not just be reported as 1.
    engine::setLanguage(5);
    EXPECT_STREQ(engine::tr("PAUZA"), "PAUSED");
}

TEST(LanguageFromCode, MapsOnlyTheExactCodes) {
    const struct {
        const char* code;
        int expected;
    } cases[] = {{"pl", 0}, {"en", 1}, {nullptr, 1}, {"", 1},    {"PL", 1},     {"pl ", 1},
                 {"p", 1},  {"hr", 1}, {"de", 1},    {"eng", 1}, {"Polski", 1}, {"English", 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(engine::languageFromCode(c.code), c.expected) << (c.code ? c.code : "(null)");
    }
    // The position in kLanguages is the language number used above: 0 for Polish, 1 for English.
    EXPECT_STREQ(engine::kLanguages[0].name, "Polski");
    EXPECT_STREQ(engine::kLanguages[1].name, "English");
}

TEST_F(TranslateTest, RecordsMissingTextsWithPolishLettersOnce) {
    engine::setLanguage(engine::kLanguageEnglish);
    engine::setRecordMissingTranslations(true);
    // One text per lead byte, and no Polish letter elsewhere in them: ł = C5 82, ó = C3 B3, ą = C4 85.
    const char* recorded[] = {"Brak tlumaczenia: łza", "Brak tlumaczenia: ósemka", "Brak tlumaczenia: ąb"};
    // Three rounds over the same texts; the list must still hold each of them once.
    for (int round = 0; round < 3; ++round) {
        for (const char* text : recorded) EXPECT_EQ(engine::tr(text), text);
    }
    // "€" is E2 82 AC: not ASCII, and it shares the byte 82 with ł, yet it is no Polish letter.
    // Neither a test for any non-ASCII byte nor one for a lone second byte would leave it out.
    const char* notRecorded[] = {"Brak tlumaczenia: zebra", "1234", "Euro € 5", "Złoto"};
    for (const char* text : notRecorded) engine::tr(text);

    // Polish selected: tr returns before looking, so nothing is recorded.
    engine::setLanguage(engine::kLanguagePolish);
    engine::tr("Brak tlumaczenia: po polsku ż");
    engine::setLanguage(engine::kLanguageEnglish);
    // Recording off again.
    engine::setRecordMissingTranslations(false);
    engine::tr("Brak tlumaczenia: wyłączone");

    // Read after recording was switched off, which must not empty the list. The checks look for
    // single texts rather than compare the whole list, so entries from other lookups do no harm.
    const std::string list = engine::missingTranslations();
    for (const char* text : recorded) EXPECT_EQ(countOf(list, std::string(text) + "\n"), 1u) << text;
    for (const char* text : notRecorded) EXPECT_EQ(countOf(list, text), 0u) << text;
    EXPECT_EQ(countOf(list, "po polsku"), 0u);
    EXPECT_EQ(countOf(list, "wyłączone"), 0u);
    // Byte-wise order: C3 < C4 < C5.
    EXPECT_LT(list.find(recorded[1]), list.find(recorded[2]));
    EXPECT_LT(list.find(recorded[2]), list.find(recorded[0]));
    EXPECT_EQ(list.back(), '\n');
}

}  // namespace
