// The pets screen: the dog or no dog, its level, experience and armour, the dog points spent on
// its talents and on the perks for the hero, and the information window of the selected upgrade.
#include <algorithm>
#include <cstdio>

#include "engine/text/translate.h"
#include "game/combat/pet_dog.h"
#include "game/core/game.h"
#include "game/draw/widgets/hud_widgets.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/menus/menu_screens.h"
#include "game/ui/menus/menus_helpers.h"
#include "game/ui/menus/pets_screen.h"
#include "game/ui/menus/title_screen.h"

namespace game {
namespace {

// Entries 0 and 1 choose the dog or none, 2 to 11 are the upgrades, 12 opens the look editor and
// 13 goes back. The numbers passed to the buttons below must stay within this count.
constexpr int kPetsEntryCount = 14;
constexpr ImVec4 kHeaderColour{0.6f, 0.85f, 1.0f, 1.0f};
constexpr ImVec4 kNextLevelColour{0.55f, 0.95f, 0.6f, 1.0f};

// The information window of the upgrade on entry e (2 to 11).
void drawUpgradeInfo(Game& game, int entry) {
    // The index is not checked here, so the caller must pass an upgrade entry: 2 gives the first
    // table row, 8 gives index 6, the first perk.
    const DogUpgradeEntry& upgrade = kDogUpgradeEntries[entry - kDogUpgradeFirstEntry];
    // One row number serves both the skill table and the saved levels, so the two must keep the
    // same order.
    const int row = dogUpgradeSkillRow(upgrade);
    const PetSkillInfo& info = kPetSkills[row];
    const int level = game.progress.petSkills[std::size_t(row)];
    const ImVec2 display = ImGui::GetIO().DisplaySize;

    ImGui::SetNextWindowPos(ImVec2(display.x - 460.0f, display.y * 0.08f), ImGuiCond_Always);
    // Equal minimum and maximum widths fix the window at 420, while its height follows the text up
    // to the display's height. Placed 460 from the right edge, it keeps a margin of 40.
    ImGui::SetNextWindowSizeConstraints(ImVec2(420.0f, 0.0f), ImVec2(420.0f, display.y));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus;
    // Room inside the frame for its rails and corner pieces; the 380 px of text fill the rest.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(20.0f, 20.0f));
    const bool open = ImGui::Begin("##petinfo", nullptr, flags);
    // Begin has already taken the padding, so it is popped at once and does not reach windows
    // opened later.
    ImGui::PopStyleVar();
    if (open) {
        game.gpu.uiAtlases.drawWindowFrame(34.0f);
        // Without an icon texture the space is not reserved either, and the name starts at the
        // left edge.
        if (game.gpu.uiAtlases.icons.id != 0) {
            const ImVec2 at = ImGui::GetCursorScreenPos();
            game.gpu.uiAtlases.drawIcon(ImGui::GetWindowDrawList(), upgrade.icon, at, 44.0f,
                                        IM_COL32(255, 255, 255, 255));
            // Drawing into the draw list does not move the layout cursor, so this reserves the
            // icon's square and lets the text stand beside it.
            ImGui::Dummy(ImVec2(44.0f, 44.0f));
            ImGui::SameLine(0.0f, 12.0f);
        }
        // The group keeps the level line under the name; without it the second line would return
        // to the window's left edge, below the icon.
        ImGui::BeginGroup();
        const bool strong = pushInterfaceFont(game.gpu.fontStrong);
        ImGui::TextColored(menuTitleColour, "%s", engine::tr(info.name));
        if (strong) ImGui::PopFont();
        ImGui::TextColored(menuHintColour, engine::tr("Poziom %d/%d"), level, info.maxLevel);
        ImGui::EndGroup();

        // The wrap position is measured from the window's edge, so the starting offset is added:
        // with a padding of 20 the text wraps at 400.
        const float start = ImGui::GetCursorPosX();
        ImGui::PushTextWrapPos(start + 380.0f);
        ImGui::TextColored(menuHintColour, "%s", engine::tr(info.description));
        ImGui::Separator();
        ImGui::TextColored(kHeaderColour, "%s", engine::tr("Teraz:"));
        char effect[200];
        if (level == 0) {
            ImGui::TextColored(menuHintColour, "%s", engine::tr("Jeszcze nie kupione"));
        } else {
            dogUpgradeEffectText(upgrade.perk, upgrade.number, level, effect, sizeof effect);
            ImGui::TextWrapped("%s", effect);
        }
        if (level < info.maxLevel) {
            ImGui::TextColored(kNextLevelColour, "%s", engine::tr("Następny poziom:"));
            // Asked only below the highest level, so level + 1 never passes it. The buffer is
            // reused, as the current effect has already been drawn.
            dogUpgradeEffectText(upgrade.perk, upgrade.number, level + 1, effect, sizeof effect);
            ImGui::TextWrapped("%s", effect);
            if (petFreeTalentPoints(game.progress) > 0)
                ImGui::TextColored(menuTitleColour, "%s", engine::tr("Koszt: 1 punkt psa (kliknij, aby kupić)"));
            else
                ImGui::TextColored(menuHintColour, "%s", engine::tr("Brak punktów psa"));
        } else {
            ImGui::TextColored(menuTitleColour, "%s", engine::tr("Maksymalny poziom"));
        }
        ImGui::PopTextWrapPos();
    }
    // ImGui needs End after every Begin, even one that returned false, so it stands outside the
    // condition.
    ImGui::End();
}

// The upgrade rows of entries first to last, each at column x; an activated row buys one level.
void upgradeColumn(Game& game, const MenuNav& nav, int first, int last, float x) {
    for (int e = first; e <= last; ++e) {
        const DogUpgradeEntry& upgrade = kDogUpgradeEntries[e - kDogUpgradeFirstEntry];
        const int row = dogUpgradeSkillRow(upgrade);
        // A reference into the progress, so raising it below changes the value that gets saved.
        std::int32_t& level = game.progress.petSkills[std::size_t(row)];
        // Set again for each row, because ImGui returns to the left margin after an item and the
        // right column would slide under the left one.
        ImGui::SetCursorPosX(x);
        if (!dogUpgradeRow(game, nav, e, upgrade.icon, engine::tr(kPetSkills[row].name), level,
                           kPetSkills[row].maxLevel))
            continue;
        // The limits are left to dogUpgradeRow, which must return true only when a level may be
        // bought. No point counter is lowered here; the free points are asked anew from the
        // progress.
        level += 1;
        game.progress.save();
        game.playSfx(engine::SfxId::LevelUp, 0.6f, 1.2f);
    }
}

}  // namespace

// The look editor replaces the whole screen while it is open. Otherwise the cursor is moved first,
// then the entries are drawn and act on their presses, and the information window comes last, for
// the entry the cursor ended on.
void drawPetsScreen(Game& game, const MenuNav& nav) {
    if (game.menus.petLookEditorOpen) {
        drawDogLookEditor(game, nav);
        return;
    }
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float H = display.y;

    menuPanel(640.0f);
    game.menuCursor(nav, kPetsEntryCount);
    // Runs before any button is drawn, so the entries already see the new cursor this frame; the
    // sound plays only when the cursor really changed column.
    if (const int moved = petsColumnMove(game.menus.menuIndex, nav.left != 0, nav.right != 0);
        moved != game.menus.menuIndex) {
        game.menus.menuIndex = moved;
        game.playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
    }
    ImGui::SetNextWindowPos(ImVec2(60.0f, H * 0.05f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(620.0f, H * 0.93f), ImGuiCond_Always);
    ImGui::Begin("##pets", nullptr, kMenuWindowFlags);

    const bool headingPushed = pushInterfaceFont(game.gpu.fontHeading);
    ImGui::TextColored(menuTitleColour, "%s", engine::tr("ZWIERZAKI"));
    if (headingPushed) ImGui::PopFont();
    const ImVec2 dividerAt = ImGui::GetCursorScreenPos();
    drawTitleDivider(ImGui::GetWindowDrawList(), ImVec2(dividerAt.x + 200.0f, dividerAt.y + 2.0f), 400.0f, 0.8f);
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    wrappedText(menuHintColour,
                engine::tr("Zwierzak biegnie z tobą na wyprawę i gryzie wrogów. Rośnie w siłę: każdy jego poziom daje "
                           "punkt na ulepszenia, a co kilka poziomów dostaje lepszą zbroję."),
                560.0f);
    ImGui::Dummy(ImVec2(0.0f, 4.0f));

    // The dog or no dog: the chosen one is marked; choosing the other saves and shows it at once.
    char label[96];
    // Taken once before the buttons, so both labels and the test for a change use the same state.
    const bool dogOn = game.progress.petEnabled;
    std::snprintf(label, sizeof label, dogOn ? engine::tr("%s (wybrany)") : "%s", engine::tr("Pies"));
    const bool pickDog = game.menuButton(label, 0, nav, 270.0f, true);
    ImGui::SameLine(0.0f, 20.0f);
    std::snprintf(label, sizeof label, dogOn ? "%s" : engine::tr("%s (wybrany)"), engine::tr("Bez zwierzaka"));
    const bool pickNone = game.menuButton(label, 1, nav, 270.0f, true);
    // Pressing the choice already marked does nothing, which avoids a needless save and reload. In
    // a real change pickDog alone gives the new value: choosing no pet leaves it false.
    if ((pickDog && !dogOn) || (pickNone && dogOn)) {
        game.progress.petEnabled = pickDog;
        game.progress.save();
        game.loadDogFromProgress();
    }
    ImGui::TextColored(menuHintColour, "%s", engine::tr("Więcej zwierzaków wkrótce."));
    ImGui::Dummy(ImVec2(0.0f, 4.0f));

    const std::int32_t level = game.progress.petLevel;
    bool strong = pushInterfaceFont(game.gpu.fontStrong);
    if (!game.progress.petName.empty())
        ImGui::TextColored(menuTitleColour, engine::tr("%s (pies): poziom %d"), game.progress.petName.c_str(), level);
    else
        ImGui::TextColored(menuTitleColour, engine::tr("Pies: poziom %d"), level);
    if (strong) ImGui::PopFont();

    // At the highest level there is no next level to fill towards, so the bar is left out.
    if (level < kPetMaxLevel) {
        const std::int32_t need = petXpNeed(level);
        // The divisor is kept at 1 or more to avoid dividing by zero, and the clamp keeps the bar
        // within its ends: 30 of 120 fills a quarter. The text beside it shows the raw numbers.
        const float fraction =
            std::clamp(static_cast<float>(game.progress.petXp) / static_cast<float>(std::max(need, 1)), 0.0f, 1.0f);
        char text[32];
        std::snprintf(text, sizeof text, "%d / %d", game.progress.petXp, need);
        ImGui::PushStyleColor(ImGuiCol_PlotHistogram, ImVec4(0.45f, 0.85f, 0.8f, 1.0f));
        ImGui::ProgressBar(fraction, ImVec2(560.0f, 0.0f), text);
        ImGui::PopStyleColor();
    }

    ImGui::TextColored(menuTextColour, engine::tr("Zbroja: %s"), engine::tr(petArmourName(level)));
    if (const std::int32_t next = petNextArmourLevel(level); next > 0) {
        ImGui::SameLine();
        ImGui::TextColored(menuHintColour, engine::tr("(następna na poziomie %d)"), next);
    }

    // Read before the upgrade rows are drawn, so a level bought this frame lowers the number shown
    // only in the next one.
    const std::int32_t points = petFreeTalentPoints(game.progress);
    strong = pushInterfaceFont(game.gpu.fontStrong);
    ImGui::TextColored(points > 0 ? menuTitleColour : menuHintColour, engine::tr("Punkty psa: %d"), points);
    if (strong) ImGui::PopFont();
    ImGui::SameLine(0.0f, 12.0f);
    ImGui::TextColored(menuHintColour, "%s", engine::tr("(każdy poziom ulepszenia kosztuje 1 punkt)"));
    ImGui::Dummy(ImVec2(0.0f, 4.0f));

    // Two columns: the dog's own talents left, the perks for the hero right.
    const ImVec2 origin = ImGui::GetCursorPos();
    ImGui::TextColored(kHeaderColour, "%s", engine::tr("Ulepszenia psa"));
    // These ranges follow the order of kDogUpgradeEntries: its first six rows are talents (entries
    // 2 to 7), its last four are perks (8 to 11).
    upgradeColumn(game, nav, 2, 7, origin.x);
    const float leftBottom = ImGui::GetCursorPosY();
    // Goes back up to the height where the left column began, so both headings stand on one line.
    ImGui::SetCursorPos(ImVec2(origin.x + 285.0f, origin.y));
    ImGui::TextColored(kHeaderColour, "%s", engine::tr("Bonusy dla ciebie"));
    upgradeColumn(game, nav, 8, 11, origin.x + 285.0f);
    const float rightBottom = ImGui::GetCursorPosY();
    // Continues below the taller column; otherwise the bottom buttons would be drawn over the six
    // talent rows.
    ImGui::SetCursorPos(ImVec2(origin.x, std::max(leftBottom, rightBottom)));

    if (game.menuButton("Wygląd psa", 12, nav, 275.0f, true)) {
        // The editor takes over from the next frame, through the check at the top; this frame
        // still finishes the window.
        game.menus.petLookEditorOpen = true;
        game.menus.menuIndex = 1;
    }
    ImGui::SameLine(0.0f, 10.0f);
    const bool back = game.menuButton("Wstecz", 13, nav, 275.0f, true) || nav.back;
    if (back) {
        game.screen = Screen::Title;
        game.menus.menuIndex = 4;
    }
    ImGui::End();

    // Opened after End, so it is a window of its own. Both exclusions matter because the cursor
    // then already belongs to another screen: going back sets it to 4, which would otherwise show
    // the third talent for a frame.
    if (!back && !game.menus.petLookEditorOpen && game.menus.menuIndex >= kDogUpgradeFirstEntry &&
        game.menus.menuIndex < kDogUpgradeFirstEntry + kDogUpgradeEntryCount)
        drawUpgradeInfo(game, game.menus.menuIndex);
}

}  // namespace game
