// The window beside the class detail: the ten weapons a class can find, the unions among them,
// and the dog's lines when the dog comes along.
#include <algorithm>
#include <cstdio>

#include "engine/text/translate.h"
#include "game/combat/pet_dog.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/hud/level_up_cards.h"
#include "game/ui/menus/hero_select.h"
#include "game/ui/menus/menus_helpers.h"
#include "game/ui/menus/title_screen.h"

namespace game {

// The dog's lines inside the weapon window.
static void drawDogSummary(Game& game);
namespace {

constexpr float kWrap = 330.0f;
constexpr float kWeaponIconSize = 30.0f;
constexpr ImVec4 kUpgradeHeaderColour{0.6f, 0.85f, 1.0f, 1.0f};

// The dog's rows in Progress::petSkills as the summary lists them: talents, then perks.
constexpr int kDogUpgradeOrder[PetRecord::kLevelCount] = {4, 5, 6, 7, 8, 9, 0, 1, 2, 3};

// Text on the same line as the icon just laid out, vertically centred on it.
void textBesideIcon(float iconTop, const ImVec4& colour, const char* text) {
    // SameLine resets the y as well as the x, so the centring has to come after it. Since iconTop
    // is passed in, several texts can follow one icon and all sit at the same height.
    ImGui::SameLine(0.0f, 8.0f);
    ImGui::SetCursorPosY(iconTop + (kWeaponIconSize - ImGui::GetTextLineHeight()) / 2.0f);
    ImGui::TextColored(colour, "%s", text);
}

}  // namespace

std::vector<int> unionsAmong(const std::uint8_t* weapons, int count) {
    // A linear search through the given weapons; with a count of 0 nothing is found and no union
    // is returned.
    const auto has = [&](std::uint8_t w) { return std::find(weapons, weapons + count, w) != weapons + count; };
    std::vector<int> out;
    // Walking the union table instead of weapon pairs keeps the table's order and lists each union
    // at most once.
    for (int u = 0; u < kUnionCount; ++u)
        if (has(kUnionTable[u].weaponA) && has(kUnionTable[u].weaponB)) out.push_back(u);
    return out;
}

std::string unionListText(const std::vector<int>& unions) {
    std::string text;
    for (const int u : unions) {
        // The separator goes before each name except the first, so there is none left at the end.
        if (!text.empty()) text += ", ";
        text += engine::tr(kUnionTable[u].name);
    }
    return text;
}

std::vector<DogUpgradeLine> dogUpgradeLines(const Progress& progress) {
    std::vector<DogUpgradeLine> out;
    for (const int row : kDogUpgradeOrder) {
        // The row is kept with the level because it also indexes kPetSkills, where drawDogSummary
        // looks up the name. Levels of 0 or below are left out.
        const std::int32_t level = progress.petSkills[static_cast<std::size_t>(row)];
        if (level > 0) out.push_back({row, level});
    }
    return out;
}

void drawClassWeapons(Game& game, int heroClass, float x, float y, bool showDog) {
    // The class indexes two tables, so it is held in range first: -1 reads class 0 and a number
    // past the end reads the last class.
    const int c = std::clamp(heroClass, 0, kHeroClassCount - 1);
    const std::uint8_t* pool = kClassWeaponPools[c];
    const std::uint8_t startWeapon = kHeroClassTable[c].startWeapon;

    // The pivot of (1, 0) makes x the right edge and y the top. The window sizes itself to its
    // content, so longer translations make it grow to the left and not off the display.
    ImGui::SetNextWindowPos(ImVec2(x, y), ImGuiCond_Always, ImVec2(1.0f, 0.0f));
    ImGui::SetNextWindowBgAlpha(0.75f);
    // The two navigation flags keep ImGui's own keyboard handling out of this window, leaving the
    // keys to the menu beside it.
    ImGui::Begin("##classweapons", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar |
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoNavInputs |
                     ImGuiWindowFlags_NoNavFocus);
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kWrap);
    ImGui::TextColored(menuTitleColour, engine::tr("Bronie postaci (%d):"), kClassPoolSize);

