// The four hero classes: "models/player_<class>.glb", its low-detail copy "_lod.glb" and the
// recolour mask "_mask.png" (both detail levels share the mask: the low model is built on a
// copy of the full model's palette, so every colour sits in the same cell).
//
// Each class wears its six look colours exactly as the reference colours of its row (outfit,
// leather and fur, armour, hair, skin, weapon), so the look editor can recolour them; its own
// head gear is marked in the mask's green channel. The head sits where the look parts expect it:
// centred on the class's head offset with about the class's head scale as its radii.
#include "engine/gfx/look_tables.h"
#include "tools/assetgen/generator.h"
#include "tools/assetgen/models/biped_clips.h"
#include "tools/assetgen/models/character.h"
#include "tools/assetgen/models/gear.h"
#include "tools/assetgen/models/humanoid.h"

namespace assetgen::models {
namespace {

// The array position of a colour in ref decides its recolour channel: entry i becomes channel i +
// 1, both in refsOf and when buildHero seeds the palette. Reordering it means changing both places
// and the look table.
struct HeroClass {
    const char* stem;
    glm::vec3 ref[6];  // outfit, leather, armour, hair, skin, weapon
    glm::vec3 headOffset;
    glm::vec3 headScale;
};

// The colours and head placement are the game's own look tables, so the recolour masks and the
// look editor can never drift apart from the models.
HeroClass heroClass(int cls) {
    // cls must be 0 to 3, because it indexes the stems and the look tables directly. The same
    // order is assumed by the switches in specOf, styleOf and buildHero, where the barbarian is
    // the default case.
    static const char* const kStems[4] = {"rogue", "knight", "mage", "barbarian"};
    HeroClass c{kStems[cls], {}, engine::kLookHeadPlacement[cls].headOffset, engine::kLookHeadPlacement[cls].headScale};
    for (int i = 0; i < 6; ++i) c.ref[i] = engine::kLookReference[cls][i];
    return c;
}

// Pairs a look colour with its channel, so a builder that paints with one of these gets a
// recolourable surface. A Paint with channel 0, such as the knight's mail, stays as modelled.
struct Refs {
    Paint outfit, leather, armour, hair, skin, weapon;
};

// The braces fill Refs by position, so this order has to match its declaration. ref[3], the hair,
// becomes channel 4, for example.
Refs refsOf(const HeroClass& c) {
    return {{c.ref[0], 1}, {c.ref[1], 2}, {c.ref[2], 3}, {c.ref[3], 4}, {c.ref[4], 5}, {c.ref[5], 6}};
}

// Fixed metal colours. They are used with channel 0, so recolouring the armour or weapon leaves
// them alone.
const glm::vec3 kSteel{0.66f, 0.68f, 0.72f};
const glm::vec3 kDarkSteel{0.3f, 0.31f, 0.34f};
const glm::vec3 kGold{0.86f, 0.66f, 0.2f};

// Heights are absolute, measured from the ground, not lengths of limbs. The rogue's upper arm is
// therefore 1.25 - 1.0 = 0.25 long and the forearm 1.0 - 0.77 = 0.23. Fields not set here, such as
// ankleY, toeZ and shoulderZ, keep the defaults of BipedSpec, and humanBody reads those too.
BipedSpec specOf(int cls) {
    BipedSpec s;
    switch (cls) {
        case 0:  // rogue: lithe
            s.hipY = 0.8f, s.kneeY = 0.43f, s.spineY = 0.93f, s.chestY = 1.06f, s.shoulderY = 1.25f, s.neckY = 1.29f;
            s.headY = 1.37f, s.shoulderX = 0.26f, s.elbowY = 1.0f, s.wristY = 0.77f, s.legX = 0.11f;
            break;
        case 1:  // knight: tall and square
            s.hipY = 0.84f, s.kneeY = 0.45f, s.spineY = 0.98f, s.chestY = 1.12f, s.shoulderY = 1.34f, s.neckY = 1.38f;
            s.headY = 1.46f, s.shoulderX = 0.32f, s.elbowY = 1.06f, s.wristY = 0.8f, s.legX = 0.13f;
            break;
        case 2:  // mage: small and slender
            s.hipY = 0.74f, s.kneeY = 0.4f, s.spineY = 0.86f, s.chestY = 0.98f, s.shoulderY = 1.13f, s.neckY = 1.17f;
            s.headY = 1.25f, s.shoulderX = 0.22f, s.elbowY = 0.9f, s.wristY = 0.69f, s.legX = 0.1f;
            break;
        default:  // barbarian: short legs, huge shoulders, head low between them
            // With shoulders and neck both at 1.19, the neck that humanBody draws runs from 1.16
            // to 1.32, so little of it shows above the shoulder line.
            s.hipY = 0.74f, s.kneeY = 0.4f, s.spineY = 0.88f, s.chestY = 1.0f, s.shoulderY = 1.19f, s.neckY = 1.19f;
            s.headY = 1.25f, s.shoulderX = 0.37f, s.elbowY = 0.93f, s.wristY = 0.69f, s.legX = 0.145f;
            break;
    }
    return s;
}

// Starts from the default style and changes only what sets a class apart. Index 1 of grip is the
// right hand, the one that holds the weapon in the four builders.
BipedStyle styleOf(int cls) {
    BipedStyle st;
    switch (cls) {
        case 0: st.armOut = 0.14f, st.grip[1] = 0.25f, st.lean = 0.1f; break;
        case 1: st.armOut = 0.2f, st.grip[1] = 0.95f, st.stride = 0.9f, st.bounce = 0.8f; break;
        case 2: st.armOut = 0.1f, st.staff = 1, st.grip[1] = -0.2f, st.stride = 0.85f; break;
        default:
            st.armOut = 0.3f, st.grip[1] = 0.9f, st.hunch = 0.12f, st.stride = 1.05f, st.bounce = 1.2f, st.lean = 0.1f;
            break;
    }
    return st;
}

// Shrinks the head to 94% of the class's head scale, leaving room for hair and head gear sized as
// multiples of the radii. The rogue's hood at 1.13 ends up at 0.94 * 1.13, about 1.06 of the head
// scale. Eyes, mouth, nose and ears keep their defaults unless a builder changes them before
// calling humanHead.
HumanHead headOf(const HeroClass& c, const Refs& r) {
    HumanHead h;
    h.centre = c.headOffset;
    h.radii = c.headScale * 0.94f;
    h.skin = r.skin;
    h.brows = r.hair;
    return h;
}

// The face window of hoods and hair: the front sector below the brow.
bool faceWindow(float h, float a, float brow, float halfAngle) { return h < brow && a > -halfAngle && a < halfAngle; }

// Builds from the inside out: body, head, then gear layered slightly outside them. Gear heights
// are offsets from the spec's joints, so it moves along when specOf changes. A paint or col call
// stays in force for the shapes after it until the next one, so moving a shape can change its
// colour and channel.
void buildRogue(Kit& k, const Biped& b, const HeroClass& c, const Refs& r) {
    const BipedSpec& s = b.spec;
    HumanBody body;
    body.skin = r.skin, body.shirt = r.outfit, body.sleeves = r.outfit;
    // The trousers use channel 0, so they keep their brown when the outfit is recoloured.
    body.pants = {{0.24f, 0.2f, 0.17f}, 0}, body.boots = r.leather, body.gloves = r.leather;
    body.torsoWidth = 0.185f, body.waistWidth = 0.15f, body.hipWidth = 0.17f, body.armRadius = 0.058f;
    body.legRadius = 0.08f;
    humanBody(k, b, body);
    HumanHead head = headOf(c, r);
    humanHead(k, b, head);
    const glm::vec3 hc = head.centre, hr = head.radii;
    // Hair locks under the hood.
    paint(k, r.hair);
    k.box(b.head, hc + glm::vec3(0.12f, 0.17f, hr.z * 0.8f), {0.1f, 0.06f, 0.06f}, {0.2f, 0.0f, -0.3f});
    k.box(b.head, hc + glm::vec3(-0.1f, 0.19f, hr.z * 0.78f), {0.08f, 0.05f, 0.06f}, {0.2f, 0.0f, 0.35f});
    // Hood with a face opening, and its pointed back.
    paint(k, r.outfit, true);
    // The test receives the height on the unit sphere (-1 to 1) and the angle around the vertical,
    // zero at the face. Straight ahead at h = 0 the surface is dropped for the face, at h = 0.6 it
    // is kept as the brow of the hood, and below -0.75 it is dropped all round for the neck.
    k.shell(b.head, hc + glm::vec3(0, 0.02f, -0.02f), hr * 1.13f,
            [](float h, float a) { return h > -0.75f && !faceWindow(h, a, 0.42f, 1.0f); });
    // The turn of -2 radians lays the cone's upward axis backwards and slightly down; the zero end
    // radius makes the point.
    k.cone(b.head, translate(hc + glm::vec3(0, 0.12f, -hr.z * 0.95f)) * rotX(-2.0f), 0.0f, 0.16f, 0.28f, 0.0f, 5);
    // Cowl around the neck.
    paint(k, r.outfit);
    // The cowl hangs on the chest, not the head, so it stays on the shoulders when the head turns.
    // The paint call before it also drops the head gear mark, which would otherwise carry over
    // from the hood.
    k.cone(b.chest, glm::mat4(1.0f), s.shoulderY - 0.04f, 0.25f, s.neckY + 0.1f, 0.17f, k.d.round);
    // Short cape.
    k.slab(b.chest, 0.0f, -0.16f, s.hipY - 0.12f, s.shoulderY + 0.03f, {0.24f, 0.025f}, {0.2f, 0.03f});
    // Belt with a buckle and a dagger, bracers, knee guards.
    paint(k, r.leather);
    // Gear has to be a little larger than the body part below it or it vanishes inside. Here the
    // belt's half width is 0.165 against a waist of 0.15.
    k.slab(b.spine, 0.0f, 0.0f, s.hipY + 0.02f, s.hipY + 0.09f, {0.165f, 0.14f}, {0.165f, 0.14f});
    // Side 0 is the left at positive x and side 1 the right at negative x, matching the index
    // order of the joint arrays. The sign and the joint index must change together.
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? s.shoulderX : -s.shoulderX;
        k.seg(b.lowerarm[side], {x, s.elbowY - 0.08f, 0}, {x, s.wristY + 0.01f, 0}, 0.062f, 0.058f);
    }
    paint(k, r.armour);
    // Centred on the belt's front face at z = 0.14, so half the buckle is sunk in and 0.015 stands
    // out.
    k.box(b.spine, {0.0f, s.hipY + 0.055f, 0.14f}, {0.04f, 0.035f, 0.015f});
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? s.legX : -s.legX;
        k.box(b.lowerleg[side], {x, s.kneeY - 0.02f, 0.07f}, {0.06f, 0.06f, 0.03f}, {0.15f, 0, 0});
    }
    // Left shoulder guard.
    k.shell(
        b.upperarm[0], {s.shoulderX + 0.01f, s.shoulderY + 0.01f, 0.0f}, {0.1f, 0.09f, 0.1f},
        [](float h, float) { return h > -0.1f; }, glm::vec3(0.0f, 0.0f, -0.35f), 4, 8);
    dagger(k, b.spine, {0.14f, s.hipY + 0.02f, 0.08f}, {kSteel, 0}, r.leather);
    // Quiver on the back.
    paint(k, r.leather);
    // The lean of 0.45 radians carries the mouth from x = 0.1 towards the right shoulder. Over the
    // length of 0.38 it moves by about -0.165 in x and 0.34 in y, and the arrows' offset of -0.16
    // follows from that. Change the lean or length and the arrows need new offsets.
    k.cone(b.chest, translate({0.1f, s.chestY - 0.05f, -0.17f}) * rotZ(0.45f), 0.0f, 0.06f, 0.38f, 0.065f, 6);
    k.col({0.85f, 0.82f, 0.75f});
    for (int i = 0; i < 3; ++i)
        k.box(b.chest,
              glm::vec3(0.1f, s.chestY - 0.05f, -0.17f) +
                  glm::vec3(-0.16f - 0.025f * float(i), 0.38f, -0.02f + 0.02f * float(i)),
              {0.012f, 0.05f, 0.012f}, {0.0f, 0.0f, 0.45f});
    // Crossbow in the right hand.
    const glm::vec3 grip = b.rig.pos(b.handslot[1]) + glm::vec3(0, 0.02f, 0);
    // Attached to the hand slot and placed from its rest position in the rig, so the crossbow
    // follows the right hand through the clips.
    crossbow(k, b.handslot[1], grip, r.weapon, {kDarkSteel, 0}, {{0.85f, 0.82f, 0.72f}, 0});
}

