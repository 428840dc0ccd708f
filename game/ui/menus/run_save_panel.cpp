// The title screen's panel of a saved run (continue or abandon it) and the screen shown while a
// resumed run is re-simulated.
#include "game/ui/menus/run_save_panel.h"
#include "game/ui/menus/menu_screens.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/core/hero_state.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/records/replay_classes.h"
#include "game/ui/menus/menus_helpers.h"
#include "game/ui/menus/title_screen.h"

namespace game {
namespace {

// Draws the title screen's panel for a saved run and the progress screen shown while that run is
// played again from its recorded moves. The panel's buttons take their indices from the caller's
// `firstItem`, so they share the title menu's cursor. Continuing needs a save that is both intact
// and compatible; abandoning is possible for any save but takes two presses. The resume screen
// only reads the simulation and the replay player, and does not advance them.
constexpr float kPanelWidth = 428.0f;
// The panel's width less its padding of 24 px on both sides: 428 - 48 = 380.
constexpr float kPanelTextWidth = 380.0f;

// The class hero 0 played when the run was saved. A run begun in the town may have changed it at
// the fountain before its first stage; the change is in the stream, the header keeps the class
// the run began with.
std::uint8_t savedHeroClass(const RunSave& save) {
    // The header is enough for a run that did not start in the town. Its class is capped at 3, so
    // a stored 7 is read as 3.
    if (save.setup.startedInTown == 0) return std::min<std::uint8_t>(save.setup.heroClasses[0], 3);
    return playedHeroClasses(save.setup, save.stream)[0];
}

}  // namespace

float resumeProgressFraction(std::uint32_t playedSteps, std::uint32_t targetSteps) {
    // Without this check, 0 of 0 steps would give NaN.
    if (targetSteps == 0) return 1.0f;
    // 150 of 600 steps give 0.25. More steps than the target still give 1, so the bar can't
    // overrun.
    return std::min(1.0f, static_cast<float>(playedSteps) / static_cast<float>(targetSteps));
}

// Returns true when the saved run was resumed in this frame, and false in all other cases,
// including after an abandoned run.
bool drawRunSaveMenu(Game& game, const MenuNav& nav, int firstItem, float topY) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const bool canContinue = game.runSaveState.runSave.compatible && !game.runSaveState.runSave.corrupt;
    // Without the continue button, the abandon button moves up to `firstItem`, so the cursor never
    // meets a gap.
    const int abandonEntry = firstItem + (canContinue ? 1 : 0);
    // Done before the label is chosen below, so a cursor that has left the button brings back the
    // plain text and the next press has to be confirmed anew.
    game.menus.abandonConfirm = keepAbandonConfirm(game.menus.abandonConfirm, game.menus.menuIndex, abandonEntry);

    // The pivot (1, 0) pins the top right corner 30 px from the display's right edge. The height
    // of 0 below lets the panel grow downwards with its content.
    ImGui::SetNextWindowPos(ImVec2(display.x - 30.0f, topY), ImGuiCond_Always, ImVec2(1.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(kPanelWidth, 0.0f), ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(24.0f, 20.0f));
    ImGui::Begin("##runsave", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoNav);
    // Begin has already taken the padding, so it is popped here and does not reach windows opened
    // later.
    ImGui::PopStyleVar();
    if (game.gpu.uiAtlases.frame.id != 0) {
        const ImVec2 min = ImGui::GetWindowPos();
        const ImVec2 size = ImGui::GetWindowSize();
        // Drawn before the texts, because later items in a window's draw list cover earlier ones.
        game.gpu.uiAtlases.drawFrame(ImGui::GetWindowDrawList(), min, ImVec2(min.x + size.x, min.y + size.y), 24.0f,
                                     1.0f);
    }
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kPanelTextWidth);

    const bool titlePushed = pushInterfaceFont(game.gpu.fontTitle, 0.6f);
    ImGui::TextColored(menuTitleColour, "%s", engine::tr("ZAPISANA WYPRAWA"));
    if (titlePushed) ImGui::PopFont();

