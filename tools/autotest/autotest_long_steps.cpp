/*
 * Keeps the slowest steps in a fixed array sorted by time and turns them into summary text. A new
 * step is inserted at its place by time, and a kept entry is later written as one line that ends
 * with the names of its event bits.
 */
#include "tools/autotest/autotest_long_steps.h"

#include <cstdio>

#include "game/core/run_stats.h"
#include "tools/autotest/autotest_lines.h"

namespace game {
namespace {

// Log texts of the StepEvent bits, bit 0 first.
constexpr const char* kStepEventNames[kStepEventCount] = {
    "start wyprawy", "zmiana etapu", "budowa miasta", "zamiana swiata", "portal",         "boss",
    "masowa smierc", "awans",        "wydarzenie",    "koniec wyprawy", "wczytanie muzyki",
};

}  // namespace

void noteLongStep(LongSteps& list, const LongStep& step) {
    int at = list.count;
    while (at > 0 && list.steps[at - 1].ms < step.ms) --at;
    if (at >= kLongStepsKept) return;
    // In a full list the last place is index 9, so the shift overwrites the shortest step;
    // otherwise the shift opens a new place at the end.
    const int last = list.count < kLongStepsKept ? list.count : kLongStepsKept - 1;
    for (int i = last; i > at; --i) list.steps[i] = list.steps[i - 1];
    list.steps[at] = step;
    if (list.count < kLongStepsKept) list.count += 1;
}

std::string stepEventsText(std::uint32_t events) {
    std::string text;
    for (int bit = 0; bit < kStepEventCount; ++bit) {
        if (!(events & (1u << bit))) continue;
        if (!text.empty()) text += ", ";
        text += kStepEventNames[bit];
    }
    return text.empty() ? "zwykly krok" : text;
}

std::string longStepLine(std::int32_t rank, const LongStep& step) {
    char line[256];
    std::snprintf(line, sizeof line, "  %2d. %6.1f ms  krok %d %s  wrogow %llu: ", rank, step.ms, step.frame,
                  autotestTimePrefix(step.testClock).c_str(), static_cast<unsigned long long>(step.enemies));
    // The events are appended outside the fixed buffer, so a long list of names is not cut.
    return line + stepEventsText(step.events);
}

}  // namespace game
