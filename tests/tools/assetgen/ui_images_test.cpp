// Checks the interface images the asset tool writes into the assets folder against the layout the
// game's atlas widgets cut them by: sheet grids, nine-slice bands that only vary across their
// stretch, transparent button margins, a square HUD sheet with a hollow minimap ring, and icons
// that are all present and told apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ui_images.h"

namespace {

using uitest::Picture;

Picture load(const std::string& name) {
    Picture p;
    EXPECT_TRUE(uitest::loadAsset(name, p)) << name << " is missing or not an image";
    return p;
}

// Largest difference of any channel between two pixels, colours weighted by their alpha (the
// colour of a clear pixel does not show).
int pixelDelta(const std::uint8_t* a, const std::uint8_t* b) {
    int d = std::abs(int(a[3]) - int(b[3]));
    for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int(a[k]) * a[3] - int(b[k]) * b[3]) / 255);
    return d;
}

// Largest difference between any pixel of the span [from, to) along a row (or a column, when
// `column` is set) and the span's first pixel: how far a stretched band is from uniform.
int spanSpread(const Picture& p, int line, int from, int to, bool column) {
    int worst = 0;
    const std::uint8_t* first = column ? p.at(line, from) : p.at(from, line);
    for (int i = from + 1; i < to; ++i)
        worst = std::max(worst, pixelDelta(first, column ? p.at(line, i) : p.at(i, line)));
    return worst;
}

// Premultiplied mean colour and coverage of a cell over a coarse grid, for comparing cells.
std::vector<float> signature(const Picture& p, int x0, int y0, int w, int h, int grid = 12) {
    std::vector<float> sig(std::size_t(grid * grid * 4), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* px = p.at(x0 + x, y0 + y);
            const float a = float(px[3]) / 255.0f;
            float* s = &sig[std::size_t(((y * grid / h) * grid + x * grid / w) * 4)];
            for (int k = 0; k < 3; ++k) s[k] += a * float(px[k]) / 255.0f;
            s[3] += a;
        }
    const float per = float(w * h) / float(grid * grid);
    for (float& v : sig) v /= per;
    return sig;
}

float meanDifference(const std::vector<float>& a, const std::vector<float>& b) {
    float sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += std::fabs(a[i] - b[i]);
    return sum / float(a.size());
}

float coverage(const Picture& p, int x0, int y0, int w, int h) {
    int covered = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) covered += p.alpha(x, y) >= 128;
    return float(covered) / float(w * h);
}

struct Sheet {
    const char* file;
    int first;
    int rows;
};
constexpr Sheet kSheets[] = {{"ui/icons.png", 0, 4}, {"ui/icons2.png", 32, 3}, {"ui/icons3.png", 56, 5}};

TEST(GeneratedUiIcons, SheetsHaveTheGridOfTheGlobalNumbering) {
    int cell = 0;
    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(s.file);
        const Picture p = load(s.file);
        ASSERT_GT(p.width, 0);
        EXPECT_EQ(p.width % 8, 0);
        EXPECT_EQ(p.height % s.rows, 0);
        EXPECT_EQ(p.width / 8, p.height / s.rows) << "cells are not square";
        if (cell == 0) cell = p.width / 8;
        EXPECT_EQ(p.width / 8, cell) << "the three sheets use different cell sizes";
    }
    // The HUD reads icons at 31-48 px and the cards far larger: cells of at least 96 px.
    EXPECT_GE(cell, 96);
}

