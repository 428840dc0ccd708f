// Preview pictures of the interface images, laid out the way the atlas widgets cut them, written
// to the screenshots folder to be looked at: every icon at the 48 px it is read at in the HUD,
// zoomed 2x ("ikony_2x.png"), and the frames, buttons, cards, HUD quarters, emblem and crest on a
// dark menu background ("ramki_przyciski.png").
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/files/screenshot.h"
#include "ui_images.h"

namespace {

using uitest::Board;
using uitest::Picture;

void save(const Board& board, const std::string& name) {
    engine::ScreenshotJob job;
    job.path = engine::screenshotsDir() + name;
    job.width = board.width();
    job.height = board.height();
    job.pixels = board.bottomUpBytes();
    engine::writeScreenshotPng(job);
    EXPECT_TRUE(std::filesystem::exists(job.path)) << job.path;
}

struct Sheets {
    Picture sheet[3];
    bool ok = true;
    Sheets() {
        ok = uitest::loadAsset("ui/icons.png", sheet[0]) && uitest::loadAsset("ui/icons2.png", sheet[1]) &&
             uitest::loadAsset("ui/icons3.png", sheet[2]);
    }
    // The global icon numbering of the atlas: 0-31, 32-55, 56-95 over sheets of 4, 3 and 5 rows.
    void draw(Board& b, int index, float x, float y, float size) const {
        const int s = index < 32 ? 0 : (index < 56 ? 1 : 2);
        const int local = index - (s == 0 ? 0 : (s == 1 ? 32 : 56));
        const float rows = s == 0 ? 4.0f : (s == 1 ? 3.0f : 5.0f);
        const float u = float(local % 8) / 8.0f, v = float(local / 8) / rows;
        b.drawImage(sheet[s], u, v, u + 0.125f, v + 1.0f / rows, x, y, x + size, y + size);
    }
};

TEST(UiImagePreview, IconsAt48PixelsZoomedTwice) {
    Sheets icons;
    ASSERT_TRUE(icons.ok);
    constexpr int kColumns = 12, kPitch = 54, kIcon = 48, kPad = 8;
    Board small(kColumns * kPitch + kPad, 8 * kPitch + kPad);
    small.fillRect(0, 0, float(small.width()), float(small.height()), 0.06f, 0.05f, 0.08f);
    for (int i = 0; i < 96; ++i) {
        const float x = float(kPad + (i % kColumns) * kPitch), y = float(kPad + (i / kColumns) * kPitch);
        // A HUD-like slot behind each icon, a little lighter for every other family of twelve.
        const float lift = (i / kColumns) % 2 ? 0.02f : 0.0f;
        small.fillRect(x - 2, y - 2, x + kIcon + 2, y + kIcon + 2, 0.12f + lift, 0.09f + lift, 0.15f + lift);
        icons.draw(small, i, x, y, float(kIcon));
    }
    // Nearest-neighbour zoom, so every pixel of the 48 px icon is seen as it is.
    const std::vector<unsigned char> bytes = small.bottomUpBytes();
    Board zoomed(small.width() * 2, small.height() * 2);
    for (int y = 0; y < zoomed.height(); ++y)
        for (int x = 0; x < zoomed.width(); ++x) {
            const unsigned char* p =
                &bytes[(std::size_t(small.height() - 1 - y / 2) * std::size_t(small.width()) + std::size_t(x / 2)) * 4];
            zoomed.fillRect(float(x), float(y), float(x + 1), float(y + 1), p[0] / 255.0f, p[1] / 255.0f,
                            p[2] / 255.0f);
        }
    save(zoomed, "ikony_2x.png");
}

TEST(UiImagePreview, FramesButtonsCardsAndHud) {
    Picture frame, buttons, cards, hud, emblem, crest;
    ASSERT_TRUE(uitest::loadAsset("ui/frame.png", frame));
    ASSERT_TRUE(uitest::loadAsset("ui/buttons.png", buttons));
    ASSERT_TRUE(uitest::loadAsset("ui/cards.png", cards));
    ASSERT_TRUE(uitest::loadAsset("ui/hud.png", hud));
    ASSERT_TRUE(uitest::loadAsset("ui/emblem.png", emblem));
    ASSERT_TRUE(uitest::loadAsset("ui/crest.png", crest));
    Sheets icons;
    ASSERT_TRUE(icons.ok);

    Board b(1600, 920);
    b.fillRect(0, 0, 1600, 920, 0.07f, 0.055f, 0.09f);
    b.fillRect(0, 640, 1600, 920, 0.16f, 0.18f, 0.15f);  // a lighter ground shows the edges' alpha

    // Windows with the ornamental frame drawn 3 px outside them (corner sizes 34, 24, and 34 on a
    // window too small for it).
    const auto framed = [&](float x0, float y0, float x1, float y1, float corner) {
        b.fillRect(x0, y0, x1, y1, 0.125f, 0.11f, 0.153f, 0.94f);
        const float c = std::min(std::min(x1 - x0 + 6, y1 - y0 + 6) / 2, corner);
        // The frame is cut at 0.22 / 0.78 and its corner drawn c pixels wide.
        b.nineSlice(frame, 0, 0, 1, 1, float(frame.width), float(frame.height), 0.22f * float(frame.width),
                    0.22f * float(frame.height), x0 - 3, y0 - 3, x1 + 3, y1 + 3, c / (0.22f * float(frame.width)),
                    true);
    };
    framed(40, 40, 460, 250, 34);
    framed(40, 280, 250, 370, 24);
    framed(290, 290, 370, 340, 34);

    // Buttons: the four states at the menu's 340 x 50, then a smaller one.
    const auto button = [&](float x0, float y0, float x1, float y1, int state) {
        const float cellH = float(buttons.height) / 4.0f;
        const float s = (y1 - y0) / (cellH - 12.0f);
        b.nineSlice(buttons, 0, float(state) / 4.0f, 1, float(state + 1) / 4.0f, float(buttons.width), cellH, 44, 50,
                    x0 - 6 * s, y0 - 6 * s, x1 + 6 * s, y1 + 6 * s, s);
    };
    for (int state = 0; state < 4; ++state) {
        const float x = 40 + 360.0f * float(state % 2), y = 420 + 70.0f * float(state / 2);
        button(x, y, x + 340, y + 50, state);
    }

    // Level-up cards, one per column, with an icon where the card screen puts it.
    const float aspect = float(cards.width) / 4.0f / float(cards.height);
    const float w = 180, h = w / aspect;
    const int cardIcons[4] = {4, 6, 33, 60};
    for (int col = 0; col < 4; ++col) {
        const float x0 = 500 + float(col) * (w + 16), y0 = 40;
        const float cellW = float(cards.width) / 4.0f;
        b.nineSlice(cards, float(col) / 4.0f, 0, float(col + 1) / 4.0f, 1, cellW, float(cards.height), cellW / 2, 70,
                    x0, y0, x0 + w, y0 + h, w / cellW);
        const float s = 0.42f * w;
        icons.draw(b, cardIcons[col], x0 + (w - s) / 2, y0 + 0.1f * h, s);
    }

    // HUD: the panel skin (corners 40 at scale 0.5), a level badge and a row of item tiles.
    const float half = float(hud.width) / 2.0f;
    b.nineSlice(hud, 0, 0, 0.5f, 0.5f, half, half, 40, 40, 790, 420, 1080, 580, 0.5f);
    b.drawImage(hud, 0.5f, 0.5f, 1, 1, 800 + 24.94f - 29, 430 + 31 - 29, 800 + 24.94f + 29, 430 + 31 + 29);
    for (int i = 0; i < 5; ++i) {
        const float tx = 800 + float(i) * 50, ty = 510;
        b.drawImage(hud, 0.5f, 0, 1, 0.5f, tx, ty, tx + 46, ty + 46);
        icons.draw(b, 16 + i * 2, tx + 7.36f, ty + 7.36f, 31.28f);
    }
    // The weapon strip's larger slots.
    for (int i = 0; i < 4; ++i) {
        const float tx = 1100 + float(i) * 66, ty = 420, g = 60;
        b.drawImage(hud, 0.5f, 0, 1, 0.5f, tx, ty, tx + g, ty + g);
        icons.draw(b, i == 0 ? 49 : i + 2, tx + 0.16f * g, ty + 0.16f * g, g - 0.32f * g);
    }

    // The minimap: a map disc and the rotated frame quarter around it (frame radius (r + 3) / 0.64).
    const float r = 80, f = (r + 3) / 0.64f, mx = 1000, my = 780, angle = 0.5f;
    b.fillDisc(mx, my, r + 3, 0.03f, 0.025f, 0.05f);
    b.fillDisc(mx, my, r, 0.25f, 0.33f, 0.2f);
    b.fillDisc(mx + 20, my - 15, 30, 0.35f, 0.3f, 0.22f);
    const float cs = std::cos(angle), sn = std::sin(angle);
    float quad[4][2];
    const float offs[4][2] = {{-f, -f}, {f, -f}, {f, f}, {-f, f}};
    for (int k = 0; k < 4; ++k) {
        quad[k][0] = mx + offs[k][0] * cs - offs[k][1] * sn;
        quad[k][1] = my + offs[k][0] * sn + offs[k][1] * cs;
    }
    b.drawQuad(hud, 0, 0.5f, 0.5f, 1, quad);

    // Emblem hanging from a point, crest standing on one.
    const float eh = 160, ew = eh * float(emblem.width) / float(emblem.height);
    b.drawImage(emblem, 0, 0, 1, 1, 1460 - ew / 2, 40, 1460 + ew / 2, 40 + eh);
    const float ch = 110, cw = float(crest.width) * ch / float(crest.height);
    b.drawImage(crest, 0, 0, 1, 1, 1460 - cw / 2, 620 - ch, 1460 + cw / 2, 620);
    // The same at small size, over the light ground.
    b.drawImage(emblem, 0, 0, 1, 1, 1460 - ew / 4, 680, 1460 + ew / 4, 680 + eh / 2);
    b.drawImage(crest, 0, 0, 1, 1, 1460 - cw / 4, 880 - ch / 2, 1460 + cw / 4, 880);

    // The look editor's option icons in tiles of its height (96), two rows.
    const char* const looks[] = {"head_0", "head_1", "head_3",  "hair_0",  "hair_1",  "hair_2",  "hair_3",  "hair_4",
                                 "hair_5", "hair_6", "beard_0", "beard_1", "beard_2", "beard_3", "beard_4", "beard_5"};
    for (int i = 0; i < 16; ++i) {
        Picture look;
        ASSERT_TRUE(uitest::loadAsset(std::string("ui/look/") + looks[i] + ".png", look)) << looks[i];
        const float x = 40 + float(i % 8) * 78, y = 660 + float(i / 8) * 124;
        b.fillRect(x, y, x + 72, y + 96, 0.13f, 0.1f, 0.17f);
        b.drawImage(look, 0, 0, 1, 1, x + 4, y + 4, x + 68, y + 68);
    }
    save(b, "ramki_przyciski.png");
}

}  // namespace
