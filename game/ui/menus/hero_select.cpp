// The hero screen: the class list, and the detail of the chosen class with its statistics, start
// weapon, ability, look, dog switch and the start of a run, beside the window of its weapons.
#include <cstdio>

#include "engine/text/translate.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/ui/hud/level_up_cards.h"
#include "game/ui/menus/hero_select.h"
#include "game/ui/widgets/hud_widgets.h"
#include "game/ui/widgets/menu_frame.h"

namespace game {
namespace {

constexpr int kListBack = 4;  // the list's "Wstecz"; 0..3 are the classes
constexpr int kListEntries = 5;
constexpr int kDetailEntries = 5;
constexpr int kLookEditorEntry = 1;
constexpr int kDogEntry = 2;
constexpr int kStartEntry = 3;
constexpr int kChangeClassEntry = 4;
constexpr float kButtonWidth = 420.0f;
constexpr float kWrap = 470.0f;
constexpr float kStartIconSize = 28.0f;

bool classUnlocked(const Progress& progress, std::uint8_t heroClass) {
    return heroClass < progress.unlocked.size() && progress.unlocked[heroClass] != 0;
}

void heading(const Game& game, const char* text) {
    const bool pushed = pushInterfaceFont(game.gpu.fontHeading);
    ImGui::TextColored(menuTitleColour, "%s", text);
    if (pushed) ImGui::PopFont();
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    drawTitleDivider(ImGui::GetWindowDrawList(), ImVec2(cursor.x + 200.0f, cursor.y + 2.0f), 400.0f, 0.8f);
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
}

void wrappedText(const ImVec4& colour, const char* text, float width) {
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    ImGui::TextColored(colour, "%s", text);
    ImGui::PopTextWrapPos();
}

// The three bars of a class against the largest values of all four.
void drawClassStats(const HeroClassInfo& info) {
    const HeroStatFractions f = heroStatFractions(info, heroStatScales());
    ImDrawList* list = ImGui::GetWindowDrawList();
    char value[32];
    std::snprintf(value, sizeof value, "%.0f", static_cast<double>(info.baseHealth));
    drawStatBar(list, "Zdrowie", f.health, value, IM_COL32(196, 70, 70, 255));
    std::snprintf(value, sizeof value, "%.0f%%", static_cast<double>(info.speedFactor * 100.0f));
    drawStatBar(list, "Szybkość", f.speed, value, IM_COL32(90, 180, 110, 255));
    std::snprintf(value, sizeof value, "%.0f", static_cast<double>(info.armour));
    drawStatBar(list, "Pancerz", f.armour, value, IM_COL32(120, 140, 190, 255));
}

void drawStartWeapon(const Game& game, const HeroClassInfo& info) {
    const float top = ImGui::GetCursorPosY();
    game.gpu.uiAtlases.drawIcon(ImGui::GetWindowDrawList(), weaponIcon(info.startWeapon), ImGui::GetCursorScreenPos(),
                            kStartIconSize, IM_COL32(255, 255, 255, 255));
    ImGui::Dummy(ImVec2(kStartIconSize, kStartIconSize));
    ImGui::SameLine(0.0f, 8.0f);
    ImGui::SetCursorPosY(top + (kStartIconSize - ImGui::GetTextLineHeight()) / 2.0f);
    ImGui::Text(engine::tr("Broń startowa: %s"), engine::tr(kWeaponTable[info.startWeapon].name));
}

}  // namespace

StartPress startPressAction(bool runSaveExists, bool confirmSet) {
    if (!runSaveExists) return StartPress::Start;
    return confirmSet ? StartPress::AbandonAndStart : StartPress::AskAgain;
}

void Game::drawHeroScreen(const MenuNav& nav) {
    // The navigation is the frame's own record, the one every screen is handed.
    if (!menus.classDetailOpen) {
        menus.lookEditorOpen = false;
        drawCharacterSelect(nav);
    } else if (classUnlocked(progress, menus.menuHeroClass[0])) {
        drawClassDetail(nav);
    } else {
        menus.classDetailOpen = false;
        menus.lookEditorOpen = false;
        drawCharacterSelect(nav);
    }
    // The hero behind the menu wears the chosen class.
    sim.heroes[0].heroClass = menus.menuHeroClass[0];
}

bool Game::drawCharacterSelect(const MenuNav& nav) {
    const float H = ImGui::GetIO().DisplaySize.y;
    menuPanel(560.0f);
    menuCursor(nav, kListEntries);
    if (menus.menuIndex < kListBack) menus.menuHeroClass[0] = static_cast<std::uint8_t>(menus.menuIndex);

    ImGui::SetNextWindowPos(ImVec2(60.0f, H * 0.08f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(500.0f, H * 0.9f), ImGuiCond_Always);
    ImGui::Begin("##chars", nullptr, kMenuWindowFlags);
    heading(*this, engine::tr("WYBÓR POSTACI"));
    ImGui::TextColored(menuInfoColour, engine::tr("Poziom postaci: %d"), progress.heroLevel());
    ImGui::TextColored(menuHintColour, "%s", engine::tr("Wybierz klasę"));
    ImGui::Dummy(ImVec2(0.0f, 6.0f));

    for (int c = 0; c < kHeroClassCount; ++c) {
        if (menuButton(kHeroClassTable[c].name, c, nav, kButtonWidth, true)) {
            menus.menuHeroClass[0] = static_cast<std::uint8_t>(c);
            menus.classDetailOpen = true;
            menus.menuIndex = kListBack;
            ImGui::End();
            return true;
        }
    }
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    if (menuButton("Wstecz", kListBack, nav, kButtonWidth, true) || nav.back) {
        screen = Screen::Title;
        menus.menuIndex = 0;
        ImGui::End();
        return true;
    }

    const HeroClassInfo& info = heroClassInfo(menus.menuHeroClass[0]);
    ImGui::Dummy(ImVec2(0.0f, 8.0f));
    ImGui::Separator();
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kWrap);
    const bool strongPushed = pushInterfaceFont(gpu.fontStrong);
    ImGui::TextColored(menuTitleColour, "%s", engine::tr(info.name));
    if (strongPushed) ImGui::PopFont();
    ImGui::TextColored(menuHintColour, "%s", engine::tr(info.description));
    ImGui::Text(engine::tr("Zdrowie %.0f  •  Szybkość %.0f%%  •  Pancerz %.0f  •  %s"),
                static_cast<double>(info.baseHealth), static_cast<double>(info.speedFactor * 100.0f),
                static_cast<double>(info.armour), engine::tr(kWeaponTable[info.startWeapon].name));
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    ImGui::TextColored(menuAccentColour, "%s", engine::tr("Enter / klik: wygląd, statystyki i bronie"));
    ImGui::PopTextWrapPos();
    ImGui::End();
    return false;
}

bool Game::drawClassDetail(const MenuNav& nav) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const std::uint8_t c = menus.menuHeroClass[0];
    const HeroClassInfo& info = heroClassInfo(c);
    menuPanel(560.0f);
    if (menus.lookEditorOpen) {
        drawLookEditor(nav);
        return false;
    }