TEST(GeneratedUiIcons, EveryCellHoldsAnIconInsideATransparentRim) {
    for (const Sheet& s : kSheets) {
        const Picture p = load(s.file);
        ASSERT_GT(p.width, 0);
        const int cell = p.width / 8;
        for (int i = 0; i < 8 * s.rows; ++i) {
            SCOPED_TRACE(std::string(s.file) + " icon " + std::to_string(s.first + i));
            const int x0 = (i % 8) * cell, y0 = (i / 8) * cell;
            const float cover = coverage(p, x0, y0, cell, cell);
            EXPECT_GT(cover, 0.12f) << "almost empty";
            EXPECT_LT(cover, 0.9f) << "no silhouette: the cell is filled";
            // The outermost ring of each cell stays clear, so filtering never bleeds into a neighbour.
            int rim = 0;
            for (int k = 0; k < cell; ++k)
                rim = std::max({rim, p.alpha(x0 + k, y0), p.alpha(x0 + k, y0 + cell - 1), p.alpha(x0, y0 + k),
                                p.alpha(x0 + cell - 1, y0 + k)});
            EXPECT_EQ(rim, 0);
        }
    }
}

TEST(GeneratedUiIcons, NoTwoIconsLookAlike) {
    std::vector<std::vector<float>> sigs;
    for (const Sheet& s : kSheets) {
        const Picture p = load(s.file);
        ASSERT_GT(p.width, 0);
        const int cell = p.width / 8;
        for (int i = 0; i < 8 * s.rows; ++i) sigs.push_back(signature(p, (i % 8) * cell, (i / 8) * cell, cell, cell));
    }
    ASSERT_EQ(sigs.size(), 96u);
    float closest = 1e9f;
    int a = -1, b = -1;
    for (int i = 0; i < 96; ++i)
        for (int j = i + 1; j < 96; ++j) {
            const float d = meanDifference(sigs[std::size_t(i)], sigs[std::size_t(j)]);
            if (d < closest) {
                closest = d;
                a = i;
                b = j;
            }
        }
    EXPECT_GT(closest, 0.03f) << "icons " << a << " and " << b << " are nearly the same picture";
}

TEST(GeneratedUiFrame, NineSliceBandsAreUniformOpaqueAndTheCentreHollow) {
    const Picture p = load("ui/frame.png");
    ASSERT_GT(p.width, 0);
    EXPECT_EQ(p.width, p.height);
    const int cut0 = int(std::ceil(0.22f * float(p.width))), cut1 = int(std::floor(0.78f * float(p.width)));
    // Each edge, line by line across its band: uniform along the stretched span.
    for (int line = 0; line < cut0; ++line) {
        EXPECT_LE(spanSpread(p, line, cut0, cut1, false), 2) << "top edge, row " << line;
        EXPECT_LE(spanSpread(p, p.height - 1 - line, cut0, cut1, false), 2) << "bottom edge, row " << line;
        EXPECT_LE(spanSpread(p, line, cut0, cut1, true), 2) << "left edge, column " << line;
        EXPECT_LE(spanSpread(p, p.width - 1 - line, cut0, cut1, true), 2) << "right edge, column " << line;
    }
    // Every edge has an opaque rail, so the frame reads as a closed border.
    const auto opaqueLines = [&](bool column, bool far) {
        int n = 0;
        for (int line = 0; line < cut0; ++line) {
            const int l = far ? (column ? p.width : p.height) - 1 - line : line;
            n += (column ? p.alpha(l, p.height / 2) : p.alpha(p.width / 2, l)) == 255;
        }
        return n;
    };
    EXPECT_GE(opaqueLines(false, false), 4);
    EXPECT_GE(opaqueLines(false, true), 4);
    EXPECT_GE(opaqueLines(true, false), 4);
    EXPECT_GE(opaqueLines(true, true), 4);
    // The game never draws the centre piece: nothing is painted there.
    EXPECT_EQ(coverage(p, cut0, cut0, cut1 - cut0, cut1 - cut0), 0.0f);
}

