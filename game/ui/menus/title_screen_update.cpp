// The update panel on the right of the title screen.
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/menus/title_screen.h"

namespace game {

// Draws one frame of the update panel: a heading, a body chosen by the updater's state, and a
// version line with a button in the two states where the player can act. It reads only the copied
// view and starts nothing itself; the title screen begins the download when the result is true.
bool drawUpdatePanel(Game& game, const MenuNav& nav, const UpdatePanelView& view, float top) {
    constexpr float kWrap = kTitleSidePanelWrap;
    bool activated = false;

    beginTitleSidePanel(game, "##update", top);

    const bool headingPushed = pushInterfaceFont(game.gpu.fontHeading, 0.6f);
    ImGui::TextColored(menuTitleColour, "%s", engine::tr("AKTUALIZACJA"));
    if (headingPushed) ImGui::PopFont();

    const char* version = view.newVersion.c_str();
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kWrap);
    switch (view.state) {
        case UpdaterState::Downloading:
            // The translated text is itself the format here, so a translation has to keep exactly
            // one %s for the version.
            ImGui::TextColored(menuTextColour, engine::tr("Pobieram aktualizację %s..."), version);
            ImGui::PushStyleColor(ImGuiCol_PlotHistogram, menuTitleColour);
            ImGui::ProgressBar(view.progress, ImVec2(kWrap, 0.0f));
            ImGui::PopStyleColor();
            break;
        case UpdaterState::InstallerStarted:
            ImGui::TextColored(menuTextColour, "%s",
                               engine::tr("Instaluję aktualizację, gra uruchomi się ponownie..."));
            break;
        case UpdaterState::Failed:
            ImGui::TextColored(menuErrorColour, "%s", engine::tr("Nie udało się zaktualizować gry."));
            // The error goes through "%s" because a percent sign inside it would otherwise be read
            // as a format.
            if (!view.lastError.empty()) ImGui::TextColored(menuHintColour, "%s", view.lastError.c_str());
            break;
        case UpdaterState::UpdateAvailable:
            ImGui::TextColored(menuTextColour, engine::tr("Dostępna nowa wersja %s!"), version);
            ImGui::TextColored(menuHintColour, "%s",
                               engine::tr("Jedno kliknięcie: gra pobierze aktualizację, zainstaluje ją i sama "
                                          "uruchomi się ponownie."));
            break;
        default: break;
    }
    // A failed update gets the same button as a new one, so activating it asks the caller for the
    // download again.
    if (view.state == UpdaterState::Failed || view.state == UpdaterState::UpdateAvailable) {
        ImGui::TextColored(menuHintColour, "%s", versionLabel().c_str());
        ImGui::Dummy(ImVec2(0.0f, 4.0f));
        const char* label = view.state == UpdaterState::Failed ? "Spróbuj ponownie" : "Aktualizuj teraz";
        // Number 9 follows the nine main buttons, 0 to 8; titleMenuEntries makes room for it by
        // moving the saved-run entries to 10.
        activated = game.menuButton(label, 9, nav, kWrap, true);
    }
    ImGui::PopTextWrapPos();
    ImGui::End();
    return activated;
}

}  // namespace game
