// The builder's palette window on the left (tools, materials, storey, stairs direction, help,
// piece count, undo and done), the world editing by mouse after it, and the "[B]" prompt while
// build mode is off.
#include <algorithm>
#include <cstdio>

#include <imgui.h>

#include "engine/audio/sound_tables.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/draw/side_panel.h"
#include "game/town/island/island_panels.h"
#include "game/town/town_helpers.h"

namespace game {
namespace {

const ImVec4 kGold(0.9f, 0.8f, 0.57f, 1.0f);
const ImVec4 kGrey(0.72f, 0.68f, 0.74f, 1.0f);

// Guards the digit, F and Ctrl+Z shortcuts, so that typing in a text field does not change the
// house or the tool.
bool noTextFocus() { return !ImGui::GetIO().WantTextInput; }

void drawBuildPrompt() {
    const ImGuiIO& io = ImGui::GetIO();
    const float h = io.DisplaySize.y;
    // One fortieth of the height: 720 gives 18, while 1080 gives 27 and is held at 24.
    const float size = std::clamp(h / 40.0f, 15.0f, 24.0f);
    const char* text = engine::tr("[B] Tryb budowy domu");
    ImFont* font = ImGui::GetFont();
    const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0.0f, text);
    const ImVec2 at((io.DisplaySize.x - extent.x) * 0.5f, 0.78f * h);
    ImDrawList* list = ImGui::GetForegroundDrawList();
    list->AddRectFilled({at.x - 12.0f, at.y - 6.0f}, {at.x + extent.x + 12.0f, at.y + extent.y + 6.0f},
                        IM_COL32(26, 22, 34, 190), 8.0f);
    list->AddText(font, size, at, IM_COL32(240, 214, 150, 255), text);
}

void selectTool(HouseBuildState& b, int tool) {
    b.tool = static_cast<HouseTool>(tool);
    // The drag's start and end are cells for some tools and grid points for the wall tool, so a
    // drag must not survive a change of tool.
    b.dragMode = 0;
}

// Steps through 0, 1, 2, 3 and back to 0, the order of kStairsDirectionTexts.
void rotateStairs(HouseBuildState& b) { b.stairsDirection = (b.stairsDirection + 1) % 4; }

// The material swatches of the floor table for the floor tool, of the wall table otherwise.
void drawMaterials(HouseBuildState& b, float s) {
    const bool floorTool = b.tool == HouseTool::Floor;
    const HouseMaterial* table = floorTool ? kFloorMaterials : kWallMaterials;
    // A reference, so a click below writes straight into the material of the table being shown;
    // the other one keeps its value.
    std::int32_t& current = floorTool ? b.floorMaterial : b.wallMaterial;
    ImGui::TextColored(kGrey, "%s", engine::tr("Materiał"));
    for (int i = 0; i < kHouseMaterialCount; ++i) {
        if (i > 0) ImGui::SameLine();
        // Materials are stored from 1, swatches counted from 0. The result is kept in a constant
        // because a click changes current before the pops below, which must match the pushes made
        // here.
        const bool chosen = current == i + 1;
        if (chosen) {
            ImGui::PushStyleColor(ImGuiCol_Border, ImVec4(1.0f, 0.85f, 0.4f, 1.0f));
            ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
        }
        // Four swatches share one label; each gets an id of its own so a click reaches the right one.
        ImGui::PushID(i);
        const glm::vec3 c = table[i].colour;
        if (ImGui::ColorButton("##m", ImVec4(c.x, c.y, c.z, 1.0f), ImGuiColorEditFlags_NoTooltip,
                               ImVec2(s * 42.0f, s * 30.0f)))
            current = i + 1;
        ImGui::PopID();
        if (chosen) {
            ImGui::PopStyleVar();
            ImGui::PopStyleColor();
        }
    }
    // Read after the swatches, so a click shows its name in the same frame. The row helper keeps
    // the index in the table: 0 gives the first row, 7 the last.
    ImGui::TextUnformatted(engine::tr(table[houseMaterialRow(current)].name));
    ImGui::Separator();
}

}  // namespace

