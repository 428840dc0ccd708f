// The interface fonts: the atlas's default font and six slots from the asset files, their
// fallbacks when files are missing, the interface style, and the Polish letters and punctuation
// every loaded face must draw.
#include <gtest/gtest.h>

#include <imgui.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "game/core/game.h"
#include "game/draw/widgets/interface_fonts.h"

namespace {

class FontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGui::StyleColorsDark();
    }
    // The font bytes are to outlive the atlas, so whatever holds them is a member: TearDown runs
    // before the members are destroyed.
    void TearDown() override { ImGui::DestroyContext(); }

    std::unique_ptr<game::Game> game = std::make_unique<game::Game>();
    std::vector<unsigned char> data[6];
    ImFont* fonts[6] = {};
};

// Every code point of "ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ •…–—" except the space.
const ImWchar kInterfaceCodepoints[] = {
    0x0105, 0x0107, 0x0119, 0x0142, 0x0144, 0x00F3, 0x015B, 0x017A, 0x017C, 0x0104, 0x0106,
    0x0118, 0x0141, 0x0143, 0x00D3, 0x015A, 0x0179, 0x017B, 0x2022, 0x2026, 0x2013, 0x2014,
};

void expectDrawsInterfaceText(ImFont* font, const char* what) {
    ASSERT_NE(font, nullptr) << what;
    // Baking goes through the font's glyph ranges, so this also checks the ranges let them in.
    ImFontBaked* baked = font->GetFontBaked(font->LegacySize);
    ASSERT_NE(baked, nullptr) << what;
    for (const ImWchar c : kInterfaceCodepoints) {
        EXPECT_TRUE(font->IsGlyphInFont(c)) << what << " U+" << std::hex << int(c);
        EXPECT_NE(baked->FindGlyphNoFallback(c), nullptr) << what << " U+" << std::hex << int(c);
    }
    for (ImWchar c = 0x20; c < 0x7F; ++c) EXPECT_TRUE(font->IsGlyphInFont(c)) << what << " U+" << std::hex << int(c);
}

TEST_F(FontsTest, LoadsDefaultFontAndSixSlotsWithTheirSizes) {
    game->loadFonts();

    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    // The built-in font first (the font of windows that push none), then the six slots, the
    // heading being a second font over the title's bytes.
    ASSERT_EQ(atlas->Fonts.Size, 7);
    EXPECT_FLOAT_EQ(atlas->Fonts[0]->LegacySize, 26.0f);

    ImFont* const slots[] = {game->gpu.fontBody,    game->gpu.fontStrong, game->gpu.fontTitle,
                             game->gpu.fontHeading, game->gpu.fontSmall,  game->gpu.fontNumbers};
    const float sizes[] = {21.0f, 26.0f, 72.0f, 36.0f, 17.0f, 26.0f};
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(slots[i], nullptr) << "slot " << i;
        EXPECT_EQ(slots[i], atlas->Fonts[i + 1]) << "slot " << i;
        EXPECT_FLOAT_EQ(slots[i]->LegacySize, 2.0f * sizes[i]) << "slot " << i;
        EXPECT_FALSE(game->gpu.fontData[i].empty()) << "slot " << i;
        // Built from the bytes the game keeps (this atlas version takes its own copy of them).
        ASSERT_EQ(slots[i]->Sources.Size, 1);
        EXPECT_EQ(std::size_t(slots[i]->Sources[0]->FontDataSize), game->gpu.fontData[i].size()) << "slot " << i;
        EXPECT_EQ(slots[i]->Sources[0]->OversampleH, 2) << "slot " << i;
    }
    // The heading reuses the title's file contents.
    EXPECT_EQ(game->gpu.fontData[3], game->gpu.fontData[2]);
    EXPECT_EQ(game->gpu.fontData[4], game->gpu.fontData[1]);

    expectDrawsInterfaceText(game->gpu.fontBody, "body");
    expectDrawsInterfaceText(game->gpu.fontStrong, "strong");
    expectDrawsInterfaceText(game->gpu.fontTitle, "title");
    expectDrawsInterfaceText(game->gpu.fontNumbers, "numbers");
}

// Numbers show in every face ("STAGE 1", "LEVEL 10!", lives, gold): each digit stands on the
// baseline and reaches the capitals' height. Old-style figures would sit at the small letters'
// height or hang below the line, so that "1" reads as "ı" and "0" as "o".
void expectLiningDigits(ImFont* font, const char* what) {
    ASSERT_NE(font, nullptr) << what;
    ImFontBaked* baked = font->GetFontBaked(font->LegacySize);
    ASSERT_NE(baked, nullptr) << what;
    const ImFontGlyph* capital = baked->FindGlyphNoFallback('H');
    ASSERT_NE(capital, nullptr) << what;
    const float capHeight = capital->Y1 - capital->Y0;
    ASSERT_GT(capHeight, 0.0f) << what;
    for (ImWchar digit = '0'; digit <= '9'; ++digit) {
        const ImFontGlyph* glyph = baked->FindGlyphNoFallback(digit);
        ASSERT_NE(glyph, nullptr) << what << " " << char(digit);
        EXPECT_NEAR(glyph->Y0, capital->Y0, 0.12f * capHeight) << what << ": the top of " << char(digit);
        EXPECT_NEAR(glyph->Y1, capital->Y1, 0.06f * capHeight) << what << ": the foot of " << char(digit);
    }
}

