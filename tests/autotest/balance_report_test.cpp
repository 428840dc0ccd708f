// The balance report: its text functions, what it reads of the autotest's statistics lines, the
// verdicts against the median, and the whole report of a fixture log against its expected text.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/combat/weapon_table.h"
#include "tools/autotest/balance_report.h"
#include "tools/autotest/balance_text.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The report row of a weapon (its name starts the line).
std::string weaponRow(const std::vector<std::string>& lines, int id) {
    const std::string name = game::kWeaponTable[id].name;
    for (const std::string& line : lines)
        if (line.rfind(name, 0) == 0) return line;
    return {};
}

// The row shows this strength and ends with this verdict.
bool judged(const std::string& row, const std::string& strength, const std::string& verdict) {
    const std::string end = "  " + verdict;
    return row.find(" " + strength + " ") != std::string::npos && row.size() >= end.size() &&
           row.compare(row.size() - end.size(), end.size(), end) == 0;
}

// A normal run in which each weapon is held at the end, owned 100 s with the given damage.
std::string normalRun(const std::vector<std::pair<int, double>>& weapons, const char* result = "koniec") {
    std::string text = std::string("STAT;wyprawa;wynik=") + result + ";etap=2;czas=300;zabici=100;final=0;wymuszona=-1\n";
    for (const auto& [id, damage] : weapons)
        text += "STAT;bron;id=" + std::to_string(id) + ";obrazenia=" + std::to_string(damage) +
                ";czas=100;zabicia=10;wybrana=1;ewolucje=0;poziom=1\n";
    return text;
}

TEST(BalanceText, PaddingCountsCharactersNotBytesAndNeverCuts) {
    EXPECT_EQ(game::padLeftUtf8("Śmierci", 9), "  Śmierci");
    EXPECT_EQ(game::padRightUtf8("Broń", 6), "Broń  ");
    EXPECT_EQ(game::padRightUtf8("Dłuższa nazwa", 4), "Dłuższa nazwa");
    EXPECT_EQ(game::formatPercent(1, 0), "-");
    EXPECT_EQ(game::formatPercent(1, 3), "33%");
    EXPECT_EQ(game::joinNames({}), "brak");
    EXPECT_EQ(game::joinNames({"A", "B"}), "A, B");
    const auto values = game::parseKeyValues({"STAT", "a=1", "a=2", "b=x=y", "c"});
    EXPECT_EQ(game::mapGetInt(values, "a", 0), 2);
    EXPECT_EQ(values.at("b"), "x=y");
    EXPECT_EQ(game::mapGetInt(values, "c", -1), -1);
    EXPECT_EQ(game::mapGetFloat(values, "missing"), 0.0);
}

TEST(BalanceRuns, StampedLinesDefaultsAndLinesThatDoNotFit) {
    const std::vector<game::BalanceRun> runs = game::readBalanceRuns(
        "STAT;bron;id=1;obrazenia=5\n"                          // before any run: dropped
        "[03:10] STAT;wyprawa;wynik=smierc;etap=3;final=0;wymuszona=-1\r\n"
        "STAT;bron;id=28;obrazenia=5\n"                         // no such weapon
        "STAT;bron;id=27;obrazenia=5;czas=2\n"
        "STAT;polaczenie;id=12\n"                               // no such union
        "STAT;polaczenie;id=11;wybrane=2\n"
        "STAT\n"
        "STAT;wyprawa\n");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].result, "smierc");
    EXPECT_EQ(runs[0].stage, 3);
    EXPECT_EQ(runs[0].forcedWeapon, -1);
    ASSERT_EQ(runs[0].weapons.size(), 1u);
    EXPECT_EQ(runs[0].weapons[0].id, 27);
    ASSERT_EQ(runs[0].unions.size(), 1u);
    EXPECT_EQ(runs[0].unions[0].chosen, 2);
    EXPECT_EQ(runs[1].result, "koniec");  // no "wynik": neither a death nor a victory
}

