// The shared world-label drawing: a point projected into a view and a text with its shadow.
// Drawn in the frame, inside the Dear ImGui frame, with the current font.
#include "game/draw/world_label.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include <imgui.h>

#include <glm/common.hpp>
#include <glm/vec4.hpp>

#include "game/core/game.h"
#include "game/draw/side_panel.h"

namespace game {

// Turns world points into screen labels that keep clear of panels, nearer gates and one another.
// drawWorldLabel projects the point, builds a LabelRoom for the view, drops points the eye cannot
// see, then lets place find a free spot and draws there. Each placed label joins a list in the
// frame state, so labels asked for earlier get the better spots. The first labelRoom of an
// interface frame empties that list and the gate lists, so gates have to be entered after
// startWorldLabels. A point at or behind the eye fails the projection and leaves the outputs
// untouched.
bool projectLabelPoint(const glm::mat4& viewProjection, const glm::vec3& point, float maxDistance, glm::vec2& ndc,
                       float& w) {
    const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
    if (clip.w <= 0.1f || clip.w > maxDistance) return false;
    const glm::vec2 projected(clip.x / clip.w, clip.y / clip.w);
    if (projected.x < -1.0f || projected.x > 1.0f || projected.y < -1.0f || projected.y > 1.0f) return false;
    ndc = projected;
    w = clip.w;
    return true;
}

namespace {

constexpr float kEdgeMargin = 4.0f;  // kept between a label and the view's edge
constexpr float kPanelGap = 4.0f;    // and between a label and a panel
constexpr float kLabelGap = 2.0f;    // and between two labels, or a label and a pillar
constexpr float kShadowRoom = 2.0f;  // what a label's shadow adds to its text
// A pillar or a picture hides what a label names when it stands this much nearer than that point:
// a gate's own label, and a good right at a gate, stand at the pillar's depth.
constexpr float kPillarBefore = 1.0f;
constexpr int kMostTries = 48;  // spots looked at before a label gives up

struct Obstacle {
    UiRect rect;  // grown by the gap kept from it
};

// Strict comparisons: rectangles that merely share an edge do not meet. The spots place tries lie
// exactly on an obstacle's edge and depend on this.
bool meets(glm::vec2 at, glm::vec2 extent, const UiRect& r) {
    return at.x < r.x1 && r.x0 < at.x + extent.x && at.y < r.y1 && r.y0 < at.y + extent.y;
}

UiRect grown(const UiRect& r, float by) { return {r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by}; }

// What a label of the given depth keeps clear of.
std::vector<Obstacle> obstaclesOf(const LabelRoom& room, float depth) {
    // Panels and placed labels count at any depth, gates just when they are nearer. For a label at
    // depth 20, a pillar at 18 is an obstacle and one at 19.5 is not. Lists that are null add
    // nothing.
    std::vector<Obstacle> out;
    for (int i = 0; i < room.avoidCount; ++i)
        out.push_back({grown(room.avoid[static_cast<std::size_t>(i)], kPanelGap)});
    if (room.placed != nullptr)
        for (const DepthRect& label : *room.placed) out.push_back({grown(label.rect, kLabelGap)});
    for (const std::vector<DepthRect>* gates : {room.pillars, room.pictures})
        if (gates != nullptr)
            for (const DepthRect& gate : *gates)
                if (gate.depth < depth - kPillarBefore) out.push_back({grown(gate.rect, kLabelGap)});
    return out;
}

const Obstacle* firstMet(const std::vector<Obstacle>& obstacles, glm::vec2 at, glm::vec2 extent) {
    for (const Obstacle& o : obstacles)
        if (meets(at, extent, o.rect)) return &o;
    return nullptr;
}

void hold(const LabelRoom& room, glm::vec2 at, glm::vec2 extent, float depth) {
    if (room.placed != nullptr) room.placed->push_back({{at.x, at.y, at.x + extent.x, at.y + extent.y}, depth});
}

}  // namespace

// A point is hidden when it lies on another land than the viewed one, or when the line from the
// eye to it passes through the opening of a gate picture.
bool LabelRoom::sees(const glm::vec3& point) const {
    if (sight.terrain != nullptr && sight.terrain->isleAt({point.x, point.z}) != sight.land) return false;
    if (sight.pictures != nullptr)
        for (const engine::PortalFrame& picture : *sight.pictures)
            if (picture.openingCrossedBy(sight.eye, point)) return false;
    return true;
}

// Moves the label's top left corner to a free spot and records it. On failure nothing is recorded,
// but at has already been pulled inside the view.
bool LabelRoom::place(glm::vec2& at, glm::vec2 extent, float depth) const {
    extent += glm::vec2(kShadowRoom);
    const glm::vec2 low = origin + glm::vec2(kEdgeMargin);
    // The furthest corner at which the label still fits. A label larger than the view would put
    // this before low, so the maximum pins it to low and keeps the clamp's bounds in order.
    const glm::vec2 high = glm::max(low, origin + size - glm::vec2(kEdgeMargin) - extent);
    const glm::vec2 start = glm::clamp(at, low, high);
    at = start;
    const std::vector<Obstacle> obstacles = obstaclesOf(*this, depth);
    // The nearest clear spot: spots are tried nearest first, and a spot that meets something
    // offers the four ways out of it, each just clear of it on one side.
    std::vector<glm::vec2> open{start};
    std::vector<glm::vec2> seen{start};
    const auto move = [&](glm::vec2 p) { return std::fabs(p.x - start.x) + std::fabs(p.y - start.y); };
    for (int tries = 0; tries < kMostTries && !open.empty(); ++tries) {
        const auto nearest =
            std::min_element(open.begin(), open.end(), [&](glm::vec2 a, glm::vec2 b) { return move(a) < move(b); });
        const glm::vec2 spot = *nearest;
        open.erase(nearest);
        const Obstacle* hit = firstMet(obstacles, spot, extent);
        if (hit == nullptr) {
            at = spot;
            hold(*this, at, extent, depth);
            return true;
        }
        // A 60 x 14 label at (150, 55) over an obstacle from (100, 50) to (200, 70) gets x = 40, x
        // = 200, y = 36 and y = 70. These are moves of 110, 50, 19 and 15, so the spot below is
        // tried next.
        const glm::vec2 ways[] = {{hit->rect.x0 - extent.x, spot.y},
                                  {hit->rect.x1, spot.y},
                                  {spot.x, hit->rect.y0 - extent.y},
                                  {spot.x, hit->rect.y1}};
        for (const glm::vec2& way : ways) {
            if (way.x < low.x || way.y < low.y || way.x > high.x || way.y > high.y) continue;
            // Spots within half a unit of an earlier one are dropped. Otherwise two neighbouring
            // obstacles could send the label back and forth until the tries ran out.
            const bool known = std::any_of(seen.begin(), seen.end(), [&](glm::vec2 s) {
                return std::fabs(s.x - way.x) < 0.5f && std::fabs(s.y - way.y) < 0.5f;
            });
            if (known) continue;
            seen.push_back(way);
            open.push_back(way);
        }
    }
    return false;
}

// Searches with the corner and size of the whole plate, then steps back to the text's corner. On
// failure at keeps its value, since place worked on a copy.
bool LabelRoom::placePlated(glm::vec2& at, glm::vec2 extent, float depth) const {
    glm::vec2 plate = at - kLabelPlatePadding;
    if (!place(plate, extent + 2.0f * kLabelPlatePadding, depth)) return false;
    at = plate + kLabelPlatePadding;
    return true;
}

// Takes the given spot or none: nothing is moved, and the label may touch the view's edge because
// kEdgeMargin is not applied. A refusal records nothing.
bool LabelRoom::claim(glm::vec2 at, glm::vec2 extent, float depth) const {
    extent += glm::vec2(kShadowRoom);
    if (at.x < origin.x || at.y < origin.y || at.x + extent.x > origin.x + size.x || at.y + extent.y > origin.y + size.y)
        return false;
    if (firstMet(obstaclesOf(*this, depth), at, extent) != nullptr) return false;
    hold(*this, at, extent, depth);
    return true;
}

// The depth of 0 has no effect on placing, as obstaclesOf does not compare the depth of placed
// entries.
void LabelRoom::reserve(const UiRect& panel) const {
    if (placed != nullptr) placed->push_back({panel, 0.0f});
}

// Works on a copy without the placed list, so other labels are ignored and nothing is recorded;
// panels and nearer gates still count.
bool LabelRoom::showsClear(const UiRect& box, float depth) const {
    LabelRoom alone = *this;
    alone.placed = nullptr;
    return firstMet(obstaclesOf(alone, depth), {box.x0, box.y0}, {box.x1 - box.x0, box.y1 - box.y0}) == nullptr;
}

namespace {

// The interface frame being drawn (one number for all while there is no interface).
int interfaceFrame() { return ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : -2; }

}  // namespace

// Storing the frame number keeps labelRoom from clearing the lists a second time in the same
// frame, which would lose the gates entered since.
void startWorldLabels(Game& game) {
    game.frameState.labelFrame = interfaceFrame();
    game.frameState.placedLabels.clear();
    game.frameState.gatePillarRects.clear();
    game.frameState.gatePictures.clear();
    game.frameState.gatePictureRects.clear();
}

// An eye that looks through a portal may stand on another land than its hero, so the eye's own
// position decides then. A hero index outside the slots takes the nearest one.
std::int32_t viewedLand(const Game& game, int hero) {
    const int h = std::clamp(hero, 0, kHeroSlots - 1);
    if (game.townViews.islets.eyeThroughPortal[h] != 0)
        return game.sim.world.terrain.isleAt({game.frameState.viewEye.x, game.frameState.viewEye.z});
    return game.sim.world.terrain.isleAt(game.frameState.heroDrawPos[h]);
}

// The room points into the frame state instead of copying it: rooms made in one frame share the
// placed labels, and none should be kept for the next.
LabelRoom labelRoom(Game& game, glm::vec2 origin, glm::vec2 size) {
    if (game.frameState.labelFrame != interfaceFrame()) startWorldLabels(game);
    LabelRoom room;
    room.origin = origin;
    room.size = size;
    const HudRects& hud = game.frameState.hudRects;
    // Empty panels take no place in the fixed array; once it is full, further ones are left out.
    for (const UiRect& r : {hud.topBar, hud.fury, hud.gold, hud.minimap, hud.localPanel, shownSidePanel(),
                            hud.weaponStrip, hud.banner, hud.replayBar, hud.onlineLine, hud.invitation, hud.levelUp})
        if (!r.empty() && room.avoidCount < static_cast<int>(room.avoid.size()))
            room.avoid[static_cast<std::size_t>(room.avoidCount++)] = r;
    room.placed = &game.frameState.placedLabels;
    room.pillars = &game.frameState.gatePillarRects;
    room.pictures = &game.frameState.gatePictureRects;
    room.sight.eye = game.frameState.viewEye;
    room.sight.land = viewedLand(game, game.frameState.viewHeroes[0]);
    room.sight.terrain = &game.sim.world.terrain;
    room.sight.pictures = &game.frameState.gatePictures;
    return room;
}

// Fails as soon as one point is at or behind the eye, where the division by w would give a false
// position; out is then unfinished. Otherwise the depth is that of the nearest point.
bool screenBoxOf(const glm::mat4& viewProjection, const glm::vec3* points, int count, glm::vec2 origin, glm::vec2 size,
                 DepthRect& out) {
    // The box starts inside out, so the first point sets all four sides.
    out = {{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX}, FLT_MAX};
    for (int i = 0; i < count; ++i) {
        const glm::vec4 clip = viewProjection * glm::vec4(points[i], 1.0f);
        if (clip.w <= 0.1f) return false;
        const glm::vec2 at(origin.x + (0.5f + 0.5f * clip.x / clip.w) * size.x,
                           origin.y + (0.5f - 0.5f * clip.y / clip.w) * size.y);
        out.rect = {std::min(out.rect.x0, at.x), std::min(out.rect.y0, at.y), std::max(out.rect.x1, at.x),
                    std::max(out.rect.y1, at.y)};
        out.depth = std::min(out.depth, clip.w);
    }
    return count > 0;
}

void drawTextOutline(ImDrawList* list, ImFont* font, float size, glm::vec2 at, float alpha, const char* text,
                     float wrapWidth) {
    // Adding 0.5 rounds to the nearest step: alpha 0.5 gives 128.
    const std::uint32_t outline = IM_COL32(0, 0, 0, static_cast<int>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f));
    constexpr float kReach = 1.5f;  // in display units: at least a pixel at the smallest interface scale
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0)
                list->AddText(font, size, ImVec2(at.x + kReach * float(dx), at.y + kReach * float(dy)), outline, text,
                              nullptr, wrapWidth);
}