TEST_F(FontsTest, EveryFaceDrawsLiningDigits) {
    game->loadFonts();
    expectLiningDigits(game->gpu.fontBody, "body");
    expectLiningDigits(game->gpu.fontStrong, "strong");
    expectLiningDigits(game->gpu.fontTitle, "title");
    expectLiningDigits(game->gpu.fontHeading, "heading");
    expectLiningDigits(game->gpu.fontSmall, "small");
    expectLiningDigits(game->gpu.fontNumbers, "numbers");
}

TEST_F(FontsTest, MissingFilesLeaveSlotsNullAndHeadingAndNumbersFallBack) {
    const game::InterfaceFontFile files[6] = {
        {"fonts/Inter-Medium.ttf", 21.0f}, {"fonts/Inter-SemiBold.ttf", 26.0f}, {"fonts/brak.ttf", 72.0f},
        {"fonts/brak.ttf", 36.0f},         {"fonts/brak.ttf", 17.0f},           {"fonts/brak2.ttf", 26.0f},
    };
    game::addInterfaceFonts(files, data, fonts);

    ASSERT_NE(fonts[1], nullptr);
    EXPECT_NE(fonts[0], nullptr);
    EXPECT_EQ(fonts[2], nullptr);  // the title has no fallback: callers skip the push
    EXPECT_EQ(fonts[3], fonts[1]);
    EXPECT_EQ(fonts[4], nullptr);
    EXPECT_EQ(fonts[5], fonts[1]);
    for (const int slot : {2, 3, 4, 5}) EXPECT_TRUE(data[slot].empty()) << "slot " << slot;
    EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 3);  // default, body, strong
}

TEST_F(FontsTest, UnreadableBytesLeaveTheSlotNull) {
    // A file that is there but is no font: the slot stays empty rather than half-built.
    const game::InterfaceFontFile files[6] = {
        {"shaders/basic.vert", 21.0f}, {"fonts/Inter-SemiBold.ttf", 26.0f}, {"fonts/Cinzel.ttf", 72.0f},
        {"fonts/Cinzel.ttf", 36.0f},   {"fonts/Inter-SemiBold.ttf", 17.0f}, {"shaders/basic.vert", 26.0f},
    };
    game::addInterfaceFonts(files, data, fonts);
    EXPECT_EQ(fonts[0], nullptr);
    EXPECT_NE(fonts[2], nullptr);
    EXPECT_EQ(fonts[5], fonts[1]);
}

TEST_F(FontsTest, SetsTheInterfaceStyleOverTheDarkOne) {
    ImGuiStyle& style = game->loadFonts();
    EXPECT_EQ(&style, &ImGui::GetStyle());

    EXPECT_FLOAT_EQ(style.FontScaleMain, 0.5f);
    EXPECT_FLOAT_EQ(style.WindowRounding, 10.0f);
    EXPECT_FLOAT_EQ(style.FramePadding.x, 12.0f);
    EXPECT_FLOAT_EQ(style.FramePadding.y, 8.0f);
    EXPECT_FLOAT_EQ(style.FrameRounding, 8.0f);
    EXPECT_FLOAT_EQ(style.ItemSpacing.x, 10.0f);
    EXPECT_FLOAT_EQ(style.ItemSpacing.y, 8.0f);
    EXPECT_FLOAT_EQ(style.GrabRounding, 6.0f);

    struct Colour {
        ImGuiCol index;
        float r, g, b, a;
    };
    const Colour colours[] = {
        {ImGuiCol_WindowBg, 0.06f, 0.05f, 0.10f, 0.92f},      {ImGuiCol_Border, 0.55f, 0.42f, 0.25f, 0.60f},
        {ImGuiCol_FrameBg, 0.14f, 0.11f, 0.20f, 0.90f},       {ImGuiCol_FrameBgHovered, 0.24f, 0.18f, 0.32f, 0.90f},
        {ImGuiCol_FrameBgActive, 0.30f, 0.22f, 0.40f, 1.00f}, {ImGuiCol_CheckMark, 1.00f, 0.80f, 0.45f, 1.00f},
        {ImGuiCol_SliderGrab, 0.85f, 0.65f, 0.35f, 1.00f},    {ImGuiCol_SliderGrabActive, 1.00f, 0.80f, 0.45f, 1.00f},
        {ImGuiCol_Button, 0.16f, 0.12f, 0.22f, 0.85f},        {ImGuiCol_ButtonHovered, 0.188f, 0.149f, 0.231f, 0.95f},
        {ImGuiCol_ButtonActive, 0.45f, 0.28f, 0.50f, 1.00f},  {ImGuiCol_Separator, 0.55f, 0.42f, 0.25f, 0.50f},
        {ImGuiCol_PlotHistogram, 0.55f, 0.35f, 0.85f, 1.00f},
    };
    for (const Colour& c : colours) {
        const ImVec4& v = style.Colors[c.index];
        EXPECT_FLOAT_EQ(v.x, c.r) << ImGui::GetStyleColorName(c.index);
        EXPECT_FLOAT_EQ(v.y, c.g) << ImGui::GetStyleColorName(c.index);
        EXPECT_FLOAT_EQ(v.z, c.b) << ImGui::GetStyleColorName(c.index);
        EXPECT_FLOAT_EQ(v.w, c.a) << ImGui::GetStyleColorName(c.index);
    }
    // Untouched colours keep the dark style.
    ImGuiStyle dark;
    ImGui::StyleColorsDark(&dark);
    EXPECT_FLOAT_EQ(style.Colors[ImGuiCol_Text].x, dark.Colors[ImGuiCol_Text].x);
    EXPECT_FLOAT_EQ(style.Colors[ImGuiCol_TitleBg].z, dark.Colors[ImGuiCol_TitleBg].z);
}

}  // namespace
