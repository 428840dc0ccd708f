#pragma once
// The hero cameras: where the eye of one view stands, what it looks at and how wide it sees.
// Placing a camera changes only its smoothed state (focus, distance) and the menu blends of the
// game object; it draws nothing, so all of it runs without a GL context.
//
// Two direction conventions meet here and must not be mixed: a camera's yaw looks along
// (sin yaw, 0, -cos yaw) on the ground, while an entity's yaw faces (sin yaw, 0, cos yaw).
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/core/hero_state.h"
#include "game/draw/view_records.h"

namespace game {

class Game;

// One view's camera before the projection: eye, look-at point and vertical field of view.
struct CameraShot {
    glm::vec3 eye{0.0f};
    glm::vec3 lookAt{0.0f};
    float fov = 60.0f;  // degrees
    // The follow camera's shot round its hero; false when another camera (the boss intro, the
    // house builder) has taken it over, whose eye the gates' rules for the follow eye do not move.
    bool followsHero = true;
};

// The frame-rate independent smoothing factor 1 - e^(-rate dt).
float smoothingFactor(float rate, float dt);
// value + (1 - e^(-rate dt)) (goal - value).
float smoothToward(float value, float goal, float rate, float dt);
// s^2 (3 - 2s) of s clamped to [0, 1].
float smoothstep01(float s);

// The ground forward of a camera yaw, (sin yaw, 0, -cos yaw); an entity of the same yaw faces the
// other way along z.
glm::vec3 cameraForward(float yaw);

// How far ahead of its focus a follow camera looks with its eye at a distance from it: 2 m, less
// where a gate brings the eye nearer than 8 m, so that the hero stays in the view.
float followLookAhead(float eyeDistance);

// The drawn height of a hero's feet between the last two steps.
float heroDrawHeight(const HeroState& hero, float alpha);
// An entity's yaw from its facing, detAtan2(x, z); 0 for a zero facing.
float facingYaw(glm::vec2 facing);

// Where the party stands: the mean drawn position of the joined heroes that are not down; of all
// joined heroes when every one is down; (0, 0) when nobody is joined.
glm::vec2 partyCentre(const HeroState (&heroes)[kHeroSlots], const glm::vec2 (&drawn)[kHeroSlots]);

// The camera shake offset of a trauma at the render clock: zero when trauma^2 x scale is not
// above 0. The eye moves by the whole offset, the look-at point by half of it.
glm::vec3 cameraShakeOffset(float trauma, float shakeScale, float renderTime, bool topView);

// Places hero h's camera for this frame (steps 1 to 7 of the view): the focus and distance
// smoothing, top or follow view, the menu shots with the dog and look-editor close-ups, and the
// shake. target is the ground point the top view centres on.
CameraShot placeHeroCamera(Game& game, int hero, glm::vec2 target, float dt);

// The head point the look editor's face shot aims at: the class's head point carried by the head
// bone of the hero's palette and its model matrix; 1.5 above the feet without a head bone.
glm::vec3 heroHeadPoint(const Game& game, int hero, const glm::vec3& drawnFeet, float yaw);

}  // namespace game
