// The level-up card screen and the notice shown while another player chooses.
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <iterator>
#include <string>

#include <imgui.h>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/widgets/hud_widgets.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/draw/world_label.h"
#include "game/ui/hud/hud_helpers.h"
#include "game/ui/hud/level_up_cards.h"

namespace game {
namespace {

// A font with the size it is drawn at under the interface's global scale; the current font when
// the wanted one is missing.
struct SizedFont {
    ImFont* font;
    float size;
};

// Draw list text takes a final size and ignores the style's scale, so the scale is applied here: a
// font of 20 at scale 1.5 gives 30. GetFontSize in the fallback already includes it.
SizedFont sizedFont(ImFont* wanted) {
    if (wanted != nullptr) return {wanted, wanted->LegacySize * ImGui::GetStyle().FontScaleMain};
    return {ImGui::GetFont(), ImGui::GetFontSize()};
}

// The packed colour's red, green and blue with another alpha (0..255).
ImU32 withAlpha(std::uint32_t colour, int alpha) {
    // Alpha sits in the top byte: 0xFF5EC7F0 with alpha 18 becomes 0x125EC7F0. The clamp keeps a
    // larger value from overflowing the byte.
    return (colour & 0x00FFFFFFu) | (static_cast<ImU32>(std::clamp(alpha, 0, 255)) << 24);
}

// The heading: a drop shadow, then outlined, since the window has no panel behind it and the
// world it dims may be as light as the letters.
void headingText(ImDrawList* list, const SizedFont& f, ImVec2 at, ImVec2 shadow, ImU32 shadowColour, ImU32 colour,
                 const char* text) {
    list->AddText(f.font, f.size, ImVec2(at.x + shadow.x, at.y + shadow.y), shadowColour, text);
    drawOutlinedText(list, f.font, f.size, {at.x, at.y}, colour, text);
}

}  // namespace

// Draws the cards and reads the mouse and number keys in the same pass. Returns the index of the
// card picked in this frame, or -1. The pick is not applied here; the only choice state changed by
// input is the cursor, when the mouse moves onto a card.
int Game::drawLevelUpCards(int hero) {
    // Checked before anything is indexed by hero or drawn.
    if (hero < 0 || hero >= kHeroSlots) return -1;
    sim.levelUp.levelUpHero = hero;
    const HeroState& h = sim.heroes[hero];
    const LevelUpOffers& offers = sim.levelUp.levelUpOffers[hero];
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float W = display.x;
    const float H = display.y;
    // The background list lies behind all ImGui windows, so this dims the world and leaves the
    // HUD's panels bright.
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(W, H), 0x6E0A0405u);

    // Between the HUD's panels above the row (the top bar, the boss bar, an invitation over the
    // row's ends) and the weapon strip under it: the header never covers the boss's name and
    // health.
    const float aspect = gpu.uiAtlases.cardAspect();
    const HudRects& hud = frameState.hudRects;
    // A first layout without a band, only to learn how wide the row can get. The band can make the
    // cards narrower but never wider, so an invitation that misses this row also misses the final
    // one.
    const CardLayout widest = levelUpCardLayout(W, H, aspect);
    const float widestRight = widest.cardLeft(2) + widest.cardWidth;
    float top = std::max(hud.topBar.y1, hud.fury.y1);
    if (!hud.invitation.empty() && hud.invitation.x0 < widestRight && hud.invitation.x1 > widest.rowLeft)
        top = std::max(top, hud.invitation.y1);
    const float bottom = hud.weaponStrip.empty() ? H : hud.weaponStrip.y0 - 8.0f;
    // Keeps 8 units clear of the panels. With nothing above, top stays 0 and the layout places the
    // block by its own minimum.
    const CardLayout l = levelUpCardLayout(W, H, aspect, top > 0.0f ? top + 8.0f : 0.0f, bottom);
    const float w = l.cardWidth;
    const float ch = l.cardHeight;
    const float X = l.centreX;

