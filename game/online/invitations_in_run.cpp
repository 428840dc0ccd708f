// A game invitation cannot be answered during a run: it is declined to the server at once, so
// that the inviter hears of it instead of waiting on a session nobody will join.
#include <string>
#include <vector>

#include "game/core/game.h"

namespace game {

void Game::declineInvitationsDuringRun() {
    if (screen != Screen::InRun || online.invitations.empty()) return;
    std::vector<std::string> inviters;
    for (const GameInvitation& invitation : online.invitations) inviters.push_back(invitation.inviterId);
    for (const std::string& id : inviters) online.answerInvitation(id, false);
}

}  // namespace game
