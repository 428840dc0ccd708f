#pragma once
// The six interface fonts: which file each slot reads and at what size, and how they are added
// to the Dear ImGui font atlas.
#include <vector>

struct ImFont;

namespace game {

inline constexpr int kInterfaceFontCount = 6;

// Slots, in the order they are built.
enum InterfaceFontSlot : int {
    kFontBody = 0,     // body text of the menus and in-run overlays
    kFontStrong = 1,   // emphasised lines
    kFontTitle = 2,    // the game title
    kFontHeading = 3,  // screen headings; the title face at a smaller size
    kFontSmall = 4,    // small HUD text
    kFontNumbers = 5,  // HUD numbers and world labels
};

struct InterfaceFontFile {
    const char* file;  // asset name
    float sizePixels;  // the size it is drawn at
};

inline constexpr InterfaceFontFile kInterfaceFonts[kInterfaceFontCount] = {
    {"fonts/Inter-Medium.ttf", 21.0f}, {"fonts/Inter-SemiBold.ttf", 26.0f}, {"fonts/Cinzel.ttf", 72.0f},
    {"fonts/Cinzel.ttf", 36.0f},       {"fonts/Inter-SemiBold.ttf", 17.0f}, {"fonts/Rajdhani-Bold.ttf", 26.0f},
};

// Every font is rasterised at this multiple of its size and drawn at its inverse as the global
// font scale, which keeps text sharp on high-density displays.
inline constexpr float kFontRasterScale = 2.0f;

// Adds the built-in default font (the atlas's first, so the font of every window that pushes
// none) and then the six slots from `files` into the current context's atlas. `data` receives
// each file's bytes and must outlive the atlas, which does not own them. A slot whose file cannot
// be read (or parsed) stays null; afterwards the heading and number slots fall back to the
// strong slot.
void addInterfaceFonts(const InterfaceFontFile (&files)[kInterfaceFontCount],
                       std::vector<unsigned char> (&data)[kInterfaceFontCount], ImFont* (&fonts)[kInterfaceFontCount]);

}  // namespace game
