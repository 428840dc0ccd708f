/*
 * Connects Dear ImGui to SDL3 and OpenGL and scales its interface with the window height. Events
 * reach it through imguiConsumesEvent() before the frame begins; beginImGuiFrame() then scales the
 * display size and queued mouse positions, and renderImGui() draws the result. The scale and the
 * queue mark persist between frames.
 */
#include "engine/runner/imgui_glue.h"

#include <cfloat>

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl3.h>
#include <imgui_internal.h>

namespace engine {
namespace {

float g_uiScale = 1.0f;
// Entries of Dear ImGui's input queue already divided by the scale in an earlier frame.
int g_scaledEventsMark = 0;

}  // namespace

bool initImGui(SDL_Window* window, SDL_GLContext context) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // window positions are never saved or loaded
    io.ConfigDebugHighlightIdConflicts = false;
    ImGui::StyleColorsDark();
    // A new context starts with an empty event queue, so a mark from an earlier one must not
    // survive.
    g_scaledEventsMark = 0;
    // A failed start leaves no context behind, so the runner has nothing to shut down.
    if (!ImGui_ImplSDL3_InitForOpenGL(window, context)) {
        ImGui::DestroyContext();
        return false;
    }
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        ImGui_ImplSDL3_Shutdown();
        ImGui::DestroyContext();
        return false;
    }
    return true;
}

// A height of 720 gives 0.8; 600 gives 0.67, raised to 0.75; 4000 gives 4.44, cut to 4.
float uiScaleForHeight(float height, float previous) {
    if (height <= 0.0f) return previous;
    float scale = height / 900.0f;
    if (scale < 0.75f) scale = 0.75f;
    if (scale > 4.0f) scale = 4.0f;
    return scale;
}

void applyUiScale() {
    ImGuiIO& io = ImGui::GetIO();
    g_uiScale = uiScaleForHeight(io.DisplaySize.y, g_uiScale);
    const float scale = g_uiScale;
    // At a height of 1800 the scale is 2: the display becomes 900 units high and the framebuffer
    // scale doubles, so their product in pixels is unchanged.
    io.DisplaySize.x /= scale;
    io.DisplaySize.y /= scale;
    io.DisplayFramebufferScale.x *= scale;
    io.DisplayFramebufferScale.y *= scale;

    ImGuiContext& g = *ImGui::GetCurrentContext();
    for (int i = g_scaledEventsMark; i < g.InputEventsQueue.Size; ++i) {
        ImGuiInputEvent& e = g.InputEventsQueue[i];
        if (e.Type != ImGuiInputEventType_MousePos) continue;
        // -FLT_MAX is Dear ImGui's mark for no mouse position and must stay exact.
        if (e.MousePos.PosX == -FLT_MAX || e.MousePos.PosY == -FLT_MAX) continue;
        e.MousePos.PosX /= scale;
        e.MousePos.PosY /= scale;
    }
}

// NewFrame may leave events queued for a later frame; those left are already scaled, so the next
// pass starts behind them.
void markScaledEvents() { g_scaledEventsMark = ImGui::GetCurrentContext()->InputEventsQueue.Size; }

void beginImGuiFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL3_NewFrame();
    // The SDL backend has just written the unscaled display size, and NewFrame is about to read
    // it, so the scaling belongs between them.
    applyUiScale();
    ImGui::NewFrame();
    markScaledEvents();
}

void renderImGui() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

bool imguiConsumesEvent(const SDL_Event& event) {
    ImGui_ImplSDL3_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_EVENT_MOUSE_MOTION:
        case SDL_EVENT_MOUSE_BUTTON_DOWN:
        case SDL_EVENT_MOUSE_BUTTON_UP:
        case SDL_EVENT_MOUSE_WHEEL: return io.WantCaptureMouse;
        case SDL_EVENT_KEY_DOWN:
        case SDL_EVENT_KEY_UP:
        case SDL_EVENT_TEXT_INPUT: return io.WantCaptureKeyboard;
        default: return false;  // text composition goes to Dear ImGui but is never claimed
    }
}

void shutdownImGui() {
    // Without a context there is nothing to shut down, so a repeated call does nothing.
    if (!ImGui::GetCurrentContext()) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL3_Shutdown();
    ImGui::DestroyContext();
}

float uiScale() { return g_uiScale; }

}  // namespace engine
