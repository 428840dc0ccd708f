#pragma once
// A Dear ImGui context without a renderer, for interface code that only builds draw lists and
// layout: a 1280 x 720 display in interface units, frames at 60 per second, and the mouse and
// its left button queued before each frame.
#include <imgui.h>

namespace testsupport {

class ImGuiFrames {
public:
    ImGuiFrames() {
        previous_ = ImGui::GetCurrentContext();
        context_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(context_);  // creating one leaves another current one current
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280.0f, 720.0f);
        io.DeltaTime = 1.0f / 60.0f;
        io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    }
    // Each instance keeps its own context, made current again by each of its calls; the one that
    // was current before comes back at the end.
    ~ImGuiFrames() {
        ImGui::SetCurrentContext(context_);
        if (inFrame_) ImGui::EndFrame();
        ImGui::DestroyContext(context_);
        ImGui::SetCurrentContext(previous_);
    }
    ImGuiFrames(const ImGuiFrames&) = delete;
    ImGuiFrames& operator=(const ImGuiFrames&) = delete;

    // Ends the frame under way (if any) and starts the next with the mouse where given.
    void next(ImVec2 mouse = ImVec2(-1.0f, -1.0f), bool leftDown = false) {
        ImGui::SetCurrentContext(context_);
        if (inFrame_) ImGui::EndFrame();
        ImGuiIO& io = ImGui::GetIO();
        io.AddMousePosEvent(mouse.x, mouse.y);
        io.AddMouseButtonEvent(0, leftDown);
        ImGui::NewFrame();
        inFrame_ = true;
    }
    void end() {
        ImGui::SetCurrentContext(context_);
        if (inFrame_) ImGui::EndFrame();
        inFrame_ = false;
    }

private:
    ImGuiContext* context_ = nullptr;
    ImGuiContext* previous_ = nullptr;
    bool inFrame_ = false;
};

// Index count of the draw commands of a list that sample the given texture name.
inline unsigned indicesWithTexture(const ImDrawList* list, unsigned textureName) {
    unsigned n = 0;
    for (const ImDrawCmd& cmd : list->CmdBuffer)
        if (cmd.TexRef._TexData == nullptr && cmd.TexRef._TexID == ImTextureID(textureName)) n += cmd.ElemCount;
    return n;
}

}  // namespace testsupport
