// The demons of the burnt borderland: imp, hell hound, horned brute, cultist and the Lord of Ashes.
#include "tools/assetgen/models/canine.h"
#include "tools/assetgen/models/enemies.h"
#include "tools/assetgen/models/quad_clips.h"

namespace assetgen::models {
namespace {

// Colours set with k.col stay in force for every shape drawn after them, so each model below sets
// its colour again before a new material. kClaw also colours fangs and tusks.
const glm::vec3 kHorn{0.22f, 0.17f, 0.14f};
const glm::vec3 kClaw{0.9f, 0.86f, 0.76f};
const glm::vec3 kEmber{1.0f, 0.55f, 0.15f};
const glm::vec3 kDemonEye{1.0f, 0.85f, 0.3f};

// Adds extra joints (tail, wings) to a biped and wraps its clips to move them.
struct Extras {
    // An index of -1 means the joint was never added, and withExtras skips it. Wing 0 is the left
    // one on the +x side, the same side order as the hands and legs.
    int tail[3] = {-1, -1, -1};
    int wing[2] = {-1, -1};
};

// Adds joints to the rig itself, so the biped must not be const. Call it before the clips are
// wrapped and the figure is written, because both need the joint indices returned here.
Extras addTailAndWings(Biped& b, bool tail, bool wings, float tailY, float wingY) {
    Extras e;
    if (tail) {
        // Each new joint becomes the parent of the next, which makes a chain from the hips, so
        // turning the first joint carries the other two along. Positions are in model space: with
        // tailY 0.64 the joints sit at heights 0.64, 0.52 and 0.40, and at z -0.12, -0.32 and
        // -0.52.
        int parent = b.hips;
        for (int i = 0; i < 3; ++i)
            parent = e.tail[i] = b.rig.add("tail." + std::to_string(i + 1), parent,
                                           {0.0f, tailY - 0.12f * float(i), -0.12f - 0.2f * float(i)});
    }
    if (wings) {
        // The wings hang from the chest and so follow its lean. wingY is a height above the floor,
        // not an offset from the chest joint.
        e.wing[0] = b.rig.add("wing.l", b.chest, {0.08f, wingY, -0.12f});
        e.wing[1] = b.rig.add("wing.r", b.chest, {-0.08f, wingY, -0.12f});
    }
    return e;
}

// Tail sway and wing beats on top of a clip; `beat` wing beats per clip, `spread` opens the wings.
ClipDef withExtras(ClipDef clip, const Extras& e, float beat, float spread, float sway) {
    // Copied out before clip.pose is replaced. The new pose function holds its own copies of
    // everything it uses, since it is called long after this parameter is gone.
    const PoseFn base = clip.pose;
    const float duration = clip.duration;
    clip.pose = [base, e, duration, beat, spread, sway](float t, Pose& p) {
        // The wrapped clip poses the body first. The lines below assign rather than add, so they
        // replace whatever rotation it gave the tail and wing joints.
        base(t, p);
        // Runs from 0 to 1 over the clip, so the duration must not be zero. Whole numbers of sways
        // and beats per clip bring tail and wings back to their starting pose, which a looping
        // walk needs to join up without a jump.
        const float ph = t / duration;
        // Each joint lags the one before it by 0.12 of a wave, so the sway travels down the tail
        // instead of swinging it as a stiff rod. The 0.25 is a constant bend in every joint,
        // whatever the sway.
        for (int i = 0; i < 3; ++i)
            if (e.tail[i] >= 0)
                p.rot[std::size_t(e.tail[i])] = {0.25f, sway * 0.35f * wave(ph * 2.0f - 0.12f * float(i)), 0.0f};
        for (int side = 0; side < 2; ++side) {
            if (e.wing[side] < 0) continue;
            const float sg = side == 0 ? 1.0f : -1.0f;
            // A beat of 0 holds the wings still, which the death clips use. Other values swing
            // them around the angle set by spread.
            const float flap = beat > 0.0f ? 0.35f * wave(ph * beat) : 0.0f;
            // The sign mirrors the turn for the other wing. With spread 0.5 and no flap the left
            // wing turns by -0.3 + 0.5 = 0.2 and the right by -0.2. With spread 0.2 the resting
            // angle is -0.1, so the wings are more folded.
            p.rot[std::size_t(e.wing[side])] = {0.0f, sg * (-0.3f + spread + flap), 0.0f};
        }
    };
    return clip;
}

// A bat wing on a wing joint: bone struts and a membrane, spread out sideways and back.
void batWing(Kit& k, int joint, const glm::vec3& root, int side, float size, const glm::vec3& bone,
             const glm::vec3& skin) {
    const float sg = side == 0 ? 1.0f : -1.0f;
    // All offsets are multiples of size, measured from the wing joint. For the left wing at size
    // 1.1 the first tip lies 0.95 * 1.1 = 1.045 out from the root, and at size 0.55 it lies about
    // 0.52 out.
    const glm::vec3 elbow = root + glm::vec3(sg * 0.45f, 0.3f, -0.12f) * size;
    const glm::vec3 tips[3] = {root + glm::vec3(sg * 0.95f, 0.15f, -0.25f) * size,
                               root + glm::vec3(sg * 0.8f, -0.2f, -0.25f) * size,
                               root + glm::vec3(sg * 0.45f, -0.35f, -0.2f) * size};
    k.col(bone);
    k.seg(joint, root, elbow, 0.03f * size, 0.022f * size, 4);
    for (const auto& tip : tips) k.seg(joint, elbow, tip, 0.016f * size, 0.006f * size, 3);
    k.col(skin);
    // The order matters: the loop below makes a fan around the root from neighbouring points,
    // giving root-elbow-tip 0, root-tip 0-tip 1 and root-tip 1-tip 2. Shuffled points would make
    // the triangles cross.
    const glm::vec3 pts[5] = {root, elbow, tips[0], tips[1], tips[2]};
    for (int i = 1; i + 1 < 5; ++i) {
        // Both faces, so the membrane shows from either side.
        k.tri(joint, root, pts[i], pts[i + 1]);
        k.tri(joint, root, pts[i + 1], pts[i]);
    }
    // One more triangle, again with both faces, joins the lowest tip to a point just under the
    // root, so the membrane reaches back to the body.
    k.tri(joint, root, tips[2], root + glm::vec3(sg * 0.05f, -0.35f, -0.1f) * size);
    k.tri(joint, root, root + glm::vec3(sg * 0.05f, -0.35f, -0.1f) * size, tips[2]);
}

// Puts three claws under each hand, spaced along z and centred on it. Size scales the spacing and
// the drop as well as the claws: at 0.8 they are 0.024 apart and start 0.064 below the hand joint,
// at 1.4 they are 0.042 apart and start 0.112 below.
void claws(Kit& k, const Biped& b, float size) {
    k.col(kClaw);
    for (int side = 0; side < 2; ++side) {
        const glm::vec3 h = b.rig.pos(b.hand[side]);
        for (int f = 0; f < 3; ++f) {
            const glm::vec3 base = h + glm::vec3(0.0f, -0.08f * size, (-0.03f + 0.03f * float(f)) * size);
            // A cone grows along its own +y. A half turn about x would point it straight down, and
            // stopping 0.4 short tips the claw a little forward.
            k.cone(b.hand[side], translate(base) * rotX(kPi - 0.4f), 0.0f, 0.014f * size, 0.08f * size, 0.0f, 3);
        }
    }
}

// Draws two small boxes around `c`, tilted as mirror images. Only the boxes scale with size;
// spread is a plain distance from the middle, so it has to be chosen to suit the head.
void demonEyes(Kit& k, int joint, const glm::vec3& c, float spread, float size, const glm::vec3& colour) {
    k.glow(true).col(colour);
    for (int side = 0; side < 2; ++side) {
        const float sg = side == 0 ? 1.0f : -1.0f;
        k.box(joint, c + glm::vec3(sg * spread, 0.0f, 0.0f), glm::vec3(0.03f, 0.018f, 0.012f) * size,
              {0.0f, 0.0f, -sg * 0.25f});
    }
    // The glow switch stays on until it is cleared. Left on, it would make the next shapes of the
    // caller glow too.
    k.glow(false);
}

// Curved horn: two cones bending outwards and back.
void horn(Kit& k, int joint, const glm::vec3& base, int side, float size, float curl) {
    const float sg = side == 0 ? 1.0f : -1.0f;
    // Matrices apply from right to left, so the cone is first tipped back by 0.3, then leaned
    // outwards by 0.7 and last moved to its base.
    const glm::mat4 m0 = translate(base) * rotZ(-sg * 0.7f) * rotX(-0.3f);
    k.cone(joint, m0, 0.0f, 0.05f * size, 0.16f * size, 0.036f * size, 5);
    // Builds on m0, so the second cone starts at the end of the first, 0.16 * size up its axis and
    // with the same radius of 0.036 * size, leaving no step. Curl turns against the outward lean
    // of 0.7: 0.8 brings the horn about upright, and 1.0 bends it slightly inwards.
    const glm::mat4 m1 = m0 * translate({0.0f, 0.16f * size, 0.0f}) * rotZ(sg * curl) * rotX(-0.4f);
    k.cone(joint, m1, 0.0f, 0.036f * size, 0.18f * size, 0.0f, 5);
}

// Works in a fixed order: proportions, rig, extra joints, clips, then the shapes. The shape
// function captures these locals by reference, so it is only valid while this function runs.
bool writeImp(const Context& ctx) {
    BipedSpec s;
    // Heights are measured from the floor at y 0 and must rise from ankle to head. The shapes
    // below reuse these numbers, so a change here moves the body, the claws, the wings and the
    // tail together.
    s.hipY = 0.66f, s.kneeY = 0.36f, s.ankleY = 0.08f, s.spineY = 0.78f, s.chestY = 0.9f, s.shoulderY = 1.03f;
    s.neckY = 1.05f, s.headY = 1.1f, s.shoulderX = 0.2f, s.elbowY = 0.82f, s.wristY = 0.62f, s.legX = 0.11f;
    Biped b = makeBiped(s);
    const Extras e = addTailAndWings(b, true, true, s.hipY - 0.02f, s.shoulderY - 0.02f);
    BipedStyle st;
    st.armOut = 0.35f, st.elbowRest = 0.6f, st.hunch = 0.3f, st.stride = 1.1f, st.bounce = 1.5f, st.lean = 0.2f;
    // Every clip needs the wrapper, as the plain ones know nothing of tail and wings. Four beats
    // in a walk of 0.45 s make one beat about every 0.11 s, while the death clip has none.
    const std::vector<ClipDef> clips = {withExtras(walkClip(b, st, "Walking", 0.45f), e, 4.0f, 0.2f, 1.0f),
                                        withExtras(deathClip(b, st, "Death_A", kEnemyDeath), e, 0.0f, 0.5f, 0.3f),
                                        withExtras(spellcastClip(b, st), e, 2.0f, 0.5f, 1.0f)};
    const glm::vec3 red{0.72f, 0.17f, 0.1f}, belly{0.85f, 0.45f, 0.28f}, membrane{0.42f, 0.08f, 0.08f};
    Palette pal;
    return writeFigure(
        ctx, "models/demon_imp", b.rig, clips,
        [&](Kit& k) {
            HumanBody body;
            // One colour for all the parts makes the imp look bare-skinned, though the shared body
            // has separate places for clothes.
            body.skin = body.shirt = body.sleeves = body.pants = body.boots = body.gloves = {red, 0};
            body.torsoWidth = 0.15f, body.waistWidth = 0.12f, body.hipWidth = 0.14f, body.torsoDepth = 0.13f;
            body.armRadius = 0.045f, body.legRadius = 0.065f;
            humanBody(k, b, body);
            k.col(belly);
            k.ball(b.chest, {0.0f, s.chestY + 0.05f, 0.06f}, {0.12f, 0.12f, 0.09f}, glm::vec3(0.0f), 3, 6);
            // Big head with a grin, pointed ears and horns.
            const glm::vec3 hc{0.0f, 1.33f, 0.04f};
            HumanHead head;
            head.centre = hc, head.radii = {0.25f, 0.23f, 0.24f}, head.skin = {red, 0},
            head.brows = {{0.3f, 0.05f, 0.05f}, 0};
            head.eyes = {0.1f, 0.05f, 0.05f}, head.mouth = {0.2f, 0.03f, 0.03f}, head.pointedEars = true;
            humanHead(k, b, head);
            // The eyes must lie on the curve of the head to be seen. At 0.085 to the side and 0.02
            // down, a head with radii 0.25, 0.23 and 0.24 has its surface about 0.225 in front of
            // the centre, which is the z used here. Change the radii and this offset together.
            demonEyes(k, b.head, hc + glm::vec3(0.0f, -0.02f, 0.225f), 0.085f, 1.0f, kDemonEye);
            k.col(kClaw);
            // Two fangs, turned by half a circle so that they point down.
            for (int side = 0; side < 2; ++side)
                k.cone(b.head, translate(hc + glm::vec3((side == 0 ? 0.03f : -0.03f), -0.14f, 0.2f)) * rotX(kPi), 0.0f,
                       0.012f, 0.04f, 0.0f, 3);
            k.col(kHorn);
            for (int side = 0; side < 2; ++side)
                horn(k, b.head, hc + glm::vec3(side == 0 ? 0.12f : -0.12f, 0.16f, 0.0f), side, 0.9f, 0.8f);
            claws(k, b, 0.8f);
            // Wings and a spade-tipped tail.
            for (int side = 0; side < 2; ++side)
                batWing(k, e.wing[side], b.rig.pos(e.wing[side]), side, 0.55f, {0.5f, 0.12f, 0.1f}, membrane);
            k.col(red);
            // The tail starts at the back of the hips rather than at its first joint, so no gap
            // shows between tail and body.
            glm::vec3 prev = b.rig.pos(b.hips) + glm::vec3(0.0f, -0.02f, -0.08f);
            for (int i = 0; i < 3; ++i) {
                // Each piece ends where the next joint sits, so the tail bends exactly at its
                // seams. The last joint has no successor, so its piece ends at a fixed offset
                // behind it.
                const glm::vec3 next =
                    i < 2 ? b.rig.pos(e.tail[i + 1]) : b.rig.pos(e.tail[2]) + glm::vec3(0.0f, -0.05f, -0.2f);
                // The end radius of a piece equals the start radius of the next: 0.035 to 0.027,
                // 0.027 to 0.019, 0.019 to 0.011. Keep the two formulas in step, or the tail gets
                // ledges.
                k.seg(e.tail[i], prev, next, 0.035f - 0.008f * float(i), 0.027f - 0.008f * float(i), 4);
                prev = next;
            }
            k.col(membrane);
            // After the loop prev holds the tip of the tail. The quarter turn about y stands the
            // outline in the plane of the tail, with its long corner at 0.08 pointing backwards.
            k.flat(e.tail[2], translate(prev) * rotY(kPi * 0.5f),
                   {{0.0f, -0.06f}, {0.08f, 0.0f}, {0.0f, 0.06f}, {-0.06f, 0.0f}}, 0.012f);
        },
        pal);
}

// The hound uses the quadruped rig and its clips, so the extra joints and wrapper above play no
// part; its tail belongs to the rig. Positive z is forward: the hips sit at -0.4 and the head at
// 0.6.
bool writeHound(const Context& ctx) {
    QuadrupedSpec s;
    s.hipY = 0.62f, s.hipZ = -0.4f, s.chestY = 0.68f, s.chestZ = 0.32f, s.neckY = 0.84f, s.neckZ = 0.5f;
    s.headY = 0.92f, s.headZ = 0.6f, s.legX = 0.14f, s.kneeDrop = 0.28f, s.pawY = 0.07f, s.tailY = 0.72f,
    s.tailZ = -0.55f;
    s.tailLength = 0.5f;
    const Quadruped q = makeQuadruped(s);
    QuadStyle st;
    st.stride = 1.1f, st.headCarry = 0.15f, st.tailWag = 0.4f;
    // The run is named "Running" where the other demons have "Walking", and a lunge takes the
    // place of the cast.
    const std::vector<ClipDef> clips = {quadRunClip(q, st, "Running", 0.42f),
                                        quadDeathClip(q, st, "Death_A", kEnemyDeath), quadLungeClip(q, st)};
    Coat c;
    c.fur = {0.2f, 0.08f, 0.07f}, c.light = {0.4f, 0.13f, 0.08f}, c.eye = {1.0f, 0.6f, 0.15f}, c.glowingEyes = true;
    c.mouth = {0.9f, 0.35f, 0.1f}, c.bulk = 1.05f, c.snout = 1.3f;
    Palette pal;
    return writeFigure(
        ctx, "models/demon_hound", q.rig, clips,
        [&](Kit& k) {
            canineBody(k, q, c);
            // The offsets below are written for a hip height of 0.45 and scaled to this one: 0.62
            // / 0.45 is about 1.38, so a spike of 0.14 becomes about 0.19 tall. Changing hipY
            // therefore resizes spikes, horns and ember glow.
            const float sc = s.hipY / 0.45f;
            const glm::vec3 Hd = q.rig.pos(q.head);
            // Bone spikes down the back, horns, an ember glow in the throat.
            k.col({0.86f, 0.8f, 0.68f});
            // Each spike is bound to the joint beneath it, so the row bends with the back as the
            // hound runs.
            const int joints[3] = {q.chest, q.spine, q.hips};
            for (int i = 0; i < 3; ++i) {
                const glm::vec3 p = q.rig.pos(joints[i]) + glm::vec3(0.0f, 0.15f, 0.0f) * sc;
                k.cone(joints[i], translate(p) * rotX(-0.5f), 0.0f, 0.035f * sc, 0.14f * sc, 0.0f, 4);
                // The low-detail copy keeps three spikes and drops the smaller one behind each.
                if (!k.d.low)
                    k.cone(joints[i], translate(p + glm::vec3(0.0f, -0.01f, -0.09f) * sc) * rotX(-0.6f), 0.0f,
                           0.03f * sc, 0.1f * sc, 0.0f, 4);
            }
            k.col(kHorn);
            // The turn of -1.2 about x lays the horns back almost flat, and the mirrored turn
            // about z spreads them apart.
            for (int side = 0; side < 2; ++side)
                k.cone(q.head,
                       translate(Hd + glm::vec3(side == 0 ? 0.06f : -0.06f, 0.12f, -0.02f) * sc) * rotX(-1.2f) *
                           rotZ(side == 0 ? -0.3f : 0.3f),
                       0.0f, 0.03f * sc, 0.17f * sc, 0.0f, 4);
            k.glow(true).col(kEmber);
            // Bound to the chest and not the head, so the glow stays in place when the head moves.
            k.ball(q.chest, q.rig.pos(q.chest) + glm::vec3(0.0f, -0.02f, 0.15f) * sc,
                   glm::vec3(0.05f, 0.07f, 0.03f) * sc, glm::vec3(0.0f), 3, 5);
            k.glow(false);
        },
        pal);
}

// No tail or wings here, so the rig is finished by makeBiped and can be const, and the clips are
// used unwrapped.
bool writeBrute(const Context& ctx) {
    BipedSpec s;
    s.hipY = 0.72f, s.kneeY = 0.38f, s.ankleY = 0.09f, s.spineY = 0.88f, s.chestY = 1.04f, s.shoulderY = 1.3f;
    s.neckY = 1.3f, s.headY = 1.36f, s.shoulderX = 0.43f, s.elbowY = 0.98f, s.wristY = 0.66f, s.legX = 0.17f;
    // Moves the arms forward. Shapes on the forearms have to add the same shoulderZ, or they would
    // sit behind the arm they belong to.
    s.shoulderZ = 0.04f;
    const Biped b = makeBiped(s);
    BipedStyle st;
    st.armOut = 0.22f, st.elbowRest = 0.35f, st.hunch = 0.3f, st.stride = 0.8f, st.bounce = 1.6f, st.armSwing = 0.7f;
    // Both hands are empty: this demon fights with its claws and gets no weapon below.
    st.grip[0] = st.grip[1] = 0.0f;
    const std::vector<ClipDef> clips = {walkClip(b, st, "Walking", 0.9f), deathClip(b, st, "Death_A", kEnemyDeath),
                                        spellcastClip(b, st)};
    const glm::vec3 skin{0.5f, 0.14f, 0.1f}, dark{0.32f, 0.08f, 0.07f}, iron{0.33f, 0.32f, 0.31f},
        hide{0.3f, 0.2f, 0.13f};
    Palette pal;
    return writeFigure(
        ctx, "models/demon_brute", b.rig, clips,
        [&](Kit& k) {
            HumanBody body;
            body.skin = body.shirt = body.sleeves = body.gloves = {skin, 0};
            body.pants = {hide, 0}, body.boots = {dark, 0};
            body.torsoWidth = 0.34f, body.waistWidth = 0.24f, body.hipWidth = 0.24f, body.torsoDepth = 0.22f;
            body.armRadius = 0.11f, body.legRadius = 0.12f;
            humanBody(k, b, body);
            // Hunched shoulders, belly plates, huge forearms.
            k.col(skin);
            for (int side = 0; side < 2; ++side) {
                const float sg = side == 0 ? 1.0f : -1.0f;
                k.ball(b.chest, {sg * 0.22f, s.shoulderY + 0.02f, -0.02f}, {0.2f, 0.14f, 0.2f}, glm::vec3(0.0f), 4, 7);
                k.seg(b.lowerarm[side], {sg * s.shoulderX, s.elbowY, s.shoulderZ},
                      {sg * s.shoulderX, s.wristY + 0.04f, s.shoulderZ}, 0.13f, 0.11f);
                k.col(iron);
                // The matrix moves only x and z, because the heights are already measured from the
                // floor. The cuff runs from 0.70 to 0.82 with radii 0.125 and 0.135, wider than
                // the forearm inside it (about 0.11 to 0.12 there), so the iron covers the skin.
                k.band(b.lowerarm[side], translate({sg * s.shoulderX, 0.0f, s.shoulderZ}), s.wristY + 0.04f, 0.125f,
                       s.wristY + 0.16f, 0.135f, 7);
                // Full detail only. The quarter turn about z points the spikes straight out from
                // the body, and their heights 0.73, 0.77 and 0.81 stay within the cuff.
                if (!k.d.low)
                    for (int i = 0; i < 3; ++i)
                        k.cone(
                            b.lowerarm[side],
                            translate({sg * (s.shoulderX + 0.12f), s.wristY + 0.07f + 0.04f * float(i), s.shoulderZ}) *
                                rotZ(-sg * kPi * 0.5f),
                            0.0f, 0.025f, 0.08f, 0.0f, 4);
                // The cuff changed the colour to iron. Without this reset the second shoulder and
                // forearm would be drawn in iron as well.
                k.col(skin);
            }
            k.col(dark);
            k.slab(b.spine, 0.0f, 0.13f, s.hipY + 0.05f, s.chestY, {0.16f, 0.08f}, {0.2f, 0.1f});
            // Loincloth with an iron belt.
            k.col(hide);
            k.slab(b.hips, 0.0f, 0.14f, s.kneeY + 0.02f, s.hipY, {0.13f, 0.015f}, {0.15f, 0.015f});
            k.col(iron);
            k.slab(b.spine, 0.0f, 0.0f, s.hipY + 0.02f, s.hipY + 0.1f, {0.25f, 0.23f}, {0.25f, 0.23f});
            // Small head low between the shoulders, tusks and great horns.
            const glm::vec3 hc{0.0f, 1.48f, 0.16f};
            HumanHead head;
            head.centre = hc, head.radii = {0.16f, 0.15f, 0.16f}, head.skin = {skin, 0}, head.brows = {dark, 0};
            head.eyes = {0.1f, 0.03f, 0.03f}, head.mouth = {0.15f, 0.02f, 0.02f}, head.ears = false, head.nose = true;
            humanHead(k, b, head);
            demonEyes(k, b.head, hc + glm::vec3(0.0f, -0.015f, 0.15f), 0.055f, 0.8f, kEmber);
            k.col(kClaw);
            // No rotation, so the tusks point up along +y, unlike the fangs of the imp.
            for (int side = 0; side < 2; ++side)
                k.cone(b.head, translate(hc + glm::vec3(side == 0 ? 0.06f : -0.06f, -0.12f, 0.12f)), 0.0f, 0.018f,
                       0.08f, 0.0f, 4);
            k.col(kHorn);
            for (int side = 0; side < 2; ++side) {
                const float sg = side == 0 ? 1.0f : -1.0f;
                // Three cones, each placed in the frame of the one before. The horn starts out
                // nearly level at 1.35, turns back by 1.2 to almost upright, then by another 0.6
                // so the tips lean inwards. The radii 0.06, 0.05, 0.03 and 0 match at the joins,
                // and each offset of 0.16 must equal the length of the cone below it.
                const glm::mat4 m0 = translate(hc + glm::vec3(sg * 0.12f, 0.08f, 0.0f)) * rotZ(-sg * 1.35f);
                k.cone(b.head, m0, 0.0f, 0.06f, 0.16f, 0.05f, 6);
                const glm::mat4 m1 = m0 * translate({0.0f, 0.16f, 0.0f}) * rotZ(sg * 1.2f);
                k.cone(b.head, m1, 0.0f, 0.05f, 0.16f, 0.03f, 6);
                const glm::mat4 m2 = m1 * translate({0.0f, 0.16f, 0.0f}) * rotZ(sg * 0.6f) * rotX(0.3f);
                k.cone(b.head, m2, 0.0f, 0.03f, 0.12f, 0.0f, 5);
            }
            claws(k, b, 1.4f);
        },
        pal);
}

bool writeCultist(const Context& ctx) {
    BipedSpec s;
    s.hipY = 0.86f, s.kneeY = 0.46f, s.ankleY = 0.08f, s.spineY = 1.02f, s.chestY = 1.16f, s.shoulderY = 1.36f;
    s.neckY = 1.39f, s.headY = 1.45f, s.shoulderX = 0.21f, s.elbowY = 1.08f, s.wristY = 0.82f, s.legX = 0.1f;
    const Biped b = makeBiped(s);
    BipedStyle st;
    st.armOut = 0.12f, st.hunch = 0.12f, st.stride = 0.8f, st.grip[1] = 0.5f;
    const std::vector<ClipDef> clips = {walkClip(b, st, "Walking", 0.75f), deathClip(b, st, "Death_A", kEnemyDeath),
                                        spellcastClip(b, st)};
    const glm::vec3 robe{0.45f, 0.08f, 0.1f}, inner{0.16f, 0.05f, 0.06f}, rope{0.66f, 0.55f, 0.34f};
    const glm::vec3 fel{0.5f, 1.0f, 0.25f};
    Palette pal;
    return writeFigure(
        ctx, "models/demon_cultist", b.rig, clips,
        [&](Kit& k) {
            HumanBody body;
            body.skin = {{0.62f, 0.5f, 0.45f}, 0};
            body.shirt = body.sleeves = body.pants = {robe, 0};
            body.boots = {{0.18f, 0.12f, 0.1f}, 0};
            body.gloves = {{0.62f, 0.5f, 0.45f}, 0};
            body.torsoWidth = 0.17f, body.waistWidth = 0.15f, body.hipWidth = 0.17f;
            humanBody(k, b, body);
            // The robe hangs from just above the hips, at 0.92, down to 0.20, which leaves the
            // boots in view.
            skirt(k, b, {robe, 0}, s.hipY + 0.06f, s.ankleY + 0.12f, 0.19f, 0.32f);
            for (int side = 0; side < 2; ++side) {
                const float sg = side == 0 ? 1.0f : -1.0f;
                k.col(robe);
                // The sleeve widens from 0.07 at the elbow to 0.1 near the wrist, and moves with
                // the forearm.
                k.seg(b.lowerarm[side], {sg * s.shoulderX, s.elbowY, 0.0f}, {sg * s.shoulderX, s.wristY + 0.03f, 0.0f},
                      0.07f, 0.1f, 7);
            }
            k.col(rope);
            k.slab(b.spine, 0.0f, 0.0f, s.hipY + 0.04f, s.hipY + 0.08f, {0.16f, 0.11f}, {0.16f, 0.11f});
            k.slab(b.hips, 0.08f, 0.1f, s.kneeY, s.hipY + 0.04f, {0.015f, 0.015f}, {0.015f, 0.015f});
            // Deep hood: a dark hollow with two green eyes.
            const glm::vec3 hc{0.0f, 1.58f, 0.02f};
            k.col(inner);
            k.ball(b.head, hc, {0.13f, 0.14f, 0.13f}, glm::vec3(0.0f), 4, 7);
            // The eyes sit 0.128 in front of the centre of the hollow. The dark ball reaches only
            // about 0.122 at that distance from the middle, so they just stand clear of it.
            demonEyes(k, b.head, hc + glm::vec3(0.0f, 0.0f, 0.128f), 0.045f, 0.7f, fel);
            k.col(robe);
            // The test keeps the parts of the shell for which it is true: `h` is the height on the
            // shell and `a` the angle from the front. At h 0 and a 0 the shell is cut away for the
            // face; at h 0.6 it is kept as the brow of the hood, and at a 1.0 as its side. Below
            // -0.75 it is open for the neck.
            k.shell(b.head, hc + glm::vec3(0.0f, 0.03f, -0.01f), {0.19f, 0.21f, 0.2f},
                    [](float h, float a) { return h > -0.75f && !(h < 0.5f && a > -0.75f && a < 0.75f); });
            k.cone(b.head, translate(hc + glm::vec3(0.0f, 0.1f, -0.12f)) * rotX(-1.9f), 0.0f, 0.1f, 0.2f, 0.0f, 5);
            // The collar belongs to the chest and the hood to the head, so the head can turn while
            // the collar stays on the shoulders.
            k.cone(b.chest, glm::mat4(1.0f), s.shoulderY - 0.05f, 0.22f, s.neckY + 0.08f, 0.15f, 8);
            // Sigil on the chest, a curved dagger, green fire in the off hand.
            k.glow(true).col(fel);
            k.flat(b.chest, translate({0.0f, s.chestY + 0.1f, 0.125f}),
                   {{0.0f, 0.07f}, {0.06f, -0.04f}, {-0.06f, -0.04f}}, 0.006f);
            k.ball(b.hand[0], b.rig.pos(b.hand[0]) + glm::vec3(0.0f, -0.12f, 0.05f), glm::vec3(0.055f), glm::vec3(0.0f),
                   3, 5);
            // Must come before the dagger, or its blade and handle would glow like the fire.
            k.glow(false);
            dagger(k, b.handslot[1], b.rig.pos(b.handslot[1]) + glm::vec3(0, 0.02f, 0), {{0.75f, 0.72f, 0.66f}, 0},
                   {{0.2f, 0.12f, 0.1f}, 0});
        },
        pal);
}

// Follows the steps of the imp with heavier parts: the joints for tail and wings are added before
// any clip is wrapped.
bool writeAshLord(const Context& ctx) {
    BipedSpec s;
    s.hipY = 0.7f, s.kneeY = 0.37f, s.ankleY = 0.09f, s.spineY = 0.86f, s.chestY = 1.0f, s.shoulderY = 1.24f;
    s.neckY = 1.26f, s.headY = 1.31f, s.shoulderX = 0.38f, s.elbowY = 0.97f, s.wristY = 0.7f, s.legX = 0.16f;
    Biped b = makeBiped(s);
    const Extras e = addTailAndWings(b, true, true, s.hipY, s.shoulderY - 0.02f);
    BipedStyle st;
    st.armOut = 0.25f, st.elbowRest = 0.3f, st.hunch = 0.15f, st.stride = 0.8f, st.bounce = 1.2f, st.grip[1] = 1.1f;
    // The cast opens the wings widest: spread 0.9 gives a resting angle of 0.6, against 0.05 in
    // the walk and 0.3 in death.
    const std::vector<ClipDef> clips = {withExtras(walkClip(b, st, "Walking", 1.1f), e, 1.0f, 0.35f, 0.6f),
                                        withExtras(deathClip(b, st, "Death_A", kEnemyDeath), e, 0.0f, 0.6f, 0.2f),
                                        withExtras(spellcastClip(b, st), e, 1.0f, 0.9f, 0.8f)};
    const glm::vec3 ash{0.18f, 0.15f, 0.15f}, soot{0.1f, 0.09f, 0.09f}, iron{0.26f, 0.24f, 0.24f},
        gold{0.8f, 0.55f, 0.2f};
    Palette pal;
    return writeFigure(
        ctx, "models/demon_ash_lord", b.rig, clips,
        [&](Kit& k) {
            HumanBody body;
            body.skin = body.shirt = body.sleeves = body.gloves = {ash, 0};
            body.pants = {soot, 0}, body.boots = {iron, 0};
            body.torsoWidth = 0.3f, body.waistWidth = 0.22f, body.hipWidth = 0.23f, body.torsoDepth = 0.2f;
            body.armRadius = 0.095f, body.legRadius = 0.11f;
            humanBody(k, b, body);
            // Ember cracks over chest, arms and thighs.
            k.glow(true).col(kEmber);
            k.flat(b.chest, translate({0.0f, s.chestY + 0.12f, 0.2f}),
                   {{0.0f, 0.12f}, {0.05f, 0.0f}, {0.0f, -0.12f}, {-0.05f, 0.0f}}, 0.012f);
            for (int side = 0; side < 2; ++side) {
                const float sg = side == 0 ? 1.0f : -1.0f;
                k.box(b.chest, {sg * 0.13f, s.chestY + 0.18f, 0.195f}, {0.07f, 0.01f, 0.01f}, {0.0f, 0.0f, sg * 0.5f});
                // The cracks sit halfway along their limbs, at (0.97 + 0.7) / 2 = 0.835 on the
                // forearm and 0.535 on the thigh, so they stay centred if the proportions change.
                k.box(b.lowerarm[side], {sg * (s.shoulderX + 0.07f), (s.elbowY + s.wristY) * 0.5f, 0.0f},
                      {0.01f, 0.08f, 0.02f}, {0.0f, 0.0f, 0.3f});
                k.box(b.upperleg[side], {sg * (s.legX + 0.08f), (s.hipY + s.kneeY) * 0.5f, 0.05f},
                      {0.01f, 0.07f, 0.02f}, {0.0f, 0.0f, -0.3f});
            }
            k.glow(false);
            // Iron pauldrons with spikes, a belt with a skull.
            for (int side = 0; side < 2; ++side) {
                const float sg = side == 0 ? 1.0f : -1.0f;
                k.col(iron);
                // Bound to the upper arm so that the plate lifts with it. The test keeps the cap
                // above -0.2 and leaves the underside open for the arm.
                k.shell(
                    b.upperarm[side], {sg * (s.shoulderX + 0.02f), s.shoulderY + 0.03f, 0.0f}, {0.18f, 0.14f, 0.18f},
                    [](float h, float) { return h > -0.2f; }, glm::vec3(0.0f, 0.0f, sg * -0.3f), 4, 8);
                k.col({0.7f, 0.64f, 0.55f});
                for (int i = 0; i < 2; ++i)
                    k.cone(b.upperarm[side],
                           translate({sg * (s.shoulderX + 0.06f), s.shoulderY + 0.12f, -0.06f + 0.12f * float(i)}) *
                               rotZ(-sg * 0.4f),
                           0.0f, 0.035f, 0.16f, 0.0f, 4);
            }
            k.col(iron);
            k.slab(b.spine, 0.0f, 0.0f, s.hipY + 0.02f, s.hipY + 0.11f, {0.24f, 0.21f}, {0.24f, 0.21f});
            k.slab(b.hips, 0.0f, 0.0f, s.kneeY + 0.05f, s.hipY + 0.03f, {0.27f, 0.22f}, {0.24f, 0.2f});
            // Head: horned, crowned, fiery eyes.
            const glm::vec3 hc{0.0f, 1.44f, 0.1f};
            HumanHead head;
            head.centre = hc, head.radii = {0.15f, 0.15f, 0.15f}, head.skin = {ash, 0}, head.brows = {soot, 0};
            head.eyes = {0.05f, 0.02f, 0.02f}, head.mouth = {0.9f, 0.4f, 0.1f}, head.ears = false;
            humanHead(k, b, head);
            demonEyes(k, b.head, hc + glm::vec3(0.0f, -0.01f, 0.14f), 0.05f, 0.75f, kEmber);
            k.col(soot);
            for (int side = 0; side < 2; ++side)
                horn(k, b.head, hc + glm::vec3(side == 0 ? 0.1f : -0.1f, 0.1f, -0.02f), side, 1.5f, 1.0f);
            k.col(gold);
            k.band(b.head, glm::mat4(1.0f), hc.y + 0.06f, 0.155f, hc.y + 0.1f, 0.16f, 8);
            // The angles run from -0.8 to 0.8 in steps of 0.4, with 0 at the front, so the spikes
            // cover only the brow. The third stands in the middle, and the first lies at x -0.111
            // and z 0.108 from the centre of the head.
            for (int i = 0; i < 5; ++i) {
                const float a = -0.8f + 0.4f * float(i);
                k.cone(b.head, translate(hc + glm::vec3(0.155f * fsin(a), 0.1f, 0.155f * fcos(a))), 0.0f, 0.02f, 0.08f,
                       0.0f, 4);
            }
            // Great wings and a long tail.
            for (int side = 0; side < 2; ++side)
                batWing(k, e.wing[side], b.rig.pos(e.wing[side]), side, 1.1f, iron, soot);
            k.col(ash);
            glm::vec3 prev = b.rig.pos(b.hips) + glm::vec3(0.0f, -0.02f, -0.12f);
            // Built like the tail of the imp: the radii 0.06, 0.045, 0.03 and 0.015 meet at the
            // joints, and prev ends as the tip where the ember point is set.
            for (int i = 0; i < 3; ++i) {
                const glm::vec3 next =
                    i < 2 ? b.rig.pos(e.tail[i + 1]) : b.rig.pos(e.tail[2]) + glm::vec3(0.0f, -0.08f, -0.3f);
                k.seg(e.tail[i], prev, next, 0.06f - 0.015f * float(i), 0.045f - 0.015f * float(i), 5);
                prev = next;
            }
            k.glow(true).col(kEmber);
            k.cone(e.tail[2], translate(prev) * rotX(-1.8f), 0.0f, 0.05f, 0.15f, 0.0f, 4);
            k.glow(false);
            // Burning greatsword.
            const glm::vec3 grip = b.rig.pos(b.handslot[1]) + glm::vec3(0, 0.03f, 0);
            k.col(iron);
            k.box(b.handslot[1], grip + glm::vec3(0, 0, -0.05f), {0.03f, 0.03f, 0.14f});
            k.box(b.handslot[1], grip + glm::vec3(0, 0, 0.12f), {0.18f, 0.035f, 0.035f});
            k.glow(true).col(kEmber);
            // Weapons lie along +z of the hand slot, while a slab grows along y, hence the quarter
            // turn. The blade starts at 0.15, past the guard at 0.12, and is 0.85 long, so it ends
            // at 1.0, where the point below begins.
            k.slabM(b.handslot[1], translate(grip + glm::vec3(0, 0, 0.15f)) * rotX(kPi * 0.5f), 0.0f, 0.85f,
                    {0.02f, 0.075f}, {0.02f, 0.06f});
            // The scale acts first, in the cone's own axes, and flattens it to 0.085 * 0.28, about
            // 0.024, close to the blade's 0.02. The tip ends at 1.15.
            k.cone(b.handslot[1],
                   translate(grip + glm::vec3(0, 0, 1.0f)) * rotX(kPi * 0.5f) * scale({0.28f, 1.0f, 1.0f}), 0.0f,
                   0.085f, 0.15f, 0.0f, 4);
            k.glow(false);
        },
        pal);
}

}  // namespace

// The write call stands left of `&& ok` on purpose: with the operands swapped, one failure would
// skip all later models. As it is, every demon is attempted, and the result is true only if all
// succeed.
bool buildDemons(const Context& ctx) {
    bool ok = writeImp(ctx);
    ok = writeHound(ctx) && ok;
    ok = writeBrute(ctx) && ok;
    ok = writeCultist(ctx) && ok;
    ok = writeAshLord(ctx) && ok;
    return ok;
}

}  // namespace assetgen::models
