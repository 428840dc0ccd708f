#pragma once
// The weapon balance report ("--raport-balansu"): reads the "STAT;" lines of autotest logs gathered
// into "balans_dane.txt" and writes "balans_broni.txt": per weapon its damage per second of
// ownership against the median of all weapons, the runs forced to start with one weapon, and the
// weapon unions.
#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct RunWeapon {
    std::int32_t id = 0;
    double damage = 0.0;
    double timeOwned = 0.0;
    std::int32_t kills = 0;
    std::int32_t chosen = 0;
    std::int32_t evolutions = 0;
    std::int32_t level = 0;
};

struct RunUnion {
    std::int32_t id = 0;
    std::int32_t chosen = 0;
};

struct BalanceRun {
    std::string result = "koniec";
    std::int32_t stage = 0;
    std::int32_t kills = 0;
    std::int32_t forcedWeapon = -1;
    double time = 0.0;
    bool finalTest = false;
    std::vector<RunWeapon> weapons;
    std::vector<RunUnion> unions;
};

// The runs of a log text (any lines; those without "STAT;" and those that do not fit are skipped).
std::vector<BalanceRun> readBalanceRuns(const std::string& text);
// The report's lines (without their line ends) for these runs, dated with the given text.
std::vector<std::string> balanceReportLines(const std::vector<BalanceRun>& runs, const std::string& date);

// Reads folder + "balans_dane.txt" and writes folder + "balans_broni.txt" (the folder ends in a
// separator). 0 written, 1 no input file (with a message), 2 the report could not be made.
int writeBalanceReport(const std::string& folder);

}  // namespace game
