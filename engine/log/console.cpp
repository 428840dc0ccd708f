#include <cstdio>

#include <imgui.h>

#include "engine/log/log.h"

namespace engine {
namespace {

// Console options: main thread only, kept for the whole process.
bool g_onlyWarnings = false;
bool g_autoScroll = true;

const char* untranslated(const char* text) { return text; }

}  // namespace

void drawConsoleWindow(bool* open, const char* (*translator)(const char*)) {
    const char* (*tr)(const char*) = translator ? translator : untranslated;

    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.05f, display.y * 0.05f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(display.x * 0.9f, display.y * 0.45f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.88f);

    // The part after "###" keeps the window's identity when the language changes.
    char title[96];
    std::snprintf(title, sizeof title, "%s###konsola", tr("Konsola (~ zamyka)"));
    if (!ImGui::Begin(title, open)) {
        ImGui::End();
        return;
    }

    // The lines are copied under the log lock and drawn without it: the translator, the
    // clipboard or Dear ImGui itself may log on this thread while the window draws.
    ConsoleView view = takeConsoleView(g_onlyWarnings);

    if (ImGui::Button(tr("Wyczysc"))) {
        logClearLines();
        view.lines.clear();
    }
    ImGui::SameLine();
    const bool copy = ImGui::Button(tr("Kopiuj"));
    ImGui::SameLine();
    ImGui::Checkbox(tr("Tylko ostrzezenia i bledy"), &g_onlyWarnings);
    ImGui::SameLine();
    ImGui::Checkbox(tr("Przewijaj"), &g_autoScroll);
    if (!view.path.empty()) {
        ImGui::SameLine();
        ImGui::TextDisabled("%s %s", tr("Plik:"), view.path.c_str());
    }

    ImGui::Separator();
    ImGui::BeginChild("##linie", ImVec2(0.0f, 0.0f), ImGuiChildFlags_None, ImGuiWindowFlags_HorizontalScrollbar);
    // The clipboard receives exactly the lines drawn below, filter included.
    if (copy) ImGui::LogToClipboard();
    const ImVec4 warningColour(1.0f, 0.85f, 0.4f, 1.0f);
    const ImVec4 errorColour(1.0f, 0.45f, 0.4f, 1.0f);
    for (const LogLine& l : view.lines) {
        const ImVec4* colour = nullptr;
        if (l.priority == SDL_LOG_PRIORITY_WARN)
            colour = &warningColour;
        else if (l.priority == SDL_LOG_PRIORITY_ERROR || l.priority == SDL_LOG_PRIORITY_CRITICAL)
            colour = &errorColour;
        if (colour) ImGui::PushStyleColor(ImGuiCol_Text, *colour);
        ImGui::TextUnformatted(l.line.c_str(), l.line.c_str() + l.line.size());
        if (colour) ImGui::PopStyleColor();
    }
    if (copy) ImGui::LogFinish();
    if (view.newLines && g_autoScroll) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
    ImGui::End();
}

}  // namespace engine