// Mail is a fixed colour on shirt, sleeves and trousers, so only the plate, cloth, leather, hair,
// skin and weapon layers above it follow the look colours.
void buildKnight(Kit& k, const Biped& b, const HeroClass& c, const Refs& r) {
    const BipedSpec& s = b.spec;
    const Paint mail{{0.38f, 0.39f, 0.42f}, 0};
    HumanBody body;
    body.skin = r.skin, body.shirt = mail, body.sleeves = mail, body.pants = mail;
    body.boots = r.armour, body.gloves = r.armour;
    body.torsoWidth = 0.22f, body.waistWidth = 0.19f, body.hipWidth = 0.2f, body.torsoDepth = 0.15f;
    body.armRadius = 0.066f, body.legRadius = 0.09f;
    humanBody(k, b, body);
    HumanHead head = headOf(c, r);
    humanHead(k, b, head);
    const glm::vec3 hc = head.centre, hr = head.radii;
    // Breastplate, tabard with a gold cross, belt.
    paint(k, r.armour);
    // The front is a stack of thin layers ordered by z: the plate reaches about 0.18, the tabard
    // 0.175 + 0.012 = 0.187 and the gold cross 0.20. Thickening one of them can bury the next.
    k.slab(b.chest, 0.0f, 0.01f, s.chestY - 0.02f, s.shoulderY + 0.07f, {0.23f, 0.17f}, {0.245f, 0.165f});
    // Belly and chest plates are separate because they hang on different joints. They overlap by
    // 0.04 around chestY, which keeps the seam covered when the spine bends.
    k.slab(b.spine, 0.0f, 0.01f, s.hipY + 0.04f, s.chestY + 0.02f, {0.2f, 0.16f}, {0.23f, 0.17f});
    paint(k, r.outfit);
    k.slab(b.chest, 0.0f, 0.175f, s.chestY - 0.02f, s.shoulderY + 0.02f, {0.15f, 0.012f}, {0.13f, 0.012f});
    k.slab(b.spine, 0.0f, 0.175f, s.hipY + 0.02f, s.chestY, {0.16f, 0.012f}, {0.15f, 0.012f});
    // The lower tabard is split into a front and a back panel on the hips, clear of the spine, and
    // starts 0.02 above the bottom of the belly panel so that no gap shows at the belt.
    k.slab(b.hips, 0.0f, 0.14f, s.kneeY + 0.06f, s.hipY + 0.04f, {0.16f, 0.012f}, {0.16f, 0.012f});
    k.slab(b.hips, 0.0f, -0.14f, s.kneeY + 0.06f, s.hipY + 0.04f, {0.16f, 0.012f}, {0.16f, 0.012f});
    k.col(kGold);
    k.box(b.chest, {0.0f, s.chestY + 0.12f, 0.19f}, {0.022f, 0.1f, 0.01f});
    k.box(b.chest, {0.0f, s.chestY + 0.15f, 0.19f}, {0.07f, 0.022f, 0.01f});
    paint(k, r.leather);
    k.slab(b.spine, 0.0f, 0.0f, s.hipY + 0.02f, s.hipY + 0.09f, {0.215f, 0.18f}, {0.215f, 0.18f});
    k.col(kGold);
    // Reaches z = 0.197, in front of the tabard at 0.187.
    k.box(b.spine, {0.0f, s.hipY + 0.055f, 0.185f}, {0.04f, 0.035f, 0.012f});
    // Pauldrons, vambraces, greaves, knee cops.
    paint(k, r.armour);
    for (int side = 0; side < 2; ++side) {
        // Mirrors positions and also the turns about y and z; a turn without the sign would lean
        // both sides the same way.
        const float sg = side == 0 ? 1.0f : -1.0f;
        const float x = sg * s.shoulderX;
        k.shell(
            b.upperarm[side], {x + sg * 0.015f, s.shoulderY + 0.02f, 0.0f}, {0.135f, 0.11f, 0.14f},
            [](float h, float) { return h > -0.2f; }, glm::vec3(0.0f, 0.0f, sg * -0.3f), 4, 8);
        // A second, smaller plate 0.06 lower, tilted 0.45 radians instead of 0.3 so that its edge
        // shows below the first.
        k.shell(
            b.upperarm[side], {x + sg * 0.02f, s.shoulderY - 0.04f, 0.0f}, {0.12f, 0.08f, 0.13f},
            [](float h, float) { return h > -0.1f; }, glm::vec3(0.0f, 0.0f, sg * -0.45f), 4, 8);
        k.seg(b.lowerarm[side], {x, s.elbowY - 0.03f, 0}, {x, s.wristY + 0.02f, 0}, 0.07f, 0.062f);
        const float lx = sg * s.legX;
        k.seg(b.lowerleg[side], {lx, s.kneeY - 0.05f, 0}, {lx, s.ankleY + 0.04f, 0}, 0.088f, 0.078f);
        k.ball(b.lowerleg[side], {lx, s.kneeY, 0.05f}, {0.07f, 0.07f, 0.05f}, glm::vec3(0.0f), 3, 6);
    }
    // Open helm with a nasal and a crest.
    paint(k, r.armour, true);
    // No face window is needed: the dome ends at h = -0.12, and the cheek guards and nasal below
    // cover only part of the face.
    k.shell(b.head, hc + glm::vec3(0, 0.03f, 0), hr * 1.12f, [](float h, float) { return h > -0.12f; });
    // Covers the cut edge of the dome. With hr.y around 0.34 that edge lies at 0.03 - 0.12 * 1.12
    // * 0.34, about 0.016 below the head centre, inside the band's -0.02 to 0.05.
    k.cone(b.head, glm::mat4(1.0f), hc.y - 0.02f, hr.x * 1.16f, hc.y + 0.05f, hr.x * 1.14f, k.d.round + 2);
    for (int side = 0; side < 2; ++side) {
        const float sg = side == 0 ? 1.0f : -1.0f;
        k.box(b.head, hc + glm::vec3(sg * hr.x * 0.98f, -0.16f, 0.1f), {0.035f, 0.17f, 0.13f},
              {0.0f, sg * 0.25f, 0.0f});
    }
    k.box(b.head, hc + glm::vec3(0.0f, -0.04f, hr.z * 1.1f), {0.025f, 0.1f, 0.02f});
    paint(k, r.outfit, true);
    // The outline is drawn flat in x and y; the quarter turn about y stands it in the head's
    // middle plane, so the crest runs front to back.
    k.flat(b.head, translate(hc + glm::vec3(0, hr.y * 1.05f, -0.05f)) * rotY(kPi * 0.5f),
           {{-0.3f, 0.0f}, {0.25f, 0.0f}, {0.3f, 0.12f}, {0.0f, 0.2f}, {-0.38f, 0.12f}}, 0.03f);
    // Sword and kite shield.
    const glm::vec3 grip = b.rig.pos(b.handslot[1]) + glm::vec3(0, 0.03f, 0);
    sword(k, b.handslot[1], grip, r.weapon, r.leather, 0.68f);
    // Moves the shield 0.1 outside the arm, halfway between elbow and wrist. It hangs on the left
    // forearm rather than the hand slot, so it turns with the forearm.
    const float shieldX = s.shoulderX + 0.1f;
    shield(k, b.lowerarm[0], {shieldX, (s.elbowY + s.wristY) * 0.5f, 0.02f}, 0, r.outfit, r.armour, {kGold, 0}, 0.3f,
           false);
}

