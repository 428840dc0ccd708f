#pragma once
// The hero screen's pieces that stand apart from its faces: the statistics bars and their
// scales, the unions a class can reach, what the start button does, and the dog's upgrade lines.
#include <cstdint>
#include <string>
#include <vector>

#include <imgui.h>

namespace game {

struct HeroClassInfo;
struct Progress;

// The largest health, speed factor and armour over the four classes, each at least 1: the
// full width of each statistics bar.
struct HeroStatScales {
    float health = 1.0f;
    float speed = 1.0f;
    float armour = 1.0f;
};
HeroStatScales heroStatScales();

// The fill fractions of a class's three bars, unclamped (the bar clamps): speed counts from 0.7.
struct HeroStatFractions {
    float health = 0.0f;
    float speed = 0.0f;
    float armour = 0.0f;
};
HeroStatFractions heroStatFractions(const HeroClassInfo& info, const HeroStatScales& scales);

// The part of a bar that is filled: the fraction held to 0.04 .. 1, so a weak value still shows
// a sliver.
float statBarFill(float fraction);

// One statistics bar at the layout cursor: the translated label, the bar 130 to 350 px right of
// the cursor, the value text after it; the cursor then moves down one bar row.
void drawStatBar(ImDrawList* list, const char* label, float fraction, const char* value, ImU32 fill);

// The unions (indexes of the union table, in table order) whose two weapons are both among the
// given weapons.
std::vector<int> unionsAmong(const std::uint8_t* weapons, int count);
// Their translated names joined by ", "; empty when there is none.
std::string unionListText(const std::vector<int>& unions);

// What a press of the start button does. With a run save, the first press only asks again; the
// second abandons the save and starts.
enum class StartPress : std::uint8_t {
    Start,
    AskAgain,
    AbandonAndStart,
};
StartPress startPressAction(bool runSaveExists, bool confirmSet);

// The dog upgrades bought, as the hero screen lists them: the six dog talents, then the four
// perks; each with its row in Progress::petSkills and level, only those above level 0.
struct DogUpgradeLine {
    int row = 0;
    std::int32_t level = 0;
};
std::vector<DogUpgradeLine> dogUpgradeLines(const Progress& progress);

}  // namespace game