    menuCursor(nav, kDetailEntries);
    ImGui::SetNextWindowPos(ImVec2(60.0f, display.y * 0.06f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(500.0f, display.y * 0.93f), ImGuiCond_Always);
    ImGui::Begin("##classdetail", nullptr, kMenuWindowFlags);
    heading(*this, engine::tr(info.name));
    wrappedText(menuHintColour, engine::tr(info.description), kWrap);
    ImGui::Dummy(ImVec2(0.0f, 4.0f));

    drawClassStats(info);
    drawStartWeapon(*this, info);

    char ability[320];
    std::snprintf(ability, sizeof ability, engine::tr("%s (co %.0f s): %s"), engine::tr(info.abilityName),
                  static_cast<double>(info.abilityCooldown), engine::tr(info.abilityDescription));
    wrappedText(ImVec4(0.6f, 0.85f, 1.0f, 1.0f), ability, kWrap);
    ImGui::Dummy(ImVec2(0.0f, 6.0f));

    ImGui::TextColored(menuHintColour, "%s", engine::tr("Wygląd"));
    drawLookThemeRow(nav, 0, c, kButtonWidth);
    ImGui::Dummy(ImVec2(0.0f, 2.0f));
    if (menuButton("Edytor wyglądu", kLookEditorEntry, nav, kButtonWidth, true)) {
        menus.lookEditorOpen = true;
        menus.menuIndex = kLookEditorEntry;
        ImGui::End();
        return true;
    }

    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    char dogLabel[96];
    if (progress.petEnabled)
        std::snprintf(dogLabel, sizeof dogLabel, engine::tr("Pies towarzysz: tak (poz. %d)"), progress.petLevel);
    else
        std::snprintf(dogLabel, sizeof dogLabel, "%s", engine::tr("Pies towarzysz: nie"));
    if (menuButton(dogLabel, kDogEntry, nav, kButtonWidth, true)) {
        progress.petEnabled = !progress.petEnabled;
        progress.save();
        playSfx(engine::SfxId::UiSelect, 0.8f, 1.0f);
        loadDogFromProgress();
    }

    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    if (menus.confirmNewRun)
        wrappedText(menuErrorColour,
                    engine::tr("Masz zapisaną wyprawę. Nowa wyprawa ją porzuci (doświadczenie postaci za postęp "
                               "zostanie przyznane). Kliknij jeszcze raz, aby zacząć."),
                    kButtonWidth);
    const char* startLabel = menus.confirmNewRun ? "Porzuć zapis i zacznij" : "Rozpocznij wyprawę";
    if (menuButton(startLabel, kStartEntry, nav, kButtonWidth, true)) {
        const StartPress action = startPressAction(runSaveState.runSave.exists, menus.confirmNewRun);
        if (action == StartPress::AskAgain) {
            menus.confirmNewRun = true;
            playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
            ImGui::End();
            return false;
        }
        if (action == StartPress::AbandonAndStart) abandonSavedRun();
        menus.confirmNewRun = false;
        ImGui::End();
        startRun();
        return true;
    }

    if (menuButton("Zmień klasę", kChangeClassEntry, nav, kButtonWidth, true) || nav.back) {
        menus.classDetailOpen = false;
        menus.menuIndex = menus.menuHeroClass[0];  // the list opens on the class just viewed
        ImGui::End();
        return true;
    }
    ImGui::End();
    drawClassWeapons(c, display.x - 30.0f, 30.0f, true);
    return false;
}

}  // namespace game
