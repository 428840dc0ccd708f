// The friends screen's scrolling list: game invitations, friend requests, the friends with their
// invite and remove buttons, and the requests this player sent. It works on copies of the
// client's lists, so that an answer removing an entry cannot move the rest under the loop.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/text/translate.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/online/server/nick_text.h"
#include "game/ui/menus/friends_screen.h"
#include "game/ui/menus/friends_screen_parts.h"

namespace game {
namespace {

// Draws the scrolling part of the friends screen and sends off what its buttons decide. ListFrame
// holds references to the game, the navigation and the caller's entry counter, so that every
// button takes the next number; it must not outlive the call that made it. drawFriendsList goes
// through invitations, incoming requests, friends and sent requests in that order. friendRow
// reports the friend under the cursor, who is returned for the profile panel and also decides
// whether a pending removal is kept.
struct ListFrame {
    Game& game;
    const MenuNav& nav;
    int& items;

    // One entry of the list; the one under a moved cursor scrolls to the middle.
    bool button(const char* label, float width, bool enabled) {
        const int index = items++;
        const bool pressed = game.menuButton(label, index, nav, width, enabled);
        // Scrolls only on a frame with an up or down press; doing it every frame would fight the
        // mouse wheel. It follows the button because SetScrollHereY goes by the place last drawn
        // to.
        if ((nav.up || nav.down) && game.menus.menuIndex == index) ImGui::SetScrollHereY(0.5f);
        return pressed;
    }
    bool cursorOn(int first, int count) const {
        // The range leaves its end out: first 5 and count 2 cover entries 5 and 6.
        return game.menus.menuIndex >= first && game.menus.menuIndex < first + count;
    }
};

// The format needs exactly one %s for the nick. The finished line is drawn with TextUnformatted,
// so a percent sign in a nick is plain text; a line over the buffer is cut.
void nickLine(const char* polishFormat, const std::string& nick, const ImVec4& colour) {
    char line[192];
    std::snprintf(line, sizeof line, engine::tr(polishFormat), cleanNick(nick).c_str());
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(line);
    ImGui::PopStyleColor();
}

// Status 1 is green, 2 and 3 are orange and the rest grey. The colour alone does not tell who can
// be invited: friendInvitable accepts 3 but not 2.
ImU32 statusDot(std::uint8_t status) {
    if (status == 1) return ImGui::ColorConvertFloat4ToU32(kFriendsGreen);
    if (status == 2 || status == 3) return ImGui::ColorConvertFloat4ToU32(kFriendsOrange);
    return ImGui::ColorConvertFloat4ToU32(ImVec4(0.4f, 0.38f, 0.42f, 1.0f));
}

void friendRow(ListFrame& frame, const FriendEntry& entry, std::optional<FriendEntry>& selected) {
    Game& game = frame.game;
    // Taken before the row's two buttons count on, so that cursorOn(first, 2) below covers both of
    // them.
    const int first = frame.items;
    const bool invitable = friendInvitable(entry);
    // A friend who cannot be invited still gets a button, only disabled, and it still takes a
    // number. The row therefore has two entries in every case.
    if (frame.button(friendButtonLabel(entry).c_str(), 400.0f, invitable)) {
        game.online.inviteFriend(entry.id);
        game.playSfx(engine::SfxId::UiSelect, 0.8f, 1.0f);
    }
    // The item rectangle is that of the last item, so it must be read before the remove button is
    // drawn. The dot sits at 392 of the button's 400 pixels, near its right edge.
    const ImVec2 at = ImGui::GetItemRectMin();
    ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(at.x + 392.0f, at.y + 25.0f), 5.0f, statusDot(entry.status));
    ImGui::SameLine();
    // Without the test for empty, an entry with an empty id would seem to be waiting for its
    // second press while nothing is pending.
    const bool confirming = !game.menus.friendRemovePending.empty() && game.menus.friendRemovePending == entry.id;
    if (frame.button(confirming ? "Na pewno?" : "Usuń", 140.0f, true)) {
        // The first press only stores the id, which changes the label to the question; the second
        // one removes the friend and clears it.
        if (confirming) {
            game.online.removeFriend(entry.id);
            game.menus.friendRemovePending.clear();
        } else {
            game.menus.friendRemovePending = entry.id;
        }
    }
    if (frame.cursorOn(first, 2)) selected = entry;
}

}  // namespace

std::optional<FriendEntry> drawFriendsList(Game& game, const MenuNav& nav, int& items) {
    const std::vector<GameInvitation> invitations = game.online.invitations;
    const std::vector<FriendRequest> incoming = game.online.incomingRequests;
    const std::vector<FriendEntry> friends = game.online.friends;
    const std::vector<FriendRequest> outgoing = game.online.outgoingRequests;
    std::optional<FriendEntry> selected;

    // Leaves 140 pixels under the list for what follows it, but never makes it lower than 160:
    // with 600 available it gets 460, with 250 it gets 160 instead of 110.
    const float height = std::max(ImGui::GetContentRegionAvail().y - 140.0f, 160.0f);
    // EndChild is owed whatever BeginChild returns, so the result is not tested.
    ImGui::BeginChild("##flist", ImVec2(580.0f, height), ImGuiChildFlags_None, ImGuiWindowFlags_NoBackground);
    ListFrame frame{game, nav, items};

    for (const GameInvitation& invitation : invitations) {
        nickLine("%s zaprasza cię do gry!", invitation.inviterNick, kFriendsGold);
        if (frame.button("Dołącz", 270.0f, true)) game.online.answerInvitation(invitation.inviterId, true);
        ImGui::SameLine();
        if (frame.button("Odrzuć", 270.0f, true)) game.online.answerInvitation(invitation.inviterId, false);
    }
    for (const FriendRequest& request : incoming) {
        nickLine("%s chce dodać cię do znajomych", request.nick, kFriendsGold);
        if (frame.button("Przyjmij", 270.0f, true)) {
            game.online.answerFriendRequest(request.id, true);
            game.playSfx(engine::SfxId::UiSelect, 0.7f, 1.0f);
        }
        ImGui::SameLine();
        if (frame.button("Odrzuć", 270.0f, true)) game.online.answerFriendRequest(request.id, false);
    }
    if (!invitations.empty() || !incoming.empty()) ImGui::Dummy(ImVec2(0.0f, 6.0f));

    if (friends.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, kFriendsGrey);
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 560.0f);
        ImGui::TextUnformatted(
            engine::tr("Nie masz jeszcze znajomych. Wyślij komuś swój kod albo wpisz jego kod lub nick powyżej."));
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
    } else {
        ImGui::TextColored(kFriendsGrey, engine::tr("Znajomi (%d):"), static_cast<int>(friends.size()));
    }
    // Only the row holding the cursor fills selected, so the check on the pending removal has to
    // wait until the loop is through.
    for (const FriendEntry& entry : friends) friendRow(frame, entry, selected);
    // A removal waits for its second press only while the cursor stays on that friend: on
    // another friend's buttons as much as anywhere else.
    if (!selected || selected->id != game.menus.friendRemovePending) game.menus.friendRemovePending.clear();

    // Sent requests are plain lines: they take no entry number and the cursor passes them by.
    for (const FriendRequest& request : outgoing) nickLine("Czeka na akceptację: %s", request.nick, kFriendsGrey);
    ImGui::EndChild();
    return selected;
}

}  // namespace game
