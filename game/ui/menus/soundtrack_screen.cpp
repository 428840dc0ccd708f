// The soundtrack screen: the overlay of the pause menu that lists the music, pins a track to
// listen to it or goes back to the automatic choice, and rates every track with stars.
#include "game/ui/menus/soundtrack_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/audio/sound_tables.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/menus/menus_helpers.h"

namespace game {

namespace {

// Draws the track list anew each frame and applies input while drawing it. Row 0 is the automatic
// choice, rows 1 to n are tracks 0 to n - 1 and entry n + 1 is the back button, so one index,
// game.menus.menuIndex, covers them all. The cursor moves first; each row then reads it, handles
// hover, rating and confirmation, and paints itself. Rating, pinning and leaving each save the
// progress. The rating step, outline width and star geometry stand apart from the window and take
// all they need as arguments.
constexpr float kRowHeight = 46.0f;
// 4 px more than the row height, which is the gap between rows; the list height and the step to
// the next row both count in this pitch.
constexpr float kRowPitch = 50.0f;
// The fifth star's centre is 96 px after the first and its button ends 12 px later, so 117 leaves
// 9 px free at the right edge.
constexpr float kRatingArea = 117.0f;  // from the row's right edge to the first star's centre
constexpr float kStarWidth = 24.0f;

// The author credit, then the names of the categories the track plays in.
std::string trackDetail(const engine::SoundtrackTrack& track) {
    std::string text = track.author;
    bool first = true;
    for (int category = 0; category < engine::kMusicCategoryCount; ++category) {
        // Bit number category of the mask stands for that category, so a track can be in several;
        // with none set the text is the author alone.
        if ((track.categories & (1u << category)) == 0) continue;
        text += first ? "   |   " : ", ";
        text += engine::musicCategoryName(category);
        first = false;
    }
    return text;
}

// Centres the next line of text in the window.
void centreNextText(const char* text) {
    // The text is measured in the current font, so the font has to be pushed before this call. A
    // text wider than the window starts at 0 instead of left of it.
    const float width = ImGui::CalcTextSize(text).x;
    ImGui::SetCursorPosX(std::max(0.0f, (ImGui::GetWindowWidth() - width) / 2.0f));
}

}  // namespace

int soundtrackRatingStep(int rating, const MenuNav& nav) {
    int next = rating;
    if (nav.left) next = rating - 1;
    if (nav.right) next = rating + 1;
    // At the ends the press changes nothing: 5 with right gives 6, clamped back to 5, and the
    // caller then neither plays a sound nor saves.
    return std::clamp(next, 1, 5);
}

// Active is tested first, so a row that is both active and selected keeps the wider outline.
float soundtrackRowOutline(bool active, bool selected) { return active ? 2.0f : selected ? 1.0f : 0.0f; }

void ratingStarPoints(ImVec2 centre, float outer, ImVec2 points[10]) {
    const float pi = 3.14159265f;
    for (int i = 0; i < 10; ++i) {
        // Steps of 36 degrees from -90, which is up because screen y grows downwards. Point 5
        // comes out at 90 degrees, the inner corner straight below the centre.
        const float angle = static_cast<float>(i) * pi / 5.0f - pi / 2.0f;
        const float r = i % 2 == 0 ? outer : 0.45f * outer;
        points[i] = ImVec2(centre.x + r * std::cos(angle), centre.y + r * std::sin(angle));
    }
}

void drawRatingStar(ImDrawList* list, ImVec2 centre, float outer, ImU32 fill, ImU32 outline) {
    ImVec2 points[10];
    ratingStarPoints(centre, outer, points);
    // The whole star is concave and cannot be filled as one convex polygon, so the five inner
    // corners make a pentagon and each tip gets its own triangle.
    if (fill != 0) {
        const ImVec2 inner[5] = {points[1], points[3], points[5], points[7], points[9]};
        list->AddConvexPolyFilled(inner, 5, fill);
        // (i + 9) % 10 is the point before i with wrap-around: tip 0 is joined to points 1 and 9.
        for (int i = 0; i < 10; i += 2) list->AddTriangleFilled(points[i], points[i + 1], points[(i + 9) % 10], fill);
    }
    list->AddPolyline(points, 10, outline, ImDrawFlags_Closed, 1.5f);
}

void drawSoundtrackScreen(Game& game, const MenuNav& nav) {
    const int n = engine::soundtrackTrackCount();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The background list lies behind the windows, so this dims the scene and not the overlay.
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0.0f, 0.0f), display, IM_COL32(5, 4, 10, 170));

    // Kept to tell a move by menuCursor from one by the mouse: only the former asks for a scroll,
    // so the list does not jump under the pointer.
    const std::int32_t before = game.menus.menuIndex;
    game.menuCursor(nav, n + 2);
    // On the back button the stored index is n + 1, which matches no row, so the list stays where
    // it is.
    if (game.menus.menuIndex != before) game.menus.soundtrackScrollTo = game.menus.menuIndex;

    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // Height 0 lets the window fit its contents; on a narrow display the width leaves 20 px at
    // each side.
    ImGui::SetNextWindowSize(ImVec2(std::min(760.0f, display.x - 40.0f), 0.0f), ImGuiCond_Always);
    ImGui::Begin("##soundtrack", nullptr, kOverlayWindowFlags);
    game.gpu.uiAtlases.drawWindowFrame(34.0f);
    const bool bodyPushed = pushInterfaceFont(game.gpu.fontBody);

    const char* heading = engine::tr("ŚCIEŻKA DŹWIĘKOWA");
    const bool headingPushed = pushInterfaceFont(game.gpu.fontHeading);
    centreNextText(heading);
    ImGui::TextColored(menuTitleColour, "%s", heading);
    if (headingPushed) ImGui::PopFont();
    const char* hint = engine::tr("Wybierz utwór, żeby go posłuchać. Strzałki w lewo / prawo albo klik: ocena.");
    centreNextText(hint);
    ImGui::TextColored(menuHintColour, "%s", hint);
    ImGui::Dummy(ImVec2(0.0f, 4.0f));

    // Room for all n + 1 rows, limited by the display less 260 px. At a height of 1080, 10 tracks
    // give 550 and 40 tracks give 820; the floor of 138 takes over below a height of 398.
    const float listHeight = std::max(138.0f, std::min(display.y - 260.0f, static_cast<float>(n + 1) * kRowPitch));
    ImGui::BeginChild("##tracks", ImVec2(0.0f, listHeight), ImGuiChildFlags_None,
                      ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus);
    // Without spacing each row advances by exactly kRowPitch, as the list height assumes.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    ImDrawList* list = ImGui::GetWindowDrawList();
    // Read once before the loop, so a track pinned by a click below is outlined from the next
    // frame. A negative index means the automatic choice.
    const int pinned = game.pinnedTrackIndex();
    const float fontSize = ImGui::GetFontSize();

    for (int row = 0; row <= n; ++row) {
        const int track = row - 1;
        const ImVec2 p = ImGui::GetCursorScreenPos();
        const float width = ImGui::GetContentRegionAvail().x;
        const float s = p.x + width - kRatingArea;
        const bool active = row == 0 ? pinned < 0 : track == pinned;
        // As with the menu buttons, a mouse that takes the cursor shows from the next frame.
        const bool selected = row == game.menus.menuIndex;

        char id[32];
        std::snprintf(id, sizeof id, "##trk%d", row);
        // The row button ends 5 px before the first star's button, so a click on a star does not
        // also pin the track. Row 0 has no stars and takes the full width; the minimum of 1 keeps
        // the size positive in a narrow window.
        const float buttonWidth = row == 0 ? width : std::max(1.0f, s - 17.0f - p.x);
        const bool clicked = ImGui::InvisibleButton(id, ImVec2(buttonWidth, kRowHeight));
        const ImVec2 delta = ImGui::GetIO().MouseDelta;
        // Hover counts only while the mouse moves; otherwise a resting pointer would take the
        // cursor back from the keys.
        if (ImGui::IsItemHovered() && (delta.x != 0.0f || delta.y != 0.0f) && game.menus.menuIndex != row) {
            game.menus.menuIndex = row;
            game.playSfx(engine::SfxId::UiMove, 0.4f, 1.0f);
        }
        if (row == game.menus.soundtrackScrollTo) {
            ImGui::SetScrollHereY(0.5f);
            // Cleared once served, or the list would be pulled back to this row every frame and
            // could not be scrolled by hand.
            game.menus.soundtrackScrollTo = -1;
        }

        const ImVec2 max(p.x + width, p.y + kRowHeight);
        list->AddRectFilled(p, max, selected ? IM_COL32(64, 49, 76, 240) : IM_COL32(41, 32, 53, 225), 6.0f);
        const float outline = soundtrackRowOutline(active, selected);
        if (outline > 0.0f)
            list->AddRect(p, max, active ? IM_COL32(228, 203, 145, 255) : IM_COL32(150, 120, 90, 200), 6.0f, 0,
                          outline);
        const ImU32 textColour =
            active ? ImGui::GetColorU32(menuTitleColour) : ImGui::GetColorU32(ImVec4(0.93f, 0.9f, 0.95f, 1.0f));

        if (row == 0) {
            const char* text = engine::tr("Auto: utwór według miejsca (losowany według ocen)");
            list->AddText(ImVec2(p.x + 14.0f, p.y + (kRowHeight - fontSize) / 2.0f), textColour, text);
        } else {
            const engine::SoundtrackTrack& info = engine::soundtrackTrack(track);
            // Clipped left of the stars; the second line's descenders may reach into the gap below.
            ImGui::PushClipRect(p, ImVec2(s - 17.0f, p.y + kRowPitch), true);
            char title[256];
            std::snprintf(title, sizeof title, "%s%s", game.isTrackPlaying(track) ? "> " : "", engine::tr(info.title));
            list->AddText(ImVec2(p.x + 14.0f, p.y + 4.0f), textColour, title);
            const std::string detail = trackDetail(info);
            list->AddText(ImVec2(p.x + 14.0f, p.y + 6.0f + fontSize), ImGui::GetColorU32(menuHintColour),
                          detail.c_str());
            ImGui::PopClipRect();

            int rating = game.trackRating(track);
            // The arrows rate the selected track; the unrated state cannot be chosen again.
            if (selected) {
                const int next = soundtrackRatingStep(rating, nav);
                if (next != rating) {
                    game.setTrackRating(track, next);
                    // Read back so that the stars drawn below show the stored rating in this same
                    // frame.
                    rating = game.trackRating(track);
                    game.playSfx(engine::SfxId::UiMove, 0.6f, 0.9f + 0.05f * static_cast<float>(next));
                    game.progress.save();
                }
            }
            for (int k = 0; k < 5; ++k) {
                // Each hit box begins half a star width before its centre, so the five lie edge to
                // edge: star k = 2 covers s + 36 to s + 60 around its centre at s + 48.
                ImGui::SetCursorScreenPos(ImVec2(s - 12.0f + kStarWidth * static_cast<float>(k), p.y));
                std::snprintf(id, sizeof id, "##star%d_%d", row, k);
                if (ImGui::InvisibleButton(id, ImVec2(kStarWidth, kRowHeight))) {
                    game.setTrackRating(track, k + 1);
                    rating = game.trackRating(track);
                    game.menus.menuIndex = row;
                    game.playSfx(engine::SfxId::UiSelect, 0.6f, 1.0f);
                    game.progress.save();
                }
                const bool hovered = ImGui::IsItemHovered();
                const ImVec2 centre(s + kStarWidth * static_cast<float>(k), p.y + 23.0f);
                // After a click the rest of this row's stars use the new rating at once; those
                // already drawn follow in the next frame.
                if (k < rating)
                    drawRatingStar(list, centre, hovered ? 10.5f : 9.0f, IM_COL32(240, 196, 90, 255),
                                   IM_COL32(255, 222, 140, 255));
                else
                    drawRatingStar(list, centre, hovered ? 10.5f : 9.0f, 0, IM_COL32(150, 130, 160, 220));
            }
        }

        // A click pins its own row, while confirm applies only to the selected one; -1 stands for
        // the automatic choice.
        if (clicked || (nav.confirm && selected)) {
            game.playSoundtrackTrack(row == 0 ? -1 : track);
            game.playSfx(engine::SfxId::UiSelect, 0.7f, 1.0f);
            game.progress.save();
        }

        // The star buttons have moved the layout cursor, so it returns to the row's corner and one
        // blank item of full pitch leads to the next row.
        ImGui::SetCursorScreenPos(p);
        ImGui::Dummy(ImVec2(width, kRowPitch));
    }
    ImGui::PopStyleVar();
    ImGui::EndChild();

    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    if (game.menuButton("Wstecz", n + 1, nav, 0.0f, true) || nav.back) {
        game.progress.save();
        game.menus.soundtrackOverlay = false;
        game.menus.menuIndex = 2;  // the pause menu's soundtrack entry
    }

    if (bodyPushed) ImGui::PopFont();
    ImGui::End();
}

}  // namespace game