// The robe is divided between the hips and both leg joints so that it can move with the legs,
// while the hat is a chain of cones, each placed in the frame of the one below.
void buildMage(Kit& k, const Biped& b, const HeroClass& c, const Refs& r) {
    const BipedSpec& s = b.spec;
    HumanBody body;
    body.skin = r.skin, body.shirt = r.outfit, body.sleeves = r.outfit, body.pants = r.outfit;
    body.boots = r.leather, body.gloves = r.skin;
    body.torsoWidth = 0.16f, body.waistWidth = 0.13f, body.hipWidth = 0.16f, body.torsoDepth = 0.115f;
    body.armRadius = 0.05f, body.legRadius = 0.072f;
    humanBody(k, b, body);
    HumanHead head = headOf(c, r);
    // Has to be set before humanHead, which reads the colour while it draws.
    head.mouth = {0.72f, 0.28f, 0.32f};
    humanHead(k, b, head);
    const glm::vec3 hc = head.centre, hr = head.radii;
    // Robe: skirt to the knees and robe legs below, wide cuffs, a sash and silver clasps.
    skirt(k, b, r.outfit, s.hipY + 0.04f, s.kneeY - 0.06f, 0.18f, 0.31f);
    // The tubes of thigh and shin overlap by 0.02 at the knee to hide the joint when it bends. At
    // x = 0.1 their radii of 0.125 to 0.15 cross the middle, so in the rest pose the two legs read
    // as one closed robe.
    for (int side = 0; side < 2; ++side) {
        const float sg = side == 0 ? 1.0f : -1.0f;
        const float x = sg * s.legX;
        // Repeated inside the loop because the silver trim of the previous pass is still the
        // current paint.
        paint(k, r.outfit);
        k.seg(b.upperleg[side], {x, s.kneeY + 0.02f, 0}, {x, s.kneeY - 0.04f, 0}, 0.13f, 0.14f);
        k.seg(b.lowerleg[side], {x, s.kneeY - 0.02f, 0}, {x, s.ankleY + 0.05f, 0}, 0.125f, 0.15f);
        paint(k, r.armour);
        // Slightly wider than the cloth, 0.155 against 0.15, and ending just below it, so the trim
        // wraps the hem.
        k.seg(b.lowerleg[side], {x, s.ankleY + 0.08f, 0}, {x, s.ankleY + 0.045f, 0}, 0.155f, 0.155f);
        paint(k, r.outfit);
        const float ax = sg * s.shoulderX;
        k.seg(b.lowerarm[side], {ax, s.wristY + 0.12f, 0}, {ax, s.wristY + 0.0f, 0}, 0.06f, 0.085f);
        paint(k, r.armour);
        k.seg(b.lowerarm[side], {ax, s.wristY + 0.015f, 0}, {ax, s.wristY - 0.005f, 0}, 0.088f, 0.088f);
    }
    paint(k, r.leather);
    k.slab(b.spine, 0.0f, 0.0f, s.hipY + 0.03f, s.hipY + 0.1f, {0.145f, 0.125f}, {0.145f, 0.125f});
    k.slab(b.hips, 0.09f, 0.12f, s.kneeY + 0.02f, s.hipY + 0.04f, {0.03f, 0.01f}, {0.03f, 0.01f});
    paint(k, r.armour);
    k.ball(b.spine, {0.0f, s.hipY + 0.065f, 0.13f}, {0.04f, 0.04f, 0.02f}, glm::vec3(0.0f), 3, 6);
    k.ball(b.chest, {0.0f, s.shoulderY - 0.02f, 0.115f}, {0.035f, 0.035f, 0.02f}, glm::vec3(0.0f), 3, 6);
    // Collar.
    paint(k, r.outfit);
    k.cone(b.chest, translate({0.0f, 0.0f, -0.02f}), s.shoulderY - 0.01f, 0.19f, s.neckY + 0.08f, 0.2f, k.d.round);
    // Long silver hair: a cap around the face and a fall down the back.
    paint(k, r.hair);
    k.shell(b.head, hc + glm::vec3(0, 0.01f, -0.01f), hr * 1.07f,
            [](float h, float a) { return h > -0.55f && !faceWindow(h, a, 0.3f, 1.15f); });
    // The scale acts before the shift, so the fall is flattened to half its depth without pulling
    // its offset behind the head back in. There is no shift in y, so the two heights are absolute.
    k.cone(b.head, translate({0.0f, 0.0f, hc.z - hr.z * 0.62f}) * scale({1.0f, 1.0f, 0.5f}), hc.y - hr.y * 2.0f,
           hr.x * 0.62f, hc.y + 0.05f, hr.x * 0.92f, 7);
    for (int side = 0; side < 2; ++side) {
        const float sg = side == 0 ? 1.0f : -1.0f;
        k.box(b.head, hc + glm::vec3(sg * hr.x * 0.82f, -hr.y * 0.75f, hr.z * 0.35f), {0.06f, 0.2f, 0.07f});
    }
    // Pointed hat, bent back at the tip.
    paint(k, r.outfit, true);
    // At 0.62 of the head's height the skull has narrowed to about 0.78 of hr.x and the hair cap
    // to about 0.87, so a crown of radius hr.x encloses both.
    const float brimY = hc.y + hr.y * 0.62f;
    k.cone(b.head, translate({hc.x, 0.0f, hc.z}), brimY, hr.x * 1.75f, brimY + 0.035f, hr.x * 1.7f, k.d.round + 4);
    const glm::mat4 low = translate({hc.x, brimY, hc.z - 0.02f}) * rotX(-0.12f);
    k.cone(b.head, low, 0.0f, hr.x * 1.0f, 0.42f, hr.x * 0.5f, k.d.round + 2);
    // Starts the tip at the top of the lower cone, so the height 0.42 and the radius factor 0.5
    // must stay equal in both. The tilts add up: 0.12 + 0.55 = 0.67 radians backwards at the tip.
    const glm::mat4 mid = low * translate({0.0f, 0.42f, 0.0f}) * rotX(-0.55f);
    k.cone(b.head, mid, 0.0f, hr.x * 0.5f, 0.32f, 0.0f, k.d.round);
    paint(k, r.leather, true);
    // Follows the taper of the crown just outside it: at height 0.09 the cloth has a radius of
    // about 0.89 of hr.x and the band 0.92.
    k.cone(b.head, low, 0.02f, hr.x * 1.0f, 0.09f, hr.x * 0.92f, k.d.round + 2);
    k.col(kGold, 0, true);
    // apply moves only the centre into the tilted hat frame; the box keeps its own turn of 45
    // degrees, which makes it a diamond.
    k.box(b.head, apply(low, {0.0f, 0.055f, hr.z * 0.96f}), {0.04f, 0.04f, 0.015f}, {0.0f, 0.0f, kPi * 0.25f});
    // Storm staff: dark wood, silver prongs, a glowing orb.
    const glm::vec3 grip = b.rig.pos(b.handslot[1]) + glm::vec3(0, 0.02f, 0);
    staff(k, b.handslot[1], grip, r.weapon, 0.55f, 1.05f);
    // The staff lies along +z in the rest pose, so its head is 1.05 ahead of the grip. This
    // repeats the length passed to staff above; change both or the orb floats free.
    const glm::vec3 top = grip + glm::vec3(0, 0, 1.05f);
    paint(k, r.armour);
    for (int i = 0; i < 3; ++i) {
        // Spaces the prongs 120 degrees apart around the shaft, which is why they spread in x and
        // y and reach forward in z.
        const float a = 2.0f * kPi * float(i) / 3.0f;
        k.seg(b.handslot[1], top, top + glm::vec3(0.07f * fsin(a), 0.07f * fcos(a), 0.14f), 0.015f, 0.01f, 4);
    }
    // Glow is a state of the mesh builder that col does not touch, so it must be switched off
    // again or later shapes would glow too.
    k.glow(true).col({0.45f, 0.78f, 1.0f});
    k.ball(b.handslot[1], top + glm::vec3(0, 0, 0.12f), glm::vec3(0.075f), glm::vec3(0.0f), 4, 6);
    k.glow(false);
}