TEST(GeneratedUiButtons, FourStateRowsWithClearMarginsAndStretchableMiddles) {
    const Picture p = load("ui/buttons.png");
    ASSERT_GT(p.width, 0);
    ASSERT_EQ(p.height % 4, 0);
    const int cell = p.height / 4;
    // Corners of 44 x 50 source pixels leave a middle to stretch; the widgets scale by cell - 12.
    ASSERT_GT(cell, 2 * 50);
    ASSERT_GT(p.width, 2 * 44);
    std::vector<std::vector<float>> sigs;
    for (int state = 0; state < 4; ++state) {
        SCOPED_TRACE("state " + std::to_string(state));
        const int top = state * cell;
        for (int y = 0; y < 6; ++y) {
            EXPECT_EQ(coverage(p, 0, top + y, p.width, 1), 0.0f) << "margin row " << y;
            EXPECT_EQ(coverage(p, 0, top + cell - 1 - y, p.width, 1), 0.0f) << "margin row " << cell - 1 - y;
        }
        for (int y = top + 6; y < top + cell - 6; ++y)
            EXPECT_LE(spanSpread(p, y, 44, p.width - 44, false), 2) << "row " << y - top << " is not uniform";
        // The face is there, opaque except for the faded disabled state.
        const int centreAlpha = p.alpha(p.width / 2, top + cell / 2);
        if (state < 3) {
            EXPECT_EQ(centreAlpha, 255);
        }
        EXPECT_GT(centreAlpha, 128);
        sigs.push_back(signature(p, 0, top, p.width, cell));
    }
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_GT(meanDifference(sigs[std::size_t(i)], sigs[std::size_t(j)]), 0.01f)
                << "states " << i << " and " << j << " look the same";
}

TEST(GeneratedUiCards, FourColumnsWithStretchableMiddlesAndDistinctKinds) {
    const Picture p = load("ui/cards.png");
    ASSERT_GT(p.width, 0);
    ASSERT_EQ(p.width % 4, 0);
    const int cellW = p.width / 4;
    ASSERT_GT(p.height, 2 * 70);
    // Near the 0.56 the card screen falls back to, so the layout does not jump when it loads.
    EXPECT_NEAR(float(cellW) / float(p.height), 0.56f, 0.03f);
    std::vector<std::vector<float>> sigs;
    for (int col = 0; col < 4; ++col) {
        SCOPED_TRACE("column " + std::to_string(col));
        for (int x = col * cellW; x < (col + 1) * cellW; ++x)
            EXPECT_LE(spanSpread(p, x, 70, p.height - 70, true), 2) << "column " << x - col * cellW << " varies";
        EXPECT_EQ(p.alpha(col * cellW + cellW / 2, p.height / 2), 255);
        EXPECT_EQ(coverage(p, col * cellW, 0, 1, p.height), 0.0f) << "no clear gap to the next column";
        sigs.push_back(signature(p, col * cellW, 0, cellW, p.height));
    }
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_GT(meanDifference(sigs[std::size_t(i)], sigs[std::size_t(j)]), 0.005f)
                << "columns " << i << " and " << j << " look the same";
}

TEST(GeneratedUiHud, SquareQuartersPanelTileBadgeAndHollowMapRing) {
    const Picture p = load("ui/hud.png");
    ASSERT_GT(p.width, 0);
    ASSERT_EQ(p.width, p.height) << "the panel nine-slice sizes its cell from the width alone";
    ASSERT_EQ(p.width % 2, 0);
    const int q = p.width / 2;
    ASSERT_GT(q, 2 * 40);
    // Panel: the middle between its 40-pixel corners is uniform along each stretch.
    for (int line = 0; line < q; ++line) {
        EXPECT_LE(spanSpread(p, line, 40, q - 40, false), 2) << "panel row " << line;
        EXPECT_LE(spanSpread(p, line, 40, q - 40, true), 2) << "panel column " << line;
    }
    EXPECT_GT(p.alpha(q / 2, q / 2), 200) << "the panel body is see-through";
    // Tile and badge: solid in the middle.
    EXPECT_GE(p.alpha(q + q / 2, q / 2), 240);
    EXPECT_GE(p.alpha(q + q / 2, q + q / 2), 240);
    // Map ring: the map shows through a hole reaching 0.64 of the half side; the ring is solid.
    const float cx = float(q) / 2.0f, cy = float(q) + float(q) / 2.0f, half = float(q) / 2.0f;
    for (int a = 0; a < 16; ++a) {
        const float ang = float(a) * 3.14159265f / 8.0f;
        for (float r = 0; r < 0.58f * half; r += 2.0f)
            ASSERT_EQ(p.alpha(int(cx + r * std::cos(ang)), int(cy + r * std::sin(ang))), 0)
                << "the hole is painted at radius " << r << ", angle step " << a;
        EXPECT_GE(p.alpha(int(cx + 0.75f * half * std::cos(ang)), int(cy + 0.75f * half * std::sin(ang))), 240)
            << "angle step " << a;
    }
}

