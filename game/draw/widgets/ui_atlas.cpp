// The UI atlas: loading its nine images and drawing the skins, frames and icons cut from them.
#include "game/draw/widgets/ui_atlas.h"

#include <initializer_list>

#include <imgui.h>

#include "game/core/items.h"
#include "game/draw/widgets/ui_atlas_geometry.h"

namespace game {
namespace {

// Draws the interface's skins, frames and icons as textured quads on Dear ImGui draw lists. The
// textures are loaded first; drawing then checks the texture id, takes destination and UV
// rectangles from the geometry functions where a piece needs them, and submits the quads with a
// packed tint. Stretchable pieces go through a nine-piece grid and drawGrid, while whole images,
// icons and the other HUD quarters are single quads. The small helpers convert between Dear
// ImGui's vectors and glm's, which the geometry code works in.
ImTextureID imguiTexture(std::uint32_t glName) { return static_cast<ImTextureID>(glName); }
ImVec2 toImVec(glm::vec2 v) { return ImVec2(v.x, v.y); }
glm::vec2 toGlm(const ImVec2& v) { return glm::vec2(v.x, v.y); }

// The pieces come row by row; a hollow frame skips the middle one so that what lies under it stays
// visible.
void drawGrid(ImDrawList* list, std::uint32_t textureId, const SliceGrid& grid, bool skipCentre, ImU32 colour) {
    for (int i = 0; i < 9; ++i) {
        if (skipCentre && i == kSliceCentre) continue;
        const SlicePiece& p = grid[std::size_t(i)];
        list->AddImage(imguiTexture(textureId), toImVec(p.min), toImVec(p.max), toImVec(p.uvMin), toImVec(p.uvMax),
                       colour);
    }
}

// Any sheet other than 0 and 1 gives icons3, which suits iconCell, as it yields only 0, 1 or 2.
// The reference points into the atlas and must not outlive it.
const engine::Texture& sheetOf(const UiAtlas& atlas, int sheet) {
    return sheet == 0 ? atlas.icons : sheet == 1 ? atlas.icons2 : atlas.icons3;
}

}  // namespace

void UiAtlas::load() {
    icons.load("ui/icons.png");
    icons2.load("ui/icons2.png");
    icons3.load("ui/icons3.png");
    emblem.load("ui/emblem.png");
    frame.load("ui/frame.png");
    buttons.load("ui/buttons.png");
    cards.load("ui/cards.png");
    hud.load("ui/hud.png");
    crest.load("ui/crest.png");
}

void UiAtlas::destroy() {
    // This list has to name the same textures as load(): one left out would not be released here.
    for (engine::Texture* t : {&icons, &icons2, &icons3, &emblem, &frame, &buttons, &cards, &hud, &crest}) t->destroy();
}

// Corners keep the given scale as long as the rectangle has room for two of them on each axis;
// edges stretch along one axis and the centre along both. The cell size is checked because
// nineSliceGrid divides by it.
void drawNineSlice(ImDrawList* list, std::uint32_t textureId, const ImVec2& uv0, const ImVec2& uv1,
                   const ImVec2& cellSize, const ImVec2& cornerPx, const ImVec2& destMin, const ImVec2& destMax,
                   float scale, std::uint32_t colour) {
    // A cell without pixels has no corners to cut.
    if (textureId == 0 || cellSize.x <= 0.0f || cellSize.y <= 0.0f) return;
    const SliceGrid grid =
        nineSliceGrid(toGlm(uv0), toGlm(uv1), toGlm(cellSize), toGlm(cornerPx), toGlm(destMin), toGlm(destMax), scale);
    drawGrid(list, textureId, grid, false, colour);
}

bool UiAtlas::buttonSkinUsable() const {
    ButtonSkin skin;
    // Only the texture's size decides whether the placement succeeds, so state 0 and a unit
    // rectangle are enough to ask, and the resulting skin is dropped.
    return buttons.id != 0 && buttonSkinPlacement(buttons.width, buttons.height, 0, {0, 0}, {1, 1}, skin);
}

void UiAtlas::drawButton(ImDrawList* list, const ImVec2& min, const ImVec2& max, int state, float alpha) const {
    ButtonSkin skin;
    if (buttons.id == 0 || !buttonSkinPlacement(buttons.width, buttons.height, state, toGlm(min), toGlm(max), skin))
        return;
    // The placement reaches past min and max by the row's margin, so the skin is drawn slightly
    // larger than the button's rectangle.
    drawNineSlice(list, buttons.id, toImVec(skin.uv0), toImVec(skin.uv1), toImVec(skin.cellSize),
                  toImVec(skin.cornerPx), toImVec(skin.destMin), toImVec(skin.destMax), skin.scale, alphaTint(alpha));
}

void UiAtlas::drawCard(ImDrawList* list, const ImVec2& min, const ImVec2& max, int column, float alpha) const {
    if (cards.id == 0 || cards.width <= 0) return;
    const float cellWidth = float(cards.width) / 4.0f;
    // The card's width sets the scale, and corners half a cell wide then meet in the middle, so
    // only the height between the 70-pixel caps stretches. On a sheet 1024 pixels wide a cell is
    // 256; a card 128 wide gets scale 0.5 and caps 35 high.
    const float scale = (max.x - min.x) / cellWidth;
    drawNineSlice(list, cards.id, ImVec2(float(column) / 4.0f, 0.0f), ImVec2(float(column + 1) / 4.0f, 1.0f),
                  ImVec2(cellWidth, float(cards.height)), ImVec2(cellWidth / 2.0f, 70.0f), min, max, scale,
                  alphaTint(alpha));
}

float UiAtlas::cardAspect() const { return cards.id == 0 ? 0.56f : cardAspectOf(cards.width, cards.height); }

void UiAtlas::drawCrest(ImDrawList* list, const ImVec2& bottomCentre, float height, float alpha) const {
    if (crest.id == 0) return;
    // The width follows the image's aspect ratio; the divisor is held to at least 1 so that a zero
    // height cannot divide by zero.
    const float width = float(crest.width) * height / float(crest.height > 1 ? crest.height : 1);
    list->AddImage(imguiTexture(crest.id), ImVec2(bottomCentre.x - width / 2.0f, bottomCentre.y - height),
                   ImVec2(bottomCentre.x + width / 2.0f, bottomCentre.y), ImVec2(0, 0), ImVec2(1, 1), alphaTint(alpha));
}

void UiAtlas::drawEmblem(ImDrawList* list, const ImVec2& topCentre, float height, float alpha) const {
    if (emblem.id == 0) return;
    const float aspect = emblem.height > 0 ? float(emblem.width) / float(emblem.height) : 1.0f;
    const float width = aspect * height;
    list->AddImage(imguiTexture(emblem.id), ImVec2(topCentre.x - width / 2.0f, topCentre.y),
                   ImVec2(topCentre.x + width / 2.0f, topCentre.y + height), ImVec2(0, 0), ImVec2(1, 1),
                   alphaTint(alpha));
}

void UiAtlas::drawFrame(ImDrawList* list, const ImVec2& min, const ImVec2& max, float corner, float alpha) const {
    if (frame.id == 0) return;
    drawGrid(list, frame.id, frameGrid(toGlm(min), toGlm(max), corner), true, alphaTint(alpha));
}

void UiAtlas::drawWindowFrame(float corner) const {
    if (frame.id == 0) return;
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    // The frame reaches 3 units outside the window, where the window's own clip rectangle would
    // cut it off. Passing false replaces that clip instead of intersecting with it, and the pop
    // restores it for the widgets that follow.
    list->PushClipRect(ImVec2(pos.x - 8.0f, pos.y - 8.0f), ImVec2(pos.x + size.x + 8.0f, pos.y + size.y + 8.0f), false);
    drawFrame(list, ImVec2(pos.x - 3.0f, pos.y - 3.0f), ImVec2(pos.x + size.x + 3.0f, pos.y + size.y + 3.0f), corner,
              1.0f);
    list->PopClipRect();
}

void UiAtlas::drawHudPanel(ImDrawList* list, const ImVec2& min, const ImVec2& max, float alpha) const {
    if (hud.id == 0) return;
    // hud.png is square, so half its width is the quarter's size on both axes.
    const float quarter = float(hud.width) / 2.0f;
    // The panel is the upper left quarter. At scale 0.5 its 40-pixel corners come out 20 units
    // wide, or less when the rectangle is under 40 units on that axis.
    drawNineSlice(list, hud.id, ImVec2(0.0f, 0.0f), ImVec2(0.5f, 0.5f), ImVec2(quarter, quarter), ImVec2(40.0f, 40.0f),
                  min, max, 0.5f, alphaTint(alpha));
}

void UiAtlas::drawWindowHudPanel(float alpha) const {
    if (hud.id == 0) return;
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    const ImVec2 end(pos.x + size.x, pos.y + size.y);
    list->PushClipRect(ImVec2(pos.x - 6.0f, pos.y - 6.0f), ImVec2(end.x + 6.0f, end.y + 6.0f), false);
    // A draw list paints in call order, so the panel has to be drawn before the window's widgets
    // or it would cover them.
    drawHudPanel(list, pos, end, alpha);
    list->PopClipRect();
}

void UiAtlas::drawHudStrip(ImDrawList* list, const ImVec2& min, const ImVec2& max, float alpha) const {
    if (hud.id == 0) return;
    list->AddImage(imguiTexture(hud.id), min, max, ImVec2(0.5f, 0.0f), ImVec2(1.0f, 0.5f), alphaTint(alpha));
}

void UiAtlas::drawHudBadge(ImDrawList* list, const ImVec2& centre, float size, float alpha) const {
    if (hud.id == 0) return;
    const float h = size / 2.0f;
    list->AddImage(imguiTexture(hud.id), ImVec2(centre.x - h, centre.y - h), ImVec2(centre.x + h, centre.y + h),
                   ImVec2(0.5f, 0.5f), ImVec2(1.0f, 1.0f), alphaTint(alpha));
}

void UiAtlas::drawHudRotated(ImDrawList* list, const ImVec2& centre, float halfSize, float angle, float alpha) const {
    if (hud.id == 0) return;
    const std::array<glm::vec2, 4> p = rotatedSquare(toGlm(centre), halfSize, angle);
    // The UVs walk the lower left quarter in the same order as rotatedSquare's corners: top left,
    // top right, bottom right, bottom left. Another order would mirror or twist the disc.
    list->AddImageQuad(imguiTexture(hud.id), toImVec(p[0]), toImVec(p[1]), toImVec(p[2]), toImVec(p[3]),
                       ImVec2(0.0f, 0.5f), ImVec2(0.5f, 0.5f), ImVec2(0.5f, 1.0f), ImVec2(0.0f, 1.0f),
                       alphaTint(alpha));
}

void UiAtlas::drawIcon(ImDrawList* list, int index, const ImVec2& topLeft, float size, std::uint32_t colour) const {
    IconCell cell;
    if (!iconCell(index, cell)) return;
    const engine::Texture& sheet = sheetOf(*this, cell.sheet);
    if (sheet.id == 0) return;
    // Index 40, for example, is on the second sheet at column 0, row 1: UV 0 to 0.125 across and
    // 1/3 to 2/3 down.
    list->AddImage(imguiTexture(sheet.id), topLeft, ImVec2(topLeft.x + size, topLeft.y + size),
                   ImVec2(cell.uv.left, cell.uv.top), ImVec2(cell.uv.right, cell.uv.bottom), colour);
}

void UiAtlas::iconItem(int index, float size, std::uint32_t colour) const {
    // The cursor is read before Dummy moves it on; Dummy draws nothing and only reserves the
    // square.
    drawIcon(ImGui::GetWindowDrawList(), index, ImGui::GetCursorScreenPos(), size, colour);
    ImGui::Dummy(ImVec2(size, size));
}

bool UiAtlas::iconUv(int index, std::uint32_t& outTextureId, glm::vec4& outUvRect) const {
    IconCell cell;
    // An index that iconCell rejects gives false as well, not just a sheet that is missing.
    if (!iconCell(index, cell)) return false;
    const engine::Texture& sheet = sheetOf(*this, cell.sheet);
    if (sheet.id == 0) return false;
    outTextureId = sheet.id;
    outUvRect = glm::vec4(cell.uv.left, cell.uv.top, cell.uv.right, cell.uv.bottom);
    return true;
}

int passiveItemIcon(int item) {
    // Item 13 reads entry 0 and item 27 reads entry 14, icon 22. The length follows kItemCount and
    // unlisted entries are zero, so a new item needs its icon appended here or it shows icon 0.
    static constexpr int kLaterItemIcons[kItemCount - 13] = {0, 5, 3, 1, 4, 2, 5, 6, 25, 14, 7, 13, 20, 10, 22};
    // An item out of range gets 16, the same icon as item 0.
    if (item < 0 || item >= kItemCount) return 16;
    return item < 13 ? item + 16 : kLaterItemIcons[item - 13];
}

}  // namespace game
