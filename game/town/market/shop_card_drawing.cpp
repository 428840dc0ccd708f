// The purchase card at the bottom of a hero's view: the good's icon, name, kind, description,
// what the hero holds and gains, warnings, the price and the action, rising as it fades in.
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/world_label.h"
#include "game/town/market/shop_card.h"
#include "game/town/market/shop_stock.h"
#include "game/town/market/town_drawing.h"
#include "game/town/market/town_labels.h"
#include "game/town/town_helpers.h"

namespace game {

namespace {

// Draws one hero's purchase card in immediate mode, from the frame up to the action box. Each call
// first advances the fade through stepShopCard, so it belongs once per frame and hero; a second
// call would fade twice as fast. The layout is measured before anything is drawn, because the card
// is anchored to the bottom of the view and its height depends on the wrapped description and the
// optional rows. The eased fade scales every alpha and also lifts the card. The drawn area is left
// in shared state for the labels and the rest of the HUD.
std::uint32_t withAlpha(int r, int g, int b, float alpha) {
    return IM_COL32(r, g, b, int(std::clamp(alpha, 0.0f, 255.0f)));
}

// Colour channels run from 0 to 1 and are rounded to the nearest byte, so 0.5 becomes 128; alpha
// is already on the 0 to 255 scale.
std::uint32_t goodColour(const glm::vec3& colour, float alpha) {
    const auto channel = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return withAlpha(channel(colour.r), channel(colour.g), channel(colour.b), alpha);
}

// Text with a black copy 1.5 pixels right and down; alpha (0..255) and the copy's 190 are both
// scaled by the card's strength e.
void drawShadowedText(ImDrawList* list, ImFont* font, float size, ImVec2 at, int r, int g, int b, float alpha, float e,
                      const char* text, float wrap = 0.0f) {
    // The shadow goes first so that the text covers it, and it wraps at the same width so that the
    // lines match. A wrap of 0 means no wrapping.
    list->AddText(font, size, ImVec2(at.x + 1.5f, at.y + 1.5f), withAlpha(0, 0, 0, 190.0f * e), text, nullptr, wrap);
    list->AddText(font, size, at, withAlpha(r, g, b, alpha * e), text, nullptr, wrap);
}

}  // namespace

void drawShopCard(Game& game, ImDrawList* list, glm::vec2 origin, glm::vec2 size, int hero, int good, float dt) {
    const int c = std::clamp(hero, 0, kHeroSlots - 1);
    const ShopItem* shown = stepShopCard(game.townViews.shopCards[c], game.sim.world.shopItems, good, dt);
    // Zero means no card this frame; it is overwritten below once the position is known. The fade
    // has already moved by then, so it keeps running even without a draw list.
    game.townViews.shopCards[c].drawnTop = 0.0f;
    if (shown == nullptr || list == nullptr) return;
    const ShopItem& item = *shown;
    const float e = shopCardEase(game.townViews.shopCards[c].fade);
    // Price and texts use the clamped slot, the same one whose card state was stepped.
    const int price = shopGoodPrice(game, item, c);
    const ShopCardTexts texts = shopCardTexts(item, game.sim.heroes[c], c, price);
    const char* action = game.stripPromptPrefix(texts.action.c_str());
    const glm::vec3 colour = shopGoodColour(item);

    ImFont* body = ImGui::GetFont();
    // The heading and number fonts are optional and fall back to the current font.
    ImFont* heading = game.gpu.fontHeading != nullptr ? game.gpu.fontHeading : body;
    ImFont* numbers = game.gpu.fontNumbers != nullptr ? game.gpu.fontNumbers : body;
    const float W = size.x;
    const float H = size.y;
    // The scale is 1 at a view height of 860; it stops shrinking below 688 and stops growing above
    // 1376.
    const float C = std::clamp(H / 860.0f, 0.8f, 1.6f);
    // Narrow views cap the width so that 12 pixels stay free on each side.
    const float D = std::min(620.0f * C, W - 24.0f);
    const float E = 16.0f * C;
    const float F = 96.0f * C;
    const float L = 20.0f * C;
    // The text column starts two margins and the icon in from the left and ends one margin from
    // the right: at scale 1 and full width, 620 - 32 - 96 - 16 = 476.
    const float wrap = D - 2.0f * E - F - E;
    const float descriptionHeight = body->CalcTextSizeA(16.0f * C, FLT_MAX, wrap, texts.description.c_str()).y;
    const bool after = !texts.afterPurchase.empty();
    const bool weaponWarning = !texts.weaponWarning.empty();
    // This sum has to follow the rows drawn below, or the price row would leave the frame. At
    // scale 1 it is 148 plus the description's height, with 20 more for each optional row.
    const float height =
        std::max(2.0f * E + F, 28.0f * C + E + L + descriptionHeight + 8.0f * C + L + (after ? L : 0.0f) +
                                   (weaponWarning ? L : 0.0f) + 10.0f * C + 30.0f * C + E);
    const float left = origin.x + 0.5f * (W - D);
    // The card slides up as it appears: at scale 1 its bottom edge is 94 pixels above the view's
    // bottom at strength 0 and 118 at full strength.
    const float top = origin.y + H - height - 118.0f * C + 24.0f * C * (1.0f - e);
    const float x0 = left + 2.0f * E + F;
    // The panel skin reaches 6 pixels beyond the frame on every side, so the published bounds
    // include it.
    game.townViews.shopCards[c].drawnTop = top - 6.0f;
    // The world's labels drawn after it keep clear of it, its skin included.
    labelRoom(game, origin, size).reserve({left - 6.0f, top - 6.0f, left + D + 6.0f, top + height + 6.0f});

    // Frame.
    const ImVec2 min(left, top);
    const ImVec2 max(left + D, top + height);
    game.frameState.hudRects.purchaseCard = {min.x - 6.0f, min.y - 6.0f, max.x + 6.0f, max.y + 6.0f};
    // An atlas id of 0 means the skin isn't loaded; a plain dark rectangle stands in for it.
    if (game.gpu.uiAtlases.hud.id != 0) {
        game.gpu.uiAtlases.drawHudPanel(list, ImVec2(min.x - 6.0f, min.y - 6.0f), ImVec2(max.x + 6.0f, max.y + 6.0f),
                                        0.97f * e);
    } else {
        list->AddRectFilled(min, max, withAlpha(26, 22, 34, 238.0f * e), 12.0f);
    }
    list->AddRect(min, max, goodColour(colour, 0.55f * 255.0f * e), 12.0f, 0, 2.0f);

    // Icon.
    const ImVec2 iconMin(left + E, top + E);
    // The radius is 0.62 of the icon's side, more than half of it, so the tinted disc shows past
    // the middle of each edge.
    list->AddCircleFilled(ImVec2(iconMin.x + 0.5f * F, iconMin.y + 0.5f * F), 0.62f * F,
                          goodColour(colour, 0.18f * 255.0f * e), 40);
    if (game.gpu.uiAtlases.hud.id != 0)
        game.gpu.uiAtlases.drawHudStrip(list, iconMin, ImVec2(iconMin.x + F, iconMin.y + F), e);
    const bool icons = game.gpu.uiAtlases.icons.id != 0;
    // The icon is inset by 0.08 of the slot on each side, which leaves 0.84 for the picture.
    if (icons)
        game.gpu.uiAtlases.drawIcon(list, shopGoodIcon(item), ImVec2(iconMin.x + 0.08f * F, iconMin.y + 0.08f * F),
                                    0.84f * F, withAlpha(255, 255, 255, 255.0f * e));

    // Text rows.
    const int nr = int(std::clamp(colour.r, 0.0f, 1.0f) * 255.0f + 0.5f);
    const int ng = int(std::clamp(colour.g, 0.0f, 1.0f) * 255.0f + 0.5f);
    const int nb = int(std::clamp(colour.b, 0.0f, 1.0f) * 255.0f + 0.5f);
    drawShadowedText(list, heading, 24.0f * C, ImVec2(x0, top + E - 2.0f * C), nr, ng, nb, 255.0f, e,
                     texts.name.c_str());
    const float y1 = top + E + 28.0f * C;
    drawShadowedText(list, body, 14.0f * C, ImVec2(x0, y1), 186, 174, 190, 255.0f, e, texts.kind.c_str());
    drawShadowedText(list, body, 16.0f * C, ImVec2(x0, y1 + L), 240, 232, 218, 255.0f, e, texts.description.c_str(),
                     wrap);
    // The description is the one row of variable height, so everything below it is placed from its
    // measured size.
    float row = y1 + L + descriptionHeight + 8.0f * C;
    if (texts.statusGood)
        drawShadowedText(list, body, 14.5f * C, ImVec2(x0, row), 150, 220, 175, 255.0f, e, texts.status.c_str());
    else
        drawShadowedText(list, body, 14.5f * C, ImVec2(x0, row), 186, 174, 190, 255.0f, e, texts.status.c_str());
    // Each optional row moves down by one line only when present, matching the terms added to the
    // height above.
    if (after) {
        row += L;
        drawShadowedText(list, body, 14.5f * C, ImVec2(x0, row), 120, 235, 160, 255.0f, e, texts.afterPurchase.c_str());
    }
    if (weaponWarning) {
        row += L;
        drawShadowedText(list, body, 14.5f * C, ImVec2(x0, row), 230, 150, 110, 255.0f, e, texts.weaponWarning.c_str());
    }

    // Price row.
    const float u = row + L + 10.0f * C;
    list->AddLine(ImVec2(x0, u - 5.0f * C), ImVec2(left + D - E, u - 5.0f * C), withAlpha(200, 170, 110, 90.0f * e));
    float x = x0;
    if (icons) {
        game.gpu.uiAtlases.drawIcon(list, 13, ImVec2(x0, u), 26.0f * C, withAlpha(255, 255, 255, 255.0f * e));
        // Only a drawn coin icon shifts the number; without icons the price starts at the column's
        // edge.
        x += 30.0f * C;
    }
    const int pr = texts.affordable ? 255 : 235;
    const int pg = texts.affordable ? 214 : 95;
    const int pb = texts.affordable ? 120 : 80;
    char number[24];
    std::snprintf(number, sizeof number, "%d", price);
    list->AddText(numbers, 26.0f * C, ImVec2(x, u - C), withAlpha(pr, pg, pb, 255.0f * e), number);
    // Measured with the font and size the number was drawn in, so the currency follows it whatever
    // the digit count.
    const float currencyX = x + numbers->CalcTextSizeA(26.0f * C, FLT_MAX, 0.0f, number).x + 6.0f * C;
    const char* currency = engine::tr("zł");
    list->AddText(body, 15.0f * C, ImVec2(currencyX, u - C + 5.0f * C), withAlpha(pr, pg, pb, 255.0f * e), currency);
    // 24 units after the currency's start fits its Polish name; a longer translated name pushes the
    // warning on so that the two never overlap.
    const float currencyWidth = body->CalcTextSizeA(15.0f * C, FLT_MAX, 0.0f, currency).x;
    // At scale 1 a currency 12 pixels wide keeps the 24 offset, while one 30 wide moves the
    // warning to 38.
    const float warningX = currencyX + std::max(24.0f * C, currencyWidth + 8.0f * C);
    if (!texts.goldWarning.empty())
        list->AddText(body, 14.0f * C, ImVec2(warningX, u + 6.0f * C), withAlpha(235, 95, 80, 255.0f * e),
                      texts.goldWarning.c_str());

    // Action box.
    const ImVec2 t = body->CalcTextSizeA(16.0f * C, FLT_MAX, 0.0f, action);
    // The box is right-aligned one margin inside the frame and grows leftwards with the text. Its
    // width is the text plus one margin, so the 8 unit inset below centres the label.
    const ImVec2 boxMin(left + D - 2.0f * E - t.x, u - 2.0f * C);
    const ImVec2 boxMax(left + D - E, u + 6.0f * C + t.y);
    // Without enough gold the box is plain and grey even when the button skin is usable, so that
    // it doesn't look pressable.
    if (!texts.affordable || !game.gpu.uiAtlases.buttonSkinUsable()) {
        list->AddRectFilled(boxMin, boxMax,
                            texts.affordable ? withAlpha(90, 70, 40, 220.0f * e) : withAlpha(50, 44, 50, 200.0f * e),
                            6.0f);
    } else {
        game.gpu.uiAtlases.drawButton(list, boxMin, boxMax, 1, e);
    }
    const ImVec2 textAt(boxMin.x + 8.0f * C, boxMin.y + 3.0f * C);
    if (texts.affordable)
        list->AddText(body, 16.0f * C, textAt, withAlpha(240, 232, 218, 255.0f * e), action);
    else
        list->AddText(body, 16.0f * C, textAt, withAlpha(186, 174, 190, 255.0f * e), action);
}

}  // namespace game
