// The autotest's closing summary on crafted statistics: which threshold checks run for how long a
// test, the weapon check's exceptions, the horde share, the language lines and the error count.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "autotest/autotest_log_lines.h"
#include "engine/text/translate.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "tools/autotest/test_tools.h"

namespace {

using game::Game;

// Runs autotestSummary() on statistics set by hand and checks the log lines it writes, along with
// the error count. A fresh Game holds the run statistics, TestTools holds the autotest's own
// counters, and LogLines reads back what was written. Each test fills in a few fields, calls the
// summary once for each setup and compares lines by prefix or in full. Tests that need several
// summaries call SetUp() again between them, so no counter or log line carries over. Language 0 is
// chosen in SetUp(), and a test wanting another must set it afterwards.
class AutotestSummary : public ::testing::Test {
protected:
    void SetUp() override {
        log.reset();  // before the game it writes into
        // The tools are built on a reference to the game, so on a repeated SetUp() they have to go
        // before the assignment below destroys the old game.
        tools.reset();
        g = std::make_unique<Game>();
        tools = std::make_unique<game::TestTools>(*g);
        log = std::make_unique<autotestsupport::LogLines>(*tools);
        g->testSwitches.autotest = true;
        g->testSwitches.autotestHeadless = false;  // the frame line, which does not read the wall clock
        language = engine::currentLanguage();
        engine::setLanguage(0);
    }
    void TearDown() override { engine::setLanguage(static_cast<std::uint8_t>(language)); }

    // The summary's error lines, with their text.
    std::vector<std::string> errors() const { return log->starting("BLAD"); }
    // A line shorter than the prefix gives false: compare() clamps the length to the line's end,
    // and the shorter text then differs.
    static bool begins(const std::string& line, const std::string& prefix) {
        return line.compare(0, prefix.size(), prefix) == 0;
    }

