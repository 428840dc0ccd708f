// The world overlay of the first view: floating numbers, the screen-edge flashes, the labels
// pinned to world points and the marker of the stage boss. It draws into Dear ImGui's background
// list, behind every window.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <imgui.h>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/text/translate.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"
#include "game/draw/floating_numbers.h"
#include "game/draw/world_label.h"
#include "game/town/island/island_panels.h"
#include "game/town/island/islet_labels.h"
#include "game/town/market/town_labels.h"
#include "game/town/travel/gate_pictures.h"
#include "game/town/travel/gate_pillars.h"
#include "game/ui/hud/hud_helpers.h"

namespace game {
namespace {

// Draws the overlay of one view: view rectangle 0 and the hero it follows. drawWorldOverlay clears
// the panel rectangles, starts the frame's labels and collects the gate pillars and pictures
// before it draws. Under one clip rectangle it then draws the floating numbers, the flashes and,
// while the eye is on this side of a portal, the labels and the boss marker. Points pass through
// project and then toScreen; the view travels as an ImVec4 of left, top, width and height in
// pixels. Later calls paint over earlier ones.
constexpr ImU32 kBossMarkerFill = IM_COL32(230, 70, 245, 255);
constexpr ImU32 kBossMarkerEdge = IM_COL32(20, 10, 24, 255);

// A point after the view-projection matrix. ndc means something only when w is clearly above zero,
// so callers test w first. clip keeps x and y from before the division, for the boss marker to
// read when w is 0.1 or less.
struct Projected {
    glm::vec2 ndc{0.0f, 0.0f};
    float w = 0.0f;
    glm::vec2 clip{0.0f, 0.0f};
};

Projected project(const glm::mat4& viewProj, const glm::vec3& p) {
    const glm::vec4 c = viewProj * glm::vec4(p, 1.0f);
    Projected out;
    out.w = c.w;
    out.clip = {c.x, c.y};
    // With w near zero the division would give huge or infinite values, so ndc stays at (0, 0).
    // That looks like the view centre, which is another reason to test w before using it.
    if (std::fabs(c.w) > 1e-6f) out.ndc = {c.x / c.w, c.y / c.w};
    return out;
}

// Maps -1..1 to pixels and turns y over, since ndc y points up and screen y down. In a view of
// 1920 by 1080 at the origin, ndc (0.5, 0.5) becomes (0.75 * 1920, 0.25 * 1080) = (1440, 270).
ImVec2 toScreen(const ImVec4& view, glm::vec2 ndc) {
    return {view.x + (ndc.x * 0.5f + 0.5f) * view.z, view.y + (0.5f - ndc.y * 0.5f) * view.w};
}

void drawFloatingNumbers(const Game& game, ImDrawList* list, const glm::mat4& viewProj, const ImVec4& view) {
    ImFont* font = ImGui::GetFont();
    for (const FloatingNumber& number : game.frameState.floatingNumbers) {
        const Projected p = project(viewProj, number.position);
        // The w test drops points at or behind the eye, whose divided coordinates would be
        // mirrored into view. The limit is 1.1 and not 1 because the text is centred on the point:
        // a number just past the edge still shows its inner part.
        if (p.w <= 0.1f || std::fabs(p.ndc.x) > 1.1f || std::fabs(p.ndc.y) > 1.1f) continue;
        // The factor for nearness is 12 / w held between 0.55 and 1.4: the plain size at w = 12,
        // the largest from about 8.6 inward and the smallest from about 21.8 outward.
        const FloatingNumberLook look = floatingNumberLook(number.kind);
        // A pop to 1.6 times at birth for 0.125 s, and larger when near.
        const float size =
            look.size * (1.0f + 0.6f * std::max(1.0f - 8.0f * number.age, 0.0f)) * std::clamp(12.0f / p.w, 0.55f, 1.4f);
        // Full for the first 60 % of the life, then fading.
        const int a =
            static_cast<int>((1.0f - std::max((number.age / kFloatingNumberLife - 0.6f) / 0.4f, 0.0f)) * 255.0f);
        // At 80 % of the life the fade is (0.8 - 0.6) / 0.4 = 0.5, so a is 127. Past the end a
        // would turn negative, and IM_COL32 would wrap it into a nearly opaque alpha, so such
        // numbers are skipped here.
        if (a <= 0) continue;
        char text[32];
        formatFloatingNumber(text, sizeof text, number.kind, number.value);
        const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0.0f, text);
        const ImVec2 at = toScreen(view, p.ndc);
        const ImVec2 corner(at.x - extent.x * 0.5f, at.y - extent.y * 0.5f);
        // The shadow goes first so that the coloured text covers it; its alpha is three quarters
        // of a, so both fade together.
        list->AddText(font, size, ImVec2(corner.x + 1.5f, corner.y + 1.5f), IM_COL32(0, 0, 0, 3 * a / 4), text);
        list->AddText(font, size, corner, IM_COL32(look.r, look.g, look.b, a), text);
    }
}

// The hurt and portal flashes are only read here, but the teleport flash is also counted down.
// Call this once a frame, or that flash runs out too early.
void drawFlashes(Game& game, ImDrawList* list, const ImVec4& view, int hero, float frameSeconds) {
    const ImVec2 min(view.x, view.y);
    const ImVec2 max(view.x + view.z, view.y + view.w);
    const float hurt = game.frameState.heroCameras[hero].hurtFlash;
    if (hurt > 0.0f) {
        const int base = static_cast<int>(std::min(hurt, 1.0f) * 150.0f);
        // Four frames, each 7 px thick and 7 px further in, join into one band that weakens
        // inward. At full hurt, base is 150 and the alphas are 75, 56, 37 and 18.
        for (int i = 0; i < 4; ++i) {
            const float inset = 7.0f * static_cast<float>(i);
            const int alpha =
                static_cast<int>((1.0f - 0.25f * static_cast<float>(i)) * static_cast<float>(base) * 0.5f);
            list->AddRect(ImVec2(min.x + inset, min.y + inset), ImVec2(max.x - inset, max.y - inset),
                          IM_COL32(200, 20, 20, alpha), 0.0f, 0, 7.0f);
        }
    }
    const float transit = game.frameState.portalArrivalFlash[hero];
    if (transit > 0.0f)
        list->AddRectFilled(min, max, IM_COL32(190, 120, 255, static_cast<int>(std::min(transit, 1.0f) * 200.0f)));
    // A reference, because the shortened value has to go back into the frame state. At 2.2 a
    // second a flash of 1 is gone after about 0.45 s.
    float& teleport = game.frameState.teleportFlash[hero];
    if (teleport > 0.0f) {
        list->AddRectFilled(min, max, IM_COL32(255, 236, 190, static_cast<int>(std::min(teleport, 1.0f) * 230.0f)));
        teleport = std::max(teleport - 2.2f * frameSeconds, 0.0f);
    }
}

// The tip of the off-screen arrow: where the direction from the centre meets the ellipse.
ImVec2 ellipsePoint(ImVec2 centre, float ax, float ay, float dx, float dy) {
    // k is the scale that puts (dx, dy) * k on the ellipse; for the direction (1, 0) it is simply
    // ax. The direction need not have length 1, but it must not be zero, nor may a radius be, or
    // this divides by zero.
    const float k = 1.0f / std::sqrt((dx * dx) / (ax * ax) + (dy * dy) / (ay * ay));
    return {centre.x + dx * k, centre.y + dy * k};
}

// Shows the boss in one of two ways: a health bar with a bobbing triangle while the body's middle
// is well inside the view, else an arrow with the distance. The first way returns early, so hero
// matters only to the second.
void drawBossMarker(Game& game, const EnemyState& boss, ImDrawList* list, const glm::mat4& viewProj, const ImVec4& view,
                    int hero) {
    const EnemyKindInfo& info = enemyKindInfo(boss.kind);
    // boss.position is a pair on the ground plane: its y becomes the world's z, and the boss's own
    // height is added to the ground below it.
    const float ground = game.groundHeight(boss.position);
    // Swings between 0 and 1 about once a second (2 * pi / 6 = 1.05 s).
    const float pulse = 0.5f + 0.5f * std::sin(6.0f * game.frameState.renderTime);
    const Projected head =
        project(viewProj, {boss.position.x, ground + boss.height + info.height + 0.8f, boss.position.y});
    const Projected middle =
        project(viewProj, {boss.position.x, ground + boss.height + 0.5f * info.height, boss.position.y});

    if (middle.w > 0.1f && std::fabs(middle.ndc.x) < 0.95f && std::fabs(middle.ndc.y) < 0.95f) {
        const ImVec2 headAt = toScreen(view, head.ndc);
        // Seen from close by, the head can be behind the eye while the middle is still in front.
        // The head's x means nothing then, so the middle's is used.
        const float anchor = head.w > 0.1f ? headAt.x : toScreen(view, middle.ndc).x;
        // A tall or near boss has its head above the view. The bar then stops at 22 % of the
        // view's height, which leaves room for the triangle over it.
        const float top = std::max(view.y + 0.22f * view.w, headAt.y);
        const float width = std::clamp(0.09f * view.w, 60.0f, 140.0f);
        const float height = std::max(0.008f * view.w, 6.0f);
        // The maximum is raised to at least 1, so a boss without a recorded maximum can't cause a
        // division by zero; the clamp keeps the fill inside the bar.
        const float fill = std::clamp(boss.hp / std::max(game.sim.boss.bossMaxHp, 1.0f), 0.0f, 1.0f);
        const ImVec2 min(anchor - width * 0.5f, top);
        const ImVec2 max(anchor + width * 0.5f, top + height);
        const ImVec2 outerMin(min.x - 2.0f, min.y - 2.0f);
        const ImVec2 outerMax(max.x + 2.0f, max.y + 2.0f);
        list->AddRectFilled(outerMin, outerMax, IM_COL32(10, 6, 12, 220), 3.0f);
        if (fill > 0.0f)
            list->AddRectFilled(min, ImVec2(min.x + width * fill, max.y), IM_COL32(215, 60, 110, 255), 2.0f);
        list->AddRect(outerMin, outerMax, IM_COL32(200, 160, 90, 255), 3.0f, 0, 1.5f);
        const float half = std::max(0.012f * view.w, 9.0f);
        // The triangle points down at the bar, and the pulse moves its tip between 10 and 16 px
        // above it.
        const ImVec2 tip(anchor, top - 10.0f - 6.0f * pulse);
        const ImVec2 left(anchor - half, tip.y - 1.4f * half);
        const ImVec2 right(anchor + half, tip.y - 1.4f * half);
        list->AddTriangleFilled(tip, right, left, kBossMarkerFill);
        list->AddTriangle(tip, right, left, kBossMarkerEdge, 2.0f);
        return;
    }

    // Off screen: an arrow on an ellipse around the view centre, pointing toward the boss.
    glm::vec2 d = head.w > 0.1f ? head.ndc : -head.clip;
    // A boss in line with the view centre gives no direction, and scaling a zero vector to length
    // 1 would divide by zero. The arrow then points straight down.
    if (d.x * d.x + d.y * d.y < 0.000001f) d = {0.0f, -1.0f};
    d /= std::sqrt(d.x * d.x + d.y * d.y);
    const float sx = d.x;
    const float sy = -d.y;  // screen y points down
    const ImVec2 centre(view.x + 0.5f * view.z, view.y + 0.52f * view.w);
    // The ellipse reaches from 10 % to 90 % of the width and, with its centre at 52 %, from 20 %
    // to 84 % of the height.
    const ImVec2 tip = ellipsePoint(centre, 0.4f * view.z, 0.32f * view.w, sx, sy);
    const float size = std::max(0.022f * view.w, 14.0f) * (0.9f + 0.2f * pulse);
    // The base lies 1.6 sizes behind the tip. (-sy, sx) is the direction turned by a right angle,
    // so c1 and c2 lie one size to either side; this relies on the direction having length 1.
    const ImVec2 base(tip.x - sx * 1.6f * size, tip.y - sy * 1.6f * size);
    const ImVec2 c1(base.x - sy * size, base.y + sx * size);
    const ImVec2 c2(base.x + sy * size, base.y - sx * size);
    list->AddTriangleFilled(tip, c1, c2, kBossMarkerFill);
    list->AddTriangle(tip, c1, c2, kBossMarkerEdge, 2.0f);

    // Distance along the ground; heights don't count.
    const glm::vec2 toBoss = boss.position - game.sim.heroes[hero].position;
    char text[64];
    // The translated text serves as the format, so each translation has to keep the one %.0f. A
    // text too long for the buffer is cut.
    std::snprintf(text, sizeof text, engine::tr("Boss %.0f m"),
                  static_cast<double>(std::sqrt(toBoss.x * toBoss.x + toBoss.y * toBoss.y)));
    ImFont* font = ImGui::GetFont();
    const float fontSize = std::max(0.02f * view.w, 14.0f);
    const ImVec2 extent = font->CalcTextSizeA(fontSize, 1e9f, 0.0f, text);
    // Centres the text 2.4 sizes behind the tip, which is 0.8 sizes past the arrow's base, toward
    // the view centre.
    glm::vec2 at(tip.x - sx * 2.4f * size - extent.x * 0.5f, tip.y - sy * 2.4f * size - extent.y * 0.5f);
    // Without room only the distance is left out; the arrow is already drawn.
    if (!labelRoom(game, {view.x, view.y}, {view.z, view.w}).place(at, {extent.x, extent.y})) return;
    drawOutlinedText(list, font, fontSize, at, IM_COL32(245, 200, 255, 255), text);
}

}  // namespace

