#pragma once
// What one frame of the interface put on the screen, read back from Dear ImGui after it rendered:
// every window that was drawn with its rectangle and the room its padding leaves, every line of
// text in each draw list (the glyph quads of one line joined into one rectangle), and every
// ornamental frame drawn from the UI atlas's frame image. Nothing is copied from the game's
// drawing code: the rectangles are those of what it drew.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "game/draw/view_records.h"

namespace testsupport {

using game::UiRect;

inline constexpr int kBackgroundList = -1;
inline constexpr int kForegroundList = -2;

struct ProbeWindow {
    std::string name;
    UiRect rect;   // the window as placed
    UiRect inner;  // less its own padding: where its content belongs
    float scrollMaxY = 0.0f;
    bool scrollbar = false;  // the player can see and move a scroll position
    bool child = false;
    bool floating = false;  // a tooltip or popup, over everything by nature
};

struct ProbeText {
    UiRect rect;  // the ink of one line
    int owner = kBackgroundList;  // a window index, or one of the two screen-wide lists
    bool shadow = false;          // a piece of another line's shadow or outline, drawn just before it
};

struct ProbeFrame {
    UiRect outer;  // the frame image's outer edge
    float corner = 0.0f;
    int owner = kBackgroundList;
};

struct UiProbe {
    std::vector<ProbeWindow> windows;
    std::vector<ProbeText> texts;
    std::vector<ProbeFrame> frames;
    UiRect display;

    int find(const std::string& name) const {
        for (std::size_t i = 0; i < windows.size(); ++i)
            if (windows[i].name == name) return static_cast<int>(i);
        return -1;
    }
};

// A rectangle as a failure message shows it: "(x0, y0)-(x1, y1)" in whole pixels.
inline std::string rectText(const UiRect& r) {
    return "(" + std::to_string(int(r.x0)) + ", " + std::to_string(int(r.y0)) + ")-(" + std::to_string(int(r.x1)) +
           ", " + std::to_string(int(r.y1)) + ")";
}

inline bool insideRect(const UiRect& outer, const UiRect& r, float tolerance) {
    return r.x0 >= outer.x0 - tolerance && r.y0 >= outer.y0 - tolerance && r.x1 <= outer.x1 + tolerance &&
           r.y1 <= outer.y1 + tolerance;
}

namespace probe_detail {

struct Quad {
    UiRect rect;
    ImVec2 uv0, uv1;
    ImU32 colour = 0;
    unsigned int vertex = 0;  // the first of its four vertices in the list
};

// The quads of one draw command drawn with a texture: four vertices of an axis-aligned rectangle
// under the indices (a, a+1, a+2, a, a+2, a+3), as images and glyphs are emitted. Other shapes
// are made of triangles in other orders and are stepped over three indices at a time.
inline void commandQuads(const ImDrawList& list, const ImDrawCmd& cmd, std::vector<Quad>& out) {
    const unsigned int end = cmd.IdxOffset + cmd.ElemCount;
    unsigned int i = cmd.IdxOffset;
    while (i + 6 <= end) {
        const unsigned int a = cmd.VtxOffset + list.IdxBuffer[static_cast<int>(i)];
        const auto at = [&](unsigned int k) { return cmd.VtxOffset + list.IdxBuffer[static_cast<int>(i + k)]; };
        const bool quad = at(1) == a + 1 && at(2) == a + 2 && at(3) == a && at(4) == a + 2 && at(5) == a + 3 &&
                          a + 3 < static_cast<unsigned int>(list.VtxBuffer.Size);
        if (!quad) {
            i += 3;
            continue;
        }
        const ImDrawVert& v0 = list.VtxBuffer[static_cast<int>(a)];
        const ImDrawVert& v2 = list.VtxBuffer[static_cast<int>(a + 2)];
        out.push_back({{std::min(v0.pos.x, v2.pos.x), std::min(v0.pos.y, v2.pos.y), std::max(v0.pos.x, v2.pos.x),
                        std::max(v0.pos.y, v2.pos.y)},
                       v0.uv,
                       v2.uv,
                       v0.col,
                       a});
        i += 6;
    }
}

// One line of text: its ink and the glyphs [first, last) of the list's glyphs that make it.
struct GlyphLine {
    UiRect rect;
    std::size_t first = 0;
    std::size_t last = 0;
};

// Glyphs of one list joined into lines: a glyph that starts left of where the line got to, that
// shares no height with it, or that is of another colour (the shadow of the next text, drawn just
// after this one) begins a new line.
inline std::vector<GlyphLine> groupLines(const std::vector<Quad>& glyphs) {
    std::vector<GlyphLine> out;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Quad& g = glyphs[i];
        if (!out.empty()) {
            GlyphLine& line = out.back();
            const UiRect& r = line.rect;
            const bool continues = g.colour == glyphs[line.first].colour && g.rect.x0 >= r.x1 - 0.5f * (r.y1 - r.y0) &&
                                   g.rect.y0 < r.y1 && r.y0 < g.rect.y1 && g.rect.x0 - r.x1 < (r.y1 - r.y0) * 2.0f;
            if (continues) {
                line.rect = {std::min(r.x0, g.rect.x0), std::min(r.y0, g.rect.y0), std::max(r.x1, g.rect.x1),
                             std::max(r.y1, g.rect.y1)};
                line.last = i + 1;
                continue;
            }
        }
        out.push_back({g.rect, i, i + 1});
    }
    return out;
}

// The glyph quads of a list, in drawing order: the font texture's quads but for the baked line
// textures and the white pixel that sit in the font atlas too.
inline void listGlyphs(const ImDrawList& list, ImTextureID fontTexture, std::vector<Quad>& glyphs) {
    const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    ImVec2 linesMin(1e9f, 1e9f), linesMax(-1e9f, -1e9f);
    for (const ImVec4& uv : atlas->TexUvLines) {
        linesMin = ImVec2(std::min({linesMin.x, uv.x, uv.z}), std::min({linesMin.y, uv.y, uv.w}));
        linesMax = ImVec2(std::max({linesMax.x, uv.x, uv.z}), std::max({linesMax.y, uv.y, uv.w}));
    }
    const auto inLines = [&](ImVec2 uv) {
        return uv.x >= linesMin.x && uv.x <= linesMax.x && uv.y >= linesMin.y && uv.y <= linesMax.y;
    };
    std::vector<Quad> quads;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        if (cmd.UserCallback != nullptr || cmd.ElemCount == 0 || cmd.GetTexID() != fontTexture) continue;
        quads.clear();
        commandQuads(list, cmd, quads);
        for (const Quad& q : quads)
            if (q.uv0.x != q.uv1.x && q.uv0.y != q.uv1.y && !inLines(q.uv0) && !inLines(q.uv1)) glyphs.push_back(q);
    }
}

