// The friends screen: the online profile's creation, the own nick and friend code, adding
// friends, answering requests and invitations, inviting and removing friends, and the way back.
// It only reads the client's lists and acts through the client's requests.
#include <cstring>
#include <optional>
#include <string>

#include <SDL3/SDL_clipboard.h>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/online/server/nick_text.h"
#include "game/ui/menus/friends_screen.h"
#include "game/ui/menus/friends_screen_parts.h"
#include "game/ui/menus/menu_screens.h"
#include "game/ui/menus/menus_helpers.h"

namespace game {
namespace {

// Draws the friends screen for one frame and turns presses into calls on game.online.
// friendsScreen picks the body by the connection state, then adds the notice, the Back button and
// the profile panel. A single counter, items, is passed by reference through the parts and numbers
// the buttons in drawing order. Its final value is stored in friendsEntries, because the cursor is
// moved at the start of the next frame, before the entries are counted again. friendsTyping
// crosses the frames in the same way and holds navigation back after typing.
constexpr float kWrap = 560.0f;

void wrapped(const ImVec4& colour, const char* text) { wrappedText(colour, text, kWrap); }

// A solid dark column reaches to x = 660, where the window ends (60 + 600), and then fades out
// until 920. AddRectFilledMultiColor takes its corners clockwise from the upper left, hence dark,
// clear, clear, dark.
void background() {
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const float height = ImGui::GetIO().DisplaySize.y;
    const ImU32 dark = IM_COL32(8, 6, 14, 225);
    const ImU32 clear = IM_COL32(8, 6, 14, 0);
    list->AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(660.0f, height), dark);
    list->AddRectFilledMultiColor(ImVec2(660.0f, 0.0f), ImVec2(920.0f, height), dark, clear, clear, dark);
}

// A text field with a button beside it: Enter in the field confirms like the button. Keys typed
// into the field go to the field only, so the button gets no navigation while it is active.
bool fieldWithButton(Game& game, const MenuNav& nav, const char* id, const char* hint, char* buffer, std::size_t size,
                     bool focusWhenEmpty, const char* button, int index) {
    // SetKeyboardFocusHere acts on the next widget, so it has to come right before the field. It
    // stops asking once the buffer holds a character.
    if (focusWhenEmpty && buffer[0] == '\0') ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(330.0f);
    // With EnterReturnsTrue the field reports true on Enter, not on every edit.
    const bool entered =
        ImGui::InputTextWithHint(id, engine::tr(hint), buffer, size, ImGuiInputTextFlags_EnterReturnsTrue);
    const bool active = ImGui::IsItemActive();
    // The flag is added to, not overwritten, so a later field on the same frame cannot erase it.
    // friendsScreen resets it before the body is drawn.
    game.menus.friendsTyping = game.menus.friendsTyping || active;
    ImGui::SameLine();
    // The length is counted in bytes. Below three the button is disabled, and the return below
    // turns Enter down as well.
    const bool enough = std::strlen(buffer) >= 3;
    const bool pressed = game.menuButton(button, index, active ? MenuNav{} : nav, 180.0f, enough);
    return enough && (pressed || entered);
}

void profileCreation(Game& game, const MenuNav& nav, bool focusFree, int& items) {
    wrapped(
        kFriendsGrey,
        engine::tr("Załóż profil gracza: wybierz nick, po którym znajomi cię znajdą. Dostaniesz też kod znajomego."));
    // The field and its button share one entry, so items goes in unchanged and is counted on once
    // afterwards. focusFree is false when a field was active on the last frame, so the focus is
    // not asked for again during typing.
    if (fieldWithButton(game, nav, "##nick", "Twój nick", game.menus.friendNickInput, sizeof game.menus.friendNickInput,
                        focusFree, "Utwórz profil", items)) {
        game.online.setNick(game.menus.friendNickInput);
        game.playSfx(engine::SfxId::UiSelect, 0.8f, 1.0f);
    }
    ++items;
    ImGui::TextColored(kFriendsGrey, "%s", engine::tr("3-16 znaków: litery, cyfry, _ i -"));
}

// The logged-in body before the list: the own nick and code, copying it, and adding a friend.
void ownProfileAndAdding(Game& game, const MenuNav& nav, int& items) {
    const std::string nick = cleanNick(game.online.profile.nick);
    const std::string code = formatFriendCode(cleanNick(game.online.profile.code));
    ImGui::TextColored(kFriendsGold, engine::tr("Twój nick: %s"), nick.c_str());
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::TextColored(kFriendsGrey, "   %s", engine::tr("Kod znajomego:"));
    ImGui::SameLine();
    ImGui::TextColored(kFriendsGold, "%s", code.c_str());

    if (game.menuButton("Skopiuj mój kod", items++, nav, 520.0f, true)) {
        // The clipboard gets the formatted code, exactly as it is shown above.
        SDL_SetClipboardText(code.c_str());
        game.playSfx(engine::SfxId::UiSelect, 0.7f, 1.0f);
        game.netSession.netStatus = engine::tr("Skopiowano kod do schowka");
        // friendsScreen shows netStatus while this timer is above zero, unless the online client
        // has a notice of its own to show.
        game.netSession.netStatusTimer = 3.0f;
    }

    ImGui::TextColored(kFriendsGrey, "%s", engine::tr("Dodaj znajomego (kod znajomego albo nick):"));
    if (fieldWithButton(game, nav, "##add", "np. K7Q2-9XMP albo Nick", game.menus.friendAddInput,
                        sizeof game.menus.friendAddInput, false, "Dodaj", items)) {
        game.online.sendFriendRequest(game.menus.friendAddInput);
        // Emptied only after the request has been given the text. An empty field also disables the
        // button from the next frame on.
        game.menus.friendAddInput[0] = '\0';
        game.playSfx(engine::SfxId::UiSelect, 0.7f, 1.0f);
    }
    ++items;
}

// Goes back to the lobby only when a session is running and goes over the relay; any other case
// leads to the title. The pending removal is dropped, so coming back does not find a question half
// answered.
void leave(Game& game) {
    game.menus.friendRemovePending.clear();
    const bool inRelaySession = game.netSession.netMode != NetMode::None && game.netSession.relayMode;
    game.screen = inRelaySession ? Screen::Lobby : Screen::Title;
    game.menus.menuIndex = inRelaySession ? 0 : 2;
    game.playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
}

}  // namespace

