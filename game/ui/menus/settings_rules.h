#pragma once
// The settings screen's value rules, apart from the drawing: how a stored value shows as a choice,
// how a step changes it, the whole-percent sliders, the entry counts of the sections and the
// developer code's check.
#include <cstdint>
#include <string_view>

namespace game {

struct Settings;

inline constexpr int kSettingsSectionCount = 4;  // sound, graphics, controls, general

// Rows plus the final "Wstecz" of a section (0..3); the general section has one row more once the
// developer code was accepted. 0 for any other section.
int settingsEntryCount(int section, bool devUnlocked);

// A step of -1 or +1 over count choices, wrapping at both ends.
int wrapChoice(int current, int step, int count);

// "Jakość grafiki": a preset 0..2 steps within 0..2, wrapping; from custom (3) right gives 0 and
// left gives 2.
int graphicsPresetAfterStep(int preset, int step);

// "Rozdzielczość 3D": the shown choice of a stored percentage (0 = 50 % .. 4 = 100 %, values
// below 50 show as 100 %), and the percentage after a step, clamped at the ends.
inline constexpr int kRenderScaleChoices[5] = {50, 60, 70, 85, 100};
int renderScaleChoice(std::int32_t percent);
std::int32_t renderScaleAfterStep(std::int32_t percent, int step);

// "Limit klatek": the shown choice (0 "bez limitu" for a value not in the list) and the limit
// after a step, wrapping.
inline constexpr int kFpsLimitChoices[7] = {0, 30, 60, 90, 120, 144, 240};
int fpsLimitChoice(std::int32_t limit);
std::int32_t fpsLimitAfterStep(std::int32_t limit, int step);

// "Język czatu": a stored value outside 0..2 (automatic) shows as the interface language; a step
// from there stores a concrete language.
int chatLanguageChoice(std::int32_t stored, std::int32_t interfaceLanguage);
std::int32_t chatLanguageAfterStep(std::int32_t stored, std::int32_t interfaceLanguage, int step);

// A slider's value in whole percent (halves away from zero), and the percent after the left and
// right presses of a frame (right wins; steps of 10, clamped to 0 .. maximum x 100).
int sliderPercent(float value);
int sliderPercentAfterKeys(int percent, float maximum, bool left, bool right);

// The add-experience row: the amount after the left and right presses (right wins, steps of
// 100) clamped to 0 .. 1,000,000, and the hero experience after adding an amount, clamped to
// 0 .. 1,000,000,000.
std::int32_t devXpAmountAfterKeys(std::int32_t amount, bool left, bool right);
std::int32_t heroXpAfterAdding(std::int32_t heroXp, std::int32_t amount);

// The 64-bit FNV-1a hash of the code's bytes, and the digest a correct developer code has. Only
// the digest is kept in the program; the code itself is written nowhere.
std::uint64_t fnv1a64(std::string_view bytes);
inline constexpr std::uint64_t kDevCodeDigest = 0xccb363b3e7e3ed4dull;

}  // namespace game
