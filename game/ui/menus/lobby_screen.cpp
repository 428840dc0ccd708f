// The lobby: the room's players and their heroes, the hero choice, and the start of the run (the
// host's button) or the wait for it; in a room through the game server also its name, and for its
// host the friends who can be invited. Names of other players are drawn only as format arguments.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/core/level_up.h"
#include "game/core/version.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/online/online_helpers.h"
#include "game/ui/menus/lobby_rules.h"
#include "game/ui/menus/menu_screens.h"
#include "game/ui/menus/menus_helpers.h"
#include "game/ui/menus/multiplayer_hub.h"
#include "game/ui/menus/title_screen.h"

namespace game {
namespace {

constexpr float kPanelWidth = 580.0f;
constexpr float kButtonWidth = 520.0f;
// Text wraps 20 pixels short of the panel's width.
constexpr float kTextWidth = 560.0f;
constexpr ImVec4 kWarningColour{1.0f, 0.66f, 0.3f, 1.0f};
constexpr ImVec4 kOwnLineColour{0.94f, 0.78f, 0.37f, 1.0f};

const char* className(std::uint8_t heroClass) { return engine::tr(heroClassInfo(heroClass).name); }

// Left and right step the hero; the choice is the own slot's class and look from this frame on.
void heroChoice(Game& game, const MenuNav& nav) {
    // The local player's choice is kept at index 0 of the menu and of the simulation's heroes,
    // whatever slot the room gave them; only the session arrays below use the room slot.
    std::uint8_t& chosen = game.menus.menuHeroClass[0];
    // Left and right together give a step of 0, so the hero stays but the sound still plays.
    const int step = (nav.right ? 1 : 0) - (nav.left ? 1 : 0);
    if (nav.left || nav.right) {
        chosen = static_cast<std::uint8_t>(lobbyClassAfterStep(game.progress.unlocked, chosen, step));
        game.playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
    }
    // Runs on every frame, key or not: a step of 0 keeps an unlocked class and replaces a locked
    // or out-of-range one before it reaches the session.
    chosen = static_cast<std::uint8_t>(lobbyClassAfterStep(game.progress.unlocked, chosen, 0));
    NetSession& session = game.netSession;
    const int own = localPlayer(session.netMode, session.localSlot);
    game.sim.heroes[0].heroClass = chosen;
    session.netClasses[own] = chosen;
    session.netLooks[own] = game.heroLook(chosen);
}

// A room through the game server shows its visibility and, for a guest, the host's nick. On the
// local network the host sees the address others must type, while a guest sees the address held in
// slot 0, the host's slot.
void subtitle(Game& game) {
    const NetSession& session = game.netSession;
    if (session.relayMode) {
        const std::string line = relayRoomSubtitle(session.netMode == NetMode::Host,
                                                   game.online.sessionFriendsOnly == 1, game.online.hostNick);
        ImGui::TextColored(menuHintColour, "%s", line.c_str());
    } else {
        if (session.netMode == NetMode::Host) {
            ImGui::TextColored(menuHintColour, engine::tr("Adres do wpisania: %s"), lanLocalAddress(game).c_str());
        } else {
            ImGui::TextColored(menuHintColour, engine::tr("Host: %s"),
                               session.netSlots[0].address.toString(false).c_str());
        }
    }
    ImGui::TextColored(menuAccentColour, "%s", versionLabel().c_str());
}

void playerLines(Game& game) {
    const NetSession& session = game.netSession;
    ImGui::TextColored(menuTextColour, engine::tr("Gracze: %d / %d"), game.netPlayerCount(), kHeroSlots);
    for (int k = 0; k < kHeroSlots; ++k) {
        // The own slot is tested before the used flag, so this line appears even while the slot is
        // not marked as used. Its class comes from the menu choice, which heroChoice has already
        // updated this frame.
        if (k == session.localSlot) {
            ImGui::TextColored(kOwnLineColour, engine::tr("%d. %s (ty): %s   < >"), k + 1,
                               localPlayerName(game).c_str(), className(game.menus.menuHeroClass[0]));
        } else if (session.netSlots[k].used) {
            ImGui::TextColored(menuTextColour, engine::tr("%d. %s: %s"), k + 1, session.netSlots[k].name.c_str(),
                               className(session.netClasses[k]));
        } else {
            ImGui::TextColored(menuHintColour, engine::tr("%d. wolne miejsce"), k + 1);
        }
    }
}

// The room's host through the game server invites friends who are in the game from here, or goes
// to the whole friends list.
void inviteFriends(Game& game, const MenuNav& nav, const std::vector<FriendEntry>& invitable, int firstItem) {
    ImGui::Dummy(ImVec2(0.0f, 8.0f));
    ImGui::TextColored(menuHintColour, "%s",
                       engine::tr(invitable.empty() ? "Żaden znajomy nie jest teraz w grze." : "Zaproś znajomego:"));
    // Menu numbers must run on without gaps to match the item total in lobbyScreen: with firstItem
    // 2 and two friends, the friends are 2 and 3 and the list button is 4.
    int item = firstItem;
    for (const FriendEntry& entry : invitable) {
        if (game.menuButton(lobbyInviteLabel(entry).c_str(), item++, nav, kButtonWidth, true)) {
            // An invitation leaves the player in the lobby, and the loop goes on over the caller's
            // copy, so a change to the online friends list cannot disturb it.
            game.online.inviteFriend(entry.id);
            game.playSfx(engine::SfxId::UiSelect, 0.8f, 1.0f);
        }
    }
    if (game.menuButton("Lista znajomych", item, nav, kButtonWidth, true)) {
        // The friends screen brings the player back here while the room is open.
        game.screen = Screen::Friends;
        // The cursor starts at the top of the friends screen instead of keeping a lobby item
        // number.
        game.menus.menuIndex = 0;
    }
}

void leaveToHub(Game& game) {
    // Copied before leaveRoom, so the hub's cursor depends on the room being left, whatever
    // leaveRoom does to the session.
    const bool relayRoom = game.netSession.relayMode;
    game.leaveRoom(nullptr);
    game.setScreen(Screen::MultiplayerHub);
    game.menus.menuIndex = relayRoom ? 1 : 0;
}

}  // namespace

// Draws the lobby and acts on its input in one pass. Item numbers are settled first, then
// heroChoice updates the class, so the player lines drawn later already show it. Every return
// after beginSidePanel must call ImGui::End first, or the window stack is left unbalanced.
void lobbyScreen(Game& game, const MenuNav& nav) {
    NetSession& session = game.netSession;
    const bool host = session.netMode == NetMode::Host;
    // The host's start button is item 0, which pushes the way out to 1; a guest has no start
    // button, so leaving is item 0.
    const int leaveIndex = host ? 1 : 0;
    // Invitations need a room through the game server with a free slot, so the whole section
    // disappears once the room is full.
    const bool invites = host && session.relayMode && game.netPlayerCount() < kHeroSlots;
    const std::vector<FriendEntry> invitable =
        invites ? lobbyInvitableFriends(game.online.friends) : std::vector<FriendEntry>{};
    // The invite buttons and the friends list follow the way out.
    const int items = leaveIndex + 1 + (invites ? static_cast<int>(invitable.size()) + 1 : 0);

    beginSidePanel("##lobby", kPanelWidth);
    // The cursor needs the item total before any button is drawn, which is why the friends are
    // filtered at the top.
    game.menuCursor(nav, items);
    heroChoice(game, nav);

    const bool strong = pushInterfaceFont(game.gpu.fontStrong);
    if (session.relayMode && !game.online.roomName.empty())
        ImGui::TextColored(menuTitleColour, "%s", std::string(cutUtf8(game.online.roomName, kServerNameShown)).c_str());
    else
        ImGui::TextColored(menuTitleColour, "%s", engine::tr(host ? "TWÓJ POKÓJ" : "POKÓJ"));
    if (strong) ImGui::PopFont();
    subtitle(game);

    for (int k = 0; k < kHeroSlots; ++k) {
        const std::string& code = session.netSlots[k].buildCode;
        // Free slots, players with no known build code and those with the same code as this game
        // are passed over. The first different code gives the warning and ends the loop, so at
        // most one is shown.
        if (!session.netSlots[k].used || code.empty() || code == kBuildCode) continue;
        char warning[256];
        std::snprintf(warning, sizeof warning,
                      engine::tr("Uwaga: ta sama wersja, ale inny kod gry (%s). Najlepiej zaktualizuj obie gry."),
                      code.c_str());
        wrappedText(kWarningColour, warning, kTextWidth);
        break;
    }
    if (session.netStatusTimer > 0.0f && !session.netStatus.empty())
        wrappedText(menuErrorColour, session.netStatus.c_str(), kTextWidth);
    ImGui::Dummy(ImVec2(0.0f, 8.0f));

    playerLines(game);
    if (!host && !session.netJoined) ImGui::TextColored(menuHintColour, "%s", engine::tr("Łączę z hostem..."));
    if (session.relayMode) drawOnlineNotice(game.online, kTextWidth);
    ImGui::Dummy(ImVec2(0.0f, 8.0f));

    if (host) {
        // The count includes the host, so one other player is enough. Until then the button stays
        // in place as item 0, disabled and with a waiting label, and the numbering does not
        // change.
        const bool enough = game.netPlayerCount() >= 2;
        if (game.menuButton(enough ? "Rozpocznij wyprawę" : "Czekam na graczy...", 0, nav, kButtonWidth, enough)) {
            game.startNetRun();
            // The panel is closed and the rest skipped, because the lobby's remaining items no
            // longer apply once the run has been started.
            ImGui::End();
            return;
        }
    } else {
        ImGui::TextColored(
            menuHintColour, "%s",
            engine::tr(session.netRunActive ? "Host jest jeszcze w grze..." : "Czekam, aż host rozpocznie..."));
    }
    // The back key works wherever the cursor is and takes the same path as the button.
    if (game.menuButton("Wyjdź z pokoju", leaveIndex, nav, kButtonWidth, true) || nav.back) {
        leaveToHub(game);
        ImGui::End();
        return;
    }
    if (invites) {
        inviteFriends(game, nav, invitable, leaveIndex + 1);
        // The friends list button may have changed the screen; drawing then stops here, without
        // the help text below.
        if (game.screen != Screen::Lobby) {
            ImGui::End();
            return;
        }
    }
    ImGui::Dummy(ImVec2(0.0f, 8.0f));
    wrappedText(menuHintColour,
                engine::tr("Strzałki w lewo / prawo: zmiana postaci. Talenty postaci działają też w grze przez sieć."),
                kTextWidth);
    ImGui::End();
}

}  // namespace game
