// The undead: the basic skeleton, the skeleton rogue, the armoured skeleton warrior and the robed
// skeleton mage (drawn small as the archer and huge as the necromancer boss).
#include "tools/assetgen/models/enemies.h"

namespace assetgen::models {
namespace {

// kBone is shared by the skeleton's body and skull, and by the crown and staff head of the mage,
// so a change shows on all four models.
const glm::vec3 kBone{0.87f, 0.84f, 0.74f};
const glm::vec3 kSocket{0.08f, 0.07f, 0.08f};
const glm::vec3 kEye{0.75f, 0.95f, 1.0f};
const glm::vec3 kRust{0.46f, 0.33f, 0.24f};
const glm::vec3 kIron{0.42f, 0.41f, 0.4f};

// Width changes only the sideways spread of shoulders and legs: 1.25 gives shoulders at 0.275 and
// 0.9 gives 0.198. The heights stay the same, which is why the skulls can sit near 1.72 on every
// skeleton.
BipedSpec skeletonSpec(float width) {
    BipedSpec s;
    s.hipY = 0.95f, s.kneeY = 0.5f, s.ankleY = 0.08f, s.spineY = 1.1f, s.chestY = 1.24f, s.shoulderY = 1.45f;
    s.neckY = 1.47f, s.headY = 1.55f, s.shoulderX = 0.22f * width, s.elbowY = 1.15f, s.wristY = 0.87f;
    s.legX = 0.095f * width, s.toeZ = 0.13f, s.handLength = 0.1f;
    return s;
}

// Filled by position, as in {0.85f, true}, so the order of the fields matters. The thickness
// widens bones without making them longer, and therefore needs no change to the rig.
struct SkeletonLook {
    float thick = 1.0f;  // bone radius factor
    bool ribs = true;    // false when armour hides them
};

// Skull of a skeleton centred near `c` on the head joint.
void skull(Kit& k, const Biped& b, const glm::vec3& c, float size) {
    k.col(kBone);
    // Every offset and extent is multiplied by size, so the skull grows around `c` and keeps its
    // proportions. The low-detail copy gets a coarser ball.
    k.ball(b.head, c, glm::vec3(0.165f, 0.165f, 0.165f) * size, glm::vec3(0.0f), k.d.low ? 4 : 5, k.d.low ? 6 : 9);
    // Face plate with cheekbones, jaw and teeth.
    k.slab(b.head, c.x, c.z + 0.07f * size, c.y - 0.17f * size, c.y - 0.03f * size, glm::vec2(0.1f, 0.12f) * size,
           glm::vec2(0.19f, 0.13f) * size);
    k.box(b.head, c + glm::vec3(0.0f, -0.2f, 0.06f) * size, glm::vec3(0.09f, 0.03f, 0.1f) * size);
    k.col({0.95f, 0.93f, 0.86f});
    k.box(b.head, c + glm::vec3(0.0f, -0.165f, 0.175f) * size, glm::vec3(0.07f, 0.018f, 0.012f) * size);
    k.col(kSocket);
    for (int side = 0; side < 2; ++side) {
        const float sg = side == 0 ? 1.0f : -1.0f;
        // The glowing pupils drawn further down use the same x and y but sit at 0.196 instead of
        // 0.17, so they show in front of the dark sockets. Move both together.
        k.box(b.head, c + glm::vec3(sg * 0.065f, -0.04f, 0.17f) * size, glm::vec3(0.048f, 0.045f, 0.03f) * size);
    }
    k.box(b.head, c + glm::vec3(0.0f, -0.11f, 0.185f) * size, glm::vec3(0.018f, 0.025f, 0.01f) * size);
    k.glow(true).col(kEye);
    for (int side = 0; side < 2; ++side) {
        const float sg = side == 0 ? 1.0f : -1.0f;
        k.box(b.head, c + glm::vec3(sg * 0.065f, -0.04f, 0.196f) * size, glm::vec3(0.022f, 0.022f, 0.008f) * size);
    }
    // Ends the glow, so that hoods, helms and weapons drawn after the skull stay dull.
    k.glow(false);
}

// Takes every position from the spec stored in the biped, so the bones fit whatever rig was made
// from it. The skull is left to the caller, which has to place the hood or helm around it too.
void skeletonBody(Kit& k, const Biped& b, const SkeletonLook& look) {
    const BipedSpec& s = b.spec;
    const float t = look.thick;
    k.col(kBone);
    for (int side = 0; side < 2; ++side) {
        const float sg = side == 0 ? 1.0f : -1.0f;
        const float x = sg * s.legX;
        k.seg(b.upperleg[side], {x, s.hipY - 0.05f, 0}, {x, s.kneeY, 0}, 0.038f * t, 0.03f * t, 5);
        // The knee ball belongs to the lower leg but sits on the joint itself, so it covers the
        // gap that opens between the two bones when the knee bends. Shoulder and elbow work the
        // same way.
        k.ball(b.lowerleg[side], {x, s.kneeY, 0.01f}, glm::vec3(0.045f * t), glm::vec3(0.0f), 3, 5);
        k.seg(b.lowerleg[side], {x, s.kneeY, 0}, {x, s.ankleY, 0}, 0.032f * t, 0.026f * t, 5);
        k.slab(b.foot[side], x, 0.02f, 0.0f, s.ankleY + 0.02f, {0.05f * t, 0.1f}, {0.035f * t, 0.05f});
        k.box(b.toes[side], {x, 0.02f, s.toeZ}, {0.045f * t, 0.02f, 0.045f});
        // Arms.
        const float ax = sg * s.shoulderX;
        k.ball(b.upperarm[side], {ax, s.shoulderY, 0}, glm::vec3(0.05f * t), glm::vec3(0.0f), 3, 5);
        k.seg(b.upperarm[side], {ax, s.shoulderY, 0}, {ax, s.elbowY, 0}, 0.032f * t, 0.027f * t, 5);
        k.ball(b.lowerarm[side], {ax, s.elbowY, 0}, glm::vec3(0.036f * t), glm::vec3(0.0f), 3, 5);
        k.seg(b.lowerarm[side], {ax, s.elbowY, 0}, {ax, s.wristY, 0}, 0.026f * t, 0.022f * t, 5);
        k.box(b.hand[side], {ax, s.wristY - 0.04f, 0.0f}, {0.03f * t, 0.04f, 0.035f});
        // Fingers are left out of the low-detail copy, which keeps only the box for the hand. In
        // full detail three of them are spaced 0.022 apart, with their tips 0.015 further forward.
        if (!k.d.low) {
            for (int f = 0; f < 3; ++f) {
                const float z = -0.022f + 0.022f * float(f);
                k.seg(b.hand[side], {ax, s.wristY - 0.07f, z}, {ax, s.wristY - 0.13f, z + 0.015f}, 0.009f, 0.007f, 3);
            }
        }
        // Collarbone.
        k.seg(b.chest, {0.0f, s.shoulderY - 0.01f, 0.05f}, {ax, s.shoulderY, 0.0f}, 0.02f * t, 0.02f * t, 4);
    }
    // Pelvis and spine.
    k.slab(b.hips, 0.0f, 0.0f, s.hipY - 0.09f, s.hipY + 0.04f, {0.12f * t, 0.06f}, {0.17f * t, 0.08f});
    // The backbone is split between spine, chest and neck joints. The pieces overlap by 0.02, so
    // bending forward does not pull them apart.
    k.seg(b.spine, {0, s.hipY + 0.03f, -0.03f}, {0, s.chestY + 0.02f, -0.04f}, 0.03f * t, 0.03f * t, 5);
    if (!k.d.low) {
        for (int i = 0; i < 3; ++i)
            k.box(b.spine, {0.0f, s.hipY + 0.06f + 0.06f * float(i), -0.04f}, {0.04f * t, 0.015f, 0.035f});
    }
    k.seg(b.chest, {0, s.chestY, -0.04f}, {0, s.neckY, -0.02f}, 0.03f * t, 0.028f * t, 5);
    k.seg(b.neck, {0, s.neckY - 0.02f, -0.01f}, {0, s.headY + 0.03f, 0.0f}, 0.028f * t, 0.026f * t, 5);
    if (look.ribs) {
        // Squeezes the rings to 0.72 of their depth, which makes the round bands an oval chest.
        const glm::mat4 ribs = translate({0.0f, 0.0f, 0.0f}) * scale({1.0f, 1.0f, 0.72f});
        const int sides = k.d.low ? 6 : 10;
        // Bone thickness has only a fifth of its effect here: a thickness of 0.85 gives 0.16 *
        // 0.97 = 0.155, not 0.136, so a thin skeleton keeps a believable chest.
        const float w = 0.16f * (0.8f + 0.2f * t);
        // The rings widen from 0.8 of `w` at the bottom to the full width at the third, and the
        // fourth narrows again towards the neck. The low-detail copy does without the fourth.
        k.band(b.chest, ribs, s.chestY + 0.0f, w * 0.8f, s.chestY + 0.035f, w * 0.85f, sides);
        k.band(b.chest, ribs, s.chestY + 0.065f, w * 0.92f, s.chestY + 0.1f, w * 0.95f, sides);
        k.band(b.chest, ribs, s.chestY + 0.13f, w * 0.98f, s.chestY + 0.165f, w, sides);
        if (!k.d.low) k.band(b.chest, ribs, s.chestY + 0.195f, w * 0.95f, s.chestY + 0.225f, w * 0.8f, sides);
        // The breastbone lies at 0.72 of `w`, the front of the squeezed rings. It has to follow
        // the scale above.
        k.box(b.chest, {0.0f, s.chestY + 0.12f, w * 0.72f}, {0.02f, 0.1f, 0.012f});
    }
}

// Belt and both flaps are bound to the hips, so they swing with the pelvis and not with the legs.
void loincloth(Kit& k, const Biped& b, const glm::vec3& colour) {
    const BipedSpec& s = b.spec;
    k.col(colour);
    k.slab(b.hips, 0.0f, 0.0f, s.hipY - 0.02f, s.hipY + 0.05f, {0.17f, 0.1f}, {0.17f, 0.1f});
    k.slab(b.hips, 0.0f, 0.1f, s.hipY - 0.3f, s.hipY, {0.08f, 0.01f}, {0.1f, 0.01f});
    k.slab(b.hips, 0.0f, -0.1f, s.hipY - 0.26f, s.hipY, {0.09f, 0.01f}, {0.11f, 0.01f});
}

// A hood and a cowl of cloth.
void hood(Kit& k, const Biped& b, const glm::vec3& colour, const glm::vec3& c, const glm::vec3& r, float window) {
    k.col(colour);
    // Keeps the shell where the test is true. Window is half the width of the face opening, as an
    // angle from the front: with 0.9 the cloth at angle 0.8 is cut away and at 1.0 it stays. Above
    // height 0.45 it is kept all round as the brow.
    k.shell(b.head, c, r,
            [window](float h, float a) { return h > -0.7f && !(h < 0.45f && a > -window && a < window); });
    // The point of the hood hangs backwards and down from the rear of the shell. Its place and
    // size come from the radii, so it fits a hood of any size.
    k.cone(b.head, translate(c + glm::vec3(0.0f, 0.05f, -r.z * 0.9f)) * rotX(-2.1f), 0.0f, r.x * 0.45f, r.y * 0.8f,
           0.0f, 5);
}

// The plainest use of the shared parts: default bone thickness, with ribs showing. The other
// skeletons vary the width, the thickness and the gear.
bool writeSkeleton(const Context& ctx) {
    const Biped b = makeBiped(skeletonSpec(1.0f));
    BipedStyle st;
    st.armOut = 0.15f, st.hunch = 0.1f, st.grip[1] = 0.6f, st.stride = 1.1f;
    const std::vector<ClipDef> clips = {walkClip(b, st, "Walking", 0.8f), deathClip(b, st, "Death_A", kEnemyDeath),
                                        spellcastClip(b, st)};
    Palette pal;
    return writeFigure(
        ctx, "models/skeleton_meshy_basic", b.rig, clips,
        [&](Kit& k) {
            skeletonBody(k, b, {});
            skull(k, b, {0.0f, 1.72f, 0.02f}, 1.0f);
            loincloth(k, b, {0.36f, 0.27f, 0.19f});
            // Rusty sword and a shoulder rag.
            sword(k, b.handslot[1], b.rig.pos(b.handslot[1]) + glm::vec3(0, 0.02f, 0), {kRust, 0},
                  {{0.3f, 0.22f, 0.15f}, 0}, 0.55f);
            // The rag lies on the left shoulder only, so the +x shoulder position needs no sign.
            // The sword is in the other hand.
            k.col({0.36f, 0.27f, 0.19f});
            k.shell(
                b.upperarm[0], {b.spec.shoulderX, b.spec.shoulderY, 0.0f}, {0.08f, 0.09f, 0.08f},
                [](float h, float) { return h > -0.3f; }, glm::vec3(0.0f), 4, 6);
        },
        pal);
}

bool writeSkeletonRogue(const Context& ctx) {
    BipedSpec spec = skeletonSpec(0.9f);
    const Biped b = makeBiped(spec);
    BipedStyle st;
    // Both hands get the same grip because each holds a dagger.
    st.armOut = 0.25f, st.hunch = 0.3f, st.grip[0] = 0.9f, st.grip[1] = 0.9f, st.lean = 0.25f, st.stride = 1.1f;
    // This skeleton runs, and its clip is named "Running" to match, while the other three carry
    // "Walking".
    const std::vector<ClipDef> clips = {runClip(b, st, "Running", 0.5f), deathClip(b, st, "Death_A", kEnemyDeath),
                                        spellcastClip(b, st)};
    const glm::vec3 cloth{0.2f, 0.19f, 0.24f};
    const glm::vec3 scarf{0.55f, 0.12f, 0.1f};
    Palette pal;
    return writeFigure(
        ctx, "models/skeleton_meshy_fast", b.rig, clips,
        [&](Kit& k) {
            const BipedSpec& s = b.spec;
            skeletonBody(k, b, {0.85f, true});
            // Skull and hood are both placed from this point, so moving it keeps the face inside
            // the opening. The hood radii of 0.21 to 0.23 leave room around a skull of 0.165 *
            // 0.95, about 0.157.
            const glm::vec3 sc{0.0f, 1.71f, 0.03f};
            skull(k, b, sc, 0.95f);
            hood(k, b, cloth, sc + glm::vec3(0, 0.02f, -0.02f), {0.21f, 0.22f, 0.23f}, 0.9f);
            // Tattered short cloak on the back and a red scarf.
            k.col(cloth);
            // The cloak is one rigid slab on the chest, from 1.47 down to 0.80, set behind the
            // spine at z -0.13. It leans with the body but does not flow.
            k.slab(b.chest, 0.0f, -0.13f, s.hipY - 0.15f, s.shoulderY + 0.02f, {0.2f, 0.02f}, {0.17f, 0.025f});
            k.col(scarf);
            k.cone(b.chest, glm::mat4(1.0f), s.shoulderY - 0.05f, 0.14f, s.neckY + 0.04f, 0.1f, 6);
            k.slab(b.chest, 0.06f, 0.1f, s.chestY + 0.02f, s.shoulderY - 0.03f, {0.035f, 0.01f}, {0.04f, 0.01f});
            loincloth(k, b, {0.25f, 0.22f, 0.2f});
            for (int side = 0; side < 2; ++side)
                dagger(k, b.handslot[side], b.rig.pos(b.handslot[side]) + glm::vec3(0, 0.02f, 0),
                       {{0.7f, 0.72f, 0.75f}, 0}, {{0.25f, 0.18f, 0.12f}, 0});
        },
        pal);
}

bool writeSkeletonWarrior(const Context& ctx) {
    BipedSpec spec = skeletonSpec(1.25f);
    // Set before makeBiped, because the rig is built from these numbers. Changing the spec
    // afterwards would part the armour from the joints.
    spec.shoulderY = 1.44f;
    const Biped b = makeBiped(spec);
    BipedStyle st;
    st.armOut = 0.3f, st.hunch = 0.05f, st.grip[1] = 0.7f, st.stride = 0.75f, st.bounce = 1.4f, st.armSwing = 0.5f;
    const std::vector<ClipDef> clips = {walkClip(b, st, "Walking", 0.9f), deathClip(b, st, "Death_A", kEnemyDeath),
                                        spellcastClip(b, st)};
    Palette pal;
    return writeFigure(
        ctx, "models/skeleton_meshy_heavy", b.rig, clips,
        [&](Kit& k) {
            const BipedSpec& s = b.spec;
            // Heavy bones of 1.45, without ribs, since the breastplate covers them.
            skeletonBody(k, b, {1.45f, false});
            const glm::vec3 sc{0.0f, 1.72f, 0.02f};
            skull(k, b, sc, 1.05f);
            // Breastplate, fauld, pauldrons, greaves.
            k.col(kIron);
            k.slab(b.chest, 0.0f, 0.0f, s.chestY - 0.04f, s.shoulderY + 0.05f, {0.2f, 0.13f}, {0.25f, 0.14f});
            // The waist plate belongs to the spine and ends at 1.24, while the breastplate above
            // starts at 1.20. The overlap keeps the armour closed when the torso bends.
            k.slab(b.spine, 0.0f, 0.0f, s.hipY, s.chestY, {0.18f, 0.11f}, {0.2f, 0.12f});
            k.col(kRust);
            k.slab(b.hips, 0.0f, 0.0f, s.hipY - 0.2f, s.hipY + 0.03f, {0.24f, 0.16f}, {0.2f, 0.13f});
            k.col({0.55f, 0.52f, 0.48f});
            k.box(b.chest, {0.0f, s.chestY + 0.12f, 0.14f}, {0.025f, 0.13f, 0.012f});
            for (int side = 0; side < 2; ++side) {
                const float sg = side == 0 ? 1.0f : -1.0f;
                // Set again on each pass, because the greaves at the end of the pass leave the
                // colour at rust.
                k.col(kIron);
                k.shell(
                    b.upperarm[side], {sg * (s.shoulderX + 0.02f), s.shoulderY + 0.03f, 0.0f}, {0.15f, 0.12f, 0.15f},
                    [](float h, float) { return h > -0.25f; }, glm::vec3(0.0f, 0.0f, sg * -0.35f), 4, 8);
                k.col(kRust);
                // The armour must be wider than the bone inside it: the shin is at most 0.032 *
                // 1.45, about 0.046, against 0.06 to 0.07 here. Thicker bones would need wider
                // greaves.
                k.seg(b.lowerleg[side], {sg * s.legX, s.kneeY - 0.03f, 0.0f}, {sg * s.legX, s.ankleY + 0.08f, 0.0f},
                      0.07f, 0.06f, 6);
                k.seg(b.lowerarm[side], {sg * s.shoulderX, s.elbowY - 0.03f, 0.0f},
                      {sg * s.shoulderX, s.wristY + 0.03f, 0.0f}, 0.055f, 0.05f, 6);
            }
            // Horned great helm with an eye slit.
            k.col(kIron);
            // The slit is the part cut out between heights -0.1 and 0.15 and within 0.7 of the
            // front. At height 0 and angle 0 the helm is open, so the glowing eyes show through;
            // at height 0.2 it is solid.
            k.shell(b.head, sc + glm::vec3(0.0f, 0.01f, 0.0f), {0.215f, 0.21f, 0.23f},
                    [](float h, float a) { return h > -0.2f && !(h < 0.15f && h > -0.1f && a > -0.7f && a < 0.7f); });
            k.band(b.head, glm::mat4(1.0f), sc.y - 0.1f, 0.22f, sc.y - 0.035f, 0.225f, 8);
            k.col({0.85f, 0.8f, 0.68f});
            for (int side = 0; side < 2; ++side) {
                const float sg = side == 0 ? 1.0f : -1.0f;
                // The horn leans out by 1.1, and its second half turns back by 0.9, which leaves
                // the tip 0.2 off upright. Both halves have radius 0.035 where they meet, 0.16
                // along the first.
                const glm::mat4 base = translate(sc + glm::vec3(sg * 0.19f, 0.08f, 0.0f)) * rotZ(-sg * 1.1f);
                k.cone(b.head, base, 0.0f, 0.05f, 0.16f, 0.035f, 5);
                k.cone(b.head, base * translate({0.0f, 0.16f, 0.0f}) * rotZ(sg * 0.9f), 0.0f, 0.035f, 0.14f, 0.0f, 5);
            }
            // Round shield and a heavy axe.
            shield(k, b.lowerarm[0], {s.shoulderX + 0.09f, (s.elbowY + s.wristY) * 0.5f, 0.03f}, 0,
                   {{0.42f, 0.28f, 0.17f}, 0}, {kIron, 0}, {kRust, 0}, 0.3f, true);
            // The axe hangs on the hand slot, while the shield is bound to the left forearm and so
            // moves with the arm and not with the hand.
            axe(k, b.handslot[1], b.rig.pos(b.handslot[1]) + glm::vec3(0, 0.02f, 0), {{0.3f, 0.21f, 0.14f}, 0},
                {kIron, 0}, 0.75f, false);
        },
        pal);
}

bool writeSkeletonMage(const Context& ctx) {
    const Biped b = makeBiped(skeletonSpec(1.0f));
    BipedStyle st;
    // The staff setting names hand 1, the same hand whose grip is set here and whose slot carries
    // the staff below. Change all three together.
    st.armOut = 0.12f, st.hunch = 0.12f, st.staff = 1, st.grip[1] = -0.2f, st.stride = 1.0f;
    const std::vector<ClipDef> clips = {walkClip(b, st, "Walking", 0.9f), deathClip(b, st, "Death_A", kEnemyDeath),
                                        spellcastClip(b, st)};
    const glm::vec3 robe{0.25f, 0.15f, 0.3f};
    const glm::vec3 trim{0.78f, 0.62f, 0.24f};
    Palette pal;
    return writeFigure(
        ctx, "models/skeleton_meshy_mage", b.rig, clips,
        [&](Kit& k) {
            const BipedSpec& s = b.spec;
            skeletonBody(k, b, {1.0f, false});
            const glm::vec3 sc{0.0f, 1.72f, 0.03f};
            skull(k, b, sc, 1.0f);
            // Robe: body, skirt to the shins, sleeves, a cowl.
            k.col(robe);
            k.slab(b.chest, 0.0f, 0.0f, s.chestY - 0.04f, s.shoulderY + 0.04f, {0.16f, 0.1f}, {0.2f, 0.11f});
            k.slab(b.spine, 0.0f, 0.0f, s.hipY - 0.02f, s.chestY, {0.15f, 0.1f}, {0.16f, 0.1f});
            // The skirt is a stiff cone on the hips, from 0.42 up to 0.99. The wide cloth tubes on
            // the lower legs carry the robe on below it and move with the steps.
            k.cone(b.hips, glm::mat4(1.0f), s.kneeY - 0.08f, 0.3f, s.hipY + 0.04f, 0.17f, k.d.low ? 6 : 10);
            for (int side = 0; side < 2; ++side) {
                const float sg = side == 0 ? 1.0f : -1.0f;
                k.col(robe);
                k.seg(b.lowerleg[side], {sg * s.legX, s.kneeY, 0.0f}, {sg * s.legX, s.ankleY + 0.12f, 0.0f}, 0.1f,
                      0.13f, 6);
                k.seg(b.upperarm[side], {sg * s.shoulderX, s.shoulderY + 0.02f, 0.0f},
                      {sg * s.shoulderX, s.elbowY, 0.0f}, 0.06f, 0.065f, 6);
                k.seg(b.lowerarm[side], {sg * s.shoulderX, s.elbowY, 0.0f}, {sg * s.shoulderX, s.wristY + 0.04f, 0.0f},
                      0.065f, 0.09f, 6);
                k.col(trim);
                k.band(b.lowerarm[side], translate({sg * s.shoulderX, 0.0f, 0.0f}), s.wristY + 0.03f, 0.092f,
                       s.wristY + 0.06f, 0.088f, 6);
            }
            k.col(trim);
            // Uses the same number of sides as the skirt, so the flat faces line up. Its radii of
            // 0.305 and 0.29 lie just outside the cone, which is 0.3 and about 0.289 at those
            // heights; otherwise the cloth would hide the trim.
            k.band(b.hips, glm::mat4(1.0f), s.kneeY - 0.08f, 0.305f, s.kneeY - 0.03f, 0.29f, k.d.low ? 6 : 10);
            k.slab(b.spine, 0.0f, 0.0f, s.hipY + 0.02f, s.hipY + 0.07f, {0.16f, 0.105f}, {0.16f, 0.105f});
            hood(k, b, robe, sc + glm::vec3(0, 0.03f, -0.03f), {0.22f, 0.23f, 0.24f}, 0.85f);
            // Bone crown spikes over the hood.
            k.col(kBone);
            // Five spikes in an arc from -0.9 to 0.9 around the front, each tilted outwards in its
            // own direction by the two rotations. The middle one, at angle 0, is 0.17 tall and the
            // rest 0.12.
            for (int i = 0; i < 5; ++i) {
                const float a = -0.9f + 0.45f * float(i);
                k.cone(b.head,
                       translate(sc + glm::vec3(0.2f * fsin(a), 0.16f, 0.2f * fcos(a))) * rotX(0.3f * fcos(a)) *
                           rotZ(-0.3f * fsin(a)),
                       0.0f, 0.025f, 0.12f + (i == 2 ? 0.05f : 0.0f), 0.0f, 4);
            }
            // Skull staff with a glowing crystal.
            const glm::vec3 grip = b.rig.pos(b.handslot[1]) + glm::vec3(0, 0.02f, 0);
            staff(k, b.handslot[1], grip, {{0.3f, 0.24f, 0.2f}, 0}, 0.6f, 1.1f);
            // The staff runs along +z of the hand slot, so up the staff means adding to z. The
            // bone knob sits at 1.12, next to the 1.1 passed to staff, and has to move with it.
            const glm::vec3 top = grip + glm::vec3(0, 0, 1.12f);
            k.col(kBone);
            k.ball(b.handslot[1], top, glm::vec3(0.075f), glm::vec3(0.0f), 4, 6);
            k.glow(true).col({0.55f, 1.0f, 0.45f});
            // The quarter turn points the crystal along the staff. It starts 0.05 from the centre
            // of the knob, inside its radius of 0.075, so no gap shows between them.
            k.cone(b.handslot[1], translate(top + glm::vec3(0, 0, 0.05f)) * rotX(kPi * 0.5f), 0.0f, 0.05f, 0.18f, 0.0f,
                   4);
            k.glow(false);
        },
        pal);
}

}  // namespace

// Each model is written before the earlier result is looked at, so one failure does not stop the
// rest but still makes the whole result false.
bool buildUndead(const Context& ctx) {
    bool ok = writeSkeleton(ctx);
    ok = writeSkeletonRogue(ctx) && ok;
    ok = writeSkeletonWarrior(ctx) && ok;
    ok = writeSkeletonMage(ctx) && ok;
    return ok;
}

}  // namespace assetgen::models

// Both groups are built even if the first fails, and the generator reports success only when every
// enemy model was written.
QV_ASSET_GENERATOR(models_enemies) {
    bool ok = assetgen::models::buildUndead(ctx);
    ok = assetgen::models::buildDemons(ctx) && ok;
    return ok;
}