    // For a corrupt save neither the header nor the stream is used; the panel shows the error and
    // the abandon button.
    if (game.runSaveState.runSave.corrupt) {
        ImGui::TextColored(menuErrorColour, "%s", engine::tr("Zapis wyprawy jest uszkodzony."));
    } else {
        const std::uint8_t heroClass = savedHeroClass(game.runSaveState.runSave);
        char summary[256];
        std::snprintf(
            summary, sizeof summary, engine::tr("%s, etap %d, czas %s, poziom %d"),
            engine::tr(heroClassInfo(heroClass).name), static_cast<int>(game.runSaveState.runSave.setup.stage),
            bestTimeText(game.runSaveState.runSave.setup.runTime).c_str(), game.runSaveState.runSave.heroLevel);
        ImGui::TextColored(menuTextColour, "%s", summary);
        // A save of another version still shows its summary, with the reason why it can't be
        // continued below it.
        if (!game.runSaveState.runSave.compatible) {
            char version[256];
            std::snprintf(version, sizeof version, engine::tr("Zapis z innej wersji gry (%s) nie może być wznowiony."),
                          game.runSaveState.runSave.setup.version.c_str());
            ImGui::TextColored(menuErrorColour, "%s", version);
        }
    }
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(0.0f, 4.0f));

    // The buttons' own confirmation sound is the panel's sound 17.
    if (canContinue && game.menuButton("Kontynuuj wyprawę", firstItem, nav, kPanelTextWidth, true)) {
        // On success the window is closed here, as the End at the bottom is skipped. On failure
        // the panel stays, and the message is kept in `runSaveMessage`.
        if (game.resumeSavedRun()) {
            ImGui::End();
            return true;
        }
        game.runSaveState.runSaveMessage = engine::tr("Nie udało się wczytać zapisu wyprawy.");
    }
    const char* abandonLabel = game.menus.abandonConfirm ? "Na pewno? Kliknij jeszcze raz" : "Porzuć wyprawę";
    if (game.menuButton(abandonLabel, abandonEntry, nav, kPanelTextWidth, true)) {
        // The first press just arms the button and changes its label from the next frame on; the
        // second one abandons the run.
        if (!game.menus.abandonConfirm) {
            game.menus.abandonConfirm = true;
            game.playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
        } else {
            game.menus.abandonConfirm = false;
            game.abandonSavedRun();
            // The panel's entries may be gone in the next frame, so the cursor goes back to the
            // first menu item.
            game.menus.menuIndex = 0;
        }
    }
    ImGui::End();
    return false;
}

void drawResumeScreen(Game& game) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // Fully opaque, so nothing of the run being replayed shows behind the text.
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0.0f, 0.0f), display, IM_COL32(8, 6, 14, 255));

    ImGui::SetNextWindowPos(ImVec2(display.x / 2.0f, display.y / 2.0f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(std::min(display.x - 40.0f, 560.0f), 0.0f), ImGuiCond_Always);
    ImGui::Begin("##resume", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav);
    // This screen stands in for the whole interface, so nothing has pushed the body font yet.
    const bool bodyPushed = pushInterfaceFont(game.gpu.fontBody);

    const bool titlePushed = pushInterfaceFont(game.gpu.fontTitle, 0.7f);
    ImGui::TextColored(menuTitleColour, "%s", engine::tr("WCZYTYWANIE WYPRAWY"));
    if (titlePushed) ImGui::PopFont();

    char line[256];
    // Stage and time come from the running simulation, not from the save, so they advance as the
    // run is recalculated.
    std::snprintf(line, sizeof line, engine::tr("Odtwarzam wyprawę: etap %d, %s"), game.sim.world.stage,
                  bestTimeText(game.sim.runTime).c_str());
    ImGui::TextColored(menuTextColour, "%s", line);

    // ImGui fills its progress bar with the histogram colour, so this is the one to change.
    ImGui::PushStyleColor(ImGuiCol_PlotHistogram, menuTitleColour);
    ImGui::ProgressBar(
        resumeProgressFraction(game.replays.replayPlayer.stepCounter, game.runSaveState.resumeTargetSteps),
        ImVec2(-1.0f, 0.0f));
    ImGui::PopStyleColor();

    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextColored(menuHintColour, "%s",
                       engine::tr("Gra liczy wyprawę od nowa z zapisanych ruchów. Na końcu zacznie się od pauzy."));
    ImGui::PopTextWrapPos();
    // Fonts are popped in reverse order: the title font is already gone, and the body font must go
    // before the window ends.
    if (bodyPushed) ImGui::PopFont();
    ImGui::End();
}

}  // namespace game
