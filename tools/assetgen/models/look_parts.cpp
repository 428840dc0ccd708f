// Hero look parts in the unit head frame: the neutral base head "models/look/glowa_bazowa.glb",
// head gear "head_0..7", hair "hair_0..6" and beards "beard_0..4", with their recolour masks.
//
// HEAD FRAME: origin at the centre of the head, y up, +z the face, the skull surface at about
// radius 1 (top of the head y ≈ 0.95, chin y ≈ -0.95). The game places a part with
// translate(head offset) × scale(head scale) on the hero's head bone, and on enemies with the
// head box of the head joint; the hair clip heights of the head gear table are heights in this
// frame (hair above them is hidden under the gear). The parts are modelled in hero units around a
// head of radii (0.36, 0.345, 0.36) and stored scaled by 1 / 0.37.
//
// All parts share one palette, so the shared mask "czesci_mask.png" marks every part; each part
// also gets its own mask "<stem>_<n>_mask.png" that marks only the cells it uses. Masks follow the
// encoding of palette.h.
#include <algorithm>
#include <cmath>

#include "engine/gfx/look_tables.h"
#include "tools/assetgen/generator.h"
#include "tools/assetgen/models/character.h"
#include "tools/assetgen/models/humanoid.h"

namespace assetgen::models {
namespace {

constexpr float kUnit = 0.37f;  // hero units per head-frame unit
// Scaled by 1 / 0.37 these radii become about 0.97, 0.93 and 0.97, just inside the unit skull of
// the head frame.
const glm::vec3 kHead{0.36f, 0.345f, 0.36f};

// Reference colours of the parts (cloth, leather, armour, hair, skin) and of the base head: the
// game's own look tables.
const glm::vec3 (&kPartRef)[engine::kLookChannelCount] = engine::kLookReference[engine::kLookRefHeadParts];
// Indices 3 and 4 are hair and skin, which are channels 4 and 5 once 1 is added.
const glm::vec3& kBaseHair = engine::kLookReference[engine::kLookRefBaseHead][3];
const glm::vec3& kBaseSkin = engine::kLookReference[engine::kLookRefBaseHead][4];

const glm::vec3 kSteel{0.64f, 0.66f, 0.7f};
const glm::vec3 kGold{0.88f, 0.68f, 0.22f};
const glm::vec3 kHornBone{0.9f, 0.86f, 0.74f};

// Colours and channels here must equal those buildLookParts enters into the shared palette. Skin
// is seeded there as well but has no entry here, since none of the parts shows skin.
struct PartPaints {
    Paint cloth{kPartRef[0], 1}, leather{kPartRef[1], 2}, armour{kPartRef[2], 3}, hair{kPartRef[3], 4};
};
const PartPaints P;

// h is the height on the unit sphere, -1 to 1, and a the angle in radians from straight ahead.
// True means inside the opening, so the shells keep a point where this is false.
bool faceWindow(float h, float a, float brow, float half) { return h < brow && a > -half && a < half; }

// Every part is one joint-less mesh.
constexpr int J = 0;

void hairCap(Kit& k, float down, float brow) {
    paint(k, P.hair);
    k.shell(J, {0.0f, 0.015f, -0.01f}, kHead * 1.09f,
            [down, brow](float h, float a) { return h > down && !faceWindow(h, a, brow, 1.05f); });
}

// Three locks at x = -0.14, 0 and 0.14, rolled by 0.4, 0 and -0.4 radians so that the outer two
// mirror each other.
void fringe(Kit& k) {
    paint(k, P.hair);
    for (int i = 0; i < 3; ++i) {
        const float x = -0.14f + 0.14f * float(i);
        k.box(J, {x, 0.2f, 0.31f}, {0.08f, 0.05f, 0.05f}, {0.5f, 0.0f, -0.4f * (float(i) - 1.0f)});
    }
}

// style is the number in the part's file name; values above 5 give braids. Changes to cloth paint
// within a style have to be undone before more hair is drawn.
void buildHair(Kit& k, int style) {
    switch (style) {
        case 0:  // short
            hairCap(k, -0.25f, 0.42f);
            fringe(k);
            for (int side = 0; side < 2; ++side)
                k.box(J, {side == 0 ? 0.33f : -0.33f, -0.05f, 0.08f}, {0.04f, 0.09f, 0.06f});
            break;
        case 1:  // long
            hairCap(k, -0.45f, 0.38f);
            fringe(k);
            // Without a shift in y the heights -0.72 and 0.05 are those of the head itself. The
            // scale flattens the fall to half its depth.
            k.cone(J, translate({0.0f, 0.0f, -0.22f}) * scale({1.0f, 1.0f, 0.5f}), -0.72f, 0.22f, 0.05f, 0.32f, 7);
            for (int side = 0; side < 2; ++side)
                k.slab(J, side == 0 ? 0.31f : -0.31f, 0.1f, -0.5f, -0.02f, {0.05f, 0.06f}, {0.07f, 0.09f});
            break;
        case 2:  // ponytail
            hairCap(k, -0.3f, 0.42f);
            fringe(k);
            paint(k, P.cloth);
            k.ball(J, {0.0f, 0.12f, -0.4f}, {0.07f, 0.07f, 0.05f}, glm::vec3(0.0f), 3, 6);
            paint(k, P.hair);
            k.seg(J, {0.0f, 0.12f, -0.42f}, {0.0f, -0.2f, -0.52f}, 0.09f, 0.07f, 6);
            // Starts where the first piece ends and with the same radius, 0.07, so the bend has no
            // step.
            k.seg(J, {0.0f, -0.2f, -0.52f}, {0.0f, -0.55f, -0.46f}, 0.07f, 0.015f, 6);
            break;
        case 3:  // bun
            hairCap(k, -0.3f, 0.42f);
            fringe(k);
            k.ball(J, {0.0f, 0.3f, -0.22f}, {0.14f, 0.12f, 0.13f}, glm::vec3(0.0f), 4, 8);
            paint(k, P.cloth);
            k.band(J, translate({0.0f, 0.22f, -0.2f}) * rotX(-0.7f), -0.02f, 0.11f, 0.02f, 0.11f, 8);
            break;
        case 4:  // mohawk
            paint(k, P.hair);
            k.shell(J, {0.0f, 0.0f, -0.01f}, kHead * 1.04f, [](float h, float a) {
                // Turns height and angle into the sideways position on the unit sphere. That gives
                // a strip of even width, about 0.16 * 0.36 * 1.04 = 0.06 either side, where a
                // limit on the angle alone would give a wedge. The max keeps the root valid if
                // rounding takes h just past 1.
                const float x = fsin(a) * std::sqrt(std::max(0.0f, 1.0f - h * h));
                return h > 0.0f && x > -0.16f && x < 0.16f;
            });
            // The outline is drawn in x and y and turned by 90 degrees into the middle plane, so
            // the crest runs front to back.
            k.flat(J, rotY(kPi * 0.5f),
                   {{0.38f, 0.22f},
                    {0.3f, 0.45f},
                    {0.05f, 0.55f},
                    {-0.25f, 0.5f},
                    {-0.45f, 0.2f},
                    {-0.38f, -0.05f},
                    {0.0f, 0.3f}},
                   0.05f);
            break;
        case 5:  // bald: a fringe at the back and sides only
            paint(k, P.hair);
            // Keeps a ring from h = -0.35 to 0.15, except within 1.3 radians of the face, which
            // leaves the crown and forehead bare.
            k.shell(J, {0.0f, 0.0f, -0.01f}, kHead * 1.05f,
                    [](float h, float a) { return h > -0.35f && h < 0.15f && (a > 1.3f || a < -1.3f); });
            break;
        default:  // braids
            hairCap(k, -0.3f, 0.42f);
            fringe(k);
            for (int side = 0; side < 2; ++side) {
                const float x = side == 0 ? 0.3f : -0.3f;
                paint(k, P.hair);
                // The beads go down in steps of 0.13, from y = -0.08 to -0.6, while their radius
                // shrinks from 0.065 to 0.041.
                for (int i = 0; i < 5; ++i)
                    k.ball(J, {x, -0.08f - 0.13f * float(i), 0.02f}, glm::vec3(0.065f - 0.006f * float(i)),
                           glm::vec3(0.0f), 3, 6);
                paint(k, P.cloth);
                k.box(J, {x, -0.73f, 0.02f}, {0.045f, 0.025f, 0.045f});
                paint(k, P.hair);
                // The half turn about x points the cone down, so the braid ends in a tip below its
                // tie.
                k.cone(J, translate({x, -0.75f, 0.02f}) * rotX(kPi), 0.0f, 0.04f, 0.1f, 0.0f, 5);
            }
            break;
    }
}

// Wraps the lower front of the head, below h = -0.2 and up to about 86 degrees to either side, and
// adds a block for the chin. It lies 5 to 6% outside the skull so the jaw does not poke through.
void beardBase(Kit& k) {
    paint(k, P.hair);
    k.shell(J, {0.0f, -0.02f, 0.02f}, kHead * glm::vec3(1.05f, 1.06f, 1.06f),
            [](float h, float a) { return h < -0.2f && a > -1.5f && a < 1.5f; });
    k.slab(J, 0.0f, 0.2f, -0.46f, -0.2f, {0.17f, 0.11f}, {0.24f, 0.14f});
}

void moustache(Kit& k, float width) {
    paint(k, P.hair);
    k.box(J, {0.0f, -0.115f, 0.34f}, {0.1f * width, 0.028f, 0.035f});
    for (int side = 0; side < 2; ++side) {
        const float sg = side == 0 ? 1.0f : -1.0f;
        k.box(J, {sg * 0.11f * width, -0.16f, 0.33f}, {0.025f, 0.05f, 0.03f}, {0.0f, 0.0f, sg * 0.35f});
    }
}

void buildBeard(Kit& k, int style) {
    switch (style) {
        case 0:  // short beard
            beardBase(k);
            moustache(k, 1.0f);
            break;
        case 1:  // long beard
            beardBase(k);
            moustache(k, 1.0f);
            // Overlaps the chin block of beardBase between -0.46 and -0.4, so the two join without
            // a gap.
            k.slab(J, 0.0f, 0.24f, -0.9f, -0.4f, {0.06f, 0.06f}, {0.2f, 0.12f}, {0.0f, -0.02f});
            break;
        case 2:  // moustache
            moustache(k, 1.25f);
            break;
        case 3:  // goatee
            moustache(k, 0.8f);
            paint(k, P.hair);
            k.slab(J, 0.0f, 0.27f, -0.5f, -0.22f, {0.03f, 0.04f}, {0.08f, 0.07f});
            break;
        default:  // braided beard
            beardBase(k);
            moustache(k, 1.0f);
            for (int side = 0; side < 2; ++side) {
                const float x = side == 0 ? 0.07f : -0.07f;
                paint(k, P.hair);
                k.seg(J, {x, -0.4f, 0.25f}, {x, -0.78f, 0.22f}, 0.05f, 0.03f, 6);
                paint(k, P.armour);
                // An open ring around the braid. At y = -0.63 the strand has thinned to about
                // 0.038, so a radius of 0.045 clears it, and z = 0.235 follows the strand's slant.
                k.band(J, translate({x, 0.0f, 0.235f}), -0.66f, 0.045f, -0.6f, 0.048f, 6);
            }
            break;
    }
}

// down is the height on the unit sphere where the dome is cut and size its scale over the head
// radii. The armour paint stays set afterwards.
void helmetDome(Kit& k, float down, float size = 1.15f) {
    paint(k, P.armour);
    k.shell(J, {0.0f, 0.02f, 0.0f}, kHead * size, [down](float h, float) { return h > down; });
    // Rim band where the dome ends.
    const float y = 0.02f + down * kHead.y * size;
    // Radius of the sphere at the cut plus 0.015 to stand clear. For the horned helm, with down =
    // -0.45 and size = 1.22, this is 0.439 * 0.893 + 0.015, about 0.407, at y about -0.17; for a
    // cut at 0 and the default size it is 0.429.
    const float r = kHead.x * size * std::sqrt(std::max(0.0f, 1.0f - down * down)) + 0.015f;
    k.band(J, glm::mat4(1.0f), y - 0.03f, r, y + 0.04f, r * 0.97f, 12);
}

// style is the number in the file name head_<n>. Surfaces painted from P can be recoloured, while
// steel, gold, horn and gems use plain colours and stay fixed.
void buildHeadGear(Kit& k, int style) {
    switch (style) {
        case 0:  // nasal helm
            helmetDome(k, 0.0f);
            k.col(kSteel);
            k.box(J, {0.0f, -0.07f, 0.43f}, {0.028f, 0.11f, 0.02f});
            k.cone(J, translate({0.0f, 0.38f, 0.0f}), 0.0f, 0.04f, 0.08f, 0.0f, 5);
            for (int i = 0; i < 4; ++i) {
                // Rivets at -0.9, -0.3, 0.3 and 0.9 radians, set on the rim of radius 0.429 and
                // turned by the same angle so that they face outwards.
                const float a = -0.9f + 0.6f * float(i);
                k.box(J, {0.43f * fsin(a), 0.0f, 0.43f * fcos(a)}, {0.018f, 0.018f, 0.012f}, {0.0f, a, 0.0f});
            }
            break;
        case 1:  // horned helm: roomier, it is also fitted over the skeletons' skulls
            helmetDome(k, -0.45f, 1.22f);
            k.col(kSteel);
            k.box(J, {0.0f, 0.02f, 0.455f}, {0.03f, 0.14f, 0.02f});
            k.col(kHornBone);
            for (int side = 0; side < 2; ++side) {
                const float sg = side == 0 ? 1.0f : -1.0f;
                // The horn is a chain of three cones. Each frame starts 0.2 up the previous one,
                // and the radii agree at the joins, 0.055 and then 0.03. The first leans 1.3
                // radians outwards; the next two turn back by 1.0 and 0.5, so the tip ends 0.2
                // radians past upright, towards the head.
                const glm::mat4 m0 = translate({sg * 0.38f, 0.14f, 0.0f}) * rotZ(-sg * 1.3f);
                k.cone(J, m0, 0.0f, 0.075f, 0.2f, 0.055f, 6);
                const glm::mat4 m1 = m0 * translate({0.0f, 0.2f, 0.0f}) * rotZ(sg * 1.0f);
                k.cone(J, m1, 0.0f, 0.055f, 0.2f, 0.03f, 6);
                const glm::mat4 m2 = m1 * translate({0.0f, 0.2f, 0.0f}) * rotZ(sg * 0.5f);
                k.cone(J, m2, 0.0f, 0.03f, 0.12f, 0.0f, 6);
            }
            break;
        case 2:  // hood
            paint(k, P.cloth);
            k.shell(J, {0.0f, 0.03f, -0.02f}, kHead * 1.18f,
                    [](float h, float a) { return h > -0.85f && !faceWindow(h, a, 0.5f, 1.0f); });
            k.cone(J, translate({0.0f, 0.12f, -0.38f}) * rotX(-2.0f), 0.0f, 0.15f, 0.3f, 0.0f, 5);
            // Widens downwards from 0.32 to 0.44 to form a collar below the open edge of the hood.
            k.cone(J, glm::mat4(1.0f), -0.55f, 0.44f, -0.3f, 0.32f, 10);
            break;
        case 3:  // wizard hat
            paint(k, P.cloth);
            k.cone(J, glm::mat4(1.0f), 0.07f, 0.62f, 0.1f, 0.6f, 14);
            {
                const glm::mat4 low = translate({0.0f, 0.09f, -0.02f}) * rotX(-0.15f);
                k.cone(J, low, 0.0f, 0.37f, 0.45f, 0.19f, 10);
                // Placed at the top of the lower cone, so 0.45 and the radius 0.19 must match
                // there. The backward tilts add up to 0.75 radians.
                const glm::mat4 mid = low * translate({0.0f, 0.45f, 0.0f}) * rotX(-0.6f);
                k.cone(J, mid, 0.0f, 0.19f, 0.35f, 0.0f, 8);
                paint(k, P.leather);
                k.cone(J, low, 0.02f, 0.365f, 0.1f, 0.345f, 10);
                k.col(kGold);
                // Only the centre goes through the tilted frame; the buckle itself is turned 45
                // degrees about z into a diamond.
                k.box(J, apply(low, {0.0f, 0.06f, 0.36f}), {0.045f, 0.045f, 0.015f}, {0.0f, 0.0f, kPi * 0.25f});
            }
            break;
        case 4:  // crown
            k.col(kGold);
            k.band(J, glm::mat4(1.0f), 0.17f, 0.34f, 0.27f, 0.35f, 10);
            // The same ring with its ends swapped, which turns its faces the other way. A band has
            // no caps or thickness, so without this the crown could not be seen from inside.
            k.band(J, glm::mat4(1.0f), 0.27f, 0.35f, 0.17f, 0.34f, 10);
            for (int i = 0; i < 8; ++i) {
                const float a = 2.0f * kPi * float(i) / 8.0f;
                k.cone(J, translate({0.34f * fsin(a), 0.27f, 0.34f * fcos(a)}), 0.0f, 0.045f, 0.13f, 0.0f, 4);
            }
            k.col({0.8f, 0.1f, 0.15f});
            k.box(J, {0.0f, 0.22f, 0.355f}, {0.035f, 0.035f, 0.015f}, {0.0f, 0.0f, kPi * 0.25f});
            k.col({0.15f, 0.35f, 0.85f});
            for (int side = 0; side < 2; ++side)
                k.box(J, {(side == 0 ? 1.0f : -1.0f) * 0.24f, 0.22f, 0.255f}, {0.025f, 0.025f, 0.012f},
                      {0.0f, (side == 0 ? 1.0f : -1.0f) * 0.75f, 0.0f});
            break;
        case 5:  // headband
            paint(k, P.cloth);
            k.band(J, glm::mat4(1.0f), 0.05f, 0.38f, 0.14f, 0.375f, 12);
            // Second pass with the ends swapped for the inner side, as for the crown.
            k.band(J, glm::mat4(1.0f), 0.14f, 0.375f, 0.05f, 0.38f, 12);
            k.ball(J, {0.0f, 0.1f, -0.38f}, {0.06f, 0.05f, 0.04f}, glm::vec3(0.0f), 3, 6);
            for (int side = 0; side < 2; ++side)
                k.box(J, {(side == 0 ? 0.05f : -0.05f), -0.05f, -0.4f}, {0.03f, 0.14f, 0.01f},
                      {0.2f, 0.0f, (side == 0 ? -0.25f : 0.25f)});
            break;
        case 6:  // fur hat
            paint(k, P.leather);
            k.cone(J, glm::mat4(1.0f), 0.0f, 0.405f, 0.34f, 0.37f, 10);
            k.shell(
                J, {0.0f, 0.3f, 0.0f}, {0.37f, 0.14f, 0.37f}, [](float h, float) { return h > 0.0f; }, glm::vec3(0.0f),
                6, 10);
            k.cone(J, glm::mat4(1.0f), -0.03f, 0.44f, 0.1f, 0.44f, 10);
            break;
        default:  // plumed helm
            helmetDome(k, -0.05f);
            for (int side = 0; side < 2; ++side) {
                const float sg = side == 0 ? 1.0f : -1.0f;
                paint(k, P.armour);
                k.box(J, {sg * 0.37f, -0.14f, 0.1f}, {0.035f, 0.15f, 0.12f}, {0.0f, sg * 0.25f, 0.0f});
            }
            k.col(kSteel);
            k.box(J, {0.0f, 0.42f, 0.0f}, {0.04f, 0.04f, 0.06f});
            paint(k, P.cloth);
            // Stands the flat outline in the middle plane, just above the steel holder on top of
            // the dome.
            k.flat(J, translate({0.0f, 0.45f, -0.02f}) * rotY(kPi * 0.5f),
                   {{0.12f, 0.0f}, {0.0f, 0.22f}, {-0.3f, 0.26f}, {-0.55f, 0.05f}, {-0.45f, -0.1f}, {-0.1f, -0.02f}},
                   0.04f);
            break;
    }
}

// The neutral head that replaces a hero's own: bald, skin and brows recolourable.
void buildBaseHead(Kit& k) {
    // humanHead uses nothing of the biped but its head joint, so an otherwise default one is
    // enough here.
    Biped frame;
    frame.head = J;
    HumanHead h;
    h.centre = glm::vec3(0.0f);
    h.radii = {0.355f, 0.34f, 0.36f};
    // The channel numbers must fit the cells that buildLookParts seeds for the base head: 5 for
    // skin and 4 for brows.
    h.skin = {kBaseSkin, 5};
    h.brows = {kBaseHair, 4};
    humanHead(k, frame, h);
}

// Limits the part's own mask to the cells its mesh uses, although the palette belongs to the whole
// set. The mask is written even if the model failed.
bool writePart(const Context& ctx, const std::string& stem, const MeshBuilder& mesh, const Palette& palette) {
    bool ok = writeModel(ctx, "models/look/" + stem + ".glb", staticGlb(stem, mesh, palette));
    ok = writeModel(ctx, "models/look/" + stem + "_mask.png", palette.maskPng(mesh.usedCells())) && ok;
    return ok;
}

}  // namespace

// The base head has its own palette, as its hair and skin come from a different reference row; the
// other parts share a second one. Failures are collected and the remaining files are still
// written.
bool buildLookParts(const Context& ctx) {
    const glm::mat4 toFrame = scale(glm::vec3(1.0f / kUnit));
    bool ok = true;
    {
        Palette pal;
        // Fills the six channels in order, with plain grey where the base head has no surface, so
        // that hair and skin keep their places as channels 4 and 5.
        for (int i = 0; i < 6; ++i) pal.cell(i == 3 ? kBaseHair : i == 4 ? kBaseSkin : glm::vec3(0.5f), i + 1);
        MeshBuilder mesh(pal);
        mesh.setPost(toFrame);
        Kit k(mesh, fullDetail());
        buildBaseHead(k);
        ok = writeModel(ctx, "models/look/glowa_bazowa.glb", staticGlb("glowa_bazowa", mesh, pal)) && ok;
        ok = writeModel(ctx, "models/look/glowa_bazowa_mask.png", pal.maskPng()) && ok;
    }
    // Build every part first so the shared palette is complete before any file is written.
    Palette pal;
    // Seeds five channels only; the parts have no weapon surface. This runs before any part is
    // built so the reference colours come first in the palette.
    for (int i = 0; i < 5; ++i) pal.cell(kPartRef[i], i + 1);
    // Holds a finished mesh until the shared palette has been filled by the last part.
    struct Built {
        std::string stem;
        MeshBuilder mesh;
    };
    std::vector<Built> parts;
    auto make = [&](const std::string& stem, const std::function<void(Kit&)>& fn) {
        MeshBuilder mesh(pal);
        // Set before the part is drawn, so the builders can work in hero units and the stored mesh
        // is in head-frame units. A length of 0.37 becomes 1.
        mesh.setPost(toFrame);
        Kit k(mesh, fullDetail());
        fn(k);
        parts.push_back({stem, mesh});
    };
    // The counts 8, 7 and 5 have to match the styles in the three switches. The last style of each
    // is its default case, so raising a count without adding a case only writes that one again
    // under a new name.
    for (int i = 0; i < 8; ++i) make("head_" + std::to_string(i), [i](Kit& k) { buildHeadGear(k, i); });
    for (int i = 0; i < 7; ++i) make("hair_" + std::to_string(i), [i](Kit& k) { buildHair(k, i); });
    for (int i = 0; i < 5; ++i) make("beard_" + std::to_string(i), [i](Kit& k) { buildBeard(k, i); });
    for (const Built& b : parts) ok = writePart(ctx, b.stem, b.mesh, pal) && ok;
    // Passes no cell list, unlike writePart, so this mask covers the entire shared palette.
    ok = writeModel(ctx, "models/look/czesci_mask.png", pal.maskPng()) && ok;
    return ok;
}

}  // namespace assetgen::models

QV_ASSET_GENERATOR(models_look) { return assetgen::models::buildLookParts(ctx); }