TEST(GeneratedUiEmblemAndCrest, DrawnWholeWithAShapeOnClearGround) {
    for (const char* file : {"ui/emblem.png", "ui/crest.png"}) {
        SCOPED_TRACE(file);
        const Picture p = load(file);
        ASSERT_GT(p.width, 0);
        const float cover = coverage(p, 0, 0, p.width, p.height);
        EXPECT_GT(cover, 0.2f);
        EXPECT_LT(cover, 0.85f);
        EXPECT_EQ(p.alpha(0, 0), 0);
        EXPECT_EQ(p.alpha(p.width - 1, 0), 0);
    }
    // The crest stands on its bottom centre: something is painted right above that point.
    const Picture crest = load("ui/crest.png");
    ASSERT_GT(crest.width, 0);
    EXPECT_GT(crest.alpha(crest.width / 2, crest.height - 8), 128);
    // The emblem hangs from its top centre.
    const Picture emblem = load("ui/emblem.png");
    ASSERT_GT(emblem.width, 0);
    EXPECT_GT(coverage(emblem, emblem.width / 2 - 10, 0, 20, emblem.height / 8), 0.1f);
}

TEST(GeneratedUiLookIcons, EveryOfferedOptionHasItsOwnSquareIcon) {
    const struct {
        const char* stem;
        std::vector<int> options;
    } rows[] = {{"head", {0, 1, 3}}, {"hair", {0, 1, 2, 3, 4, 5, 6}}, {"beard", {0, 1, 2, 3, 4, 5}}};
    for (const auto& row : rows) {
        std::vector<std::vector<float>> sigs;
        for (int option : row.options) {
            const std::string name = std::string("ui/look/") + row.stem + "_" + std::to_string(option) + ".png";
            SCOPED_TRACE(name);
            const Picture p = load(name);
            ASSERT_GT(p.width, 0);
            EXPECT_EQ(p.width, p.height);
            EXPECT_GT(coverage(p, 0, 0, p.width, p.height), 0.2f);
            sigs.push_back(signature(p, 0, 0, p.width, p.height, 16));
        }
        for (std::size_t i = 0; i < sigs.size(); ++i)
            for (std::size_t j = i + 1; j < sigs.size(); ++j)
                EXPECT_GT(meanDifference(sigs[i], sigs[j]), 0.0015f)
                    << row.stem << " options " << row.options[i] << " and " << row.options[j] << " look the same";
    }
}

std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Running the tool again writes the same bytes as the build did.
TEST(GeneratedUiImages, TheToolWritesTheSameBytesAgain) {
    namespace fs = std::filesystem;
    const fs::path tool = fs::path(SDL_GetBasePath()) / ".." / "tools" / "qv_assetgen";
    if (!fs::exists(tool)) GTEST_SKIP() << "the asset tool is not beside the test executables";
    const fs::path out = fs::temp_directory_path() / ("qv_ui_again_" + std::to_string(SDL_GetCurrentThreadID()));
    fs::remove_all(out);
    const std::string command = "\"" + tool.string() + "\" \"" + out.string() +
                                "\" ui_icons ui_frames ui_hud_cards ui_emblem_crest ui_look_icons";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string assets = std::string(SDL_GetBasePath()) + "assets/";
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file()) continue;
        const std::string rel = fs::relative(entry.path(), out).string();
        EXPECT_TRUE(readBytes(entry.path().string()) == readBytes(assets + rel)) << rel << " differs";
        ++files;
    }
    EXPECT_EQ(files, 3 + 6 + 16);
    fs::remove_all(out);
}

}  // namespace