// The bare torso and arms come from painting shirt and sleeves with the skin, so they follow the
// skin channel and not the outfit.
void buildBarbarian(Kit& k, const Biped& b, const HeroClass& c, const Refs& r) {
    const BipedSpec& s = b.spec;
    HumanBody body;
    body.skin = r.skin, body.shirt = r.skin, body.sleeves = r.skin, body.pants = r.leather;
    body.boots = r.leather, body.gloves = r.leather;
    body.torsoWidth = 0.27f, body.waistWidth = 0.2f, body.hipWidth = 0.2f, body.torsoDepth = 0.17f;
    body.armRadius = 0.085f, body.legRadius = 0.1f;
    body.bareForearms = true, body.bareUpperArms = true;
    humanBody(k, b, body);
    HumanHead head = headOf(c, r);
    // Slightly smaller than the 0.94 of headOf, leaving more room under the thick mane. It must
    // precede humanHead and the copy into hr, from which mane and beard are sized.
    head.radii = c.headScale * 0.92f;
    humanHead(k, b, head);
    const glm::vec3 hc = head.centre, hr = head.radii;
    // Chest muscles and a war-paint stripe.
    paint(k, r.skin);
    for (int side = 0; side < 2; ++side) {
        const float sg = side == 0 ? 1.0f : -1.0f;
        k.box(b.chest, {sg * 0.12f, s.chestY + 0.11f, 0.15f}, {0.1f, 0.07f, 0.04f}, {0.0f, 0.0f, sg * 0.08f});
    }
    k.box(b.spine, {0.0f, s.spineY + 0.04f, 0.14f}, {0.11f, 0.07f, 0.03f});
    // Kilt, belt with a big round buckle.
    skirt(k, b, r.outfit, s.hipY + 0.05f, s.kneeY + 0.08f, 0.21f, 0.27f);
    // Needed because skirt leaves its own paint, the outfit, as the current one.
    paint(k, r.leather);
    k.slab(b.spine, 0.0f, 0.0f, s.hipY + 0.03f, s.hipY + 0.12f, {0.215f, 0.175f}, {0.21f, 0.17f});
    paint(k, r.armour);
    // The quarter turn about x points the cone's axis forward, so the buckle is a disc facing
    // front from z = 0.18 to 0.21.
    k.cone(b.spine, translate({0.0f, s.hipY + 0.075f, 0.18f}) * rotX(kPi * 0.5f), 0.0f, 0.065f, 0.03f, 0.055f, 8);
    // Fur mantle over the shoulders and fur boot cuffs.
    paint(k, r.leather);
    // Keeps the mantle above h = -0.3 but opens it in front, within half a radian of the middle
    // and below h = 0.6, so the bare chest stays visible.
    k.shell(b.chest, {0.0f, s.shoulderY - 0.02f, -0.01f}, {0.4f, 0.16f, 0.24f},
            [](float h, float a) { return h > -0.3f && !(a > -0.5f && a < 0.5f && h < 0.6f); });
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? s.legX : -s.legX;
        k.seg(b.lowerleg[side], {x, s.ankleY + 0.2f, 0}, {x, s.ankleY + 0.1f, 0}, 0.125f, 0.12f);
        const float ax = side == 0 ? s.shoulderX : -s.shoulderX;
        k.seg(b.lowerarm[side], {ax, s.wristY + 0.14f, 0}, {ax, s.wristY + 0.01f, 0}, 0.085f, 0.08f);
    }
    // Spiked left pauldron.
    paint(k, r.armour);
    k.shell(
        b.upperarm[0], {s.shoulderX + 0.02f, s.shoulderY + 0.02f, 0.0f}, {0.15f, 0.12f, 0.15f},
        [](float h, float) { return h > -0.15f; }, glm::vec3(0.0f, 0.0f, -0.3f), 4, 8);
    k.col({0.85f, 0.82f, 0.75f});
    // Sets the spikes at z offsets of -0.07, 0 and 0.07 and leans them outwards. They share the
    // pauldron's upper arm joint and so move with it.
    for (int i = 0; i < 3; ++i)
        k.cone(b.upperarm[0],
               translate({s.shoulderX + 0.05f, s.shoulderY + 0.08f, -0.07f + 0.07f * float(i)}) * rotZ(-0.5f), 0.0f,
               0.03f, 0.13f, 0.0f, 4);
    // Wild mane, beard and moustache.
    paint(k, r.hair);
    k.shell(b.head, hc + glm::vec3(0, 0.03f, -0.02f), hr * 1.1f,
            [](float h, float a) { return h > -0.5f && !faceWindow(h, a, 0.35f, 0.95f); });
    for (int i = 0; i < 5; ++i) {
        // Angles from -0.9 to 0.9 in steps of 0.45; the negative cosine puts the tufts behind the
        // head, the middle one at x = 0.
        const float a = -0.9f + 0.45f * float(i);
        k.cone(b.head, translate(hc + glm::vec3(0.25f * fsin(a), 0.18f, -0.25f * fcos(a))) * rotY(a) * rotX(-2.2f),
               0.0f, 0.09f, 0.3f, 0.0f, 4);
    }
    // Narrows downwards from 0.8 to 0.3 of the head's half width. It ends 1.55 radii below the
    // centre, well under the jaw, which humanHead ends at 0.95.
    k.slab(b.head, 0.0f, hc.z + hr.z * 0.55f, hc.y - hr.y * 1.55f, hc.y - hr.y * 0.45f, {hr.x * 0.3f, 0.1f},
           {hr.x * 0.8f, hr.z * 0.45f}, {0.0f, 0.06f});
    k.box(b.head, hc + glm::vec3(0.0f, -0.12f, hr.z * 0.93f), {0.14f, 0.025f, 0.03f}, {0.0f, 0.0f, 0.0f});
    // Great axe.
    const glm::vec3 grip = b.rig.pos(b.handslot[1]) + glm::vec3(0, 0.03f, 0);
    axe(k, b.handslot[1], grip, r.weapon, {kSteel, 0}, 0.9f, true);
}