inline void readList(const ImDrawList& list, int owner, ImTextureID fontTexture, ImTextureID frameTexture,
                     UiProbe& probe) {
    std::vector<Quad> glyphs;
    listGlyphs(list, fontTexture, glyphs);
    for (const GlyphLine& line : groupLines(glyphs)) probe.texts.push_back({line.rect, owner});
    if (frameTexture == ImTextureID_Invalid) return;
    std::vector<Quad> quads;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        if (cmd.UserCallback != nullptr || cmd.ElemCount == 0 || cmd.GetTexID() != frameTexture) continue;
        quads.clear();
        commandQuads(list, cmd, quads);
        for (const Quad& q : quads) {
            // A frame is eight pieces, the first its top-left corner (the image's top-left 22 %).
            if (q.uv0.x < 0.01f && q.uv0.y < 0.01f && q.uv1.x < 0.3f && q.uv1.y < 0.3f) {
                probe.frames.push_back({q.rect, q.rect.x1 - q.rect.x0, owner});
            } else if (!probe.frames.empty() && probe.frames.back().owner == owner) {
                UiRect& o = probe.frames.back().outer;
                o = {std::min(o.x0, q.rect.x0), std::min(o.y0, q.rect.y0), std::max(o.x1, q.rect.x1),
                     std::max(o.y1, q.rect.y1)};
            }
        }
    }
}

// A copy drawn before a line of the same size, up to 3.5 px from it in any direction, is a piece
// of that line's shadow or outline.
inline void markShadows(std::vector<ProbeText>& texts) {
    const auto near = [](float a, float b) { return std::abs(a - b) <= 0.5f; };
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size() && !texts[i].shadow; ++j) {
            const UiRect& a = texts[i].rect;
            const UiRect& b = texts[j].rect;
            const float dx = std::abs(a.x0 - b.x0);
            const float dy = std::abs(a.y0 - b.y0);
            texts[i].shadow = texts[i].owner == texts[j].owner && dx <= 3.5f && dy <= 3.5f && dx + dy > 0.0f &&
                              near(a.x1 - a.x0, b.x1 - b.x0) && near(a.y1 - a.y0, b.y1 - b.y0);
        }
}

}  // namespace probe_detail

// Reads the frame Dear ImGui rendered last (call after ImGui::Render, before the next frame).
// frameTexture is the GL name of the ornamental frame image, 0 when it is not loaded.
inline UiProbe probeUi(std::uint32_t frameTexture) {
    UiProbe probe;
    ImGuiContext& g = *ImGui::GetCurrentContext();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    probe.display = {0.0f, 0.0f, display.x, display.y};
    std::vector<const ImGuiWindow*> shown;
    for (const ImGuiWindow* w : g.Windows) {
        if (!w->Active || w->Hidden || w->IsFallbackWindow) continue;
        shown.push_back(w);
    }
    for (const ImGuiWindow* w : shown) {
        ProbeWindow p;
        p.name = w->Name;
        p.rect = {w->Pos.x, w->Pos.y, w->Pos.x + w->Size.x, w->Pos.y + w->Size.y};
        p.inner = {p.rect.x0 + w->WindowPadding.x, p.rect.y0 + w->WindowPadding.y, p.rect.x1 - w->WindowPadding.x,
                   p.rect.y1 - w->WindowPadding.y};
        p.scrollMaxY = w->ScrollMax.y;
        p.scrollbar = w->ScrollbarY;
        p.child = (w->Flags & ImGuiWindowFlags_ChildWindow) != 0;
        p.floating = (w->Flags & (ImGuiWindowFlags_Tooltip | ImGuiWindowFlags_Popup)) != 0;
        probe.windows.push_back(p);
    }

    const ImTextureID font = ImGui::GetIO().Fonts->TexRef.GetTexID();
    const ImTextureID frame = frameTexture != 0 ? static_cast<ImTextureID>(frameTexture) : ImTextureID_Invalid;
    for (std::size_t i = 0; i < shown.size(); ++i)
        probe_detail::readList(*shown[i]->DrawList, static_cast<int>(i), font, frame, probe);
    probe_detail::readList(*ImGui::GetBackgroundDrawList(), kBackgroundList, font, frame, probe);
    probe_detail::readList(*ImGui::GetForegroundDrawList(), kForegroundList, font, frame, probe);
    probe_detail::markShadows(probe.texts);
    return probe;
}

}  // namespace testsupport
