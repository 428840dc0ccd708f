#pragma once
// What the weapon effect drawing shares with the tornado funnels and the tests: the tornado's
// drawing parameters and the counts and reaches of the hero-bound effects (moon beams, orbiting
// shields, whirlwind axes). Pure functions of the records; nothing here touches OpenGL.
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/combat/combat_records.h"

namespace game {

class Game;
struct HeroState;

// The effect-model indices the weapon effects use (the names are in world_draw.cpp).
namespace fx_model {
inline constexpr int Dagger = 1;
inline constexpr int Boomerang = 2;
inline constexpr int Spear = 3;
inline constexpr int BoneShard = 5;
inline constexpr int Meteor = 6;
inline constexpr int Rune = 7;
inline constexpr int Totem = 9;
inline constexpr int IceSpike = 10;
inline constexpr int Mine = 11;
inline constexpr int Dart = 20;
inline constexpr int Shield = 21;
inline constexpr int Axe = 22;
inline constexpr int Hammer = 23;
}  // namespace fx_model

// How a tornado is drawn this frame.
struct TornadoDrawParams {
    glm::vec2 position{0.0f};  // between the last two steps
    glm::vec2 lean{0.0f};      // the funnel top's offset against the motion
    float radius = 0.0f;
    float height = 0.0f;      // of the funnel, 0.9 r + 2.6
    float rise = 0.0f;        // 0 at birth, 1 after 0.45 s
    float visibility = 0.0f;  // fades in over 0.25 s, out over the last 2/3 s
    float phase = 0.0f;       // heading x 10 + render time
    glm::vec3 colour{0.55f, 0.3f, 1.0f};
};
TornadoDrawParams tornadoDrawParams(const Tornado& tornado, float alpha, float renderTime);

// Beams of a shining moon beam: Multitude + 1, one more when evolved.
std::int32_t moonbeamCount(std::int32_t multitude, bool evolved);
float moonbeamReach(float areaFactor, std::int32_t level, bool evolved);
// Orbiting shields: Multitude + 2, + 1 evolved, + 1 above level 2, + 1 above level 4.
std::int32_t orbitShieldCount(std::int32_t multitude, std::int32_t level, bool evolved);
float orbitShieldRadius(float areaFactor, std::int32_t level, bool evolved);
// Whirlwind axes: Multitude + 2.
std::int32_t whirlAxeCount(std::int32_t multitude);
float whirlReach(float areaFactor, std::int32_t level, bool evolved);

// The hero's ground position between the last two steps.
glm::vec2 heroEffectPosition(const HeroState& hero, float alpha);

// Step 4 of the weapon effects: every tornado's debris, dust, motes and lightning when the
// tornado program is loaded, else its spiral of spheres.
void pushTornadoDebris(Game& game, float alpha);

}  // namespace game
