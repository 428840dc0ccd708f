// Builds the interface fonts and the Dear ImGui style of every menu and overlay.
#include "game/draw/widgets/interface_fonts.h"

#include <imgui.h>

#include "engine/files/assets.h"
#include "game/core/game.h"

namespace game {
namespace {

// Latin-1, Latin Extended-A (the Polish letters), en and em dash, bullet, ellipsis. The atlas
// keeps the pointer, so the list lives for the whole process.
const ImWchar kGlyphRanges[] = {
    0x0020, 0x00FF, 0x0100, 0x017F, 0x2013, 0x2014, 0x2022, 0x2022, 0x2026, 0x2026, 0,
};

ImFont* addFontFromBytes(std::vector<unsigned char>& bytes, float sizePixels) {
    if (bytes.empty()) return nullptr;
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;
    config.OversampleH = 2;
    return ImGui::GetIO().Fonts->AddFontFromMemoryTTF(bytes.data(), static_cast<int>(bytes.size()),
                                                      sizePixels * kFontRasterScale, &config, kGlyphRanges);
}

}  // namespace

void addInterfaceFonts(const InterfaceFontFile (&files)[kInterfaceFontCount],
                       std::vector<unsigned char> (&data)[kInterfaceFontCount], ImFont* (&fonts)[kInterfaceFontCount]) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    ImFontConfig defaultConfig;
    defaultConfig.SizePixels = 26.0f;  // drawn at 13 px under the global font scale
    atlas->AddFontDefault(&defaultConfig);

    for (int slot = 0; slot < kInterfaceFontCount; ++slot) {
        std::vector<unsigned char>& bytes = data[slot];
        bytes.clear();
        // The heading face is the title's file; read it again only when that read failed.
        if (slot == kFontHeading) bytes = data[kFontTitle];
        if (bytes.empty()) engine::readAsset(files[slot].file, bytes);  // logs a failure itself
        fonts[slot] = addFontFromBytes(bytes, files[slot].sizePixels);
    }
    if (fonts[kFontHeading] == nullptr) fonts[kFontHeading] = fonts[kFontStrong];
    if (fonts[kFontNumbers] == nullptr) fonts[kFontNumbers] = fonts[kFontStrong];
}

ImGuiStyle& Game::loadFonts() {
    ImGuiStyle& style = ImGui::GetStyle();
    style.FontScaleMain = 1.0f / kFontRasterScale;

    ImFont* slots[kInterfaceFontCount] = {};
    addInterfaceFonts(kInterfaceFonts, gpu.fontData, slots);
    gpu.fontBody = slots[kFontBody];
    gpu.fontStrong = slots[kFontStrong];
    gpu.fontTitle = slots[kFontTitle];
    gpu.fontHeading = slots[kFontHeading];
    gpu.fontSmall = slots[kFontSmall];
    gpu.fontNumbers = slots[kFontNumbers];

    style.WindowRounding = 10.0f;
    style.FramePadding = ImVec2(12.0f, 8.0f);
    style.FrameRounding = 8.0f;
    style.ItemSpacing = ImVec2(10.0f, 8.0f);
    style.GrabRounding = 6.0f;

    ImVec4* colours = style.Colors;
    colours[ImGuiCol_WindowBg] = ImVec4(0.06f, 0.05f, 0.10f, 0.92f);
    // The hints inside empty fields: light enough to read on a field.
    colours[ImGuiCol_TextDisabled] = ImVec4(0.58f, 0.56f, 0.61f, 1.00f);
    colours[ImGuiCol_Border] = ImVec4(0.55f, 0.42f, 0.25f, 0.60f);
    colours[ImGuiCol_FrameBg] = ImVec4(0.14f, 0.11f, 0.20f, 0.90f);
    colours[ImGuiCol_FrameBgHovered] = ImVec4(0.24f, 0.18f, 0.32f, 0.90f);
    colours[ImGuiCol_FrameBgActive] = ImVec4(0.30f, 0.22f, 0.40f, 1.00f);
    colours[ImGuiCol_CheckMark] = ImVec4(1.00f, 0.80f, 0.45f, 1.00f);
    colours[ImGuiCol_SliderGrab] = ImVec4(0.85f, 0.65f, 0.35f, 1.00f);
    colours[ImGuiCol_SliderGrabActive] = ImVec4(1.00f, 0.80f, 0.45f, 1.00f);
    colours[ImGuiCol_Button] = ImVec4(0.16f, 0.12f, 0.22f, 0.85f);
    colours[ImGuiCol_ButtonHovered] = ImVec4(0.188f, 0.149f, 0.231f, 0.95f);
    colours[ImGuiCol_ButtonActive] = ImVec4(0.45f, 0.28f, 0.50f, 1.00f);
    colours[ImGuiCol_Separator] = ImVec4(0.55f, 0.42f, 0.25f, 0.50f);
    colours[ImGuiCol_PlotHistogram] = ImVec4(0.55f, 0.35f, 0.85f, 1.00f);
    return style;
}

}  // namespace game