// When build mode is off this draws at most the prompt. Otherwise the window comes first, then the
// pointer test against it, then the shortcuts and the mouse editing, which need the tool and
// storey just chosen.
void drawHouseBuildPanel(Game& game) {
    HouseBuildState& b = game.houseBuild;
    const ImGuiIO& io = ImGui::GetIO();
    if (b.on == 0) {
        // The full map covers the island: the prompt waits until it is closed.
        if (game.canUseBuildMode() && !game.menus.mapOpen) drawBuildPrompt();
        return;
    }
    const float s = std::clamp(io.DisplaySize.y / 900.0f, 0.8f, 1.4f);
    // Under the HUD's hero panel, whose upgrade tiles it would cover.
    const UiRect& heroPanel = game.frameState.hudRects.localPanel;
    // The lowest of three limits wins. At height 900 the share is 135, but a hero panel ending at
    // 200 pushes the palette to 212; at 720 the share is only 108, so 130 applies.
    const float top = std::max({io.DisplaySize.y * 0.15f, 130.0f, heroPanel.empty() ? 0.0f : heroPanel.y1 + 12.0f});
    ImGui::SetNextWindowPos(ImVec2(18.0f, top), ImGuiCond_Always, ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(s * 300.0f, 0.0f), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.92f);
    // Without focus on appearing, opening the palette does not take the keyboard focus from
    // another window.
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing;
    // Only noted inside the window and acted on after End, because returning earlier would leave
    // Begin without its End.
    bool done = false;
    if (ImGui::Begin(kHouseBuildWindow, nullptr, flags)) {
        ImGui::TextColored(kGold, "%s", engine::tr("BUDOWA DOMU"));
        ImGui::Separator();
        char row[96];
        for (int i = 0; i < kHouseToolCount; ++i) {
            std::snprintf(row, sizeof row, "%d  %s", i + 1, engine::tr(kHouseToolNames[i]));
            // Relies on the number keys following one another in ImGuiKey: row i uses key i + 1,
            // so 1 picks the floor and 6 the eraser.
            const bool keyed = noTextFocus() && ImGui::IsKeyPressed(static_cast<ImGuiKey>(ImGuiKey_1 + i), false);
            // Selectable stands first in the condition, so the row is drawn even when its key was
            // pressed.
            if (ImGui::Selectable(row, static_cast<int>(b.tool) == i) || keyed) selectTool(b, i);
        }
        ImGui::Separator();
        // Stairs and the eraser use no material, so the swatches are left out for them.
        if (b.tool == HouseTool::Floor || b.tool == HouseTool::Wall || b.tool == HouseTool::Door ||
            b.tool == HouseTool::Window)
            drawMaterials(b, s);

        if (ImGui::Button(engine::tr("Niżej"))) b.floor = std::max(b.floor - 1, 0);
        ImGui::SameLine();
        // Storeys are stored as 0 to 2 and shown as 1 to 3. The translation serves as the format
        // here, so it must keep both %d in this order.
        ImGui::Text(engine::tr("Piętro %d z %d"), b.floor + 1, 3);
        ImGui::SameLine();
        if (ImGui::Button(engine::tr("Wyżej"))) b.floor = std::min(b.floor + 1, 2);

        if (b.tool == HouseTool::Stairs) {
            // The mask keeps the index within the four texts whatever value is stored.
            ImGui::TextUnformatted(engine::tr(kStairsDirectionTexts[b.stairsDirection & 3]));
            if (ImGui::Button(engine::tr("Obróć schody [F]"))) rotateStairs(b);
        }
        ImGui::Separator();
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + s * 300.0f - 24.0f);
        ImGui::TextColored(kGold, "%s", engine::tr(kHouseToolHelp[static_cast<int>(b.tool)]));
        ImGui::PopTextWrapPos();
        for (const char* line :
             {"LPM: przeciągnij, aby budować", "PPM: przeciągnij, aby usunąć", "WASD: przesuń, Q/R: obróć, kółko: zoom",
              "Środkowy przycisk (Alt + LPM): obrót", "PgUp/PgDn: piętro, Ctrl+Z: cofnij"})
            ImGui::TextColored(kGrey, "%s", engine::tr(line));
        ImGui::Text(engine::tr("Elementów domu: %d"), game.sim.islandRun.liveHouse.countPieces());
        // Same action as Ctrl+Z below.
        if (ImGui::Button(engine::tr("Cofnij"))) undoHouseEdit(game);
        ImGui::SameLine();
        done = ImGui::Button(engine::tr("Gotowe [B]"));
    }
    // Position and size refer to the current window, so they must be read before End.
    const ImVec2 at = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    const ImVec2 m = io.MousePos;
    // Edges count as inside. The flag is stored before pickHouseCell runs, and steerHouseCamera
    // reads it to keep the wheel and new orbits off the palette.
    b.pointerOverPanel = m.x >= at.x && m.x <= at.x + size.x && m.y >= at.y && m.y <= at.y + size.y;
    ImGui::End();

    if (done) {
        b.on = 0;
        b.dragMode = 0;
        game.playSfx(engine::SfxId::UiMove, 0.7f, 1.0f);
        // Leaving here skips the mouse editing, so the click on the button does not also edit the
        // house behind it.
        return;
    }
    if (noTextFocus()) {
        // Works with each tool, not only the stairs, so a direction can be set before choosing
        // them.
        if (ImGui::IsKeyPressed(ImGuiKey_F, false)) rotateStairs(b);
        if (io.KeyCtrl && ImGui::IsKeyPressed(ImGuiKey_Z, false)) undoHouseEdit(game);
    }
    HousePointer pointer;
    glm::vec2 point{0.0f};
    pointer.picked = pickHouseCell(game, {m.x, m.y}, {io.DisplaySize.x, io.DisplaySize.y}, point);
    pointer.point = point;
    // Clicked is true only in the frame the button goes down, down for as long as it is held; the
    // editor gets both, for single placements and for drags.
    pointer.leftClicked = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    pointer.rightClicked = ImGui::IsMouseClicked(ImGuiMouseButton_Right);
    pointer.leftDown = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    pointer.rightDown = ImGui::IsMouseDown(ImGuiMouseButton_Right);
    // Called even when nothing was picked or no button is down, so the editor also gets the frame
    // in which a drag is released.
    editHouseByMouse(game, pointer);
}

}  // namespace game