TEST(BalanceVerdicts, StrengthAgainstTheUpperMiddleDps) {
    // Five weapons owned 300 s each over three runs, at 10, 20, 30, 40 and 55 damage per second.
    std::string log;
    for (int run = 0; run < 3; ++run) log += normalRun({{0, 1000}, {1, 2000}, {2, 3000}, {3, 4000}, {4, 5500}});
    std::vector<std::string> lines = game::balanceReportLines(game::readBalanceRuns(log), "D");
    EXPECT_TRUE(judged(weaponRow(lines, 4), "x1.83", "ZA MOCNA?")) << weaponRow(lines, 4);
    EXPECT_TRUE(judged(weaponRow(lines, 0), "x0.33", "ZA SŁABA?")) << weaponRow(lines, 0);
    EXPECT_TRUE(judged(weaponRow(lines, 2), "x1.00", "ok")) << weaponRow(lines, 2);
    EXPECT_NE(weaponRow(lines, 5).find("za mało danych"), std::string::npos);

    // Exactly 1.8 times the median is still ok; without the fifth weapon the median stays 30.
    log.clear();
    for (int run = 0; run < 3; ++run) log += normalRun({{0, 1000}, {1, 2000}, {2, 3000}, {3, 4000}, {4, 5400}});
    lines = game::balanceReportLines(game::readBalanceRuns(log), "D");
    EXPECT_TRUE(judged(weaponRow(lines, 4), "x1.80", "ok")) << weaponRow(lines, 4);
    log.clear();
    for (int run = 0; run < 3; ++run) log += normalRun({{0, 1000}, {1, 2000}, {2, 3000}, {3, 4000}});
    lines = game::balanceReportLines(game::readBalanceRuns(log), "D");
    EXPECT_NE(weaponRow(lines, 2).find(" x1.00 "), std::string::npos) << weaponRow(lines, 2);

    // 299 s owned is too little whatever the damage, and the weapon stays out of the median.
    log.clear();
    for (int run = 0; run < 3; ++run) log += normalRun({{0, 3000}, {1, 3000}});
    log += "STAT;wyprawa;etap=1;wymuszona=-1\nSTAT;bron;id=2;obrazenia=99999;czas=299;poziom=1\n";
    lines = game::balanceReportLines(game::readBalanceRuns(log), "D");
    EXPECT_NE(weaponRow(lines, 2).find("za mało danych"), std::string::npos) << weaponRow(lines, 2);
    EXPECT_TRUE(judged(weaponRow(lines, 0), "x1.00", "ok")) << weaponRow(lines, 0);
}

TEST(BalanceVerdicts, DeathsAboveTheOverallRateAreNotedFromFiveRuns) {
    // Ten normal runs, five deaths (rate 0.5); weapon 0 held at the end of five of them, four deaths.
    std::string log;
    for (int run = 0; run < 5; ++run) log += normalRun({{0, 3000}, {1, 3000}}, run < 4 ? "smierc" : "koniec");
    for (int run = 0; run < 5; ++run) log += normalRun({{1, 3000}}, run < 1 ? "smierc" : "zwyciestwo");
    const std::vector<std::string> lines = game::balanceReportLines(game::readBalanceRuns(log), "D");
    EXPECT_NE(weaponRow(lines, 0).find("ok, częściej ginie"), std::string::npos) << weaponRow(lines, 0);
    // Weapon 1 is held in all ten (five deaths): no note.
    EXPECT_NE(weaponRow(lines, 1).find("  ok"), std::string::npos);
    EXPECT_EQ(weaponRow(lines, 1).find("ginie"), std::string::npos) << weaponRow(lines, 1);
}

TEST(BalanceReport, AFixtureLogGivesTheExpectedReport) {
    const std::string log = readFile(QV_AUTOTEST_FIXTURES "balans_dane.txt");
    ASSERT_FALSE(log.empty());
    const std::string report = joined(game::balanceReportLines(game::readBalanceRuns(log), "2026-12-16 06:00"));
    EXPECT_EQ(report, readFile(QV_AUTOTEST_FIXTURES "balans_broni.txt"));
}

TEST(BalanceReport, WritesItsFileOrSaysWhyNot) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / ("qv-balans-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string prefix = folder.string() + "/";
    EXPECT_EQ(game::writeBalanceReport(prefix), 1);  // no input

    std::filesystem::copy_file(QV_AUTOTEST_FIXTURES "balans_dane.txt", folder / "balans_dane.txt");
    EXPECT_EQ(game::writeBalanceReport(prefix), 0);
    const std::string written = readFile(prefix + "balans_broni.txt");
    ASSERT_GE(written.size(), 3u);
    EXPECT_EQ(written.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(written.find("RAPORT BALANSU BRONI ("), std::string::npos);
    EXPECT_NE(written.find(")\r\nWypraw: 13 "), std::string::npos);

    // The report cannot be made where a folder stands in its place.
    std::filesystem::remove(folder / "balans_broni.txt");
    std::filesystem::create_directory(folder / "balans_broni.txt");
    EXPECT_EQ(game::writeBalanceReport(prefix), 2);
    std::filesystem::remove_all(folder);
}

}  // namespace
