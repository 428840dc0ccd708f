// The training islet's panel: the viewed hero's damage per second over the last five seconds and
// on average, and each source's share, with the button that starts the measurement again. It is
// drawn in the HUD; its reset touches only the hero's meter.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

#include <imgui.h>

#include "engine/audio/sound_tables.h"
#include "engine/text/translate.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/draw/world_label.h"
#include "game/town/island/island_panels.h"
#include "game/town/island/islet_table.h"
#include "game/town/town_helpers.h"

namespace game {
namespace {

using engine::tr;

// Returns the Polish text, which the caller passes through tr. Slots below kWeaponCount are weapon
// ids and index both the table and the hero's weapons; an evolved weapon without an evolved name
// keeps its plain one.
const char* sourceName(const HeroState& hero, int slot) {
    if (slot < kWeaponCount) {
        const WeaponInfo& info = kWeaponTable[slot];
        return hero.weapons[slot].evolved && info.evolvedName != nullptr ? info.evolvedName : info.name;
    }
    switch (slot) {
        case kTrainingSourcePet: return "Pies";
        case kTrainingSourceBurn: return "Podpalenie";
        case kTrainingSourcePoison: return "Trucizna";
        default: return "Inne";
    }
}

// Sources without a colour of their own, such as the pet, keep the light grey.
ImU32 sourceColour(int slot, float alpha) {
    float c[3] = {0.85f, 0.85f, 0.85f};
    if (slot < kWeaponCount) {
        std::copy(std::begin(kWeaponTable[slot].colour), std::end(kWeaponTable[slot].colour), c);
    } else if (slot == kTrainingSourceBurn) {
        c[0] = 1.0f, c[1] = 0.6f, c[2] = 0.25f;
    } else if (slot == kTrainingSourcePoison) {
        c[0] = 0.55f, c[1] = 0.9f, c[2] = 0.35f;
    }
    return ImGui::GetColorU32(ImVec4(c[0], c[1], c[2], alpha));
}

// Picks the icon's index in the atlas. The evolved test comes first: slot 3 gives 3, or 59 when
// evolved; slot 6 gives 32, or 62 when evolved.
int sourceIcon(const HeroState& hero, int slot) {
    if (slot < kWeaponCount) {
        if (hero.weapons[slot].evolved) return slot + 56;
        return slot <= 5 ? slot : slot + 26;
    }
    switch (slot) {
        case kTrainingSourcePet: return 14;
        case kTrainingSourceBurn: return 5;
        case kTrainingSourcePoison: return 2;
        default: return 6;
    }
}

}  // namespace

// Draws the panel for hero h from the meter that recordTrainingDamage fills, and restarts that
// meter on request. The rows are laid out from the top down by moving y, so a change to one
// block's height shifts those below it and has to be matched in the panel's height.
void drawTrainingDpsPanel(Game& game, ImDrawList* list, glm::vec2 origin, glm::vec2 size, int h) {
    if (list == nullptr || h < 0 || h >= kHeroSlots || game.sim.menuBackdrop != 0) return;
    const HeroState& hero = game.sim.heroes[h];
    if (!game.onTrainingIslet(hero)) return;
    // A reference into the simulated run, not a copy: the reset at the end writes through it.
    TrainingMeter& meter = game.sim.islandRun.training.meters[h];

    std::vector<int> rows;
    for (int slot = 0; slot < kTrainingSourceCount; ++slot)
        if (meter.bySource[slot] > 0.0) rows.push_back(slot);
    // Largest damage first. The stable sort leaves equal sources in slot order, so their rows do
    // not swap places from frame to frame.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return meter.bySource[a] > meter.bySource[b]; });

    // Scale 1 belongs to a view 900 high; 1080 gives 1.2. The limits are reached at 675 and 1215.
    const float s = std::clamp(size.y / 900.0f, 0.75f, 1.35f);
    const float rowHeight = 30.0f * s;
    // Under the hero's panel at the left (where the HUD drew it last frame; the world's overlay
    // comes before the HUD), with room for the panel skin's edge.
    const float heroPanelBottom = game.frameState.hudRects.localPanel.y1;
    // The top edge is a fifth of the view's height down, at least 160, or 18 below the hero's
    // panel if that is lower.
    const ImVec2 p0(origin.x + 18.0f, std::max(origin.y + std::max(0.2f * size.y, 160.0f), heroPanelBottom + 18.0f));
    const float width = 420.0f * s;
    // At least one row is counted, because the hint for an empty meter takes a row's place. Of the
    // fixed 212, the title, figures and column heads use 156; the other 56 hold the button and its
    // margins.
    const float height = static_cast<float>(std::max<std::size_t>(rows.size(), 1)) * rowHeight + 212.0f * s;
    const ImVec2 p1(p0.x + width, p0.y + height);
    // The same rectangle, 6 wider on each side, is used for the skin and for the room kept free of
    // labels; the three must change together.
    game.frameState.hudRects.trainingPanel = {p0.x - 6.0f, p0.y - 6.0f, p1.x + 6.0f, p1.y + 6.0f};
    if (game.gpu.uiAtlases.hud.id != 0) {
        game.gpu.uiAtlases.drawHudPanel(list, ImVec2(p0.x - 6.0f, p0.y - 6.0f), ImVec2(p1.x + 6.0f, p1.y + 6.0f),
                                        0.96f);
    } else {
        list->AddRectFilled(p0, p1, IM_COL32(26, 22, 34, 235), 10.0f);
    }
    list->AddRect(p0, p1, IM_COL32(200, 170, 110, 120), 10.0f, 0, 1.5f);
    // The world's labels drawn after it keep clear of it.
    labelRoom(game, origin, size).reserve({p0.x - 6.0f, p0.y - 6.0f, p1.x + 6.0f, p1.y + 6.0f});

    ImFont* font = ImGui::GetFont();
    ImFont* numbers = game.gpu.fontNumbers != nullptr ? game.gpu.fontNumbers : font;
    const float pad = 16.0f * s;
    float y = p0.y + 12.0f * s;
    list->AddText(font, 21.0f * s, ImVec2(p0.x + pad, y), IM_COL32(228, 203, 145, 255), tr("TRENING: DPS"));
    y += 30.0f * s;

    // One buffer serves all the figures: AddText turns its text into vertices at once, so the next
    // figure may overwrite it.
    char text[160];
    const float time = meter.measuredTime;
    std::snprintf(text, sizeof(text), "%.0f", static_cast<double>(trainingRecentDps(meter)));
    list->AddText(numbers, 46.0f * s, ImVec2(p0.x + pad, y), IM_COL32(255, 214, 120, 255), text);
    // The captions start after the measured width, so they move aside when the big number gains a
    // digit.
    const float bigWidth = numbers->CalcTextSizeA(46.0f * s, 1e9f, 0.0f, text).x;
    const ImU32 soft = IM_COL32(220, 210, 220, 255);
    list->AddText(font, 14.0f * s, ImVec2(p0.x + pad + bigWidth + 12.0f * s, y + 8.0f * s), soft,
                  tr("DPS (ostatnie 5 s)"));
    // Total damage over the whole measured time: 3000 in 12 s is 250. Up to 0.2 s it shows 0, the
    // same limit as in trainingRecentDps, which avoids a division by zero and a wild first figure.
    const double average = time > 0.2f ? meter.total / static_cast<double>(time) : 0.0;
    // The translated text is itself the format, so a translation has to keep its one %.0f.
    std::snprintf(text, sizeof(text), tr("średnio %.0f"), average);
    list->AddText(font, 14.0f * s, ImVec2(p0.x + pad + bigWidth + 12.0f * s, y + 26.0f * s), soft, text);
    y += 60.0f * s;

    const int seconds = static_cast<int>(time);
    // Whole seconds, cut and not rounded: 125.7 shows as 2:05. A translation must keep the four
    // conversions in this order, as the arguments are a double and two ints.
    std::snprintf(text, sizeof(text), tr("Obrażenia: %.0f    Czas: %d:%02d"), meter.total, seconds / 60, seconds % 60);
    list->AddText(font, 15.0f * s, ImVec2(p0.x + pad, y), soft, text);
    y += 26.0f * s;
    list->AddLine(ImVec2(p0.x + pad, y), ImVec2(p1.x - pad, y), IM_COL32(200, 170, 110, 90), 1.0f);
    y += 6.0f * s;

    // The columns are fractions of the width, shared by the heads and the rows so that they stay
    // aligned.
    const float columnDps = p0.x + 0.55f * width;
    const float columnShare = p0.x + 0.70f * width;
    const float columnDamage = p0.x + 0.82f * width;
    const ImU32 head = IM_COL32(181, 169, 185, 255);
    list->AddText(font, 13.0f * s, ImVec2(p0.x + pad, y), head, tr("Broń"));
    list->AddText(font, 13.0f * s, ImVec2(columnDps, y), head, "DPS");
    list->AddText(font, 13.0f * s, ImVec2(columnShare, y), head, "%");
    list->AddText(font, 13.0f * s, ImVec2(columnDamage, y), head, tr("Obrażenia"));
    y += 22.0f * s;

    if (rows.empty()) {
        list->AddText(font, 14.0f * s, ImVec2(p0.x + pad, y + 6.0f * s), soft,
                      tr("Bronie same celują w manekina. Podejdź bliżej."));
        y += rowHeight;
    }
    const float available = width - 2.0f * pad;
    const bool icons = game.gpu.uiAtlases.icons.id != 0;
    for (const int slot : rows) {
        const double damage = meter.bySource[slot];
        // The bar is the source's share of the total: a quarter of the damage fills a quarter of
        // the row. The floor of 1 guards the division while the total is tiny.
        const float bar = static_cast<float>(damage / std::max(meter.total, 1.0)) * available;
        list->AddRectFilled(ImVec2(p0.x + pad, y + 2.0f), ImVec2(p0.x + pad + bar, y + rowHeight - 4.0f),
                            sourceColour(slot, 0.75f), 3.0f);
        float x = p0.x + pad + 4.0f;
        // Without the icon texture the name moves left into the icon's place.
        if (icons) {
            game.gpu.uiAtlases.drawIcon(list, sourceIcon(hero, slot), ImVec2(x, y + 3.0f), rowHeight - 8.0f,
                                        0xFFFFFFFFu);
            x += rowHeight - 2.0f;
        }
        const float textY = y + 0.5f * (rowHeight - 15.0f * s) - 1.0f;
        list->AddText(font, 15.0f * s, ImVec2(x, textY), IM_COL32(245, 240, 235, 255), tr(sourceName(hero, slot)));
        // This is the average over the whole measurement, so the column adds up to the average
        // above and not to the five-second figure.
        std::snprintf(text, sizeof(text), "%.0f", time > 0.2f ? damage / static_cast<double>(time) : 0.0);
        list->AddText(font, 15.0f * s, ImVec2(columnDps, textY), IM_COL32(245, 240, 235, 255), text);
        std::snprintf(text, sizeof(text), "%.0f%%", meter.total > 0.0 ? damage * 100.0 / meter.total : 0.0);
        list->AddText(font, 15.0f * s, ImVec2(columnShare, textY), IM_COL32(245, 240, 235, 255), text);
        std::snprintf(text, sizeof(text), "%.0f", damage);
        list->AddText(font, 15.0f * s, ImVec2(columnDamage, textY), IM_COL32(245, 240, 235, 255), text);
        y += rowHeight;
    }

    // The button that starts the measurement again; only the local player's own meter.
    const char* label = tr("[R] Zacznij pomiar od nowa");
    // The button is sized from the translated label, so a longer translation widens it.
    const ImVec2 extent = font->CalcTextSizeA(15.0f * s, 1e9f, 0.0f, label);
    const ImVec2 b0(p0.x + pad, y + 10.0f * s);
    const ImVec2 b1(b0.x + extent.x + 20.0f * s, b0.y + extent.y + 10.0f * s);
    // The false turns off clipping to the current ImGui window, since the button is only drawn
    // into the list and is no ImGui item.
    const bool hovered = ImGui::IsMouseHoveringRect(b0, b1, false);
    list->AddRectFilled(b0, b1, hovered ? IM_COL32(120, 96, 60, 230) : IM_COL32(60, 50, 64, 220), 6.0f);
    list->AddText(font, 15.0f * s, ImVec2(b0.x + 10.0f * s, b0.y + 5.0f * s), IM_COL32(245, 225, 180, 255), label);
    // In a network game only the local slot may be reset; otherwise any viewed hero's meter may.
    const bool network = game.netSession.netMode == NetMode::Host || game.netSession.netMode == NetMode::Client;
    const bool local = !network || h == game.netSession.localSlot;
    // Only while the run is played: under the pause menu, or in the frame a screen took the press
    // that closed it, R and the click belong to that screen.
    const bool played = game.sim.simMode == SimMode::Running && !game.netSession.netMenuOpen &&
                        !game.commandLatch.pressesTaken;
    // Without key repeat, holding R restarts once. The key is ignored while a text field takes the
    // typing; the click is not.
    const bool pressed = (ImGui::IsKeyPressed(ImGuiKey_R, false) && !ImGui::GetIO().WantTextInput) ||
                         (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left));
    if (local && played && pressed) {
        // Clears active too, so updateTrainingIslet lets the time stand at zero until the next
        // hit. The panel drawn above still shows the old figures in this frame.
        meter = TrainingMeter{};
        game.playSfx(engine::SfxId::UiSelect, 0.6f, 1.0f);
    }
}

}  // namespace game
