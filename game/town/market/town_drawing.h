#pragma once
// The town's 3D drawing: what a good looks like (icon and bob; its colour is a rule of the goods),
// how far its floating icon shows, where a trader figure stands and how it greets. The drawing
// itself is in the game object's town methods; these rules are kept apart so that they can be
// checked without a context. The layout-dependent parts take the layout (market town or
// merchant's camp) and the figure spots as arguments.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/town/town_view_state.h"
#include "game/town/travel/travel.h"

namespace game {

class Game;
struct LabelRoom;

// The UI icon of a good: 29 for a healing good, the item's icon otherwise (16 for a value outside
// the table).
int shopGoodIcon(const ShopItem& good);
// The bob of a good at render time t: sin(2.2 t + x).
float shopGoodBob(const ShopItem& good, float renderTime);

// Strength of a good's floating icon seen from distance metres away: 1 up to 30 m, falling
// smoothly to 0 at 42 m. The icon is drawn only above 0.01.
float shopIconFade(float distance);
inline constexpr float kShopIconMinFade = 0.01f;

// The floating icon's quad over a good: its centre, bobbing over the good, and its side, pulsing.
glm::vec3 shopIconCentre(const Game& game, const ShopItem& good);
float shopIconSide(const Game& game, const ShopItem& good);
// Whether a good's icon (centre and side as above), facing the eye and seen with viewProj in the
// room's view, is drawn: not where it would lie on a panel of the HUD, nor on a gate pillar that
// stands before it. Icons show through walls, but not through the pillars of a gate the player
// walks through, and not out from under the HUD.
bool shopIconClear(const LabelRoom& room, const glm::mat4& viewProj, const glm::vec3& eye, const glm::vec3& centre,
                   float side);

// Where the figure of a spot stands: 1.6 m in front of the spot and 3 m to its side.
glm::vec2 traderStandPoint(const TownNpcSpot& spot);

// One frame of a figure's greeting. nearestSquared is the squared distance to the nearest joined
// hero (1e9 without one), step the frame step in seconds, waveDuration the length of the figure's
// wave clip (0 or less without one). A hero within 5.5 m starts one wave; the greeting is forgotten
// once that hero is beyond 9 m. Answers the weight of the wave pose (0 while not waving); the wave
// clip is then sampled at greeting.waveTime.
float stepTraderGreeting(TraderGreeting& greeting, float nearestSquared, float step, float waveDuration);

// The layout-dependent halves of the town methods (the methods pass the town's layout).
void drawShopStallsFor(Game& game, bool marketTown);
void drawTownGroundRingsFor(Game& game, bool marketTown);
// The traders of the market town at the given spots (at most the first eight).
void drawTownNpcsAt(Game& game, const std::vector<TownNpcSpot>& spots);

// The market's trader figures (among the characters; leaves the basic program bound).
void drawTownNpcs(Game& game);
// The goods and their stands (among the props, the basic program bound).
void drawShopStalls(Game& game);
// The rings on the ground under the goods (the glow-decal step).
void drawTownGroundRings(Game& game);

}  // namespace game
