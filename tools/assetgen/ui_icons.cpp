// The three icon sheets "ui/icons.png" (8 x 4, icons 0-31), "ui/icons2.png" (8 x 3, icons
// 32-55) and "ui/icons3.png" (8 x 5, icons 56-95), cells of 128 pixels. Each icon keeps a
// transparent margin inside its cell so that filtering and mipmaps never pull in a neighbour.
#include "tools/assetgen/ui_icons.h"

#include "tools/assetgen/generator.h"
#include "tools/assetgen/ui_motifs.h"

namespace assetgen::ui {
namespace {

// One row per weapon, so the row order is the weapon number; a new weapon needs a row here, a
// larger array size and a higher limit in weaponColour().
constexpr float kWeaponColours[28][3] = {
    {0.78f, 0.55f, 1.0f}, {0.25f, 0.9f, 0.45f}, {0.55f, 0.85f, 0.25f}, {0.45f, 0.65f, 1.0f}, {0.95f, 0.85f, 0.7f},
    {1.0f, 0.45f, 0.12f}, {0.85f, 0.9f, 1.0f},  {0.95f, 0.92f, 0.8f},  {0.35f, 0.95f, 1.0f}, {0.9f, 0.35f, 0.3f},
    {1.0f, 0.3f, 0.12f},  {1.0f, 0.78f, 0.4f},  {0.55f, 0.3f, 1.0f},   {0.75f, 0.88f, 1.0f}, {0.55f, 0.9f, 1.0f},
    {1.0f, 0.35f, 0.8f},  {1.0f, 0.82f, 0.25f}, {0.8f, 1.0f, 0.92f},   {1.0f, 0.92f, 0.5f},  {0.85f, 0.12f, 0.3f},
    {0.5f, 0.95f, 0.35f}, {0.6f, 0.58f, 0.75f}, {0.75f, 0.82f, 0.95f}, {0.95f, 0.8f, 0.4f},  {1.0f, 0.9f, 0.55f},
    {1.0f, 0.95f, 0.6f},  {0.8f, 0.65f, 0.55f}, {0.9f, 0.25f, 0.2f},
};

constexpr int kMargin = 3;         // pixels of each cell that stay transparent
// A cell's centre is at 64, so the design square covers pixels 6 to 122. The clip in paintIcon()
// runs from 3 to 125, which leaves an outline about 0.05 units of overhang before it is cut.
constexpr float kDesignUnit = 58;  // pixels per design unit: [-1, 1] spans 116 of 128 pixels

struct Sheet {
    const char* file;
    int first;
    int rows;
};
// The ranges must join without gaps: 0 + 4 * 8 = 32, 32 + 3 * 8 = 56, and 56 + 5 * 8 = 96, which
// is kIconCount.
constexpr Sheet kSheets[] = {{"ui/icons.png", 0, 4}, {"ui/icons2.png", 32, 3}, {"ui/icons3.png", 56, 5}};

}  // namespace

// A number outside 0..27 gets the colour of weapon 0 instead of reading past the table.
Color weaponColour(int weapon) {
    const float* c = kWeaponColours[weapon < 0 || weapon > 27 ? 0 : weapon];
    return {c[0], c[1], c[2]};
}

void weaponBackdrop(Canvas& c, Color colour) { c.glow({0, 0}, 1.02f, colour, 0.42f); }

void evolvedBackdrop(Canvas& c, Color colour) {
    c.glow({0, 0}, 1.02f, colour, 0.5f);
    c.fill(star({0, 0}, 1.0f, 0.42f, 8, -kPi / 2), lighten(pal::kGold, 0.2f), 0.4f);
    // Turned by half the 45-degree spacing of eight points, so these shorter rays fall between
    // those of the larger star.
    c.fill(star({0, 0}, 0.82f, 0.38f, 8, -kPi / 2 + kPi / 8), pal::kGold, 0.3f);
}

void unionBackdrop(Canvas& c, Color left, Color right) {
    c.glow({-0.32f, 0.1f}, 0.78f, left, 0.55f);
    c.glow({0.32f, -0.1f}, 0.78f, right, 0.55f);
    c.fill(ring({0, 0}, 0.94f, 0.03f), pal::kGold, 0.7f);
    c.fill(regular({0, -0.94f}, 0.08f, 4) | regular({0, 0.94f}, 0.08f, 4), pal::kGold, 0.85f);
}

Canvas paintIcon(int index) {
    Canvas c(kIconCell, kIconCell);
    c.setView(kIconCell * 0.5f, kIconCell * 0.5f, kDesignUnit);
    c.setClip(kMargin, kMargin, kIconCell - kMargin, kIconCell - kMargin);
    if (index < 6) {
        paintWeaponIcon(c, index);
    } else if (index < 13) {
        paintStatIcon(c, index - 6);
    } else if (index >= 16 && index < 29) {
        paintItemIcon(c, index - 16);
    } else if (index >= 32 && index < 54) {
        // Weapons continue here after the first six: icon 32 is weapon 6 and icon 53 is weapon 27.
        paintWeaponIcon(c, index - 26);
    } else if (index >= 56 && index < 84) {
        paintEvolvedIcon(c, index - 56);
    } else if (index >= 84 && index < kIconCount) {
        paintUnionIcon(c, index - 84);
    } else {
        // Takes the indices left between the ranges (13-15, 29-31, 54 and 55), passed on as global
        // numbers, not rebased like the others.
        paintMarkIcon(c, index);
    }
    return c;
}

}  // namespace assetgen::ui

QV_ASSET_GENERATOR(ui_icons) {
    using namespace assetgen::ui;
    bool ok = true;
    for (const Sheet& sheet : kSheets) {
        Canvas canvas(kIconColumns * kIconCell, sheet.rows * kIconCell);
        for (int i = 0; i < kIconColumns * sheet.rows; ++i) {
            // Cells fill row by row: in the second sheet i = 13 is icon 45, at column 5, row 1, so
            // its corner is at (640, 128).
            canvas.blit(paintIcon(sheet.first + i), (i % kIconColumns) * kIconCell, (i / kIconColumns) * kIconCell);
        }
        // The write stands before && so that a failed sheet doesn't stop later ones from being
        // written.
        ok = writeCanvasPng(ctx, sheet.file, canvas) && ok;
    }
    return ok;
}
