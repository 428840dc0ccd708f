// The pause screen: the menu (resume, settings, soundtrack, save and quit, leave) with the
// inventory and statistics panels of a hero beside it. Offline the simulation waits under it; in
// a network game it is a local overlay and the session keeps running.
#include <algorithm>
#include <cstdio>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/hud_widgets.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/menus/game_over.h"
#include "game/ui/menus/menu_screens.h"
#include "game/ui/menus/menus_helpers.h"
#include "game/ui/menus/pause_menu.h"
#include "game/ui/menus/title_screen.h"

namespace game {

void drawPauseMenu(Game& game, const MenuNav& nav) {
    // The settings and the soundtrack open over the pause menu and return to the entries that
    // opened them (1 and 2).
    if (game.menus.settingsOverlay) {
        drawSettingsScreen(game, nav);
        return;
    }
    if (game.menus.soundtrackOverlay) {
        drawSoundtrackScreen(game, nav);
        return;
    }

    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float W = display.x;
    const float H = display.y;
    dimScreen(170);
    const bool canSave = game.canSaveRun();
    game.menuCursor(nav, pauseEntryCount(canSave));

    const PauseLayout layout = pauseLayout(W);
    const bool network = game.netSession.netMode != NetMode::None;
    const bool startTown = game.sim.world.inTown && game.sim.world.stage == 0;
    const PauseLeaveButton leave = pauseLeaveButton(network, startTown, game.isTownRun());
    const int leaveEntry = pauseLeaveEntry(canSave);
    // The second press must follow on the same button: moving away takes the question back.
    if (game.menus.menuIndex != leaveEntry || !leave.endsRun) game.menus.pauseLeaveConfirm = false;
    bool joined[kHeroSlots] = {};
    for (int slot = 0; slot < kHeroSlots; ++slot) joined[slot] = game.sim.heroes[slot].joined;
    game.menus.inventoryHero = pauseInventoryHero(game.menus.inventoryHero, network, game.netSession.localSlot, joined);

    // Centred on the display, but below the hero's panel: the HUD's windows stay bright under the
    // pause, and the menu stands right under that panel's upgrade row.
    float menuTop = (H - game.menus.pauseMenuHeight) / 2.0f;
    if (!game.frameState.hudRects.localPanel.empty())
        menuTop = std::min(std::max(menuTop, game.frameState.hudRects.localPanel.y1 + 12.0f),
                           H - 10.0f - game.menus.pauseMenuHeight);
    ImGui::SetNextWindowPos(ImVec2(layout.left, std::max(menuTop, 10.0f)), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(layout.menu, 0.0f), ImGuiCond_Always);
    const bool windowFontPushed = pushInterfaceFont(game.gpu.fontBody);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(22.0f, 18.0f));
    ImGui::Begin("##pause", nullptr, kOverlayWindowFlags | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleVar();
    game.gpu.uiAtlases.drawWindowFrame(34.0f);

    const bool headingPushed = pushInterfaceFont(game.gpu.fontHeading);
    centredText(menuTitleColour, engine::tr("PAUZA"));
    if (headingPushed) ImGui::PopFont();
    char line[256];
    // In the town the line names the place, as the HUD's heading does, not the stage number.
    if (game.sim.world.inTown)
        std::snprintf(line, sizeof line, engine::tr("%s   %s   %d zabitych"),
                      engine::tr(game.isMarketTown() ? "Miasto" : "Sklep wędrowca"),
                      bestTimeText(game.sim.runTime).c_str(), game.sim.kills);
    else
        std::snprintf(line, sizeof line, engine::tr("Etap %d   %s   %d zabitych"), game.sim.world.stage,
                      bestTimeText(game.sim.runTime).c_str(), game.sim.kills);
    centredText(menuHintColour, line);
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    if (network) centredText(menuHintColour, engine::tr("Gra trwa dalej (gra przez sieć)"));

    const bool resume = game.menuButton("Wznów", 0, nav, 0.0f, true) || nav.back;
    // An overlay that opens takes the cursor for its own rows, so the rest of this menu is not
    // drawn this frame: a later button would read that cursor as its own.
    if (game.menuButton("Ustawienia", 1, nav, 0.0f, true)) {
        ImGui::End();
        if (windowFontPushed) ImGui::PopFont();
        game.menus.settingsOverlay = true;
        game.menus.settingsSection = -1;
        game.menus.menuIndex = 0;
        return;
    }
    if (game.menuButton("Ścieżka dźwiękowa", 2, nav, 0.0f, true)) {
        ImGui::End();
        if (windowFontPushed) ImGui::PopFont();
        game.menus.soundtrackOverlay = true;
        game.menus.menuIndex = game.pinnedTrackIndex() + 1;
        game.menus.soundtrackScrollTo = game.pinnedTrackIndex() + 1;
        return;
    }
    if (canSave && game.menuButton("Zapisz i wyjdź do menu", 3, nav, 0.0f, true)) {
        ImGui::End();
        if (windowFontPushed) ImGui::PopFont();
        // A failed save must not lose the run: the pause stays open with an error line.
        if (!game.saveRunAndQuit()) game.runSaveState.runSaveMessage = engine::tr(kPauseSaveFailedText);
        return;
    }
    const char* leaveLabel = game.menus.pauseLeaveConfirm ? kPauseLeaveConfirmLabel : leave.label;
    const bool leavePressed = game.menuButton(leaveLabel, leaveEntry, nav, 0.0f, true);
    if (leavePressed && leave.endsRun && !game.menus.pauseLeaveConfirm) {
        // Losing a run takes a second press; the line under the menu says what goes with it.
        game.menus.pauseLeaveConfirm = true;
        game.playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
    } else if (leavePressed) {
        ImGui::End();
        if (windowFontPushed) ImGui::PopFont();
        game.runSaveState.runSaveMessage.clear();
        game.menus.pauseLeaveConfirm = false;
        if (leave.action == PauseLeaveAction::EndRunToTown) {
            game.endRunToTown();
        } else {
            game.endRun();
            game.leaveRoom(nullptr);
            game.setScreen(Screen::Title);
        }
        return;
    }

    ImGui::PushTextWrapPos(layout.menu - 40.0f);
    // During a run the run-save message holds only a failed save and quit.
    if (!game.runSaveState.runSaveMessage.empty()) {
        ImGui::TextColored(menuErrorColour, "%s", game.runSaveState.runSaveMessage.c_str());
        ImGui::Dummy(ImVec2(0.0f, 4.0f));
    }
    if (game.menus.pauseLeaveConfirm) {
        const HeroState& hero = game.sim.heroes[game.menus.inventoryHero];
        ImGui::TextColored(menuErrorColour, engine::tr(kPauseLeaveLossText), hero.level, hero.gold);
        ImGui::Dummy(ImVec2(0.0f, 4.0f));
    }
    ImGui::PushStyleColor(ImGuiCol_Text, menuHintColour);
    ImGui::TextWrapped("%s", canSave ? engine::tr("Zapisaną wyprawę dokończysz później (Kontynuuj wyprawę w menu "
                                                  "głównym). Doświadczenie postaci za porzuconą wyprawę też się liczy.")
                                     : engine::tr("Doświadczenie postaci za porzuconą wyprawę też się liczy."));
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    ImGui::TextWrapped("%s", engine::tr("Strzałki w lewo / prawo albo mysz: opis rzeczy z ekwipunku."));
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    game.menus.pauseMenuHeight = ImGui::GetWindowHeight();
    ImGui::End();
    if (windowFontPushed) ImGui::PopFont();

    const bool bodyPushed = pushInterfaceFont(game.gpu.fontBody);
    float panelHeight = std::min(H - 40.0f, 660.0f);
    float top = (H - panelHeight) / 2.0f;
    // The panels start below the top bar, the gold and an invitation at the top right, which
    // stand over their tops otherwise.
    const HudRects& hud = game.frameState.hudRects;
    const float hudBottom = std::max({hud.topBar.y1, hud.gold.y1, hud.invitation.y1});
    if (hudBottom > 0.0f && top < hudBottom + 8.0f) {
        top = hudBottom + 8.0f;
        panelHeight = std::min(panelHeight, H - 20.0f - top);
    }
    const float inventoryLeft = layout.left + layout.menu + 16.0f;
    const float inventoryWidth = layout.row - layout.menu - layout.statistics - 32.0f;
    drawInventory(game, game.menus.inventoryHero, glm::vec2(inventoryLeft, top), glm::vec2(inventoryWidth, panelHeight),
                  nav.left != 0, nav.right != 0);
    drawStatistics(game, game.menus.inventoryHero, glm::vec2(inventoryLeft + inventoryWidth + 16.0f, top),
                   glm::vec2(layout.statistics, panelHeight));
    if (bodyPushed) ImGui::PopFont();

    if (resume) {
        // The press that resumes is the menu's: the chat does not open on it.
        game.commandLatch.takePresses();
        if (!network) {
            // The mode the pause interrupted comes back, a level-up choice included; a use
            // press made while paused is dropped.
            game.sim.simMode = game.sim.pausedSimMode;
            std::fill(std::begin(game.commandLatch.usePressed), std::end(game.commandLatch.usePressed),
                      std::uint8_t{0});
        } else {
            game.netSession.netMenuOpen = false;
        }
        game.menus.menuIndex = 0;
        game.runSaveState.runSaveMessage.clear();
        game.menus.pauseLeaveConfirm = false;
    }
}

}  // namespace game
