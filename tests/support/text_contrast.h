#pragma once
// How well each line of text of an interface frame stands out from what is behind it, measured on
// the picture itself. The frame is rendered twice over the same world: once as it is, and once
// with the glyphs of every line made fully transparent (shadows, outlines, plates and panels stay).
// Where the two pictures differ are the line's ink pixels; the pixels touching the ink (its eight
// neighbours) are what the eye sets the letters against: a plate, a panel or an outline counts,
// a one-sided drop shadow hardly does. The line's colour, laid at its alpha over the median
// of that surround, is compared with the surround by the WCAG contrast ratio
// (L1 + 0.05) / (L2 + 0.05) of relative luminances.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "support/scene_picture.h"
#include "support/ui_probe.h"

namespace testsupport {

// One line of text of the last rendered interface frame.
struct TextLine {
    UiRect rect;       // its ink, display units
    ImU32 colour = 0;  // as drawn, alpha included
    bool shadow = false;    // a piece of another line's shadow or outline
    bool inactive = false;  // on a menu button drawn in its disabled state
    std::string where;  // the window it belongs to, or the screen-wide list
    ImDrawList* list = nullptr;
    std::vector<unsigned int> glyphs;  // the first vertex of each glyph quad
};

struct LineContrast {
    double ratio = 0.0;
    double text = 0.0;        // relative luminance of the letters as they show
    double behind = 0.0;      // of the median of their surround
    int ink = 0;              // pixels of ink found
    float inkHeight = 0.0f;   // pixels
};

namespace contrast_detail {

inline double linear(double channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double luminance(double r, double g, double b) {
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// A pixel of a picture given from the top left (pictures are read back bottom to top).
inline glm::ivec3 pixelAt(const Picture& p, int x, int y) { return p.at(x, p.height - 1 - y); }

}  // namespace contrast_detail

// Every line of text in the draw data of the frame rendered last, with the shadow and outline
// copies and the lines of disabled menu buttons marked; buttons is the GL name of the button
// image (0 when it is not loaded).
inline std::vector<TextLine> renderedTextLines(std::uint32_t buttons) {
    const ImTextureID buttonTexture = buttons != 0 ? static_cast<ImTextureID>(buttons) : ImTextureID_Invalid;
    std::vector<TextLine> out;
    ImDrawData* data = ImGui::GetDrawData();
    if (data == nullptr) return out;
    const ImTextureID font = ImGui::GetIO().Fonts->TexRef.GetTexID();
    const auto nameOf = [](const ImDrawList* list) -> std::string {
        if (list == ImGui::GetBackgroundDrawList()) return "the world's layer";
        if (list == ImGui::GetForegroundDrawList()) return "the top layer";
        for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
            if (w->DrawList == list) return w->Name;
        return "a list";
    };
    for (int k = 0; k < data->CmdLists.Size; ++k) {
        ImDrawList* list = data->CmdLists[k];
        std::vector<probe_detail::Quad> glyphs;
        probe_detail::listGlyphs(*list, font, glyphs);
        const std::string where = nameOf(list);
        for (const probe_detail::GlyphLine& g : probe_detail::groupLines(glyphs)) {
            TextLine line;
            line.rect = g.rect;
            line.colour = glyphs[g.first].colour;
            line.where = where;
            line.list = list;
            for (std::size_t i = g.first; i < g.last; ++i) line.glyphs.push_back(glyphs[i].vertex);
            out.push_back(line);
        }
    }
    std::vector<ProbeText> probed;
    for (const TextLine& line : out)
        probed.push_back({line.rect, static_cast<int>(std::find(data->CmdLists.begin(), data->CmdLists.end(), line.list) -
                                                      data->CmdLists.begin())});
    probe_detail::markShadows(probed);
    for (std::size_t i = 0; i < out.size(); ++i) out[i].shadow = probed[i].shadow;
    // A menu button in its disabled state is drawn from the lowest row of the button image: its
    // text is that of an inactive control.
    std::vector<UiRect> disabled;
    for (ImDrawList* list : data->CmdLists)
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (buttonTexture == ImTextureID_Invalid || cmd.UserCallback != nullptr || cmd.GetTexID() != buttonTexture)
                continue;
            std::vector<probe_detail::Quad> quads;
            probe_detail::commandQuads(*list, cmd, quads);
            for (const probe_detail::Quad& q : quads)
                if (std::min(q.uv0.y, q.uv1.y) >= 0.74f) disabled.push_back(q.rect);
        }
    for (TextLine& line : out) {
        const float x = 0.5f * (line.rect.x0 + line.rect.x1);
        const float y = 0.5f * (line.rect.y0 + line.rect.y1);
        for (const UiRect& r : disabled) line.inactive = line.inactive || (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1);
    }
    return out;
}

// Makes the glyphs of every line but the shadows fully transparent in the draw data.
inline void hideTextLines(const std::vector<TextLine>& lines) {
    for (const TextLine& line : lines) {
        if (line.shadow) continue;
        for (const unsigned int v : line.glyphs)
            for (unsigned int k = 0; k < 4; ++k) {
                ImDrawVert& vertex = line.list->VtxBuffer[static_cast<int>(v + k)];
                vertex.col &= ~IM_COL32_A_MASK;
            }
    }
}

// The contrast of a line from the pictures with and without the text, scale being the pixels per
// display unit.
inline LineContrast lineContrast(const TextLine& line, const Picture& with, const Picture& without, float scale) {
    using contrast_detail::luminance;
    using contrast_detail::pixelAt;
    LineContrast out;
    const int x0 = std::max(int(std::floor(line.rect.x0 * scale)) - 3, 0);
    const int y0 = std::max(int(std::floor(line.rect.y0 * scale)) - 3, 0);
    const int x1 = std::min(int(std::ceil(line.rect.x1 * scale)) + 3, with.width);
    const int y1 = std::min(int(std::ceil(line.rect.y1 * scale)) + 3, with.height);
    if (x1 <= x0 || y1 <= y0) return out;
    const int w = x1 - x0;
    const int h = y1 - y0;
    std::vector<std::uint8_t> ink(std::size_t(w) * std::size_t(h), 0);
    int inkTop = h, inkBottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const glm::ivec3 a = pixelAt(with, x0 + x, y0 + y);
            const glm::ivec3 b = pixelAt(without, x0 + x, y0 + y);
            if (std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z) <= 24) continue;
            ink[std::size_t(y) * std::size_t(w) + std::size_t(x)] = 1;
            ++out.ink;
            inkTop = std::min(inkTop, y);
            inkBottom = std::max(inkBottom, y);
        }
    if (out.ink == 0) return out;
    out.inkHeight = float(inkBottom - inkTop + 1);
    // The surround: the pixels next to the ink, not ink themselves.
    struct Sample {
        double luminance;
        glm::ivec3 colour;
    };
    std::vector<Sample> around;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (ink[std::size_t(y) * std::size_t(w) + std::size_t(x)] != 0) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int u = x + dx, v = y + dy;
                    near = u >= 0 && v >= 0 && u < w && v < h && ink[std::size_t(v) * std::size_t(w) + std::size_t(u)] != 0;
                }
            if (!near) continue;
            const glm::ivec3 c = pixelAt(without, x0 + x, y0 + y);
            around.push_back({luminance(c.x, c.y, c.z), c});
        }
    if (around.empty()) return out;
    std::nth_element(around.begin(), around.begin() + std::ptrdiff_t(around.size() / 2), around.end(),
                     [](const Sample& a, const Sample& b) { return a.luminance < b.luminance; });
    const Sample& middle = around[around.size() / 2];
    // The letters at their alpha over that surround.
    const double alpha = double((line.colour >> IM_COL32_A_SHIFT) & 0xFF) / 255.0;
    const auto over = [&](int shift, int behind) {
        return alpha * double((line.colour >> shift) & 0xFF) + (1.0 - alpha) * double(behind);
    };
    out.text = luminance(over(IM_COL32_R_SHIFT, middle.colour.x), over(IM_COL32_G_SHIFT, middle.colour.y),
                         over(IM_COL32_B_SHIFT, middle.colour.z));
    out.behind = middle.luminance;
    out.ratio = (std::max(out.text, out.behind) + 0.05) / (std::min(out.text, out.behind) + 0.05);
    return out;
}

}  // namespace testsupport
