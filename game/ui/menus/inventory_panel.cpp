// The inventory panel beside the pause menu: the hero's weapons, unions, stat upgrades and
// passive items as icon tiles grouped by kind, and the description of the selected one.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <imgui.h>

#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/inventory_panel.h"
#include "game/draw/widgets/hud_widgets.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/menus/menus_helpers.h"

namespace game {
namespace {

// TextColored takes four floats, while the rarity colours are packed into 32 bits.
ImVec4 unpack(std::uint32_t colour) { return ImGui::ColorConvertU32ToFloat4(colour); }

// One tile at screen position at, side s.
void drawTile(const UiAtlas& atlas, const InventoryTile& tile, const ImVec2& at, float s, bool selected) {
    // Paints only and leaves the layout alone; the caller has already submitted an invisible
    // button of the same square. Later calls cover earlier ones, so the corner text comes last.
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 end(at.x + s, at.y + s);
    // Without a loaded texture, id 0, a plain rounded rectangle stands in for the slot picture.
    if (atlas.hud.id != 0)
        atlas.drawHudStrip(list, at, end, 1.0f);
    else
        list->AddRectFilled(at, end, 0xE623181Bu, 5.0f);
    // Sizes are fractions of the side: a 100 px tile has its icon inset by 16 px and 68 px wide,
    // with the accent line from x 28 to 72 at y 88.
    atlas.drawIcon(list, tile.icon, ImVec2(at.x + 0.16f * s, at.y + 0.16f * s), s - 0.32f * s, 0xFFFFFFFFu);
    list->AddRectFilled(ImVec2(at.x + 0.28f * s, at.y + s - 0.12f * s),
                        ImVec2(at.x + s - 0.28f * s, at.y + s - 0.12f * s + 2.5f), tile.accent, 1.0f);
    // The outline lies 2 px outside the tile, in the gap between neighbours, so it does not cover
    // the icon.
    if (selected)
        list->AddRect(ImVec2(at.x - 2.0f, at.y - 2.0f), ImVec2(end.x + 2.0f, end.y + 2.0f), 0xFF78D7FFu, 6.0f, 0, 2.5f);
    if (!tile.text.empty()) {
        // The corner text sits as on the weapon strip's slots.
        ImFont* font = ImGui::GetFont();
        const float size = 0.3f * s;
        // The huge maximum width and the wrap width of 0 measure the text as a single line.
        const ImVec2 t = font->CalcTextSizeA(size, 1e6f, 0.0f, tile.text.c_str());
        // Anchored by its right and bottom edges, so a longer text grows to the left and stays in
        // the corner.
        const ImVec2 textAt(at.x + s - t.x - 2.0f, at.y + s - t.y + 1.0f);
        list->AddRectFilled(ImVec2(textAt.x - 2.0f, textAt.y + 2.0f), ImVec2(end.x - 1.0f, end.y - 1.0f), 0xBE0E080Au,
                            3.0f);
        list->AddText(font, size, textAt, 0xFFD2E6F0u, tile.text.c_str());
    }
}

}  // namespace

void drawInventory(Game& game, int hero, const glm::vec2& position, const glm::vec2& size, bool left, bool right) {
    const HeroState& h = game.sim.heroes[std::clamp(hero, 0, kHeroSlots - 1)];
    std::vector<InventoryEntry> entries;
    // The list is rebuilt on each call, so its length may differ from last frame's. The stored
    // cursor is passed through moveInventoryCursor with the new count before anything uses it as
    // an index.
    buildInventoryList(h, entries);
    const int n = int(entries.size());
    const InventoryCursorMove move = moveInventoryCursor(game.menus.inventoryCursor, n, left, right);
    if (move.moved) game.playSfx(engine::SfxId::UiMove, 0.5f, 1.0f);
    game.menus.inventoryCursor = move.cursor;

    ImGui::SetNextWindowPos(ImVec2(position.x, position.y), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(size.x, size.y), ImGuiCond_Always);
    // Begin reads the padding, so it is pushed before and popped right after; otherwise it would
    // also apply to windows opened later.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, kFramedPanelPadding);
    const bool open = ImGui::Begin("##inventory", nullptr, kFramedPanelFlags);
    ImGui::PopStyleVar();
    // ImGui wants End even when Begin returns false, so the early return closes the window first.
    if (!open) {
        ImGui::End();
        return;
    }
    game.gpu.uiAtlases.drawWindowFrame(34.0f);

    const bool headingPushed = pushInterfaceFont(game.gpu.fontHeading, 0.6f);
    ImGui::TextColored(menuTitleColour, "%s", engine::tr("EKWIPUNEK"));
    if (headingPushed) ImGui::PopFont();

    const float windowHeight = ImGui::GetWindowHeight();
    // The description's height is set aside first, and the tiles are sized to fit what remains.
    const float reserve = inventoryDescriptionHeight(windowHeight);
    const float width = ImGui::GetContentRegionAvail().x;
    const float lineHeight = ImGui::GetTextLineHeightWithSpacing();

    int kindCounts[kInventoryKindCount] = {};
    // The cap keeps a kind beyond the last from writing outside the array.
    for (const InventoryEntry& e : entries) ++kindCounts[std::min<int>(e.kind, kInventoryKindCount - 1)];
    const float s =
        inventoryTileSize(kindCounts, width, ImGui::GetContentRegionAvail().y - reserve - 10.0f, lineHeight);
    // A row of k tiles needs k sides and k - 1 gaps of 6 px, hence the 6 added to the width. For
    // 400 px and tiles of 64 this is 406 / 70, so 5 columns; a sixth would need 414. At least 1 is
    // kept because the column counter is taken modulo this number.
    const int columns = std::max(1, int((width + 6.0f) / (s + 6.0f)));

    const ImVec2 mouseDelta = ImGui::GetIO().MouseDelta;
    const bool mouseMoved = mouseDelta.x != 0.0f || mouseDelta.y != 0.0f;
    // Groups are drawn kind by kind, but j remains the index in the whole list, so the cursor and
    // the button ids mean the same entry in every group.
    for (int kind = 0; kind < kInventoryKindCount; ++kind) {
        if (kindCounts[kind] == 0) continue;
        ImGui::TextColored(menuHintColour, "%s", engine::tr(inventoryTabName(kind)));
        int column = 0;
        for (int j = 0; j < n; ++j) {
            if (entries[std::size_t(j)].kind != kind) continue;
            // Without SameLine the next tile starts a new row, so it is left out for the first
            // column.
            if (column > 0) ImGui::SameLine(0.0f, 6.0f);
            char id[16];
            std::snprintf(id, sizeof id, "##inv%d", j);
            // Kept before the button, which moves the layout cursor past the tile.
            const ImVec2 at = ImGui::GetCursorScreenPos();
            const bool clicked = ImGui::InvisibleButton(id, ImVec2(s, s));
            // Only a moving mouse (or a click) takes the selection, so a resting one leaves it
            // to the arrow keys.
            if (ImGui::IsItemHovered() && (mouseMoved || clicked)) game.menus.inventoryCursor = j;
            // Drawn after the hover test, so a tile just taken by the mouse has its outline in the
            // same frame.
            drawTile(game.gpu.uiAtlases, inventoryTile(h, entries[std::size_t(j)]), at, s,
                     j == game.menus.inventoryCursor);
            // With 5 columns the counter returns to 0 after the fifth tile, which starts the next
            // row.
            column = (column + 1) % columns;
        }
        ImGui::Dummy(ImVec2(0.0f, 2.0f));
    }
    if (n == 0) ImGui::TextColored(menuHintColour, "%s", engine::tr("Jeszcze nic nie masz."));

    // The description area keeps its place at the bottom.
    const float padY = kFramedPanelPadding.y;  // the window's own, not the style's
    // In a 600 px window with 150 reserved and a padding of 20, the text starts at 430. If the
    // tiles already reach 450 it starts at 456 instead, so the two never overlap.
    ImGui::SetCursorPosY(std::max(windowHeight - reserve - padY, ImGui::GetCursorPosY() + 6.0f));
    const ImVec2 lineAt = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine(ImVec2(lineAt.x, lineAt.y - 4.0f), ImVec2(lineAt.x + width, lineAt.y - 4.0f),
                                        0x8C5598B9u, 1.0f);

    if (n > 0) {
        // Read after the tile loop, so it describes the entry the mouse has just taken. The n > 0
        // test matters because an empty list has no entry to index.
        const InventoryDescription d = inventoryDescription(h, entries[std::size_t(game.menus.inventoryCursor)]);
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
        // A negative rarity means the entry has none and takes the title colour; 0 uses the plain
        // text colour, and only higher values index the rarity colours.
        const ImVec4 titleColour = d.rarity < 0    ? menuTitleColour
                                   : d.rarity == 0 ? menuTextColour
                                                   : unpack(rarityColours[d.rarity]);
        ImGui::TextColored(titleColour, "%s", d.title.c_str());
        if (!d.subtitle.empty()) {
            ImGui::SameLine();
            ImGui::TextColored(menuHintColour, "(%s)", d.subtitle.c_str());
        }
        // TextWrapped has no colour parameter, so the colour is pushed as a style and popped
        // again. It keeps to the wrap position pushed above.
        ImGui::PushStyleColor(ImGuiCol_Text, menuTextColour);
        ImGui::TextWrapped("%s", d.description.c_str());
        ImGui::PopStyleColor();
        if (!d.bonus.empty()) {
            ImGui::PushStyleColor(ImGuiCol_Text, bonusColour);
            ImGui::TextWrapped("%s", d.bonus.c_str());
            ImGui::PopStyleColor();
        }
        ImGui::PopTextWrapPos();
    } else {
        ImGui::Dummy(ImVec2(0.0f, 0.0f));  // an item under the moved cursor, as the layout wants
    }
    ImGui::End();
}

}  // namespace game
