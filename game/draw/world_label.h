#pragma once
// What the world-label pass hands every drawer of labels pinned to world points: the draw list,
// how world points project, and where the view lies on the screen.
#include <array>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/gfx/portal.h"
#include "game/draw/view_records.h"

struct ImDrawList;
struct ImFont;

namespace game {

class Game;
struct Terrain;

// A label that names no point at a depth (a pointer kept at the screen's edge): every gate pillar
// of the view stands before it.
inline constexpr float kLabelFarDepth = 1e9f;

// What the view's eye sees of the world its labels name: the land it shows (an isle of the
// terrain, -1 the main land), and the gates' openings whose pictures show another place, hiding
// what stands beyond them.
struct LabelSight {
    glm::vec3 eye{0.0f};
    std::int32_t land = -1;
    const Terrain* terrain = nullptr;
    const std::vector<engine::PortalFrame>* pictures = nullptr;
};

// Where a label pinned to the world may stand: inside its view, a few pixels in from the edges,
// clear of the HUD's panels as they stood in the frame before (the world's labels are drawn
// before the HUD, which draws over them) and of the town's online line drawn before them, clear
// of the labels placed before it in this frame, and off the pillars of the gates and the gates'
// pictures that stand before the point it names (they would hide that point; a label drawn over
// a pillar hides the gate instead, and one drawn over a picture stands among the other place's
// things).
struct LabelRoom {
    glm::vec2 origin{0.0f, 0.0f};
    glm::vec2 size{0.0f, 0.0f};
    std::array<UiRect, 12> avoid{};
    int avoidCount = 0;
    std::vector<DepthRect>* placed = nullptr;          // this frame's labels so far; a placed label joins them
    const std::vector<DepthRect>* pillars = nullptr;   // the gate pillars the view sees
    const std::vector<DepthRect>* pictures = nullptr;  // the gates' pictures the view sees
    LabelSight sight;

    // A label names a point only where the view sees it: in the land the view shows, and not
    // beyond a gate's picture, where the picture shows another place instead.
    bool sees(const glm::vec3& point) const;

    // Moves a box with its top left corner at `at` and the given extent (a text's, whose shadow it
    // allows for) to the nearest spot in the view that is clear of all of the above, depth being
    // the clip w of the point the label names, and holds that spot for it. False, leaving `at`
    // where it was put in the view, when the search finds no clear spot: such a label is not drawn.
    bool place(glm::vec2& at, glm::vec2 extent, float depth = kLabelFarDepth) const;
    // As place, for a text at `at` with a plate round it (see drawLabelPlate): the plate is what
    // keeps clear, the text moves with it.
    bool placePlated(glm::vec2& at, glm::vec2 extent, float depth) const;
    // Holds the spot where the box stands when it is clear and whole in the view (as place, but
    // without moving it).
    bool claim(glm::vec2 at, glm::vec2 extent, float depth) const;
    // A box that cannot move (an icon over its good) lies on no panel of the HUD and on no pillar
    // standing before the point it shows; labels are not looked at.
    bool showsClear(const UiRect& box, float depth) const;
    // A panel drawn with the labels (the purchase card, the training meter): the labels placed
    // after it keep clear of it. It is held at depth 0.
    void reserve(const UiRect& panel) const;
};

// Starts the labels of a new interface frame: none placed yet, no gate pillars or pictures known.
// The world overlay calls it first; a room asked for in a later frame without it starts that frame
// so.
void startWorldLabels(Game& game);

// The land (an isle of the terrain, -1 the main land) a hero's view shows: where the hero stands,
// or where its eye stands while an islet gate carries it to the gate's far side.
std::int32_t viewedLand(const Game& game, int hero);

// The room of a view of the given screen rectangle: the HUD panels of the last frame (the level-up
// cards among them), the labels placed and the gate pillars and pictures seen so far in this
// interface frame, and what the first view's eye sees.
LabelRoom labelRoom(Game& game, glm::vec2 origin, glm::vec2 size);

// The screen box (in the view at origin with size) of a set of world points and the least clip w
// among them; false when a point lies at or behind the camera.
bool screenBoxOf(const glm::mat4& viewProjection, const glm::vec3* points, int count, glm::vec2 origin, glm::vec2 size,
                 DepthRect& out);

struct WorldLabelContext {
    ImDrawList* list = nullptr;
    glm::mat4 viewProj{1.0f};
    glm::vec2 origin{0.0f, 0.0f};  // top left corner of the view, pixels
    glm::vec2 size{0.0f, 0.0f};    // width and height of the view, pixels
    std::int32_t player = 0;       // the hero slot the view belongs to
};

// Projects a point: false when its clip w is at most 0.1 or above maxDistance, or a normalised
// coordinate lies outside [-1, 1]; otherwise the normalised x, y and the clip w.
bool projectLabelPoint(const glm::mat4& viewProjection, const glm::vec3& point, float maxDistance, glm::vec2& ndc,
                       float& w);

// A text over the world with a black outline all round it (copies at the eight neighbouring
// offsets of 1.5 display units, drawn first, at the text's alpha), so that it reads over bright
// sky and dark ground alike: a drop shadow on one side leaves the other sides on the ground.
void drawOutlinedText(ImDrawList* list, ImFont* font, float size, glm::vec2 at, std::uint32_t colour, const char* text);

// The outline alone, for a text laid out by Dear ImGui itself right after (wrapped at wrapWidth
// when it is above 0); alpha is the text's.
void drawTextOutline(ImDrawList* list, ImFont* font, float size, glm::vec2 at, float alpha, const char* text,
                     float wrapWidth = 0.0f);

// A dark plate under a label's text at `at` with the given extent, reaching kLabelPlatePadding
// beyond it, at the label's alpha: the gates glow and the sky is bright, and a small light text with
// only its outline is lost against them.
inline constexpr glm::vec2 kLabelPlatePadding{6.0f, 3.0f};
void drawLabelPlate(ImDrawList* list, glm::vec2 at, glm::vec2 extent, float alpha);

// Draws a text centred horizontally on a projected point, at a size of clamp(224 / w, 11, 20),
// outlined (see drawOutlinedText). With a room the label keeps to it (see LabelRoom), and is not
// drawn when it finds no room.
void drawOutlinedLabel(ImDrawList* list, glm::vec2 viewOrigin, glm::vec2 viewSize, glm::vec2 ndc, float w,
                       const char* text, std::uint32_t colour, const LabelRoom* room = nullptr);

// A label at a world point (at most 127 characters), shown up to a clip w of maxDistance where
// the view sees the point; the landmark names use it.
void drawWorldLabel(Game& game, const WorldLabelContext& context, const glm::vec3& point, const char* text,
                    std::uint32_t colour, float maxDistance);

}  // namespace game