    std::unique_ptr<Game> g;
    std::unique_ptr<game::TestTools> tools;
    std::unique_ptr<autotestsupport::LogLines> log;
    int language = 1;
};

TEST_F(AutotestSummary, AShortTestRunsOnlyTheWeaponShopAndPortalChecks) {
    struct Case {
        const char* name;
        int farthestStage, shopVisits, runsEndedInTown;
        // Seconds for weapon 3: how long it was owned, and how long enemies were near it.
        double owned, near;
        std::vector<std::string> expected;  // prefixes of the error lines, in order
    };
    // The 100 s is the owned time of the first case, with nothing subtracted because no final-test
    // time is set.
    const std::string weapon = std::string("BLAD: bron ") + game::kWeaponTable[3].name + " przez 100 s";
    const Case cases[] = {
        {"weapon and shop", 2, 0, 0, 100.0, 40.0, {weapon, "BLAD: bot przeszedl etap, ale nie trafil do sklepu"}},
        {"portal", 2, 2, 1, 0.0, 0.0, {"BLAD: bot byl w sklepie, ale ani razu nie wyszedl przez portal"}},
        {"nothing", 1, 0, 0, 0.0, 0.0, {}},
    };
    for (const Case& c : cases) {
        // The framework has already called SetUp() once; calling it again for each case gives
        // zeroed statistics and an empty log.
        SetUp();
        tools->autotest.testClock = 299.0f;  // every other check needs more
        tools->autotest.runsStarted = 5;
        tools->autotest.stats.farthestStage = c.farthestStage;
        g->runStats.shopVisits = c.shopVisits;
        tools->autotest.stats.runsEndedInTown = c.runsEndedInTown;
        g->runStats.weaponTimeOwned[3] = c.owned;
        g->runStats.weaponTimeEnemiesNear[3] = c.near;
        tools->autotestSummary();
        const std::vector<std::string> found = errors();
        // Fatal on a mismatch, because the loop below indexes both lists by the same i.
        ASSERT_EQ(found.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < found.size(); ++i) EXPECT_TRUE(begins(found[i], c.expected[i])) << found[i];
        EXPECT_TRUE(log->has("Bledy: " + std::to_string(c.expected.size()) +
                             (c.expected.empty() ? "  (wszystko OK)" : "  (szczegoly wyzej)")))
            << c.name;
        TearDown();
    }
}

TEST_F(AutotestSummary, ALongQuietTestFlagsEveryMissingFeatureAndAForcedWeaponSkipsTwo) {
    // In the order the summary writes them, since the whole lists are compared. The zeros inside
    // the lines come from the untouched statistics.
    const std::vector<std::string> all = {
        "BLAD: wedrowcy z daleka sie nie pojawiaja",
        "BLAD: szkielety nie wychodza z kwater grobow",
        "BLAD: druzyny wrogow nie dzialaja (druzyn 0, natarc 0)",
        "BLAD: efekty statusu (podpalenie, zatrucie) nie zadzialaly ani razu",
        "BLAD: bonusy z wrogow nie wypadly albo nikt ich nie zebral (wypadlo 0, zebrane 0)",
        "BLAD: pies nie zagryzl zadnego wroga",
        "BLAD: wylosowano tylko 0 rodzaje wydarzen etapu",
        "BLAD: nowe zachowania wrogow nie wystapily (szarze 0, strzaly 0, zagrozenia 0)",
    };
    for (const bool forced : {false, true}) {
        SetUp();
        tools->autotest.testClock = 1300.0f;
        tools->autotest.runsStarted = 5;
        // -1 means that no weapon is forced.
        tools->autotest.forcedWeapon = forced ? 4 : -1;
        tools->autotestSummary();
        std::vector<std::string> expected;
        for (const std::string& line : all) {
            if (forced && (begins(line, "BLAD: efekty statusu") || begins(line, "BLAD: wylosowano"))) continue;
            expected.push_back(line);
        }
        EXPECT_EQ(errors(), expected) << "forced " << forced;
        TearDown();
    }
}

TEST_F(AutotestSummary, AWeaponWithoutDamageIsJudgedByItsTimeOutsideFinalTestsAndItsNearness) {
    struct Case {
        double owned, inFinalTests, near;
        const char* prefix;  // the line after the weapon's row, or null for none
    };
    // The last two cases differ only in nearness: 200 s owned with 20 s near enemies gives a
    // warning, with 31 s an error.
    const Case cases[] = {
        {120.0, 60.0, 50.0, nullptr},  // 60 s outside final tests is not above 90
        {200.0, 0.0, 20.0, "OSTRZEZENIE: bron "},
        {200.0, 0.0, 31.0, "BLAD: bron "},
    };
    for (const Case& c : cases) {
        SetUp();
        g->runStats.weaponTimeOwned[7] = c.owned;
        tools->autotest.stats.weaponTimeOwnedInFinalTests[7] = c.inFinalTests;
        g->runStats.weaponTimeEnemiesNear[7] = c.near;
        tools->autotestSummary();
        const std::vector<std::string> lines = log->all();
        const std::string name = game::kWeaponTable[7].name;
        std::size_t row = 0;
        // The weapon's statistics row is the indented line with its name and a per-second figure.
        // If there is none, row stops at lines.size() and the assertion below fails before row + 1
        // is read.
        while (row < lines.size() && !(begins(lines[row], "  " + name) && lines[row].find("/s") != std::string::npos))
            ++row;
        ASSERT_LT(row + 1, lines.size());
        if (c.prefix == nullptr) {
            // An indented line follows directly, so no warning or error was put after the row.
            EXPECT_TRUE(begins(lines[row + 1], "  ")) << lines[row + 1];
            EXPECT_EQ(tools->autotest.errors, 0);
        } else {
            EXPECT_TRUE(begins(lines[row + 1], std::string(c.prefix) + name)) << lines[row + 1];
            // The prefix becomes a std::string here, which a null pointer must not do; the branch
            // above has taken that case.
            EXPECT_EQ(tools->autotest.errors, begins(c.prefix, "BLAD") ? 1 : 0) << "a warning is no error";
        }
        TearDown();
    }
}

TEST_F(AutotestSummary, DuelAverageHordeShareAndTheErrorCountIncludeTheSummarysOwnLines) {
    tools->autotest.errors = 2;  // written earlier in the test
    // 2 ahead out of 40 is the 5.0% expected below, enough for an error.
    g->runStats.hordeSpawnsWhileRunning = 40;
    g->runStats.hordeSpawnsAhead = 2;
    tools->autotestSummary();
    // With no duels the average is printed as 0.
    EXPECT_TRUE(log->has("Pojedynki z bossem: 0 (srednio 0 s), wypuszczonych z kregu wrogow: 0"));
    EXPECT_TRUE(log->has("Wrogowie z hordy przed biegnacym graczem: 5.0% (z 40)"));
    EXPECT_TRUE(log->has("BLAD: za duzo wrogow pojawia sie przed graczem (5.0%)"));
    // The 2 earlier errors plus the horde line make 3, and the count is the last line of the log.
    EXPECT_EQ(log->all().back(), "Bledy: 3  (szczegoly wyzej)");

    // Without any group placed while a hero ran, neither the line nor its check.
    SetUp();
    tools->autotestSummary();
    EXPECT_TRUE(log->starting("Wrogowie z hordy").empty());
    EXPECT_EQ(log->all().back(), "Bledy: 0  (wszystko OK)");
}

TEST_F(AutotestSummary, MissingTranslationsAreListedOnlyInEnglish) {
    tools->autotestSummary();
    // This short prefix also matches "Brakujace", so it rules out the count line as well as the
    // single pieces.
    EXPECT_TRUE(log->starting("Brak").empty()) << "Polish writes no translation lines";

    SetUp();
    // Must follow SetUp(), which switches back to language 0.
    engine::setLanguage(1);
    tools->autotestSummary();
    const std::vector<std::string> count = log->starting("Brakujace tlumaczenia: ");
    ASSERT_EQ(count.size(), 1u);
    // The announced count is compared with the lines actually listed, so the test holds however
    // many translations are missing, even none.
    const std::size_t pieces = log->starting("Brak tlumaczenia (en): ").size();
    EXPECT_EQ(count[0], "Brakujace tlumaczenia: " + std::to_string(pieces));
}

TEST_F(AutotestSummary, PeakLineNamesTheSixteenListsInOrder) {
    // Only the first and last slots are filled, so a shifted name or slot at either end would show
    // a wrong number.
    tools->autotest.peakListSizes[0] = 812;
    tools->autotest.peakListSizes[15] = 3;
    tools->autotestSummary();
    const std::vector<std::string> peak = log->starting("Najwiecej obiektow naraz: ");
    ASSERT_EQ(peak.size(), 1u);
    EXPECT_TRUE(begins(peak[0], "Najwiecej obiektow naraz: wrogowie 812, pociski 0, pociski wrogow 0, krysztaly 0"));
    EXPECT_NE(peak[0].find(", strefy 0, fale 3"), std::string::npos) << peak[0];
}

}  // namespace
