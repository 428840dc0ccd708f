// Price tags over the town's goods (also through the portal views), the hero spring's label and
// prompt, and where the purchase card is drawn.
#include "game/town/market/town_labels.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/core/items.h"
#include "game/draw/world_label.h"
#include "game/town/market/shop_card.h"
#include "game/town/market/shop_stock.h"
#include "game/town/market/town_drawing.h"
#include "game/town/town_helpers.h"
#include "game/town/travel/gate_sight.h"

namespace game {

namespace {

std::uint32_t packColour(const glm::vec3& colour, int alpha) {
    const auto channel = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(channel(colour.r), channel(colour.g), channel(colour.b), alpha);
}

// A name label: centred on the point, above it, in the good's colour; no distance fade. It stands
// on a dark plate: the spring's red, small and far, is lost against a bright gate picture with only
// its outline.
void drawNameLabel(ImDrawList* list, const LabelRoom& room, glm::vec2 screen, float w, const char* text,
                   std::uint32_t colour) {
    ImFont* font = ImGui::GetFont();
    const float size = std::clamp(224.0f / w, 11.0f, 20.0f);
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
    glm::vec2 at(screen.x - 0.5f * extent.x, screen.y - 560.0f / w);
    if (!room.placePlated(at, {extent.x, extent.y}, w)) return;
    drawLabelPlate(list, at, {extent.x, extent.y}, 1.0f);
    drawOutlinedText(list, font, size, at, colour, text);
}

// Where a portal view shows a point of its world, the view's opening stands in the live world: the
// tag of a good seen there belongs to that spot of the opening. The share of the way from the eye
// to the point carried back into the live world at which that line meets the opening; false when
// the eye does not see that spot (a nearer gate's picture, or another land, stands before it).
bool openingSpotSeen(const LabelRoom& room, const PortalViewRecord& view, const glm::vec3& point, float& share) {
    const glm::mat4 toLive = glm::inverse(view.carry);
    const glm::vec3 seen(toLive * glm::vec4(point, 1.0f));
    const glm::vec3 centre(toLive * view.opening.transform[3]);
    const glm::vec3 normal(toLive * glm::vec4(glm::vec3(view.opening.transform[2]), 0.0f));
    const glm::vec3 eye = room.sight.eye;
    const float along = glm::dot(seen - eye, normal);
    if (std::fabs(along) < 1e-6f) return false;
    share = glm::dot(centre - eye, normal) / along;
    if (!(share > 0.0f && share <= 1.0f)) return false;
    // Just before the opening, on the eye's side: the opening's own picture is not in the way.
    const float before = 0.02f / std::max(glm::length(seen - eye), 0.02f);
    return room.sees(eye + (share - before) * (seen - eye));
}

// The goods list and terrain of the world a portal view shows.
struct ShownWorld {
    const std::vector<ShopItem>& goods;
    const Terrain& terrain;
};

}  // namespace

bool projectShopPoint(const glm::mat4& viewProj, const glm::vec3& p, glm::vec2 origin, glm::vec2 size, float minW,
                      float maxW, ShopLabelPoint& out) {
    const glm::vec4 clip = viewProj * glm::vec4(p, 1.0f);
    // Behind the camera, at it or too far: rejected before the division.
    if (!(clip.w > minW && clip.w <= maxW)) return false;
    out.w = clip.w;
    out.ndc = glm::vec2(clip.x, clip.y) / clip.w;
    out.screen = {origin.x + (0.5f * out.ndc.x + 0.5f) * size.x, origin.y + (0.5f - 0.5f * out.ndc.y) * size.y};
    return true;
}

bool projectThroughPortalView(const PortalViewRecord& view, const glm::vec3& p, glm::vec2 origin, glm::vec2 size,
                              ShopLabelPoint& out) {
    if (!projectShopPoint(view.viewProj, p, origin, size, 0.3f, 40.0f, out)) return false;
    const glm::vec4& r = view.rect;  // min x, min y, max x, max y in normalised coordinates
    if (out.ndc.x < r.x || out.ndc.x > r.z || out.ndc.y < r.y || out.ndc.y > r.w) return false;
    // The rectangle is only the opening's bounds: a good beside the arch, above its round top or
    // between the eye and the far portal is not seen through it.
    return throughPortalOpening(view.opening, view.eye, p);
}

float priceTagFade(float w) {
    const float u = std::clamp((w - 30.0f) / 10.0f, 0.0f, 1.0f);
    return 1.0f - u * u * (3.0f - 2.0f * u);
}

int shopGoodPrice(const Game& game, const ShopItem& good, int hero) {
    if (good.kind == 1 || hero < 0) return good.basePrice;
    return game.shopPrice(good, hero);
}

void drawPriceTag(ImDrawList* list, glm::vec2 screen, float w, float viewHeight, int price, bool affordable,
                  const LabelRoom& room, bool movable, float depth) {
    const float fade = priceTagFade(w);
    if (fade <= 0.0f) return;
    char text[48];
    std::snprintf(text, sizeof text, engine::tr("%d zł"), price);
    ImFont* font = ImGui::GetFont();
    const float size = std::clamp(210.0f / w, 11.0f, 18.0f);
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
    glm::vec2 at(screen.x - 0.5f * extent.x, screen.y + 0.52f * std::clamp(1.05f * viewHeight / w, 18.0f, 120.0f));
    const glm::vec2 box(extent.x, extent.y);
    if (movable ? !room.place(at, box, depth) : !room.claim(at, box, depth)) return;
    const int alpha = int(255.0f * fade);
    drawOutlinedText(list, font, size, at, affordable ? IM_COL32(255, 214, 120, alpha) : IM_COL32(220, 120, 100, alpha),
                     text);
}

void Game::drawShopLabels(ImDrawList* list, const glm::mat4& viewProjection, glm::vec2 origin, glm::vec2 size,
                          int hero) {
    // Behind the menus the goods carry no labels and no hero a card.
    if (!sim.world.inTown || list == nullptr || sim.menuBackdrop != 0) return;
    const bool slot = hero >= 0 && hero < kHeroSlots;
    bool atSpring = false;
    const int cardGood = slot ? shopCardGoodFor(sim.world.shopItems, sim.heroes[hero], atSpring) : -1;
    const bool icons = gpu.uiAtlases.icons.id != 0;
    // The card first: it stands over the view like a panel, and the tags keep clear of it.
    list->PushClipRectFullScreen();
    drawShopCard(*this, list, origin, size, hero, cardGood, ImGui::GetIO().DeltaTime);
    list->PopClipRect();
    const LabelRoom room = labelRoom(*this, origin, size);
    for (int i = 0; i < int(sim.world.shopItems.size()); ++i) {
        const ShopItem& good = sim.world.shopItems[std::size_t(i)];
        if (good.sold) continue;
        const float lift = good.kind == 1 ? 1.6f : 1.55f;
        const glm::vec3 point(good.position.x,
                              groundHeight(good.position) + lift + 0.14f * shopGoodBob(good, frameState.renderTime),
                              good.position.y);
        ShopLabelPoint at;
        if (!projectShopPoint(viewProjection, point, origin, size, 0.1f, 40.0f, at)) continue;
        if (std::fabs(at.ndc.x) > 1.05f || std::fabs(at.ndc.y) > 1.05f) continue;
        // A good beyond a gate's picture (which shows another place, or draws the good's tag through
        // its own view) is hidden by it.
        if (!room.sees(point)) continue;
        const int price = shopGoodPrice(*this, good, slot ? hero : -1);
        const bool affordable = !slot || sim.heroes[hero].gold >= price;
        if (isHeroSpring(good)) {
            const char* text = atSpring ? stripPromptPrefix(engine::tr("[E / X] Źródło bohaterów: wybór postaci"))
                                        : engine::tr("Źródło bohaterów");
            drawNameLabel(list, room, at.screen, at.w, text, packColour(shopGoodColour(good), 255));
        } else if (icons) {
            // A tag goes with its icon: none under an icon that is not drawn.
            if (i != cardGood && shopIconClear(room, viewProjection, frameState.viewEye, shopIconCentre(*this, good),
                                               shopIconSide(*this, good)))
                drawPriceTag(list, at.screen, at.w, size.y, price, affordable, room, true, at.w);
        } else {
            char text[160];
            const char* name = good.kind == 1 ? engine::tr("Mikstura") : engine::tr(passiveItemInfo(good.item).name);
            std::snprintf(text, sizeof text, engine::tr("%s  %d zł"), name, price);
            const std::uint32_t colour =
                affordable ? packColour(shopGoodColour(good), 255) : IM_COL32(200, 120, 100, 255);
            drawNameLabel(list, room, at.screen, at.w, text, colour);
        }
    }
}

void drawPortalShopPrices(Game& game, ImDrawList* list, glm::vec2 origin, glm::vec2 size, int hero) {
    if (list == nullptr || hero < 0 || hero >= kHeroSlots) return;
    if (game.screen != Screen::InRun || game.sim.menuBackdrop != 0 || game.gpu.uiAtlases.icons.id == 0) return;
    const HeroState& buyer = game.sim.heroes[hero];
    const LabelRoom room = labelRoom(game, origin, size);
    for (const PortalViewRecord& view : game.portalViews.portalViewRecords[hero]) {
        if (view.valid == 0) continue;
        const ShownWorld world = view.otherWorld != 0 ? ShownWorld{game.sim.travel.portalWorld_.world.shopItems,
                                                                   game.sim.travel.portalWorld_.world.terrain}
                                                      : ShownWorld{game.sim.world.shopItems, game.sim.world.terrain};
        if (world.goods.empty()) continue;
        const glm::vec4& r = view.rect;  // min x, min y, max x, max y in normalised coordinates
        const ImVec2 low(origin.x + (0.5f * r.x + 0.5f) * size.x, origin.y + (0.5f - 0.5f * r.w) * size.y);
        const ImVec2 high(origin.x + (0.5f * r.z + 0.5f) * size.x, origin.y + (0.5f - 0.5f * r.y) * size.y);
        list->PushClipRect(low, high, true);
        // A tag stands whole in the opening it is seen through.
        LabelRoom opening = room;
        opening.origin = {low.x, low.y};
        opening.size = {high.x - low.x, high.y - low.y};
        for (const ShopItem& good : world.goods) {
            if (good.sold || isHeroSpring(good)) continue;
            const glm::vec3 point(
                good.position.x,
                world.terrain.height(good.position) + 1.55f + 0.14f * shopGoodBob(good, game.frameState.renderTime),
                good.position.y);
            ShopLabelPoint at;
            float share = 1.0f;
            if (!projectThroughPortalView(view, point, origin, size, at) || !openingSpotSeen(room, view, point, share))
                continue;
            const int price = shopGoodPrice(game, good, hero);
            // Seen through a portal the tag stays over its good, inside the portal's opening, or is
            // not drawn.
            drawPriceTag(list, at.screen, at.w, size.y, price, buyer.gold >= price, opening, false, share * at.w);
        }
        list->PopClipRect();
    }
}

}  // namespace game