// Takes the text's corner and size and adds the padding itself, as placePlated does. It has to be
// drawn before the text it lies under.
void drawLabelPlate(ImDrawList* list, glm::vec2 at, glm::vec2 extent, float alpha) {
    const auto a = static_cast<std::uint32_t>(std::clamp(0.62f * alpha, 0.0f, 1.0f) * 255.0f);
    list->AddRectFilled(ImVec2(at.x - kLabelPlatePadding.x, at.y - kLabelPlatePadding.y),
                        ImVec2(at.x + extent.x + kLabelPlatePadding.x, at.y + extent.y + kLabelPlatePadding.y),
                        IM_COL32(14, 10, 20, a), 5.0f);
}

// The outline takes its alpha from the text colour, so both fade together, and goes first so that
// the text covers it.
void drawOutlinedText(ImDrawList* list, ImFont* font, float size, glm::vec2 at, std::uint32_t colour,
                      const char* text) {
    drawTextOutline(list, font, size, at, float((colour >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f, text);
    list->AddText(font, size, ImVec2(at.x, at.y), colour, text);
}

void drawOutlinedLabel(ImDrawList* list, glm::vec2 viewOrigin, glm::vec2 viewSize, glm::vec2 ndc, float w,
                       const char* text, std::uint32_t colour, const LabelRoom* room) {
    if (list == nullptr || text == nullptr) return;
    ImFont* font = ImGui::GetFont();
    // Text shrinks with distance between two limits: w = 16 gives 14, anything nearer than 11.2
    // stays at 20 and anything beyond about 20.4 at 11.
    const float size = std::clamp(224.0f / w, 11.0f, 20.0f);
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
    glm::vec2 at((ndc.x * 0.5f + 0.5f) * viewSize.x + viewOrigin.x - extent.x * 0.5f,
                 (0.5f - ndc.y * 0.5f) * viewSize.y + viewOrigin.y);
    // Without a free spot the label is left out for this frame; without a room it is drawn where
    // it projects.
    if (room != nullptr && !room->place(at, {extent.x, extent.y}, w)) return;
    drawOutlinedText(list, font, size, at, colour, text);
}

void drawWorldLabel(Game& game, const WorldLabelContext& context, const glm::vec3& point, const char* text,
                    std::uint32_t colour, float maxDistance) {
    glm::vec2 ndc;
    float w = 0.0f;
    if (text == nullptr || !projectLabelPoint(context.viewProj, point, maxDistance, ndc, w)) return;
    // Marks a prompt's interaction as available and drops the key hint while touch input is in use.
    const char* shown = game.stripPromptPrefix(text);
    const LabelRoom room = labelRoom(game, context.origin, context.size);
    // Tested before placing, so a hidden point's label takes no room from the others.
    if (!room.sees(point)) return;
    drawOutlinedLabel(context.list, context.origin, context.size, ndc, w, shown, colour, &room);
}

}  // namespace game
