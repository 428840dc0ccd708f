// The newest game invitation at the top right, over whichever screen is shown. During a run the
// popup stays but only says where to answer it once the run is over, taking no input.
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <string>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/online/server/nick_text.h"
#include "game/ui/menus/friends_screen.h"
#include "game/ui/menus/menu_screens.h"

namespace game {

bool invitationShown(const Game& game) {
    return game.online.enabled && !game.online.invitations.empty() && game.screen != Screen::Friends;
}

void invitationPopup(Game& game, float right, float top) {
    game.frameState.hudRects.invitation = {};
    if (!invitationShown(game)) return;
    const bool inRun = game.screen == Screen::InRun;
    const GameInvitation invitation = game.online.invitations.back();

    const bool bodyPushed = pushInterfaceFont(game.gpu.fontBody);
    ImGui::SetNextWindowPos(ImVec2(right, top), ImGuiCond_Always, ImVec2(1.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(kInvitationPopupWidth, 0.0f), ImGuiCond_Always);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.1f, 0.08f, 0.14f, 0.94f));
    ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(0.725f, 0.596f, 0.333f, 1.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 2.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 8.0f);
    ImGui::Begin("##invite", nullptr,
                 kOverlayWindowFlags | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | (inRun ? ImGuiWindowFlags_NoInputs : 0));
    // Over every window of the frame, those that came first or took the focus included: the
    // screens and the HUD keep clear of it, and nothing of theirs may hide it.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    const ImVec2 at = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    game.frameState.hudRects.invitation = {at.x, at.y, at.x + size.x, at.y + size.y};

    ImGui::TextColored(kFriendsGold, "%s", engine::tr("ZAPROSZENIE DO GRY"));
    char text[256];
    std::snprintf(text, sizeof text, engine::tr("%s zaprasza cię do wspólnej gry przez internet."),
                  cleanNick(invitation.inviterNick).c_str());
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kInvitationPopupWidth - 20.0f);
    ImGui::TextUnformatted(text);
    if (inRun) {
        ImGui::TextColored(kFriendsGrey, "%s", engine::tr("Dołączysz z menu po tej wyprawie (Znajomi)."));
        ImGui::PopTextWrapPos();
    } else {
        ImGui::TextColored(kFriendsGrey, "%s", invitationExpiryText(invitation.age).c_str());
        ImGui::PopTextWrapPos();
        if (ImGui::Button(engine::tr("Dołącz"), ImVec2(180.0f, 40.0f))) {
            game.commandLatch.takePresses();
            game.online.answerInvitation(invitation.inviterId, true);
            game.playSfx(engine::SfxId::UiSelect, 0.8f, 1.0f);
        }
        ImGui::SameLine();
        if (ImGui::Button(engine::tr("Odrzuć"), ImVec2(180.0f, 40.0f))) {
            game.commandLatch.takePresses();
            game.online.answerInvitation(invitation.inviterId, false);
            game.playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
        }
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(2);
    if (bodyPushed) ImGui::PopFont();
}

}  // namespace game
