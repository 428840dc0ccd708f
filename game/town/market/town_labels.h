// The 2D side of the town: how a good's label point lands on the screen and how its price tag
// fades, and the price tag itself.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/town/travel/travel.h"

struct ImDrawList;

namespace game {

struct LabelRoom;
struct PortalViewRecord;

class Game;

// A world point as the town's labels see it: its normalised device coordinates, its screen point
// in a view and its clip depth w.
struct ShopLabelPoint {
    glm::vec2 ndc{0.0f};
    glm::vec2 screen{0.0f};
    float w = 0.0f;
};

// Projects p with viewProj into the view at origin with size. False, with nothing divided, when w
// is not in (minW, maxW]: points behind the camera or right at it have no label.
bool projectShopPoint(const glm::mat4& viewProj, const glm::vec3& p, glm::vec2 origin, glm::vec2 size, float minW,
                      float maxW, ShopLabelPoint& out);

// Where a good's label point of the world a portal view shows lands on the screen, through that
// view (see projectShopPoint, with the depths of a tag seen through a portal). False when the
// point is not seen through the view's opening: outside the portal's rectangle on screen, on the
// near side of the far portal, or beside or above its arch.
bool projectThroughPortalView(const PortalViewRecord& view, const glm::vec3& p, glm::vec2 origin, glm::vec2 size,
                              ShopLabelPoint& out);

// Strength of a price tag at clip depth w: 1 up to 30, falling smoothly to 0 at 40.
float priceTagFade(float w);

// The price a hero pays for a good (the base price for a healing good or without a hero).
int shopGoodPrice(const Game& game, const ShopItem& good, int hero);

// A price tag centred under a screen point at clip depth w in a view of height viewHeight; gold
// when affordable, else red. It keeps to the room (see LabelRoom) as a label of what stands at
// depth (its good, or the spot of the opening a good is seen through): moved to a clear spot when
// movable, else drawn only where it stands clear and whole in the room; not drawn when it finds no
// room.
void drawPriceTag(ImDrawList* list, glm::vec2 screen, float w, float viewHeight, int price, bool affordable,
                  const LabelRoom& room, bool movable, float depth);

// Price tags over the goods seen through the hero's portal views.
void drawPortalShopPrices(Game& game, ImDrawList* list, glm::vec2 origin, glm::vec2 size, int hero);

}  // namespace game
