// The pets screen's rows and texts: effect texts, armour names and the upgrade button.
#include <algorithm>
#include <cstdio>

#include "engine/text/translate.h"
#include "game/combat/pet_dog.h"
#include "game/core/game.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/menus/pets_screen.h"
#include "game/ui/menus/title_screen.h"

namespace game {

// Builds the texts and rows that show the dog's upgrades, and moves the menu cursor sideways
// between their columns. The text functions work from a level alone and keep no state. The row
// function reads the free talent points from the game's progress, draws one button with its icon
// and counter, and returns whether it was pressed. Spending the point is left to the caller.
int dogUpgradeSkillRow(const DogUpgradeEntry& upgrade) {
    return upgrade.perk ? upgrade.number : kPetRecordTalentOffset + upgrade.number;
}

// The buffer is emptied first, so an upgrade number without a case leaves an empty string and not
// old text. A size of 0 returns before anything is written. Perks and talents are numbered
// separately from 0, so `perk` has to match the number passed.
void dogUpgradeEffectText(bool perk, int upgrade, int level, char* out, std::size_t size) {
    if (size == 0) return;
    out[0] = '\0';
    const int n = level;
    if (perk) {
        switch (upgrade) {
            case 0: std::snprintf(out, size, engine::tr("Pies zadaje +%d%% obrażeń"), 8 * n); break;
            case 1: std::snprintf(out, size, engine::tr("+%d maksymalnego zdrowia"), 6 * n); break;
            case 2: std::snprintf(out, size, engine::tr("+%d%% doświadczenia"), 3 * n); break;
            case 3: std::snprintf(out, size, engine::tr("+%d złota na start wyprawy"), 10 * n); break;
            default: break;
        }
        return;
    }
    switch (upgrade) {
        case 0: std::snprintf(out, size, engine::tr("+%d%% obrażeń ugryzienia"), 25 * n); break;
        case 1: std::snprintf(out, size, engine::tr("Biega i gryzie o %d%% szybciej"), 15 * n); break;
        case 2:
            std::snprintf(out, size, engine::tr("Krwawienie: co sekundę %d%% obrażeń ugryzienia przez 3 s"), 22 * n);
            break;
        case 3:
            // The pause shrinks by 1.5 s for each level after the first, while damage and radius
            // grow. Level 1 gives 8.0 s, 120% and 3.5 m; level 3 gives 5.0 s, 200% and 4.5 m.
            std::snprintf(out, size, engine::tr("Wycie co %.1f s: %d%% obrażeń ugryzienia w promieniu %.1f m"),
                          static_cast<double>(8.0f - 1.5f * static_cast<float>(n - 1)), 40 * n + 80,
                          static_cast<double>(3.0f + 0.5f * static_cast<float>(n)));
            break;
        case 4:
            std::snprintf(out, size, engine::tr("Otrzymujesz %d%% mniej obrażeń (gdy pies jest z tobą)"), 6 * n);
            break;
        case 5: std::snprintf(out, size, engine::tr("Każdy zagryziony wróg leczy cię o %d HP"), n); break;
        default: break;
    }
}

const char* petArmourName(std::int32_t level) {
    switch (petArmourTier(level)) {
        case 0: return "Obroża i szal";
        case 1: return "Skórzany kaftan";
        default: return "Pełna zbroja najemnika";
    }
}

// The level at which the next armour starts, or 0 when none is left. A threshold already reached
// counts as passed: level 4 gives 5, level 5 gives 12 and level 12 gives 0.
std::int32_t petNextArmourLevel(std::int32_t level) {
    if (level < 5) return 5;
    if (level < 12) return 12;
    return 0;
}

int petsColumnMove(int index, bool left, bool right) {
    constexpr int kLeftTop = kDogUpgradeFirstEntry;      // "Ostre kły"
    constexpr int kRightTop = kDogUpgradeFirstEntry + 6;  // "Więź"
    constexpr int kRightLast = kDogUpgradeFirstEntry + kDogUpgradeEntryCount - 1;
    if (right) {
        if (index == 0 || index == 12) return index + 1;
        // The same row in the right column: the third left entry goes to the third right one. The
        // minimum sends left rows with no partner to the last right entry, so the cursor can't
        // leave the grid.
        if (index >= kLeftTop && index < kRightTop) return std::min(kRightTop + (index - kLeftTop), kRightLast);
    }
    if (left) {
        if (index == 1 || index == 13) return index - 1;
        if (index >= kRightTop && index <= kRightLast) return kLeftTop + (index - kRightTop);
    }
    return index;
}

bool dogUpgradeRow(Game& game, const MenuNav& nav, int entry, int icon, const char* name, int level, int highest) {
    const bool atHighest = level >= highest;
    const bool enabled = !atHighest && petFreeTalentPoints(game.progress) > 0;
    const bool iconLoaded = game.gpu.uiAtlases.icons.id != 0;

    char label[96];
    std::snprintf(label, sizeof label, "%s%s", iconLoaded ? "        " : "", name);
    // Taken before the button, because submitting an item moves ImGui's cursor. The icon and the
    // counter are both placed from this corner.
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const bool activated = game.menuButton(label, entry, nav, 275.0f, enabled);
    const ImVec2 max(min.x + 275.0f, min.y + kMenuButtonHeight);
    ImDrawList* list = ImGui::GetWindowDrawList();

    if (iconLoaded) {
        // A row at its highest level is disabled too, but keeps its bright icon. Grey is left for
        // upgrades that have levels to gain and no free point to pay for them.
        const ImU32 tint = enabled || atHighest ? IM_COL32(255, 255, 255, 255) : IM_COL32(150, 140, 160, 200);
        game.gpu.uiAtlases.drawIcon(list, icon, ImVec2(min.x + 12.0f, min.y + 5.0f), kMenuButtonHeight - 10.0f, tint);
    }

    char count[24];
    ImU32 colour;
    if (atHighest) {
        std::snprintf(count, sizeof count, "%s", engine::tr("MAKS."));
        colour = IM_COL32(230, 189, 100, 255);
    } else {
        std::snprintf(count, sizeof count, "%d/%d", level, highest);
        colour = enabled ? IM_COL32(140, 216, 255, 255) : IM_COL32(150, 140, 160, 255);
    }
    const ImVec2 size = ImGui::CalcTextSize(count);
    // Right-aligned, which is why the text is measured first: a counter 40 px wide starts 221 px
    // from the row's left edge (275 - 14 - 40).
    list->AddText(ImVec2(max.x - 14.0f - size.x, min.y + (kMenuButtonHeight - size.y) / 2.0f), colour, count);
    return activated;
}

}  // namespace game