    char id[32];
    // The slot is part of the id, so each hero's card window keeps separate ImGui state.
    std::snprintf(id, sizeof id, "##levelup%d", hero);
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(W, H));
    ImGui::Begin(id, nullptr, kMenuWindowFlags);
    ImDrawList* list = ImGui::GetWindowDrawList();

    gpu.uiAtlases.drawCrest(list, ImVec2(X, l.blockTop + 0.47f * l.header), 0.95f * l.header, 0.95f);

    // Title and subtitle.
    const CardHeader header = levelUpCardHeader(offers, h, hero, joinedHeroCount());
    const SizedFont heading = sizedFont(gpu.fontHeading);
    // At most a sixteenth of the display's width: 640 wide gives no more than 40, whatever the
    // font's own size.
    const SizedFont title{heading.font, std::min(W * 0.0625f, heading.size * 1.05f)};
    const ImVec2 titleExtent = title.font->CalcTextSizeA(title.size, FLT_MAX, 0.0f, header.title.c_str());
    // Just under the crest, whose foot is at 0.47 of the header.
    const float titleY = l.blockTop + 0.48f * l.header;
    headingText(list, title, ImVec2(X - titleExtent.x / 2.0f, titleY), ImVec2(2.0f, 2.0f), 0xC8000000u,
                header.pact ? 0xFFFF8CC8u : 0xFF8CD0F0u, header.title.c_str());

    const SizedFont body = sizedFont(gpu.fontBody);
    const SizedFont subtitle{body.font, 0.95f * body.size};
    const ImVec2 subExtent = subtitle.font->CalcTextSizeA(subtitle.size, FLT_MAX, 0.0f, header.subtitle.c_str());
    // Follows the title's real size rather than the header's height, so a title shrunk for a
    // narrow display leaves no gap.
    const float subY = titleY + 1.08f * title.size;
    // Outlined as the heading: over a light stone gate the grey alone stands below 2:1.
    drawOutlinedText(list, subtitle.font, subtitle.size, {X - subExtent.x / 2.0f, subY}, 0xFFB9A9B5u,
                     header.subtitle.c_str());
    const float dividerY = subY + 0.55f * subExtent.y;
    drawTitleDivider(list, ImVec2(X - (subExtent.x / 2.0f + 70.0f), dividerY), 110.0f, 0.8f);
    drawTitleDivider(list, ImVec2(X + (subExtent.x / 2.0f + 70.0f), dividerY), 110.0f, 0.8f);

    // Kept within the offers array, so a damaged count can't read past it; zero or a negative
    // count draws no cards.
    const int count = std::clamp(offers.count, 0, static_cast<int>(std::size(offers.offers)));
    // Read once before the loop. When the mouse moves the cursor below, the raised card therefore
    // changes in the next frame, not halfway through this one.
    const int highlighted = sim.levelUp.levelUpCursor[hero];
    const SizedFont strong = sizedFont(gpu.fontStrong != nullptr ? gpu.fontStrong : gpu.fontBody);
    // Text shrinks with the card: at 140 wide a name is at most 14.7, at 250 at most 26.3.
    const SizedFont nameFont{strong.font, std::min(w / 9.5f, 0.95f * strong.size)};
    const SizedFont labelFont{body.font, std::min(w / 14.0f, 0.72f * body.size)};
    const SizedFont textFont{body.font, std::min(w / 12.0f, 0.86f * body.size)};
    const SizedFont badgeFont{body.font, 0.8f * body.size};
    const ImVec2 mouseDelta = ImGui::GetIO().MouseDelta;
    const bool mouseMoved = mouseDelta.x != 0.0f || mouseDelta.y != 0.0f;
    int picked = -1;

    for (int i = 0; i < count; ++i) {
        const LevelUpOffer& offer = offers.offers[i];
        const CardLook look = levelUpCardLook(offer, h);
        const std::uint32_t k = look.accent;
        const bool lit = i == highlighted;
        const float x = l.cardLeft(i);
        // Only the drawing is raised; the button below uses l.cardTop.
        const float top = l.cardTop - (lit ? 8.0f : 0.0f);
        const float cx = x + w / 2.0f;

        if (lit) {
            // Six rectangles reaching 4, 8 and so on up to 24 units past the card. All of them
            // overlap at its edge and only the last one reaches the outside, so the faint alpha
            // adds up to a glow that fades outwards.
            for (int n = 0; n <= 5; ++n) {
                const float g = 4.0f * static_cast<float>(n) + 4.0f;
                list->AddRectFilled(ImVec2(x - g, top - g), ImVec2(x + w + g, top + ch + g), withAlpha(k, 18),
                                    g + 18.0f);
            }
        }
        if (gpu.uiAtlases.cards.id != 0) {
            gpu.uiAtlases.drawCard(list, ImVec2(x, top), ImVec2(x + w, top + ch), look.column, 1.0f);
        } else {
            list->AddRectFilled(ImVec2(x, top), ImVec2(x + w, top + ch), 0xF5231A1Cu, 10.0f);
            list->AddRect(ImVec2(x, top), ImVec2(x + w, top + ch), k, 10.0f, 0, 3.0f);
        }

        // The icon's space is reserved even when the icon texture is missing, so the texts below
        // keep their places.
        const float s = 0.42f * w;
        const float yi = top + 0.1f * ch;
        if (gpu.uiAtlases.icons.id != 0) {
            list->AddCircleFilled(ImVec2(cx, yi + s / 2.0f), 0.62f * s, withAlpha(k, 40), 32);
            gpu.uiAtlases.drawIcon(list, look.icon, ImVec2(cx - s / 2.0f, yi), s, 0xFFFFFFFFu);
        }

        const float nameTop = yi + s + 0.04f * ch;
        // drawCardText returns the height it used, so a name that wraps to two lines pushes the
        // label and the description down.
        const float y1 = nameTop + drawCardText(list, nameFont.font, nameFont.size, engine::tr(look.name), cx, nameTop,
                                                0.8f * w, 0xFFDAE8F0u);

        char label[96];
        if (look.levelText > 0)
            std::snprintf(label, sizeof label, engine::tr("%s  •  POZ. %d"), engine::tr(look.label), look.levelText);
        else
            std::snprintf(label, sizeof label, "%s", engine::tr(look.label));
        const ImVec2 labelExtent = labelFont.font->CalcTextSizeA(labelFont.size, FLT_MAX, 0.0f, label);
        const float tw = labelExtent.x;
        const float th = labelExtent.y;
        // The text starts at y1 + 6, which leaves 2 units above and below it in the box and 10 at
        // each side.
        list->AddRectFilled(ImVec2(cx - tw / 2.0f - 10.0f, y1 + 4.0f), ImVec2(cx + tw / 2.0f + 10.0f, y1 + 8.0f + th),
                            withAlpha(k, 55), 4.0f);
        list->AddRect(ImVec2(cx - tw / 2.0f - 10.0f, y1 + 4.0f), ImVec2(cx + tw / 2.0f + 10.0f, y1 + 8.0f + th), k,
                      4.0f, 0, 1.0f);
        // Outlined: the accent alone stands barely 3:1 against its own tinted box.
        drawOutlinedText(list, labelFont.font, labelFont.size, {cx - tw / 2.0f, y1 + 6.0f}, k, label);

        const std::string description = levelUpOfferText(offer);
        // Starts 10 units under the label's box, whose bottom is y1 + th + 8.
        drawCardText(list, textFont.font, textFont.size, description.c_str(), cx, y1 + th + 18.0f, 0.8f * w,
                     0xFFDCCED6u);

        char number[16];
        // Counted from 1 to match the number key that picks the card.
        std::snprintf(number, sizeof number, "%d", i + 1);
        const float by = top + ch - 0.075f * ch;
        list->AddRectFilled(ImVec2(cx - 13.0f, by - 12.0f), ImVec2(cx + 13.0f, by + 12.0f), 0xE6170E10u, 4.0f);
        list->AddRect(ImVec2(cx - 13.0f, by - 12.0f), ImVec2(cx + 13.0f, by + 12.0f), lit ? k : 0xFF775466u, 4.0f, 0,
                      1.2f);
        const ImVec2 numberExtent = badgeFont.font->CalcTextSizeA(badgeFont.size, FLT_MAX, 0.0f, number);
        list->AddText(badgeFont.font, badgeFont.size, ImVec2(cx - numberExtent.x / 2.0f, by - numberExtent.y / 2.0f),
                      0xFFECDEE6u, number);

        // The button stays where the card stands unraised, so raising it never moves the target.
        char buttonId[24];
        // The ids must differ between cards, or ImGui would treat their buttons as one.
        std::snprintf(buttonId, sizeof buttonId, "##card%d", i);
        ImGui::SetCursorScreenPos(ImVec2(x, l.cardTop));
        if (ImGui::InvisibleButton(buttonId, ImVec2(w, ch))) picked = i;
        // Only a moving mouse takes the highlight; one resting over a card leaves it to the keys.
        if (ImGui::IsItemHovered() && mouseMoved && sim.levelUp.levelUpCursor[hero] != i) {
            sim.levelUp.levelUpCursor[hero] = i;
            playSfx(engine::SfxId::UiMove, 0.4f, 1.0f);
        }
        // The number keys are consecutive in ImGuiKey, so adding i to the first gives the card's
        // key. Passing false turns key repeat off, so holding a key counts as one press.
        if (i < 3 && (ImGui::IsKeyPressed(static_cast<ImGuiKey>(ImGuiKey_1 + i), false) ||
                      ImGui::IsKeyPressed(static_cast<ImGuiKey>(ImGuiKey_Keypad1 + i), false)))
            picked = i;
    }

    const SizedFont hintFont{body.font, 0.78f * body.size};
    const char* hint = engine::tr("Strzałki / pad: wybór     Enter / A / klik: zatwierdź     1-3: szybki wybór");
    const ImVec2 hintExtent = hintFont.font->CalcTextSizeA(hintFont.size, FLT_MAX, 0.0f, hint);
    // The hint needs 10 free units on each side; on a narrower display it is left out, and the
    // rectangle recorded below ends at the cards.
    const bool hintShown = hintExtent.x < W - 20.0f;
    // Outlined: below the cards it stands over the dimmed world, which may be as light as itself.
    if (hintShown)
        drawOutlinedText(list, hintFont.font, hintFont.size, {X - hintExtent.x / 2.0f, l.cardTop + ch + 22.0f},
                         0xDCB9A9B5u, hint);

    // The block from the crest's top to the hint, as wide as its widest part.
    const engine::Texture& crest = gpu.uiAtlases.crest;
    const float crestHeight = crest.id != 0 ? 0.95f * l.header : 0.0f;
    // The crest's width follows from the texture's proportions; the max avoids a division by zero
    // when no texture is loaded.
    const float crestWidth = crestHeight * float(crest.width) / float(std::max(crest.height, 1));
    // Half widths measured from the centre line. The 125 is how far a divider reaches beside the
    // subtitle: 70 to its point plus half its length of 110.
    const float half = std::max({X - l.rowLeft, crestWidth / 2.0f, titleExtent.x / 2.0f, subExtent.x / 2.0f + 125.0f,
                                 hintShown ? hintExtent.x / 2.0f : 0.0f});
    // Fewer than three cards still start at rowLeft, so the right end is taken from the last card
    // present; no cards count as one.
    const float rowRight = l.cardLeft(std::max(count, 1) - 1) + w;
    frameState.hudRects.levelUp = {std::min(X - half, l.rowLeft), std::min(l.blockTop + 0.47f * l.header - crestHeight, titleY),
                          std::max(X + half, rowRight),
                          hintShown ? l.cardTop + ch + 24.0f + hintExtent.y : l.cardTop + ch};

    ImGui::End();
    return picked;
}

