#pragma once
// The nine images every framed or textured piece of the interface is drawn from, and the
// drawing functions over them. Each function is pure drawing on a Dear ImGui draw list in
// interface units: it keeps no state and tests its own image first, drawing nothing when that
// image is missing (texture id 0); callers that want a fallback test the id themselves.
#include <cstdint>

#include <glm/vec4.hpp>

#include "engine/gfx/texture.h"

struct ImDrawList;
struct ImVec2;

namespace game {

struct UiAtlas {
    engine::Texture icons;    // "ui/icons.png": icons 0-31, 8 x 4
    engine::Texture icons2;   // "ui/icons2.png": icons 32-55, 8 x 3
    engine::Texture icons3;   // "ui/icons3.png": icons 56-95, 8 x 5
    engine::Texture emblem;   // "ui/emblem.png": the title emblem, drawn whole
    engine::Texture frame;    // "ui/frame.png": ornamental frame, cut at 0.22 / 0.78
    engine::Texture buttons;  // "ui/buttons.png": four state rows
    engine::Texture cards;    // "ui/cards.png": four card columns
    engine::Texture hud;      // "ui/hud.png": panel, strip, badge and disc quarters (square)
    engine::Texture crest;    // "ui/crest.png": the crest, drawn whole

    // Loads the nine images in this order; a missing one stays 0.
    void load();
    // Releases them while the GL context is current.
    void destroy();

    // Button skin over a rectangle; state 0 normal, 1 selected, 2 pressed, 3 disabled.
    void drawButton(ImDrawList* list, const ImVec2& min, const ImVec2& max, int state, float alpha) const;
    // Whether drawButton can draw: the image is there and its rows are taller than their margins.
    bool buttonSkinUsable() const;
    // One of the four card kinds (columns of cards.png) over a rectangle.
    void drawCard(ImDrawList* list, const ImVec2& min, const ImVec2& max, int column, float alpha) const;
    // Width over height of one card; 0.56 without cards.png.
    float cardAspect() const;
    // The crest standing on a point, and the emblem hanging from one.
    void drawCrest(ImDrawList* list, const ImVec2& bottomCentre, float height, float alpha) const;
    void drawEmblem(ImDrawList* list, const ImVec2& topCentre, float height, float alpha) const;
    // Hollow ornamental frame around a rectangle; corner is the wanted corner size.
    void drawFrame(ImDrawList* list, const ImVec2& min, const ImVec2& max, float corner, float alpha) const;
    // The frame around the current window (called right after the window begins).
    void drawWindowFrame(float corner) const;
    // HUD panel skin over a rectangle, and behind the current window.
    void drawHudPanel(ImDrawList* list, const ImVec2& min, const ImVec2& max, float alpha) const;
    void drawWindowHudPanel(float alpha) const;
    // The strip quarter stretched over a rectangle (slot and tile backgrounds).
    void drawHudStrip(ImDrawList* list, const ImVec2& min, const ImVec2& max, float alpha) const;
    // The badge quarter as a square of side size centred on a point.
    void drawHudBadge(ImDrawList* list, const ImVec2& centre, float size, float alpha) const;
    // The disc quarter on a square turned by angle (radians): the minimap's disc.
    void drawHudRotated(ImDrawList* list, const ImVec2& centre, float halfSize, float angle, float alpha) const;
    // An icon in a size x size square with a packed tint (0xFFFFFFFF for none).
    void drawIcon(ImDrawList* list, int index, const ImVec2& topLeft, float size, std::uint32_t colour) const;
    // An icon at the current window's cursor as a layout item; the layout advances by size x size
    // whether or not the sheet is there.
    void iconItem(int index, float size, std::uint32_t colour) const;
    // Texture and UV rectangle (left, top, right, bottom) of an icon, for drawing it in 3D; false,
    // with the outputs untouched, when its sheet is missing.
    bool iconUv(int index, std::uint32_t& outTextureId, glm::vec4& outUvRect) const;
};

// The general nine-slice of a texture's sub-rectangle uv0..uv1 (cellSize pixels, corners of
// cornerPx of those pixels) over destMin..destMax at the given pixel scale. Nothing for texture 0.
void drawNineSlice(ImDrawList* list, std::uint32_t textureId, const ImVec2& uv0, const ImVec2& uv1,
                   const ImVec2& cellSize, const ImVec2& cornerPx, const ImVec2& destMin, const ImVec2& destMax,
                   float scale, std::uint32_t colour);

// The global icon of weapon w, unevolved.
inline int weaponIcon(int w) { return w < 6 ? w : w + 26; }

// The icon of passive item k: k + 16 for the first thirteen, then a fixed list.
int passiveItemIcon(int item);

}  // namespace game