void drawWorldOverlay(Game& game) {
    // The overlay's own panels record their places again as they are drawn.
    game.frameState.hudRects.onlineLine = {};
    game.frameState.hudRects.purchaseCard = {};
    game.frameState.hudRects.trainingPanel = {};
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const glm::vec4 rect = game.frameState.viewRects[0];
    // The stored rectangle holds fractions of the display: (0, 0.5, 1, 0.5) on 1920 by 1080 starts
    // at y 540 and is 540 px high.
    const ImVec4 view(display.x * rect.x, display.y * rect.y, display.x * rect.z, display.y * rect.w);
    const glm::mat4& viewProj = game.frameState.heroViewProj[0];
    // The clamp keeps the index valid for the arrays with one entry per hero slot.
    const int hero = std::clamp(game.frameState.viewHeroes[0], 0, kHeroSlots - 1);

    // The labels of this frame are placed anew, keeping clear of the gate pillars the view sees,
    // naming nothing beyond a gate's picture and keeping off the pictures.
    startWorldLabels(game);
    gatePillarRects(game, viewProj, {view.x, view.y}, {view.z, view.w}, game.frameState.gatePillarRects);
    gatePictures(game, viewProj, {view.x, view.y}, {view.z, view.w}, game.frameState.gatePictures,
                 game.frameState.gatePictureRects);

    // Keeps everything up to the matching pop inside this view's part of the display.
    list->PushClipRect(ImVec2(view.x, view.y), ImVec2(view.x + view.z, view.y + view.w), true);
    drawFloatingNumbers(game, list, viewProj, view);
    drawFlashes(game, list, view, hero, ImGui::GetIO().DeltaTime);

    // Once the eye is beyond a portal, only the numbers and flashes above are drawn.
    if (game.frameState.eyeBeyondPortal == 0) {
        const glm::vec2 origin(view.x, view.y);
        const glm::vec2 size(view.z, view.w);
        game.drawShrineLabels(list, viewProj, origin, size);
        game.drawCaveLabels(WorldLabelContext{list, viewProj, origin, size, hero});
        game.drawCloudTravelHud(list, origin, size, hero, ImGui::GetIO().DeltaTime);
        drawTownOnlineHud(game, list, viewProj, origin, size);
        // Then, clipped to the islet portal's screen rectangle while the view hero looks through
        // one, the islet labels, the portal shop prices and the shop labels; then unclipped the
        // training meter's panel.
        const bool clipped = game.townViews.islets.eyeThroughPortal[hero] != 0;
        if (clipped) {
            // Works on a copy, so the frame kept in the game state isn't transformed again each
            // time.
            engine::PortalFrame seen = game.townViews.islets.eyeFrame;
            seen.transform = game.townViews.islets.eyeTransform * seen.transform;
            glm::vec4 r(0.0f);
            // Without a screen rectangle both corners fall on the view centre, and the empty clip
            // hides everything drawn until the pop.
            if (!seen.screenRect(viewProj, r, 0.0f)) r = glm::vec4(0.0f);
            // ndc y points up, so r.w gives the upper edge and r.y the lower. (-0.5, -0.5, 0.5,
            // 0.5) in a 1920 by 1080 view clips to (480, 270)-(1440, 810). The last argument also
            // keeps it within the view's own clip.
            list->PushClipRect(ImVec2(view.x + (0.5f * r.x + 0.5f) * view.z, view.y + (0.5f - 0.5f * r.w) * view.w),
                               ImVec2(view.x + (0.5f * r.z + 0.5f) * view.z, view.y + (0.5f - 0.5f * r.y) * view.w),
                               true);
        }
        isleLabels(game, list, viewProj, origin, size, hero);
        drawPortalShopPrices(game, list, origin, size, hero);
        game.drawShopLabels(list, viewProj, origin, size, hero);
        if (clipped) list->PopClipRect();
        drawTrainingDpsPanel(game, list, origin, size, hero);
        game.drawPortalLabels(list, viewProj, origin, size, hero);
        game.drawTownPortalHint(list, ImGui::GetFont(), viewProj, origin, size, hero);
        game.drawPetNameLabels(list, viewProj, origin, size, 28.0f);
        if (const EnemyState* boss = game.trackedBoss()) drawBossMarker(game, *boss, list, viewProj, view, hero);
    }
    list->PopClipRect();
}

}  // namespace game
