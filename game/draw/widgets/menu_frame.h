#pragma once
// What every menu screen shares besides the navigation: the menu palette, the window flag sets,
// the dark panels behind menu columns and the font pushes.
#include <imgui.h>

#include "game/draw/widgets/menu_nav.h"

namespace game {

inline constexpr ImVec4 menuTitleColour{0.894f, 0.796f, 0.569f, 1.0f};   // titles, headings, selected rows
inline constexpr ImVec4 menuAccentColour{0.725f, 0.596f, 0.333f, 1.0f};  // the version line, section headings
inline constexpr ImVec4 menuTextColour{0.941f, 0.91f, 0.855f, 1.0f};     // bright body text
inline constexpr ImVec4 menuHintColour{0.71f, 0.663f, 0.725f, 1.0f};     // hints, descriptions
inline constexpr ImVec4 menuInfoColour{0.55f, 0.85f, 1.0f, 1.0f};        // good news
inline constexpr ImVec4 menuErrorColour{1.0f, 0.45f, 0.4f, 1.0f};        // errors and warnings

// Dear ImGui's own keyboard and gamepad navigation is never used: every set turns it off.
inline constexpr ImGuiWindowFlags kMenuWindowFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
    ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground |
    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus;
inline constexpr ImGuiWindowFlags kSidePanelFlags = kMenuWindowFlags & ~ImGuiWindowFlags_NoScrollWithMouse;
inline constexpr ImGuiWindowFlags kFramedPanelFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
    ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus;
// Position and size are set every frame, so the window cannot be dragged away.
inline constexpr ImGuiWindowFlags kOverlayWindowFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                                        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                                                        ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus;
// A key hint at a screen's edge stands on the world behind the menus: it keeps a dark plate.
inline constexpr ImGuiWindowFlags kHintWindowFlags =
    (kMenuWindowFlags & ~ImGuiWindowFlags_NoBackground) | ImGuiWindowFlags_AlwaysAutoResize;
inline constexpr ImVec4 kHintPlateColour{0.06f, 0.05f, 0.10f, 0.78f};

// The padding of the panels framed by the atlas's ornamental frame (corner 34): their text keeps
// clear of the frame's rails and corner pieces.
inline constexpr ImVec2 kFramedPanelPadding{22.0f, 20.0f};

// The height of every menu button.
inline constexpr float kMenuButtonHeight = 50.0f;

// The dark panel behind a menu column, on the background draw list below every window: solid
// up to width, then fading out over 260 more.
void menuPanel(float width);

// The darker panel of the online menus and the left column window on it; returns what the
// window's begin returned. The caller ends the window.
bool beginSidePanel(const char* id, float width);

// Pushes a font at scale times its own size when the font exists; true when it was pushed (and
// is to be popped with ImGui::PopFont). Every font is rasterised at twice its size and drawn
// under the global scale of one half, so its own size is the size it was added at.
bool pushInterfaceFont(ImFont* font, float scale = 1.0f);

}  // namespace game
