// The stand-in page of a screen that is not in the game yet.
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/ui/widgets/hud_widgets.h"
#include "game/ui/widgets/menu_frame.h"

namespace game {

// Leaves by setting the screen and the selected entry directly, so the caller has nothing to act
// on.
void drawPendingScreen(Game& game, const MenuNav& nav, const char* polishTitle, Screen backScreen, int backIndex) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    game.menus.menuIndex = 0;  // "Wstecz" is the only entry
    menuPanel(520.0f);
    ImGui::SetNextWindowPos(ImVec2(70.0f, display.y * 0.14f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(470.0f, display.y * 0.8f), ImGuiCond_Always);
    // Only the contents depend on Begin; End below must run either way.
    if (ImGui::Begin("##pending", nullptr, kMenuWindowFlags)) {
        const bool headingPushed = pushInterfaceFont(game.gpu.fontHeading);
        // The title goes through "%s" so that a percent sign in a translation is not read as a
        // format.
        ImGui::TextColored(menuTitleColour, "%s", engine::tr(polishTitle));
        if (headingPushed) ImGui::PopFont();
        const ImVec2 cursor = ImGui::GetCursorScreenPos();
        drawTitleDivider(ImGui::GetWindowDrawList(), ImVec2(cursor.x + 170.0f, cursor.y + 6.0f), 300.0f, 1.0f);
        // The divider is painted straight into the draw list, which does not advance the layout;
        // this reserves its space.
        ImGui::Dummy(ImVec2(0.0f, 24.0f));
        // The back input leaves just as the button does.
        if (game.menuButton("Wstecz", 0, nav, 340.0f, true) || nav.back) {
            game.screen = backScreen;
            // Set after the switch of screen, so the previous menu opens on the entry that led
            // here.
            game.menus.menuIndex = backIndex;
        }
    }
    ImGui::End();
}

}  // namespace game