// Dims the world first and unconditionally, so the screen stays dark even when the slot is out of
// range or there is no text to show.
void drawLevelUpWait(Game& game, int hero) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0.0f, 0.0f), display, 0x5A0A0405u);
    if (hero < 0 || hero >= kHeroSlots) return;
    const std::string text = levelUpWaitText(game.sim.levelUp.levelUpOffers, game.sim.heroes, hero);
    // Leaves before Begin, so no End is owed.
    if (text.empty()) return;

    char id[32];
    std::snprintf(id, sizeof id, "##levelupwait%d", hero);
    ImGui::SetNextWindowPos(ImVec2(display.x / 2.0f, 0.62f * display.y), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // The notice takes no mouse, navigation or focus, so input passes by it while the other player
    // chooses.
    constexpr ImGuiWindowFlags kFlags =
        ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar |
        ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMouseInputs | ImGuiWindowFlags_NoFocusOnAppearing |
        ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus | ImGuiWindowFlags_AlwaysAutoResize;
    ImGui::Begin(id, nullptr, kFlags);
    const bool headingPushed = pushInterfaceFont(game.gpu.fontHeading);
    ImGui::TextColored(ImVec4(0.941f, 0.816f, 0.549f, 1.0f), "%s", text.c_str());
    // pushInterfaceFont may push nothing, unlike pushFontAtScale, so the pop depends on its
    // result.
    if (headingPushed) ImGui::PopFont();
    ImGui::TextColored(ImVec4(0.71f, 0.66f, 0.73f, 1.0f), "%s", engine::tr("Poczekaj chwilę, gra ruszy, gdy skończy."));
    ImGui::End();
}

}  // namespace game
