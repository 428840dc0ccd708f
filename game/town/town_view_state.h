#pragma once
// What the town's drawing keeps between frames: the traders' clocks, greetings and poses, the
// purchase cards and the islets' view state. Pure data, no drawing; the game object holds one
// TownViewState.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/gfx/portal.h"

#include "game/core/hero_state.h"
#include "game/town/travel/travel.h"

namespace game {

// The most trader figures drawn, and the views that keep their own trader clock: the four hero
// views and the eight portal-view slots.
inline constexpr int kTownTraderSlots = 8;
inline constexpr int kTownViewSlots = 4 + 8;

// One trader figure's greeting: whether it has greeted the nearest hero, and how far its wave
// has run (seconds; negative while it is not waving).
struct TraderGreeting {
    std::uint8_t greeted = 0;
    float waveTime = -10.0f;
};

// One hero's purchase card: how far it has faded in, the index of the last good it showed and
// that good itself, so that a card fading out after the goods were rebuilt shows what it showed.
struct ShopCardState {
    float fade = 0.0f;
    std::int32_t good = -1;  // index into Game::shopItems; -1 before the card first showed one
    ShopItem shown;
    float drawnTop = 0.0f;  // the top of the card (its skin included) as last drawn; 0 when not drawn
};

// What the islets' drawing keeps between frames: the dummy's wobble (a damped spring kicked by
// each hit), each hero camera's eye carried back through an islet portal, the transform and
// portal of that carry, and the fade of the label over each islet.
struct IsletViewState {
    float wobbleAngle = 0.0f;  // radians, within +-0.35
    float wobbleVelocity = 0.0f;
    float wobbleLastFlash = 0.0f;
    float wobbleLastTime = -1.0f;  // render time of the last islet drawing, -1 before the first
    std::uint8_t eyeThroughPortal[4] = {};
    glm::mat4 eyeTransform{1.0f};
    engine::PortalFrame eyeFrame;
    float labelFade[8] = {};
};

// The town's drawing between frames: each view's trader clock (the render time it last posed the
// traders at) and greetings, the two bone palettes a trader's pose blends, each hero's purchase
// card and the islets' view state.
struct TownViewState {
    float traderClock[kTownViewSlots] = {};
    TraderGreeting traderGreetings[kTownViewSlots][kTownTraderSlots];
    std::vector<glm::mat4> traderIdleBones;
    std::vector<glm::mat4> traderWaveBones;
    ShopCardState shopCards[kHeroSlots];
    IsletViewState islets;
};

}  // namespace game
