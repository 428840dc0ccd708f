// The changelog screen: the game's list of changes, scrolled by the menu keys.
#include <algorithm>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/hud_widgets.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/menus/changelog.h"
#include "game/ui/menus/menu_screens.h"
#include "game/ui/menus/title_screen.h"

namespace game {

// Draws the change log in a window of its own, with a scrolling list and one button back to the
// title. The lines are kept in game.menus and parsed again only on a change of language. The
// scroll position belongs to ImGui's child window; the menu keys, or a position requested through
// changelogScroll, move it from here. The list's height is worked out first, so that the button
// below it stays inside the window.
void drawChangelog(Game& game, const MenuNav& nav) {
    // Read again whenever the interface language has changed since the last read.
    if (engine::currentLanguage() != game.menus.changelogLanguage) {
        // The language is noted before the read, so a failed read is not tried again each frame;
        // the empty list brings up the error text below.
        game.menus.changelogLanguage = engine::currentLanguage();
        game.menus.changelogLines = loadChangelog(game.menus.changelogLanguage, "");
    }

    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float W = display.x;
    const float H = display.y;
    const float w = std::min(W - 120.0f, 820.0f);

    menuPanel(w + 140.0f);
    game.menus.menuIndex = 0;  // "Wstecz" is the only entry

    ImGui::SetNextWindowPos(ImVec2(60.0f, H * 0.06f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(w, H * 0.92f), ImGuiCond_Always);
    ImGui::Begin("##changelog", nullptr, kMenuWindowFlags);

    const bool headingPushed = pushInterfaceFont(game.gpu.fontHeading);
    ImGui::TextColored(menuTitleColour, "%s", engine::tr("LISTA ZMIAN"));
    if (headingPushed) ImGui::PopFont();
    const ImVec2 dividerAt = ImGui::GetCursorScreenPos();
    drawTitleDivider(ImGui::GetWindowDrawList(), ImVec2(dividerAt.x + 200.0f, dividerAt.y + 2.0f), 400.0f, 0.8f);
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    // The translation is the format here, so it has to keep its single %s.
    ImGui::TextColored(menuHintColour, engine::tr("Twoja wersja: %s"), versionText());
    ImGui::Dummy(ImVec2(0.0f, 4.0f));

    // What is left of the window under the cursor, less the button's row and 40 px; on a very low
    // display it stays at 120 px.
    const float listHeight =
        std::max(H * 0.92f - ImGui::GetCursorPosY() - ImGui::GetFrameHeightWithSpacing() - 40.0f, 120.0f);
    // Without the two navigation flags, ImGui's own key navigation could act on the list besides
    // the steps below.
    ImGui::BeginChild("##changelog_list", ImVec2(w - 20.0f, listHeight), ImGuiChildFlags_None,
                      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus);

    // A changelogScroll of zero or more is a request for that position; a negative value means
    // none, and the steps start from where the list stands.
    float scroll = game.menus.changelogScroll >= 0.0f ? game.menus.changelogScroll : ImGui::GetScrollY();
    const float step = 3.0f * ImGui::GetTextLineHeightWithSpacing();
    const float page = 0.85f * listHeight;
    if (nav.up) scroll -= step;
    if (nav.down) scroll += step;
    if (nav.left) scroll -= page;
    if (nav.right) scroll += page;
    // Without a key or a request, the position is left to ImGui, so the mouse wheel and the bar
    // keep working.
    if (nav.up || nav.down || nav.left || nav.right || game.menus.changelogScroll >= 0.0f)
        ImGui::SetScrollY(std::clamp(scroll, 0.0f, ImGui::GetScrollMaxY()));
    // The request is used up, or it would pin the list there on each frame.
    game.menus.changelogScroll = -1.0f;

    ImGui::PushTextWrapPos(w - 50.0f);
    // Also reached when the file was read but holds no version heading.
    if (game.menus.changelogLines.empty()) {
        ImGui::TextColored(menuErrorColour, "%s",
                           engine::tr("Nie udało się wczytać listy zmian (brak pliku CHANGELOG.md obok gry)."));
    }
    for (std::size_t i = 0; i < game.menus.changelogLines.size(); ++i) {
        const ChangelogLine& line = game.menus.changelogLines[i];
        switch (line.kind) {
            case kChangelogVersion: {
                if (i > 0) ImGui::Dummy(ImVec2(0.0f, 14.0f));
                const bool strongPushed = pushInterfaceFont(game.gpu.fontStrong);
                ImGui::TextColored(menuTitleColour, "%s", line.text.c_str());
                if (strongPushed) ImGui::PopFont();
                break;
            }
            case kChangelogSection:
                ImGui::Dummy(ImVec2(0.0f, 2.0f));
                ImGui::TextColored(menuAccentColour, "%s", line.text.c_str());
                break;
            case kChangelogBullet: {
                ImGui::Indent(14.0f);
                // Taken after the indent and before the text moves the cursor, so the dot sits 8
                // px left of the line, within the 14 px indent.
                const ImVec2 top = ImGui::GetCursorScreenPos();
                ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(top.x - 8.0f, top.y + ImGui::GetFontSize() / 2.0f),
                                                            2.5f, IM_COL32(185, 152, 85, 255));
                ImGui::TextColored(menuTextColour, "%s", line.text.c_str());
                ImGui::Unindent(14.0f);
                break;
            }
            default: ImGui::TextColored(menuHintColour, "%s", line.text.c_str()); break;
        }
    }
    ImGui::PopTextWrapPos();
    ImGui::EndChild();

    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    if (game.menuButton("Wstecz", 0, nav, 340.0f, true) || nav.back) {
        game.screen = Screen::Title;
        game.menus.menuIndex = 6;  // the title's "Lista zmian"
    }
    ImGui::End();
}

}  // namespace game
