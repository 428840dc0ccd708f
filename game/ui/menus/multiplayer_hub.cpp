// The multiplayer hub, the ways to play together, and the block that tells the online screens
// how the connection to the game server stands.
#include "game/ui/menus/multiplayer_hub.h"
#include "game/ui/menus/menu_screens.h"

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/menus/menus_helpers.h"
#include "game/ui/menus/title_screen.h"

namespace game {
namespace {

// Callers pass the untranslated Polish literal, because the translation happens here; spacer is
// the gap left before the next button.
void hint(const char* polish, float spacer) {
    wrappedText(menuHintColour, engine::tr(polish), 530.0f);
    ImGui::Dummy(ImVec2(0.0f, spacer));
}

}  // namespace

// Returns true only when logged in; otherwise it writes the reason into the caller's open window
// and returns false. index is the caller's running entry number and grows only when a button is
// drawn: starting from 0, RetryWait returns with 1, while Refused leaves it at 0. Entries the
// caller draws afterwards must number themselves from index.
bool drawServerConnectionState(Game& game, const MenuNav& nav, int& index, float width) {
    // Cheap on every frame: the client forces at most one early retry per interval.
    game.online.requestReconnect();
    switch (game.online.state) {
        case online_state::LoggedIn: return true;
        case online_state::RetryWait:
            wrappedText(menuErrorColour, engine::tr("Brak połączenia z serwerem gry. Sprawdź internet."), width);
            if (game.menuButton("Spróbuj ponownie", index++, nav, width - 40.0f, true)) game.online.requestReconnect();
            return false;
        case online_state::Refused:
            wrappedText(menuErrorColour, engine::tr("Serwer gry ma nowszą wersję. Zaktualizuj grę."), width);
            return false;
        case online_state::NoProfile:
            // Either part missing counts as no profile, so an id without a token still gets the
            // button. With both present the state is only lagging behind, and the case breaks out
            // to the connecting line.
            if (game.online.profile.id.empty() || game.online.profile.token.empty()) {
                wrappedText(
                    menuHintColour,
                    engine::tr("Do gry przez internet potrzebujesz profilu gracza. Załóż go w zakładce Znajomi."),
                    width);
                if (game.menuButton("Załóż profil", index++, nav, width - 40.0f, true)) {
                    game.screen = Screen::Friends;
                    game.menus.menuIndex = 0;
                }
                return false;
            }
            break;
        default: break;
    }
    // Reached by the states without a case of their own and by NoProfile once the profile is
    // complete.
    wrappedText(menuHintColour, engine::tr("Łączę z serwerem gry..."), width);
    return false;
}

// The entries carry fixed numbers from 0 to 5. A press that changes the screen usually lets the
// rest of this window finish drawing; setting the cursor to 0 meanwhile is harmless, because entry
// 0 is already drawn and no later button can take that cursor as its own.
void drawMultiplayerHub(Game& game, const MenuNav& nav) {
    constexpr float kButtonWidth = 520.0f;
    beginSidePanel("##mphub", 560.0f);
    // The count must match the buttons below, numbered 0 to 5; a new entry needs a new number and
    // a higher count.
    game.menuCursor(nav, 6);

    // The push reports whether a font was really pushed, and the pop must follow only then, or
    // ImGui's font stack goes out of balance.
    const bool strong = pushInterfaceFont(game.gpu.fontStrong);
    ImGui::TextColored(menuTitleColour, "%s", engine::tr("MULTIPLAYER"));
    if (strong) ImGui::PopFont();
    ImGui::TextColored(menuHintColour, "%s", engine::tr("Wspólna wyprawa dla 2-4 graczy."));
    ImGui::Dummy(ImVec2(0.0f, 8.0f));

    if (game.menuButton("Wejdź do miasta", 0, nav, kButtonWidth, true)) {
        game.startTownRun();
        // This path skips the rest of the menu, so it has to close the window itself before
        // returning.
        ImGui::End();
        return;
    }
    hint("Miasto w chmurach: handlarze i gracze z serwera. Portal obok zabierze cię na wyprawę.", 6.0f);
    if (game.menuButton("Gra lokalna (Wi-Fi)", 1, nav, kButtonWidth, true)) {
        game.screen = Screen::LanGame;
        game.menus.menuIndex = 0;
    }
    hint("Komputery w tej samej sieci, bez internetu.", 6.0f);
    if (game.menuButton("Lista serwerów", 2, nav, kButtonWidth, true)) {
        game.screen = Screen::ServerList;
        game.menus.menuIndex = 0;
        game.menus.serverListRefresh = 0.0f;  // the first request goes out at once
    }
    hint("Dołącz do gry, którą ktoś założył przez internet.", 6.0f);
    if (game.menuButton("Załóż serwer", 3, nav, kButtonWidth, true)) {
        game.screen = Screen::NewServer;
        game.menus.menuIndex = 0;
    }
    hint("Twoja gra przez internet: publiczna albo tylko dla znajomych.", 6.0f);
    // Waiting game invitations and incoming friend requests count here, as on the title screen.
    const std::int32_t friendNews = friendNewsCount(game.online);
    // The temporary label lives until the whole condition is evaluated, so its c_str() stays valid
    // during the button call.
    if (game.menuButton(countedLabel("Znajomi", "Znajomi (%d)", friendNews).c_str(), 4, nav, kButtonWidth, true)) {
        game.screen = Screen::Friends;
        game.menus.menuIndex = 0;
    }
    hint("Zaproś znajomych do swojej gry.", 10.0f);
    // The button comes first in the condition so that it is still drawn in the frame where back is
    // pressed.
    if (game.menuButton("Wstecz", 5, nav, kButtonWidth, true) || nav.back) {
        game.screen = Screen::Title;
        game.menus.menuIndex = 1;  // the title's "Multiplayer"
    }

    // Drawn below the last entry, so a status that appears or runs out does not shift the buttons.
    if (game.netSession.netStatusTimer > 0.0f && !game.netSession.netStatus.empty()) {
        ImGui::Dummy(ImVec2(0.0f, 8.0f));
        wrappedText(menuErrorColour, game.netSession.netStatus.c_str(), 540.0f);
    }
    ImGui::End();
}

}  // namespace game
