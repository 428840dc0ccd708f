#pragma once
// Presentation records of the game object: the hero cameras and their tuning, floating numbers,
// the menus' navigation bytes, what each portal view was drawn with, the props drawn see-through,
// the follow view's line of sight and the map drawing's reused arrays.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/gfx/portal.h"
#include "game/draw/floating_numbers.h"

namespace game {

// One hero's camera. The ground forward direction is (sin yaw, 0, -cos yaw).
struct HeroCamera {
    std::uint8_t topView = 0;  // 1 = top view with a free cursor, 0 = follow camera
    float trauma = 0.0f;       // shake, 0..1
    float hurtFlash = 0.0f;    // red screen-edge flash
    float yaw = 0.0f;
    float pitch = 0.42f;  // kept in [-0.15, 1.35] by the look input
    glm::vec3 focus{0.0f};
    float distance = 8.0f;
    float gateLift = 0.0f;  // radians the follow eye rises above pitch where a gate leaves no room behind
};

// The camera values the debug panel edits.
struct CameraTuning {
    float topDistance = 22.0f;
    float topAngle = 55.0f;  // degrees of elevation
    float topFov = 35.0f;    // degrees
    float followDistance = 8.5f;
    float followFov = 60.0f;  // degrees
};

// A number that floats up from a hit, a heal or a cost.
struct FloatingNumber {
    glm::vec3 position{0.0f};
    float value = 0.0f;
    float age = 0.0f;
    std::int32_t id = 0;  // 0: never merged
    FloatingNumberKind kind = FloatingNumberKind::Hit;
};

// The menu navigation of one frame.
struct MenuNav {
    std::uint8_t up = 0;
    std::uint8_t down = 0;
    std::uint8_t left = 0;
    std::uint8_t right = 0;
    std::uint8_t confirm = 0;
    std::uint8_t back = 0;
};

// What one portal view was drawn with this frame (the HUD places price tags through it).
struct PortalViewRecord {
    std::uint8_t valid = 0;
    std::uint8_t otherWorld = 0;
    glm::mat4 viewProj{1.0f};
    glm::vec4 rect{0.0f};  // normalised device coordinates
    // The far side of the opening the view looks out of and the eye it was drawn from, both in
    // the world it shows: only what the eye sees through that opening belongs to the view.
    engine::PortalFrame opening;
    glm::vec3 eye{0.0f};
    glm::mat4 carry{1.0f};  // the live world's points to where the view shows them
};

// A rectangle of the interface (interface units) by its corners; empty when it has no area.
struct UiRect {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool overlaps(const UiRect& other) const {
        return !empty() && !other.empty() && x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
    }
    // The smallest rectangle holding both (an empty one adds nothing).
    UiRect joined(const UiRect& other) const {
        if (other.empty()) return *this;
        if (empty()) return other;
        return {x0 < other.x0 ? x0 : other.x0, y0 < other.y0 ? y0 : other.y0, x1 > other.x1 ? x1 : other.x1,
                y1 > other.y1 ? y1 : other.y1};
    }
};

// A box on the screen and the depth (clip w) of what it shows or names: a label drawn over the
// world, or the pillar of a gate.
struct DepthRect {
    UiRect rect;
    float depth = 0.0f;
};

// Where this frame's HUD stands, written as the HUD draws itself, so that what is drawn over it
// keeps clear of it; and where those overlays went. Empty when not drawn. The invitation popup
// records its place over the menu screens too.
struct HudRects {
    UiRect topBar;         // "##hud"
    UiRect fury;           // the boss bar and fury under the top bar
    UiRect gold;           // "##gold"
    UiRect minimap;        // the minimap with its frame and hint
    UiRect localPanel;     // the local hero's panel at the top left
    UiRect otherPanels;    // the other heroes' panels at the right, together
    UiRect weaponStrip;    // the weapon slots at the bottom
    UiRect mapTitle;       // over the HUD: the full map's title
    UiRect map;            // the full map's framed square
    UiRect banner;         // the centre notice
    UiRect replayBar;      // the replay's bar
    UiRect onlineLine;     // the town's online line, drawn with the world's labels before those it keeps clear
    UiRect levelUp;        // the level-up cards with their crest, title and hint
    UiRect invitation;     // the newest game invitation
    UiRect purchaseCard;   // the purchase card at the bottom of the view, drawn with the world's labels
    UiRect trainingPanel;  // the training islet's damage meter, drawn with the world's labels
};

// Every panel of HudRects with the name checks and messages give it: what walks the HUD's panels
// walks this table, so a panel added to HudRects is added here (the assertion below insists).
struct HudPanel {
    const char* name;
    UiRect HudRects::*rect;
};
inline constexpr HudPanel kHudPanels[] = {
    {"the top bar", &HudRects::topBar},
    {"the boss bar", &HudRects::fury},
    {"the gold", &HudRects::gold},
    {"the minimap", &HudRects::minimap},
    {"the hero's panel", &HudRects::localPanel},
    {"the other heroes' panels", &HudRects::otherPanels},
    {"the weapon strip", &HudRects::weaponStrip},
    {"the map's title", &HudRects::mapTitle},
    {"the map", &HudRects::map},
    {"the notice", &HudRects::banner},
    {"the replay bar", &HudRects::replayBar},
    {"the town's online line", &HudRects::onlineLine},
    {"the level-up cards", &HudRects::levelUp},
    {"the invitation", &HudRects::invitation},
    {"the purchase card", &HudRects::purchaseCard},
    {"the training panel", &HudRects::trainingPanel},
};
static_assert(sizeof(HudRects) == sizeof(kHudPanels) / sizeof(HudPanel) * sizeof(UiRect),
              "every rectangle of HudRects has its row in kHudPanels");

// A prop that hides the view's hero, drawn see-through after the others.
struct FadedProp {
    std::uint32_t index = 0;  // in Game::props
    float fade = 0.0f;
};

// The follow view's line of sight this frame, set where its camera is placed: the gates' stone that
// stands between its eye and its hero, that its near plane would cut or that stands right beside
// its eye is left out of the frame.
// The eye and the hero's feet, middle and head as the view's own pass draws them (carried through
// a gate with the eye, where the view looks back through it) and as the hero's world has them
// (for the picture of a gate that shows him).
struct FollowSight {
    bool on = false;
    glm::vec3 eye{0.0f};
    glm::vec3 hero[3] = {};
    glm::vec3 liveEye{0.0f};
    glm::vec3 liveHero[3] = {};
    float nearReach = 0.0f;  // from the eye to its near plane's corners
};

// The map's per-cell screen points and the two colour layers of its terrain layer, reused every
// frame.
struct MapScratch {
    std::vector<glm::vec2> points;
    std::vector<std::uint32_t> silhouette;
    std::vector<std::uint32_t> terrain;
};

}  // namespace game
