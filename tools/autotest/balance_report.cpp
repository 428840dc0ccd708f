// The weapon balance report: the runs read from the autotest's statistics lines, summed per
// weapon and union, and written as a Polish text table.
#include "tools/autotest/balance_report.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>

#include "game/combat/weapon_table.h"
#include "game/core/hero_state.h"
#include "tools/autotest/balance_text.h"

namespace game {
namespace {

constexpr double kEnoughSeconds = 300.0;  // of ownership, for a verdict and for the median
// Runs ended with the weapon plus runs forced to start with it. verdict needs this many as well as
// kEnoughSeconds; medianDps looks at the time alone.
constexpr int kEnoughRuns = 3;

// Three groups drawn from different runs. The first five fields sum the weapon's lines from normal
// and forced runs; the end fields count normal runs that finished with the weapon at a level above
// 0; the forced fields cover runs with this weapon forced. Final tests feed none of them.
struct WeaponTotals {
    double damage = 0.0;
    double timeOwned = 0.0;
    std::int32_t kills = 0;
    std::int32_t chosen = 0;
    std::int32_t evolutions = 0;
    std::int32_t endRuns = 0;
    std::int32_t endDeaths = 0;
    std::int32_t endStageSum = 0;
    std::int32_t forcedRuns = 0;
    std::int32_t forcedDeaths = 0;
    std::int32_t forcedWins = 0;
    std::int32_t forcedStageSum = 0;
    std::int32_t forcedKills = 0;
    double forcedTime = 0.0;
    double forcedDamage = 0.0;
    double forcedOwnedTime = 0.0;
};

// The first four fields come from normal runs and the last two from final tests, so the death rate
// and the final win rate in the report have separate denominators.
struct UnionTotals {
    std::int32_t chosen = 0;
    std::int32_t runs = 0;
    std::int32_t deaths = 0;
    std::int32_t wins = 0;
    std::int32_t finalTests = 0;
    std::int32_t finalWins = 0;
};

// A run falls into exactly one of normal, forced and final test. deaths, wins and stageSum cover
// normal runs, whereas damage and kills also take in forced ones, being the denominators of the
// weapon shares.
struct Totals {
    std::array<WeaponTotals, kWeaponCount> weapons{};
    std::array<UnionTotals, kUnionCount> unions{};
    std::int32_t normalRuns = 0;
    std::int32_t forcedRuns = 0;
    std::int32_t finalTests = 0;
    std::int32_t deaths = 0;
    std::int32_t wins = 0;
    std::int32_t stageSum = 0;
    double damage = 0.0;
    std::int32_t kills = 0;
};

bool isDeath(const BalanceRun& run) { return run.result == "smierc"; }
bool isVictory(const BalanceRun& run) { return run.result == "zwyciestwo"; }
// The range check also makes forcedWeapon usable as an index in sumRuns. An id outside the table,
// such as the default -1, is not a forced run.
bool isForced(const BalanceRun& run) { return run.forcedWeapon >= 0 && run.forcedWeapon < kWeaponCount; }

// The fields of a line from its first "STAT;": split at every ';', a trailing one adds nothing.
std::vector<std::string> statFields(std::string line) {
    std::vector<std::string> fields;
    // std::getline leaves the '\r' of a CRLF line in place; it would otherwise stick to the last
    // field's value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t start = line.find("STAT;");
    if (start == std::string::npos) return fields;
    // Text before the marker is dropped: "12 s STAT;bron;id=3;" gives "STAT", "bron", "id=3".
    // After the trailing semicolon, from equals the length, so the loop ends without an empty
    // field.
    std::size_t from = start;
    while (from < line.size()) {
        const std::size_t semicolon = line.find(';', from);
        if (semicolon == std::string::npos) {
            fields.push_back(line.substr(from));
            break;
        }
        fields.push_back(line.substr(from, semicolon - from));
        from = semicolon + 1;
    }
    return fields;
}

// Adds up the runs in one pass. Weapon and union ids index the arrays directly, so they must lie
// within the tables, as readBalanceRuns leaves them.
Totals sumRuns(const std::vector<BalanceRun>& runs) {
    Totals t;
    for (const BalanceRun& run : runs) {
        const bool death = isDeath(run);
        const bool victory = isVictory(run);
        // Final tests count for the unions alone. The continue keeps their weapon lines out of the
        // damage, ownership and death figures.
        if (run.finalTest) {
            t.finalTests += 1;
            for (const RunUnion& u : run.unions) {
                t.unions[static_cast<std::size_t>(u.id)].finalTests += 1;
                if (victory) t.unions[static_cast<std::size_t>(u.id)].finalWins += 1;
            }
            continue;
        }
        const bool forced = isForced(run);
        if (forced) {
            WeaponTotals& w = t.weapons[static_cast<std::size_t>(run.forcedWeapon)];
            t.forcedRuns += 1;
            w.forcedRuns += 1;
            if (death) w.forcedDeaths += 1;
            if (victory) w.forcedWins += 1;
            w.forcedStageSum += run.stage;
            w.forcedKills += run.kills;
            w.forcedTime += run.time;
        } else {
            t.normalRuns += 1;
            if (death) t.deaths += 1;
            if (victory) t.wins += 1;
            t.stageSum += run.stage;
        }
        for (const RunWeapon& line : run.weapons) {
            WeaponTotals& w = t.weapons[static_cast<std::size_t>(line.id)];
            w.damage += line.damage;
            w.timeOwned += line.timeOwned;
            w.kills += line.kills;
            w.chosen += line.chosen;
            w.evolutions += line.evolutions;
            t.damage += line.damage;
            t.kills += line.kills;
            // A forced run may list other weapons too; those add to the general sums but not to
            // the forced figures.
            if (forced && line.id == run.forcedWeapon) {
                w.forcedDamage += line.damage;
                w.forcedOwnedTime += line.timeOwned;
            }
            // A level above 0 is taken as still held at the end. For such a weapon a normal run
            // lost on stage 3 adds 1 to endRuns, 1 to endDeaths and 3 to endStageSum; one listed
            // at level 0 adds to the sums above and nothing here.
            if (!forced && line.level > 0) {
                w.endRuns += 1;
                if (death) w.endDeaths += 1;
                w.endStageSum += run.stage;
            }
        }
        if (forced) continue;
        for (const RunUnion& line : run.unions) {
            UnionTotals& u = t.unions[static_cast<std::size_t>(line.id)];
            u.chosen += line.chosen;
            // One run is added per union line, so a run is expected to list a union at most once.
            u.runs += 1;
            if (death) u.deaths += 1;
            if (victory) u.wins += 1;
        }
    }
    return t;
}

double weaponDps(const WeaponTotals& w) { return w.timeOwned > 0.0 ? w.damage / w.timeOwned : 0.0; }

// The upper middle dps of the weapons owned long enough; 0 when none was.
double medianDps(const Totals& t) {
    std::vector<double> values;
    for (const WeaponTotals& w : t.weapons)
        if (w.timeOwned >= kEnoughSeconds) values.push_back(weaponDps(w));
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    // Four dps values 4, 10, 12 and 30 give index 2, so 12; no average of the middle two is taken.
    return values[values.size() / 2];
}

// strength is the weapon's dps over the median: 19 against 10 is 1.9 and reads as too strong, 5 is
// 0.5 and reads as too weak. The lack of data is tested first so that a short sample gets no
// strength label.
std::string verdict(const WeaponTotals& w, double strength, double deathRate) {
    std::string text;
    if (w.timeOwned < kEnoughSeconds || w.endRuns + w.forcedRuns < kEnoughRuns)
        text = "za mało danych";
    else if (strength > 1.8)
        text = "ZA MOCNA?";
    else if (strength < 0.55)
        text = "ZA SŁABA?";
    else
        text = "ok";
    // Independent of the label above, so even a weapon with too little data can get a suffix. With
    // an overall death rate of 0.5, 4 deaths in 5 runs make 0.8, above 0.7, and add the note on
    // more frequent deaths; 1 in 5 adds the opposite one.
    if (w.endRuns >= 5) {
        const double rate = static_cast<double>(w.endDeaths) / static_cast<double>(w.endRuns);
        if (rate > deathRate + 0.2)
            text += ", częściej ginie";
        else if (rate < deathRate - 0.2)
            text += ", rzadziej ginie";
    }
    return text;
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Fills the main table and the strongest, weakest and too-little-data lists in one pass over the
// weapons. The header's column widths are repeated in the row code, so a change to one must be
// made in both.
void weaponSection(std::vector<std::string>& lines, const Totals& t) {
    lines.push_back("1. BRONIE (zwykłe wyprawy i wyprawy z wymuszoną bronią, bez testów finału)");
    // One entry holding two text lines, so it carries its own CRLF in the middle;
    // writeBalanceReport adds one after each entry.
    lines.push_back(
        "   Obr/s = obrażenia na sekundę posiadania broni. Siła = obr/s względem mediany wszystkich broni.\r\n"
        "   Obraż. i Zabicia = udział broni we wszystkich obrażeniach i zabójstwach.");
    lines.push_back("   Śmierci = jak często bot ginął w zwykłych wyprawach, w których miał tę broń na koniec.");
    lines.emplace_back();
    lines.push_back(padRightUtf8("Broń", 22) + padLeftUtf8("Obr/s", 8) + padLeftUtf8("Siła", 7) +
                    padLeftUtf8("Obraż.", 8) + padLeftUtf8("Zabicia", 9) + padLeftUtf8("Wybrana", 9) +
                    padLeftUtf8("Ewol.", 7) + padLeftUtf8("Wypraw", 8) + padLeftUtf8("Śmierci", 9) +
                    padLeftUtf8("Etap", 6) + "  Ocena");

    const double median = medianDps(t);
    const double deathRate =
        t.normalRuns > 0 ? static_cast<double>(t.deaths) / static_cast<double>(t.normalRuns) : 0.0;
    std::vector<std::string> strong, weak, unknown;
    for (int id = 0; id < kWeaponCount; ++id) {
        const WeaponTotals& w = t.weapons[static_cast<std::size_t>(id)];
        const double dps = weaponDps(w);
        // With no weapon owned long enough the median is 0 and so is strength; verdict tests the
        // ownership time first and then reports too little data instead of too weak.
        const double strength = median > 0.0 ? dps / median : 0.0;
        const std::string judged = verdict(w, strength, deathRate);
        const std::string name = kWeaponTable[id].name;
        // Prefixes are compared because verdict may append a note on deaths. They must match its
        // labels letter for letter, or the name drops out of the lists below.
        if (startsWith(judged, "za mało danych")) unknown.push_back(name);
        if (startsWith(judged, "ZA MOCNA?")) strong.push_back(name);
        if (startsWith(judged, "ZA SŁABA?")) weak.push_back(name);
        const std::string damageShare =
            t.damage > 0.0 ? formatNumber("%.1f%%", w.damage * 100.0 / t.damage) : std::string("-");
        const std::string killShare =
            t.kills >= 1 ? formatNumber("%.1f%%", static_cast<double>(w.kills) * 100.0 / static_cast<double>(t.kills))
                         : std::string("-");
        const std::string stage =
            w.endRuns >= 1
                ? formatNumber("%.1f", static_cast<double>(w.endStageSum) / static_cast<double>(w.endRuns))
                : std::string("-");
        lines.push_back(padRightUtf8(name, 22) + padLeftUtf8(formatNumber("%.1f", dps), 8) +
                        padLeftUtf8(median > 0.0 ? formatNumber("x%.2f", strength) : std::string("-"), 7) +
                        padLeftUtf8(damageShare, 8) + padLeftUtf8(killShare, 9) +
                        padLeftUtf8(std::to_string(w.chosen), 9) + padLeftUtf8(std::to_string(w.evolutions), 7) +
                        padLeftUtf8(std::to_string(w.endRuns), 8) +
                        padLeftUtf8(formatPercent(w.endDeaths, w.endRuns), 9) + padLeftUtf8(stage, 6) + "  " + judged);
    }
    lines.emplace_back();
    lines.push_back("Najmocniejsze (ponad 1,8 x mediana): " + joinNames(strong));
    lines.push_back("Najsłabsze (poniżej 0,55 x mediany): " + joinNames(weak));
    if (!unknown.empty()) lines.push_back("Za mało danych: " + joinNames(unknown));
}

void forcedSection(std::vector<std::string>& lines, const Totals& t) {
    lines.push_back("2. BROŃ WYMUSZONA NA START (testuj_balans.bat: każda wyprawa zaczyna się z jedną bronią)");
    if (t.forcedRuns == 0) {
        lines.push_back("   Brak takich wypraw. Uruchom testuj_balans.bat, żeby porównać bronie w równych warunkach.");
        return;
    }
    lines.push_back(padRightUtf8("Broń", 22) + padLeftUtf8("Wypraw", 8) + padLeftUtf8("Śmierci", 9) +
                    padLeftUtf8("Zwycięstwa", 12) + padLeftUtf8("Etap", 6) + padLeftUtf8("Czas", 7) +
                    padLeftUtf8("Zabici", 8) + padLeftUtf8("Obr/s", 8));
    for (int id = 0; id < kWeaponCount; ++id) {
        const WeaponTotals& w = t.weapons[static_cast<std::size_t>(id)];
        const std::string name = padRightUtf8(kWeaponTable[id].name, 22);
        const int n = w.forcedRuns;
        // A weapon with no forced run gets a row of just its name and 0, which also keeps a zero n
        // out of the divisions below.
        if (n <= 0) {
            lines.push_back(name + padLeftUtf8("0", 8));
            continue;
        }
        const double runs = static_cast<double>(n);
        // Time, stage and kills are averages per run, but the last column divides by ownership: 4
        // runs of 1200 s in total show 300 s, while 9000 damage over 1000 s of ownership shows
        // 9.0.
        lines.push_back(name + padLeftUtf8(std::to_string(n), 8) + padLeftUtf8(formatPercent(w.forcedDeaths, n), 9) +
                        padLeftUtf8(formatPercent(w.forcedWins, n), 12) +
                        padLeftUtf8(formatNumber("%.1f", static_cast<double>(w.forcedStageSum) / runs), 6) +
                        padLeftUtf8(formatNumber("%.0f s", w.forcedTime / runs), 7) +
                        padLeftUtf8(formatNumber("%.0f", static_cast<double>(w.forcedKills) / runs), 8) +
                        padLeftUtf8(w.forcedOwnedTime != 0.0 ? formatNumber("%.1f", w.forcedDamage / w.forcedOwnedTime)
                                                             : std::string("-"),
                                    8));
    }
}

void unionSection(std::vector<std::string>& lines, const Totals& t) {
    lines.push_back("3. POŁĄCZENIA BRONI");
    lines.push_back(padRightUtf8("Połączenie", 22) + padLeftUtf8("Wybrane", 9) + padLeftUtf8("Wypraw", 8) +
                    padLeftUtf8("Śmierci", 9) + padLeftUtf8("Test finału", 13) + padLeftUtf8("Wygrane", 9));
    for (int id = 0; id < kUnionCount; ++id) {
        const UnionTotals& u = t.unions[static_cast<std::size_t>(id)];
        lines.push_back(padRightUtf8(kUnionTable[id].name, 22) + padLeftUtf8(std::to_string(u.chosen), 9) +
                        padLeftUtf8(std::to_string(u.runs), 8) + padLeftUtf8(formatPercent(u.deaths, u.runs), 9) +
                        padLeftUtf8(std::to_string(u.finalTests), 13) +
                        padLeftUtf8(formatPercent(u.finalWins, u.finalTests), 9));
    }
}

std::string localDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

}  // namespace

// Line order carries the structure: a "wyprawa" line opens a run, and the "bron" and "polaczenie"
// lines after it attach to the latest one. Such lines before the first run, and unknown kinds, are
// dropped.
std::vector<BalanceRun> readBalanceRuns(const std::string& text) {
    std::vector<BalanceRun> runs;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = statFields(line);
        if (fields.size() < 2) continue;
        const auto values = parseKeyValues(fields);
        const std::string& kind = fields[1];
        if (kind == "wyprawa") {
            BalanceRun run;
            const auto result = values.find("wynik");
            if (result != values.end()) run.result = result->second;
            run.stage = mapGetInt(values, "etap", 0);
            run.kills = mapGetInt(values, "zabici", 0);
            // Defaults to -1 because 0 is a real weapon id; a line without the key is not a forced
            // run.
            run.forcedWeapon = mapGetInt(values, "wymuszona", -1);
            run.time = mapGetFloat(values, "czas");
            run.finalTest = mapGetInt(values, "final", 0) != 0;
            runs.push_back(std::move(run));
        } else if (kind == "bron" && !runs.empty()) {
            RunWeapon weapon;
            weapon.id = mapGetInt(values, "id", -1);
            // A missing id becomes -1 and is dropped here together with ids beyond the table,
            // because sumRuns indexes its arrays without checking. The same goes for unions below.
            if (weapon.id < 0 || weapon.id >= kWeaponCount) continue;
            weapon.damage = mapGetFloat(values, "obrazenia");
            weapon.timeOwned = mapGetFloat(values, "czas");
            weapon.kills = mapGetInt(values, "zabicia", 0);
            weapon.chosen = mapGetInt(values, "wybrana", 0);
            weapon.evolutions = mapGetInt(values, "ewolucje", 0);
            weapon.level = mapGetInt(values, "poziom", 0);
            runs.back().weapons.push_back(weapon);
        } else if (kind == "polaczenie" && !runs.empty()) {
            RunUnion link;
            link.id = mapGetInt(values, "id", -1);
            if (link.id < 0 || link.id >= kUnionCount) continue;
            link.chosen = mapGetInt(values, "wybrane", 0);
            runs.back().unions.push_back(link);
        }
    }
    return runs;
}

std::vector<std::string> balanceReportLines(const std::vector<BalanceRun>& runs, const std::string& date) {
    const Totals t = sumRuns(runs);
    std::vector<std::string> lines;
    lines.push_back("RAPORT BALANSU BRONI (" + date + ")");
    char summary[512];
    std::snprintf(summary, sizeof summary,
                  "Wypraw: %zu (zwykłych %d, z wymuszoną bronią %d, testów finału %d). Zwykłe wyprawy: śmierci %s, "
                  "zwycięstwa %s, średni etap %.1f.",
                  runs.size(), t.normalRuns, t.forcedRuns, t.finalTests, formatPercent(t.deaths, t.normalRuns).c_str(),
                  formatPercent(t.wins, t.normalRuns).c_str(),
                  t.normalRuns > 0 ? static_cast<double>(t.stageSum) / static_cast<double>(t.normalRuns) : 0.0);
    lines.push_back(summary);
    lines.emplace_back();
    weaponSection(lines, t);
    lines.emplace_back();
    forcedSection(lines, t);
    lines.emplace_back();
    unionSection(lines, t);
    lines.emplace_back();
    lines.push_back("Uwaga: bot gra gorzej niż człowiek i wybiera ulepszenia losowo, więc to wskazówki, nie wyrok.");
    lines.push_back("Bronie obszarowe (wir, promień, fala) mają też wartość, której nie widać w obr/s (spowalnianie, odrzut).");
    return lines;
}

// Returns 0 on success, 1 when the input cannot be opened and 2 when the output cannot. File names
// are appended straight to folder, so it must end with a separator or be empty.
int writeBalanceReport(const std::string& folder) {
    std::ifstream input(folder + "balans_dane.txt");
    if (!input) {
        std::fprintf(stderr, "Brak pliku %sbalans_dane.txt\n", folder.c_str());
        return 1;
    }
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    const std::vector<BalanceRun> runs = readBalanceRuns(text);
    // The lines are built before the output is opened, because "wb" empties an existing report.
    const std::vector<std::string> lines = balanceReportLines(runs, localDate());

    std::FILE* file = std::fopen((folder + "balans_broni.txt").c_str(), "wb");
    if (!file) return 2;
    // UTF-8 byte order mark, which lets editors recognise the encoding of the Polish letters.
    std::fputs("\xEF\xBB\xBF", file);
    for (const std::string& line : lines) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fputs("\r\n", file);
    }
    std::fclose(file);
    std::printf("Raport balansu: %sbalans_broni.txt (wypraw %zu)\n", folder.c_str(), runs.size());
    return 0;
}

}  // namespace game