    ImDrawList* list = ImGui::GetWindowDrawList();
    for (int i = 0; i < kClassPoolSize; ++i) {
        const std::uint8_t w = pool[i];
        const WeaponInfo& weaponInfo = kWeaponTable[w];
        const char* name = engine::tr(weaponInfo.name);
        // Taken before the Dummy moves the cursor below the icon; textBesideIcon needs the row's
        // top.
        const float iconTop = ImGui::GetCursorPosY();
        game.gpu.uiAtlases.drawIcon(list, weaponIcon(w), ImGui::GetCursorScreenPos(), kWeaponIconSize,
                                    IM_COL32(255, 255, 255, 255));
        ImGui::Dummy(ImVec2(kWeaponIconSize, kWeaponIconSize));
        // IsItemHovered speaks only of the item submitted last, so it is asked after the icon, the
        // name and the start tag in turn. Any of the three brings up the tooltip.
        bool hovered = ImGui::IsItemHovered();
        textBesideIcon(iconTop, ImVec4(1.0f, 1.0f, 1.0f, 1.0f), name);
        hovered = hovered || ImGui::IsItemHovered();
        if (w == startWeapon) {
            textBesideIcon(iconTop, menuAccentColour, engine::tr("(startowa)"));
            hovered = hovered || ImGui::IsItemHovered();
        }
        if (hovered) ImGui::SetTooltip("%s\n%s", name, engine::tr(weaponInfo.description));
    }

    const std::string unions = unionListText(unionsAmong(pool, kClassPoolSize));
    // With no union in the pool, the gap and the caption are left out too.
    if (!unions.empty()) {
        ImGui::Dummy(ImVec2(0.0f, 4.0f));
        ImGui::TextColored(menuHintColour, "%s %s", engine::tr("Połączenia:"), unions.c_str());
    }
    // Popped before the dog's part, which pushes a wrap position of its own.
    ImGui::PopTextWrapPos();

    if (showDog && game.progress.petEnabled) drawDogSummary(game);
    ImGui::End();
}

static void drawDogSummary(Game& game) {
    // The stored level is held to 1 .. kPetMaxLevel before it is shown or passed to petXpNeed, so
    // a stored 0 reads as level 1.
    const std::int32_t level = std::clamp(game.progress.petLevel, 1, kPetMaxLevel);
    ImGui::Dummy(ImVec2(0.0f, 2.0f));
    ImGui::Separator();
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kWrap);

    const bool strongPushed = pushInterfaceFont(game.gpu.fontStrong);
    ImGui::TextColored(menuTitleColour, engine::tr("Pies towarzysz: poziom %d"), level);
    if (strongPushed) ImGui::PopFont();
    // At the highest level there is no next one to count towards, so the experience line is
    // dropped.
    if (level < kPetMaxLevel)
        ImGui::TextColored(menuHintColour,
                           engine::tr("Doświadczenie psa: %d / %d (za zagryzionych wrogów i twoje awanse)"),
                           game.progress.petXp, petXpNeed(level));
    ImGui::TextColored(menuHintColour, "%s",
                       engine::tr("Biega obok ciebie i gryzie wrogów. Każdy poziom psa daje punkt na ulepszenia "
                                  "w menu Zwierzaki."));
    const std::int32_t freePoints = petFreeTalentPoints(game.progress);
    if (freePoints > 0)
        ImGui::TextColored(menuTitleColour, engine::tr("Punkty psa do wydania: %d (menu Zwierzaki)"), freePoints);

    const std::vector<DogUpgradeLine> upgrades = dogUpgradeLines(game.progress);
    // The caption appears only when at least one upgrade has been bought; the loop below then has
    // something to list.
    if (!upgrades.empty()) ImGui::TextColored(kUpgradeHeaderColour, "%s", engine::tr("Ulepszenia psa:"));
    for (const DogUpgradeLine& line : upgrades) {
        char text[160];
        // Formatting into a bounded buffer first and printing it through "%s" means a percent sign
        // in a translated name is not read as a format.
        std::snprintf(text, sizeof text, engine::tr("%s (poz. %d)"), engine::tr(kPetSkills[line.row].name), line.level);
        ImGui::BulletText("%s", text);
    }
    ImGui::PopTextWrapPos();
}

}  // namespace game