void friendsScreen(Game& game, const MenuNav& frameNav) {
    game.online.requestReconnect();
    // Read once, after the reconnect request, and used for the whole frame: a button that changes
    // the state cannot make the body and the profile panel disagree.
    const std::uint8_t state = game.online.state;

    background();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(60.0f, display.y * 0.06f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(600.0f, display.y * 0.92f), ImGuiCond_Always);
    ImGui::Begin("##friends", nullptr, kMenuWindowFlags);
    // The heading font: the title font would not fit the column.
    const bool titleFont = pushInterfaceFont(game.gpu.fontHeading);
    ImGui::TextColored(kFriendsGold, "%s", engine::tr("ZNAJOMI I GRA PRZEZ INTERNET"));
    if (titleFont) ImGui::PopFont();

    // Keys typed into a field on the last frame were the field's: no move, no confirm, no Back.
    const bool typedBefore = game.menus.friendsTyping;
    const MenuNav nav = typedBefore ? MenuNav{} : frameNav;
    game.menus.friendsTyping = false;
    // Uses the count stored by the last frame, since this frame's entries have not been drawn yet.
    game.menuCursor(nav, game.menus.friendsEntries);
    int items = 0;
    std::optional<FriendEntry> selected;

    const bool storedProfile = game.online.profile.isComplete();
    // The state alone is not enough: a complete stored profile sends NoProfile to the last branch,
    // which shows the connecting text instead of asking for a nick.
    if (state == online_state::NoProfile && !storedProfile) {
        profileCreation(game, nav, !typedBefore, items);
    } else if (state == online_state::RetryWait) {
        wrapped(kFriendsRed, engine::tr("Brak połączenia z serwerem gry. Sprawdź internet."));
        if (game.menuButton("Spróbuj ponownie", items++, nav, 520.0f, true)) game.online.requestReconnect();
    } else if (state == online_state::Refused) {
        wrapped(kFriendsRed, engine::tr("Serwer gry ma nowszą wersję. Zaktualizuj grę."));
    } else if (state == online_state::LoggedIn) {
        ownProfileAndAdding(game, nav, items);
        // Called after the own profile's two entries, so the list's numbers go on from there and
        // match the order on the screen.
        selected = drawFriendsList(game, nav, items);
        if (game.netSession.netMode == NetMode::Host && game.netSession.relayMode) {
            wrapped(kFriendsGreen, engine::tr("Masz otwarty pokój: zaproszony znajomy dołączy do niego."));
            if (game.menuButton("Wróć do pokoju", items++, nav, 520.0f, true)) {
                // This way out skips the end of the function, so it has to store the entry count
                // and end the window itself. Neither Back nor the profile panel is drawn on this
                // frame.
                game.screen = Screen::Lobby;
                game.menus.menuIndex = 0;
                game.menus.friendsEntries = items;
                ImGui::End();
                return;
            }
        }
    } else {
        // Idle, connecting, or a stored profile's login still being answered.
        wrapped(kFriendsGrey, engine::tr("Łączę z serwerem gry..."));
    }

    // One message at a time: the online client's notice comes before the session's status.
    if (game.online.noticeTimer > 0.0f)
        wrapped(game.online.noticeIsError ? kFriendsRed : kFriendsGreen, game.online.notice.c_str());
    else if (game.netSession.netStatusTimer > 0.0f)
        wrapped(kFriendsGreen, game.netSession.netStatus.c_str());

    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    // menuButton stands on the left of the || so that the button is drawn on the frame of a Back
    // press too. After typing, nav is empty and nav.back cannot leave the screen.
    const bool back = game.menuButton("Wstecz", items++, nav, 520.0f, true) || nav.back;
    game.menus.friendsEntries = items;
    ImGui::End();

    // The pointer leads into the local optional and holds only for this call.
    if (state == online_state::LoggedIn) drawFriendProfilePanel(game, selected ? &*selected : nullptr);
    // Leaving comes last, when both windows have been drawn and closed.
    if (back) leave(game);
}

}  // namespace game
