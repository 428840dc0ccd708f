// The hero screen: the class list, and the detail of the chosen class with its statistics, start
// weapon, ability, look, dog switch and the start of a run, beside the window of its weapons.
#include <cstdio>

#include "engine/text/translate.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/draw/widgets/hud_widgets.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/hud/level_up_cards.h"
#include "game/ui/menus/hero_select.h"
#include "game/ui/menus/menu_screens.h"
#include "game/ui/menus/menus_helpers.h"

namespace game {

// The class list; true when it changed face or screen this frame.
static bool drawCharacterSelect(Game& game, const MenuNav& nav);
// The chosen class's detail; true when it changed face or started a run this frame.
static bool drawClassDetail(Game& game, const MenuNav& nav);
namespace {

// The list entries double as class numbers, so the back entry has to follow directly after the
// last class. Adding a class moves this value and the entry count with it.
constexpr int kListBack = 4;  // the list's "Wstecz"; 0..3 are the classes
constexpr int kListEntries = 5;
// The count includes entry 0, the row of look themes, which has no constant of its own; the named
// entries therefore start at 1.
constexpr int kDetailEntries = 5;
constexpr int kLookEditorEntry = 1;
constexpr int kDogEntry = 2;
constexpr int kStartEntry = 3;
constexpr int kChangeClassEntry = 4;
constexpr float kButtonWidth = 420.0f;
constexpr float kWrap = 470.0f;
constexpr float kStartIconSize = 28.0f;

// The size is tested before the element is read, so a class number past the end of the list counts
// as locked instead of reading outside it.
bool classUnlocked(const Progress& progress, std::uint8_t heroClass) {
    return heroClass < progress.unlocked.size() && progress.unlocked[heroClass] != 0;
}

void heading(const Game& game, const char* text) {
    // The result tells whether a font was really pushed. Popping without a matching push would
    // upset ImGui's font stack, so the pop depends on it.
    const bool pushed = pushInterfaceFont(game.gpu.fontHeading);
    ImGui::TextColored(menuTitleColour, "%s", text);
    if (pushed) ImGui::PopFont();
    // The divider is painted through the draw list at a screen position, and the Dummy after it
    // adds the vertical gap before whatever follows.
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    drawTitleDivider(ImGui::GetWindowDrawList(), ImVec2(cursor.x + 200.0f, cursor.y + 2.0f), 400.0f, 0.8f);
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
}

// The three bars of a class against the largest values of all four.
void drawClassStats(const HeroClassInfo& info) {
    // The scales come from the whole class table, so the bars of different classes can be compared
    // with each other.
    const HeroStatFractions f = heroStatFractions(info, heroStatScales());
    ImDrawList* list = ImGui::GetWindowDrawList();
    char value[32];
    // One buffer serves all three bars: the draw list turns the text into glyphs during the call,
    // so the next snprintf may overwrite it.
    std::snprintf(value, sizeof value, "%.0f", static_cast<double>(info.baseHealth));
    drawStatBar(list, "Zdrowie", f.health, value, IM_COL32(196, 70, 70, 255));
    // The text shows the plain factor, so 1.1 reads 110%, while the bar beside it counts from the
    // speed floor and fills by a different proportion.
    std::snprintf(value, sizeof value, "%.0f%%", static_cast<double>(info.speedFactor * 100.0f));
    drawStatBar(list, "Szybkość", f.speed, value, IM_COL32(90, 180, 110, 255));
    std::snprintf(value, sizeof value, "%.0f", static_cast<double>(info.armour));
    drawStatBar(list, "Pancerz", f.armour, value, IM_COL32(120, 140, 190, 255));
}

void drawStartWeapon(const Game& game, const HeroClassInfo& info) {
    // The row's top is kept before the icon is laid out, because the text is later centred against
    // it. With a text line of 18 px the offset is (28 - 18) / 2 = 5 px.
    const float top = ImGui::GetCursorPosY();
    game.gpu.uiAtlases.drawIcon(ImGui::GetWindowDrawList(), weaponIcon(info.startWeapon), ImGui::GetCursorScreenPos(),
                                kStartIconSize, IM_COL32(255, 255, 255, 255));
    // Reserves the icon's square in the layout, which gives SameLine an item to continue from.
    ImGui::Dummy(ImVec2(kStartIconSize, kStartIconSize));
    ImGui::SameLine(0.0f, 8.0f);
    ImGui::SetCursorPosY(top + (kStartIconSize - ImGui::GetTextLineHeight()) / 2.0f);
    ImGui::Text(engine::tr("Broń startowa: %s"), engine::tr(kWeaponTable[info.startWeapon].name));
}

}  // namespace

// Keeps no state of its own; the caller holds the confirmation flag between presses. Without a
// save the flag is not looked at, so a leftover confirmation can't lead to abandoning anything.
StartPress startPressAction(bool runSaveExists, bool confirmSet) {
    if (!runSaveExists) return StartPress::Start;
    return confirmSet ? StartPress::AbandonAndStart : StartPress::AskAgain;
}

// Draws one face per call, picked from the menu flags. A button that changes those flags therefore
// shows its new face on the next frame. The simulated hero's class is copied last, after the list
// has had its chance to change the choice.
void drawHeroScreen(Game& game, const MenuNav& nav) {
    // The navigation is the frame's own record, the one every screen is handed.
    if (!game.menus.classDetailOpen) {
        // Cleared whenever the list is showing, so a class detail opened from it starts on its own
        // page and not in the editor.
        game.menus.lookEditorOpen = false;
        drawCharacterSelect(game, nav);
    } else if (classUnlocked(game.progress, game.menus.menuHeroClass[0])) {
        drawClassDetail(game, nav);
    } else {
        // The list opens the detail without testing the lock, so the test is made here. A locked
        // class falls back to the list within the same frame, which leaves no frame without a
        // menu.
        game.menus.classDetailOpen = false;
        game.menus.lookEditorOpen = false;
        drawCharacterSelect(game, nav);
    }
    // The hero behind the menu wears the chosen class.
    game.sim.heroes[0].heroClass = game.menus.menuHeroClass[0];
}

static bool drawCharacterSelect(Game& game, const MenuNav& nav) {
    const float H = ImGui::GetIO().DisplaySize.y;
    menuPanel(560.0f);
    // Called before the index is read, so the chosen class and the summary below follow the cursor
    // as it stands in this frame.
    game.menuCursor(nav, kListEntries);
    // Resting the cursor on a class is enough to choose it: index 2 chooses class 2. On the back
    // entry the last choice stays, so the summary still has a class to describe.
    if (game.menus.menuIndex < kListBack) game.menus.menuHeroClass[0] = static_cast<std::uint8_t>(game.menus.menuIndex);

    // Position and size are set anew each frame, so the window follows a change of display size.
    // At a height of 1000 it runs from 80 to 980.
    ImGui::SetNextWindowPos(ImVec2(60.0f, H * 0.08f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(500.0f, H * 0.9f), ImGuiCond_Always);
    ImGui::Begin("##chars", nullptr, kMenuWindowFlags);
    heading(game, engine::tr("WYBÓR POSTACI"));
    // The translation itself is the format string, so every language has to keep exactly one %d.
    ImGui::TextColored(menuInfoColour, engine::tr("Poziom postaci: %d"), game.progress.heroLevel());
    ImGui::TextColored(menuHintColour, "%s", engine::tr("Wybierz klasę"));
    ImGui::Dummy(ImVec2(0.0f, 6.0f));

    for (int c = 0; c < kHeroClassCount; ++c) {
        if (game.menuButton(kHeroClassTable[c].name, c, nav, kButtonWidth, true)) {
            game.menus.menuHeroClass[0] = static_cast<std::uint8_t>(c);
            game.menus.classDetailOpen = true;
            game.menus.menuIndex = kListBack;
            // Every early return needs its own End, since ImGui requires one for each Begin.
            // Leaving here also skips the summary below.
            ImGui::End();
            return true;
        }
    }
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    // The button stands left of the || so that it is still drawn in the frame where the back key
    // is pressed. Both ways lead to the title with the cursor on its first entry.
    if (game.menuButton("Wstecz", kListBack, nav, kButtonWidth, true) || nav.back) {
        game.screen = Screen::Title;
        game.menus.menuIndex = 0;
        ImGui::End();
        return true;
    }

    const HeroClassInfo& info = heroClassInfo(game.menus.menuHeroClass[0]);
    ImGui::Dummy(ImVec2(0.0f, 8.0f));
    ImGui::Separator();
    // The wrap position is an x inside the window, not a width, hence the cursor added to it. It
    // stays in force until the matching pop before End.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kWrap);
    const bool strongPushed = pushInterfaceFont(game.gpu.fontStrong);
    ImGui::TextColored(menuTitleColour, "%s", engine::tr(info.name));
    if (strongPushed) ImGui::PopFont();
    ImGui::TextColored(menuHintColour, "%s", engine::tr(info.description));
    // The arguments are matched to the format by position, so a translation has to keep the order
    // health, speed, armour, weapon, and the doubled percent sign.
    ImGui::Text(engine::tr("Zdrowie %.0f  •  Szybkość %.0f%%  •  Pancerz %.0f  •  %s"),
                static_cast<double>(info.baseHealth), static_cast<double>(info.speedFactor * 100.0f),
                static_cast<double>(info.armour), engine::tr(kWeaponTable[info.startWeapon].name));
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    ImGui::TextColored(menuAccentColour, "%s", engine::tr("Enter / klik: wygląd, statystyki i bronie"));
    ImGui::PopTextWrapPos();
    ImGui::End();
    return false;
}

static bool drawClassDetail(Game& game, const MenuNav& nav) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const std::uint8_t c = game.menus.menuHeroClass[0];
    const HeroClassInfo& info = heroClassInfo(c);
    menuPanel(560.0f);
    // The editor takes the place of the whole detail. Returning before menuCursor keeps this face
    // from moving the shared index as well.
    if (game.menus.lookEditorOpen) {
        drawLookEditor(game, nav);
        return false;
    }

    game.menuCursor(nav, kDetailEntries);
    ImGui::SetNextWindowPos(ImVec2(60.0f, display.y * 0.06f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(500.0f, display.y * 0.93f), ImGuiCond_Always);
    ImGui::Begin("##classdetail", nullptr, kMenuWindowFlags);
    heading(game, engine::tr(info.name));
    wrappedText(menuHintColour, engine::tr(info.description), kWrap);
    ImGui::Dummy(ImVec2(0.0f, 4.0f));

    drawClassStats(info);
    drawStartWeapon(game, info);

    char ability[320];
    // snprintf bounds the result to the buffer, so a translation that needs more than 319 bytes
    // loses its end and does not overrun.
    std::snprintf(ability, sizeof ability, engine::tr("%s (co %.0f s): %s"), engine::tr(info.abilityName),
                  static_cast<double>(info.abilityCooldown), engine::tr(info.abilityDescription));
    wrappedText(ImVec4(0.6f, 0.85f, 1.0f, 1.0f), ability, kWrap);
    ImGui::Dummy(ImVec2(0.0f, 6.0f));

    ImGui::TextColored(menuHintColour, "%s", engine::tr("Wygląd"));
    drawLookThemeRow(game, nav, 0, c, kButtonWidth);
    ImGui::Dummy(ImVec2(0.0f, 2.0f));
    if (game.menuButton("Edytor wyglądu", kLookEditorEntry, nav, kButtonWidth, true)) {
        game.menus.lookEditorOpen = true;
        game.menus.menuIndex = kLookEditorEntry;
        ImGui::End();
        return true;
    }

    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    char dogLabel[96];
    // The label is built from the stored setting before the button is drawn, so a press shows its
    // new text on the next frame.
    if (game.progress.petEnabled)
        std::snprintf(dogLabel, sizeof dogLabel, engine::tr("Pies towarzysz: tak (poz. %d)"), game.progress.petLevel);
    else
        std::snprintf(dogLabel, sizeof dogLabel, "%s", engine::tr("Pies towarzysz: nie"));
    if (game.menuButton(dogLabel, kDogEntry, nav, kButtonWidth, true)) {
        // The flag is flipped before the save and the dog's reload, so both see the new setting.
        game.progress.petEnabled = !game.progress.petEnabled;
        game.progress.save();
        game.playSfx(engine::SfxId::UiSelect, 0.8f, 1.0f);
        game.loadDogFromProgress();
    }

    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    // The flag is set further down by the first press, so this warning and the changed button
    // label appear from the next frame on.
    if (game.menus.confirmNewRun)
        wrappedText(menuErrorColour,
                    engine::tr("Masz zapisaną wyprawę. Nowa wyprawa ją porzuci (doświadczenie postaci za postęp "
                               "zostanie przyznane). Kliknij jeszcze raz, aby zacząć."),
                    kButtonWidth);
    const char* startLabel = game.menus.confirmNewRun ? "Porzuć zapis i zacznij" : "Rozpocznij wyprawę";
    if (game.menuButton(startLabel, kStartEntry, nav, kButtonWidth, true)) {
        // Reads the flag as it was before this press, which is what tells a first press from a
        // second.
        const StartPress action = startPressAction(game.runSaveState.runSave.exists, game.menus.confirmNewRun);
        if (action == StartPress::AskAgain) {
            game.menus.confirmNewRun = true;
            game.playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
            ImGui::End();
            return false;
        }
        // The old save is dealt with before the new run begins, and the flag is cleared so that a
        // later save asks for its own confirmation.
        if (action == StartPress::AbandonAndStart) game.abandonSavedRun();
        game.menus.confirmNewRun = false;
        // The window is closed before the run starts, so startRun works with no ImGui window of
        // this screen left open.
        ImGui::End();
        game.startRun();
        return true;
    }

    if (game.menuButton("Zmień klasę", kChangeClassEntry, nav, kButtonWidth, true) || nav.back) {
        game.menus.classDetailOpen = false;
        game.menus.menuIndex = game.menus.menuHeroClass[0];  // the list opens on the class just viewed
        ImGui::End();
        return true;
    }
    ImGui::End();
    // This is a window of its own, so it comes after End. The x given is its right edge: 1890 on a
    // display 1920 px wide. Frames that leave the detail early do not draw it.
    drawClassWeapons(game, c, display.x - 30.0f, 30.0f, true);
    return false;
}

}  // namespace game
