// The settings screen's value rules.
#include "game/ui/menus/settings_rules.h"

#include <algorithm>
#include <cmath>

namespace game {

// Converts stored settings to the choice indices the rows show and works out the value after a
// step, a key press or an addition. The functions keep no state and save nothing; callers store
// the results. For scale, frame limit and chat language, the AfterStep function first maps the
// stored value to a valid choice, so an odd value is repaired by the first step.
int settingsEntryCount(int section, bool devUnlocked) {
    switch (section) {
        case 0: return 4;
        case 1: return 17;
        case 2: return 3;
        case 3: return devUnlocked ? 9 : 8;
        default: return 0;
    }
}

int wrapChoice(int current, int step, int count) {
    if (count < 1) return 0;
    const int clamped = std::clamp(current, 0, count - 1);
    // The remainder of a negative number is negative in C++, hence the added count: from 0 of 4,
    // step -1 gives -1, then 3.
    return ((clamped + step) % count + count) % count;
}

int graphicsPresetAfterStep(int preset, int step) {
    if (step == 0) return preset;
    if (preset < 0 || preset > 2) return step > 0 ? 0 : 2;
    return wrapChoice(preset, step, 3);
}

int renderScaleChoice(std::int32_t percent) {
    // A value between two choices shows as the lower one: 75 gives choice 2 (70 %), and a step up
    // from it stores 85.
    if (percent >= 100 || percent < 50) return 4;
    if (percent >= 85) return 3;
    if (percent >= 70) return 2;
    if (percent >= 60) return 1;
    return 0;
}

std::int32_t renderScaleAfterStep(std::int32_t percent, int step) {
    const int choice = std::clamp(renderScaleChoice(percent) + step, 0, 4);
    return kRenderScaleChoices[choice];
}

int fpsLimitChoice(std::int32_t limit) {
    for (int i = 0; i < 7; ++i)
        if (kFpsLimitChoices[i] == limit) return i;
    return 0;
}

std::int32_t fpsLimitAfterStep(std::int32_t limit, int step) {
    return kFpsLimitChoices[wrapChoice(fpsLimitChoice(limit), step, 7)];
}

int chatLanguageChoice(std::int32_t stored, std::int32_t interfaceLanguage) {
    if (stored >= 0 && stored <= 2) return stored;
    return interfaceLanguage == 0 ? 0 : 1;
}

std::int32_t chatLanguageAfterStep(std::int32_t stored, std::int32_t interfaceLanguage, int step) {
    return wrapChoice(chatLanguageChoice(stored, interfaceLanguage), step, 3);
}

int sliderPercent(float value) {
    if (!std::isfinite(value)) return 0;
    // The clamp keeps the rounded number within int; NaN and infinity have already returned 0.
    const float scaled = std::clamp(value * 100.0f, -1.0e6f, 1.0e6f);
    return static_cast<int>(std::lround(scaled));
}

int sliderPercentAfterKeys(int percent, float maximum, bool left, bool right) {
    int next = percent;
    if (right)
        next += 10;
    else if (left)
        next -= 10;
    return std::clamp(next, 0, static_cast<int>(std::lround(maximum * 100.0f)));
}

std::int32_t devXpAmountAfterKeys(std::int32_t amount, bool left, bool right) {
    // 64 bits, so the step cannot overflow before the clamp.
    std::int64_t next = amount;
    if (right)
        next += 100;
    else if (left)
        next -= 100;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(next, 0, 1000000));
}

std::int32_t heroXpAfterAdding(std::int32_t heroXp, std::int32_t amount) {
    const std::int64_t sum = std::int64_t{heroXp} + amount;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, 1000000000));
}

std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        // A plain char may be signed; without the cast a byte above 127 would flip the upper bits
        // of the hash too.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

}  // namespace game