// The rig must exist first, since clips and shapes refer to its joints. The palette is seeded
// before any shape is drawn so the look colours claim their cells in channel order. A false result
// means that at least one file failed.
bool buildHero(const Context& ctx, int cls) {
    const HeroClass c = heroClass(cls);
    const Refs r = refsOf(c);
    const Biped b = makeBiped(specOf(cls));
    const BipedStyle st = styleOf(cls);
    std::vector<ClipDef> clips = {idleClip(b, st), runClip(b, st, "Running_A", 0.56f), deathClip(b, st),
                                  jumpIdleClip(b, st), sitFloorClip(b, st)};
    switch (cls) {
        // The attack has to suit the weapon its builder puts in the right hand: crossbow, sword,
        // staff or axe.
        case 0: clips.push_back(attackClip(b, st, AttackKind::Crossbow)); break;
        case 1: clips.push_back(attackClip(b, st, AttackKind::Slash)); break;
        case 2: clips.push_back(attackClip(b, st, AttackKind::Cast)); break;
        default: clips.push_back(attackClip(b, st, AttackKind::Chop)); break;
    }
    clips.push_back(throwClip(b, st));

    Palette palette;
    // The six look colours take the first cells in channel order.
    for (int i = 0; i < 6; ++i) palette.cell(c.ref[i], i + 1);
    const std::string stem = std::string("models/player_") + c.stem;
    // The callback draws only through the Kit it is given, so the builders take their level of
    // detail from k.d and do not choose it themselves.
    bool ok = writeFigure(
        ctx, stem, b.rig, clips,
        [&](Kit& k) {
            switch (cls) {
                case 0: buildRogue(k, b, c, r); break;
                case 1: buildKnight(k, b, c, r); break;
                case 2: buildMage(k, b, c, r); break;
                default: buildBarbarian(k, b, c, r); break;
            }
        },
        palette);
    // Written after the figure, because head gear is marked in the palette while the shapes are
    // built. The write stands left of && so it is tried even if the figure failed.
    ok = writeModel(ctx, stem + "_mask.png", palette.maskPng()) && ok;
    return ok;
}

}  // namespace
}  // namespace assetgen::models

QV_ASSET_GENERATOR(models_heroes) {
    bool ok = true;
    // One failing class does not stop the others, but it still makes the whole generator report
    // failure.
    for (int cls = 0; cls < 4; ++cls) ok = assetgen::models::buildHero(ctx, cls) && ok;
    return ok;
}
