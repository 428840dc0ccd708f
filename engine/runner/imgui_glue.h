#pragma once
#include <SDL3/SDL.h>

namespace engine {

// Dear ImGui set-up and per-frame glue. The interface is laid out for a screen 900 units high:
// each frame the display size Dear ImGui sees is divided by the UI scale and the framebuffer
// scale multiplied by it, so menus and the HUD grow with the window.
bool initImGui(SDL_Window* window, SDL_GLContext context);
void beginImGuiFrame();
void renderImGui();
// Gives the event to Dear ImGui; true when Dear ImGui claims it for itself.
bool imguiConsumesEvent(const SDL_Event& event);
void shutdownImGui();
float uiScale();

// The scale for a display height in window units: h / 900 clamped to [0.75, 4]; a height of 0
// or less (a minimised window) keeps the previous scale.
float uiScaleForHeight(float height, float previous);

// Applies the UI scale to the current Dear ImGui context's IO and to the mouse-position events
// queued since the previous frame (each queued event is divided exactly once). Called by
// beginImGuiFrame between the backends' NewFrame and ImGui::NewFrame; separate so it can be
// exercised without a window.
void applyUiScale();
// Call right after ImGui::NewFrame: remembers how much of the event queue is already scaled.
void markScaledEvents();

}  // namespace engine
