#pragma once
// Frames of the game's whole interface as the runner draws them, over the world or over a plain
// background: the last one's printed text is kept (Dear ImGui's log of what its windows wrote), its
// draw data probed and its picture written to the screenshots folder.
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/runner/imgui_glue.h"
#include "game/core/game.h"
#include "support/scene_picture.h"
#include "support/ui_probe.h"

namespace testsupport {

struct ShownFrame {
    UiProbe probe;
    std::string text;
    Picture picture;  // the last frame as it shows on the screen
};

inline ShownFrame showInterfaceFrames(game::Game& g, int width, int height, const std::string& name, bool world,
                                      int frames) {
    engine::FrameInfo frame;
    frame.width = width;
    frame.height = height;
    frame.alpha = 1.0f;
    frame.dt = 1.0f / 60.0f;
    ShownFrame shown;
    for (int i = 0; i < frames; ++i) {
        g.frameState.renderTime = 10.0f + float(i % 4) / 60.0f;
        glViewport(0, 0, width, height);
        if (world) {
            g.render(frame);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        } else {
            glClearColor(0.16f, 0.2f, 0.24f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glViewport(0, 0, width, height);
        engine::beginImGuiFrame();
        const bool last = i == frames - 1;
        if (last) ImGui::LogToBuffer();
        g.drawUi(frame);
        if (last) {
            shown.text = GImGui->LogBuffer.c_str();
            ImGui::LogFinish();
        }
        engine::renderImGui();
    }
    glFinish();
    shown.probe = probeUi(g.gpu.uiAtlases.frame.id);
    shown.picture = capturePicture(width, height, name);
    return shown;
}

}  // namespace testsupport
