// The town's online line (how many other players the server shows, or why none are shown) and
// the name tags over the other players. Nicks come from other players: they are drawn as plain
// text, never as a format.
#include <algorithm>
#include <cstdio>

#include <SDL3/SDL_log.h>
#include <imgui.h>
#include <glm/vec4.hpp>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/world_label.h"
#include "game/ui/hud/hud_helpers.h"

namespace game {
namespace {

constexpr float kLineFontSize = 15.0f;
constexpr ImU32 kLineGood = IM_COL32(205, 228, 255, 255);
constexpr ImU32 kLineBad = IM_COL32(255, 130, 90, 255);
constexpr ImU32 kTagText = IM_COL32(215, 230, 255, 255);

// Picks one of three texts by connection state, centres it near the bottom of the view, and logs
// the state only when it changes.
void drawOnlineLine(Game& game, ImDrawList* list, glm::vec2 origin, glm::vec2 size) {
    const bool loggedIn = game.online.state == online_state::LoggedIn;
    // Counts the players held in townPresence, the same list the name tags walk. The list from the
    // server can differ in length, which is why the log prints both numbers.
    const int count = static_cast<int>(game.townPresence.players.size());
    char text[160];
    if (loggedIn)
        std::snprintf(text, sizeof text, engine::tr("Inni gracze w mieście: %d"), count);
    else if (game.online.state == online_state::NoProfile)
        std::snprintf(text, sizeof text, "%s",
                      engine::tr("Brak profilu gracza: inni gracze z serwera nie są widoczni"));
    else
        std::snprintf(text, sizeof text, "%s",
                      engine::tr("Brak połączenia z serwerem gry: inni gracze nie są widoczni"));

    ImFont* font = ImGui::GetFont();
    // The huge width limit keeps the text on one line, so the extent is that of the whole string.
    const ImVec2 extent = font->CalcTextSizeA(kLineFontSize, 1e9f, 0.0f, text);
    const ImVec2 at(origin.x + 0.5f * (size.x - extent.x), origin.y + size.y - 96.0f);
    const UiRect plate{at.x - 8.0f, at.y - 4.0f, at.x + extent.x + 8.0f, at.y + extent.y + 4.0f};
    list->AddRectFilled(ImVec2(plate.x0, plate.y0), ImVec2(plate.x1, plate.y1), IM_COL32(12, 10, 20, 200), 6.0f);
    // The world's labels drawn after it (portals, shops, name tags) keep clear of it.
    game.frameState.hudRects.onlineLine = plate;
    list->AddText(font, kLineFontSize, at, loggedIn ? kLineGood : kLineBad, text);

    // One number stands for both cases: a count is zero or more, while the complement of a
    // non-negative state is below zero (state 0 gives -1, state 2 gives -3). The two cannot be
    // mistaken for each other, and a repeated frame with the same key logs nothing.
    const std::int32_t key = loggedIn ? count : ~static_cast<std::int32_t>(game.online.state);
    if (key != game.townPresence.lastHudKey) {
        if (loggedIn)
            SDL_Log("Miasto: polaczenie OK, inni gracze na placu: %d (od serwera %d)", count,
                    static_cast<int>(game.online.townPlayers.size()));
        else
            SDL_Log("Miasto: brak polaczenia z serwerem gry (stan %d)", static_cast<int>(game.online.state));
        game.townPresence.lastHudKey = key;
    }
}

// Each tag passes cheap tests first, then the projection, then the search for room. A player
// failing any of them gets no tag this frame.
void drawNameTags(Game& game, ImDrawList* list, const glm::mat4& viewProjection, glm::vec2 origin, glm::vec2 size) {
    ImFont* font = ImGui::GetFont();
    const LabelRoom room = labelRoom(game, origin, size);
    for (const TownPlayer& player : game.townPresence.players) {
        if (player.fade < 0.5f || player.name.empty()) continue;
        // The position is flat: its y is the world's z. The height comes from the ground below the
        // player, plus 2.5 to stand above the head.
        const glm::vec3 head(player.position.x, game.groundHeight(player.position) + 2.5f, player.position.y);
        const glm::vec4 clip = viewProjection * glm::vec4(head, 1.0f);
        // A w near zero or negative means a point at or behind the camera, where the division
        // below would give a huge or mirrored position. Above 45 the player is too far away for a
        // tag.
        if (clip.w <= 0.1f || clip.w > 45.0f || !room.sees(head)) continue;
        const float nx = clip.x / clip.w;
        const float ny = clip.y / clip.w;
        if (nx < -1.0f || nx > 1.0f || ny < -1.0f || ny > 1.0f) continue;
        // Normalised y points up and screen y down, hence the minus: ny = 1 lands on the view's
        // top edge, ny = -1 on its bottom edge.
        const ImVec2 point(origin.x + (nx * 0.5f + 0.5f) * size.x, origin.y + (0.5f - ny * 0.5f) * size.y);
        // Text shrinks with distance: 18 up to a w of about 11.7, 14 at 15, and 10 from 21
        // onwards.
        const float fontSize = std::clamp(210.0f / clip.w, 10.0f, 18.0f);
        const char* begin = player.name.c_str();
        const char* end = begin + player.name.size();
        const ImVec2 extent = font->CalcTextSizeA(fontSize, 1e9f, 0.0f, begin, end);
        // The tag with its plate keeps to the view and clear of the HUD.
        glm::vec2 plate(point.x - 0.5f * extent.x - 5.0f, point.y - 0.5f * extent.y - 5.0f);
        if (!room.place(plate, {extent.x + 10.0f, extent.y + 10.0f}, clip.w)) continue;
        // Taken from plate after the call to place, so the text and its background use the
        // position agreed there and not the projected point.
        const ImVec2 at(plate.x + 5.0f, plate.y + 5.0f);
        list->AddRectFilled(ImVec2(at.x - 5.0f, at.y - 5.0f), ImVec2(at.x + extent.x + 5.0f, at.y + extent.y + 5.0f),
                            IM_COL32(10, 8, 16, 150), 6.0f);
        list->AddText(font, fontSize, at, kTagText, begin, end);
    }
}

}  // namespace

void drawTownOnlineHud(Game& game, ImDrawList* list, const glm::mat4& viewProjection, glm::vec2 origin,
                       glm::vec2 size) {
    if (!game.isPlayingInTown() || !game.online.enabled) {
        // No player count can be -100, so the first line drawn after coming back to the town is
        // logged even if the count is the same as before.
        game.townPresence.lastHudKey = -100;
        return;
    }
    // The line comes first because it records the rectangle that the tags must avoid.
    drawOnlineLine(game, list, origin, size);
    drawNameTags(game, list, viewProjection, origin, size);
}

}  // namespace game
