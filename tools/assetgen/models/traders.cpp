// The four market traders of the town with the clips "Idle" and "Wave": the blacksmith
// ("raj_handlarz_kowal"), the alchemist ("raj_handlarz_alchemiczka"), the wizard
// ("raj_handlarz_czarodziej") and the merchant woman ("raj_handlarz_kupcowa").
#include "tools/assetgen/generator.h"
#include "tools/assetgen/models/biped_clips.h"
#include "tools/assetgen/models/character.h"
#include "tools/assetgen/models/gear.h"
#include "tools/assetgen/models/humanoid.h"

namespace assetgen::models {
namespace {

// Colours shared between figures: kBoot is worn by all four, while kGold serves the wizard's trim
// and the merchant's purse, so a change here can touch several models.
const glm::vec3 kSkin{0.92f, 0.7f, 0.52f};
const glm::vec3 kSkinDark{0.72f, 0.5f, 0.34f};
const glm::vec3 kLeather{0.4f, 0.26f, 0.15f};
const glm::vec3 kBoot{0.24f, 0.16f, 0.11f};
const glm::vec3 kGold{0.88f, 0.68f, 0.22f};

// Heights scale with the first factor and sideways offsets with the second. The ankle, toe, hand
// length and shoulder depth keep the BipedSpec defaults, so ankleY stays 0.1 for every trader. The
// blacksmith's (1.0, 1.25) gives hipY 0.8 and shoulderX 0.325.
BipedSpec traderSpec(float height, float width) {
    BipedSpec s;
    s.hipY = 0.8f * height, s.kneeY = 0.43f * height, s.spineY = 0.94f * height, s.chestY = 1.07f * height;
    s.shoulderY = 1.26f * height, s.neckY = 1.29f * height, s.headY = 1.36f * height;
    s.elbowY = 1.0f * height, s.wristY = 0.77f * height;
    s.shoulderX = 0.26f * width, s.legX = 0.11f * width;
    return s;
}

// Both clips are made from the figure's own rig and style, so the style must be filled in before
// this is called.
std::vector<ClipDef> traderClips(const Biped& b, const BipedStyle& st) {
    return {idleClip(b, st, "Idle", 3.0f), waveClip(b, st)};
}

// The pattern shared by all four writers: make the rig, set the style, then let writeFigure call
// back with a Kit that draws the parts in bind-pose model space. Proportions are read back from
// b.spec, so most parts follow traderSpec.
bool writeBlacksmith(const Context& ctx) {
    const Biped b = makeBiped(traderSpec(1.0f, 1.25f));
    BipedStyle st;
    st.armOut = 0.25f, st.grip[0] = 0.9f, st.hunch = 0.05f;
    Palette pal;
    return writeFigure(
        ctx, "models/raj_handlarz_kowal", b.rig, traderClips(b, st),
        [&](Kit& k) {
            const BipedSpec& s = b.spec;
            HumanBody body;
            body.skin = {kSkinDark, 0}, body.shirt = body.sleeves = {{0.36f, 0.42f, 0.5f}, 0},
            body.pants = {{0.25f, 0.22f, 0.2f}, 0};
            // Gloves in the skin colour make the hands look bare; the real glove is the extra
            // segment on the right forearm further down.
            body.boots = {kBoot, 0}, body.gloves = {kSkinDark, 0}, body.bareForearms = true;
            body.torsoWidth = 0.26f, body.waistWidth = 0.24f, body.hipWidth = 0.22f, body.torsoDepth = 0.18f;
            body.armRadius = 0.08f, body.legRadius = 0.095f;
            humanBody(k, b, body);
            // The head centre is a fixed number, not derived from the spec: 1.66 less the vertical
            // radius 0.29 is 1.37, just above headY at 1.36. Changing the height passed to
            // traderSpec means moving this too; beard and face parts then follow, being placed
            // relative to it.
            const glm::vec3 hc{0.0f, 1.66f, 0.0f};
            HumanHead h;
            h.centre = hc, h.radii = {0.3f, 0.29f, 0.3f}, h.skin = {kSkinDark, 0}, h.brows = {{0.18f, 0.11f, 0.07f}, 0};
            humanHead(k, b, h);
            // Bald with a big dark beard, a leather apron, a heavy glove and a hammer.
            k.col({0.18f, 0.11f, 0.07f});
            // The beard spans heights 1.16 to 1.58 and so hangs below the shoulders at 1.26, yet
            // it is bound to the head and swings with it as one piece.
            k.slab(b.head, 0.0f, hc.z + 0.2f, hc.y - 0.5f, hc.y - 0.08f, {0.12f, 0.08f}, {0.27f, 0.16f}, {0.0f, 0.03f});
            k.box(b.head, hc + glm::vec3(0.0f, -0.1f, 0.28f), {0.12f, 0.025f, 0.03f});
            k.col(kLeather);
            // The apron is three pieces because each is tied to a single joint; chest, spine and
            // hips then let it bend with the torso. Neighbours overlap by 0.02: the spine piece
            // covers 0.8 to 1.07, the chest piece starts at 1.05 and the hips piece ends at 0.82.
            k.slab(b.chest, 0.0f, 0.19f, s.chestY - 0.02f, s.shoulderY - 0.02f, {0.2f, 0.012f}, {0.17f, 0.012f});
            k.slab(b.spine, 0.0f, 0.2f, s.hipY, s.chestY, {0.22f, 0.012f}, {0.21f, 0.012f});
            k.slab(b.hips, 0.0f, 0.18f, s.kneeY - 0.05f, s.hipY + 0.02f, {0.22f, 0.012f}, {0.22f, 0.012f});
            // The belt's 0.245 by 0.19 just exceeds the waist width 0.24 and torso depth 0.18,
            // which keeps it outside the body.
            k.slab(b.spine, 0.0f, 0.0f, s.hipY + 0.02f, s.hipY + 0.08f, {0.245f, 0.19f}, {0.245f, 0.19f});
            // Drawn at -shoulderX because index 1 is the right side. The colour set last still
            // holds, so the glove is leather, and its radius of 0.09 clears the arm's 0.08.
            k.seg(b.lowerarm[1], {-s.shoulderX, s.wristY + 0.1f, 0.0f}, {-s.shoulderX, s.wristY - 0.02f, 0.0f}, 0.09f,
                  0.085f);
            const glm::vec3 grip = b.rig.pos(b.handslot[0]) + glm::vec3(0, 0.02f, 0);
            k.col({0.4f, 0.3f, 0.2f});
            // The shaft lies along z in the bind pose, from 0.1 behind the grip to 0.45 ahead. The
            // hammer head is centred at 0.47, so the shaft ends inside it.
            k.seg(b.handslot[0], grip - glm::vec3(0, 0, 0.1f), grip + glm::vec3(0, 0, 0.45f), 0.025f, 0.025f, 6);
            k.col({0.35f, 0.35f, 0.38f});
            k.box(b.handslot[0], grip + glm::vec3(0, 0, 0.47f), {0.05f, 0.12f, 0.05f});
        },
        pal, false);
}

bool writeAlchemist(const Context& ctx) {
    const Biped b = makeBiped(traderSpec(0.97f, 0.9f));
    BipedStyle st;
    st.armOut = 0.1f, st.elbowRest = 0.5f, st.grip[0] = 0.2f;
    const glm::vec3 dress{0.2f, 0.42f, 0.3f}, apron{0.55f, 0.42f, 0.3f}, hair{0.62f, 0.2f, 0.08f};
    Palette pal;
    return writeFigure(
        ctx, "models/raj_handlarz_alchemiczka", b.rig, traderClips(b, st),
        [&](Kit& k) {
            const BipedSpec& s = b.spec;
            HumanBody body;
            // Trousers take the dress colour too, so legs glimpsed under the skirt match it.
            body.skin = {kSkin, 0}, body.shirt = body.sleeves = body.pants = {dress, 0}, body.boots = {kBoot, 0};
            body.gloves = {kSkin, 0};
            body.torsoWidth = 0.17f, body.waistWidth = 0.14f, body.hipWidth = 0.17f, body.torsoDepth = 0.12f;
            body.armRadius = 0.05f, body.legRadius = 0.075f;
            humanBody(k, b, body);
            skirt(k, b, {dress, 0}, s.hipY + 0.05f, s.ankleY + 0.05f, 0.18f, 0.33f);
            k.col(apron);
            // Bound to the hips alone, so the apron does not bend with the legs.
            k.slab(b.hips, 0.0f, 0.2f, s.kneeY - 0.15f, s.hipY + 0.03f, {0.2f, 0.012f}, {0.15f, 0.012f},
                   {0.0f, -0.06f});
            k.slab(b.spine, 0.0f, 0.0f, s.hipY + 0.03f, s.hipY + 0.08f, {0.15f, 0.13f}, {0.15f, 0.13f});
            // Vials on the belt.
            const glm::vec3 vial[3] = {{0.3f, 0.8f, 0.4f}, {0.8f, 0.3f, 0.6f}, {0.3f, 0.55f, 0.95f}};
            for (int i = 0; i < 3; ++i) {
                k.col(vial[i]);
                // Adding 1.2 gives angles of 0.3, 1.2 and 2.1 radians from +z towards +x, which
                // spreads the vials from near the front to just behind the left hip. The middle
                // one lands at about x 0.149, z 0.051.
                const float a = -0.9f + 0.9f * float(i);
                k.seg(b.spine, {0.16f * fsin(a + 1.2f), s.hipY - 0.02f, 0.14f * fcos(a + 1.2f)},
                      {0.16f * fsin(a + 1.2f), s.hipY + 0.06f, 0.14f * fcos(a + 1.2f)}, 0.025f, 0.02f, 5);
            }
            // As a fixed centre it belongs to height factor 0.97: 1.58 less 0.26 is 1.32, where
            // headY comes out.
            const glm::vec3 hc{0.0f, 1.58f, 0.0f};
            HumanHead h;
            h.centre = hc, h.radii = {0.27f, 0.26f, 0.27f}, h.skin = {kSkin, 0}, h.brows = {hair, 0};
            h.mouth = {0.75f, 0.3f, 0.33f};
            humanHead(k, b, h);
            k.col(hair);
            // Keeps what lies above -0.4 except a face opening below 0.4 and within 1.1 radians of
            // the front. At height 0 the front is open and the back covered; at height 0.5 the
            // front is covered as well. The factor 1.08 lifts the hair off the skin.
            k.shell(b.head, hc + glm::vec3(0.0f, 0.015f, -0.01f), h.radii * 1.08f,
                    [](float y, float a) { return y > -0.4f && !(y < 0.4f && a > -1.1f && a < 1.1f); });
            k.ball(b.head, hc + glm::vec3(0.0f, 0.24f, -0.17f), {0.11f, 0.1f, 0.1f}, glm::vec3(0.0f), 4, 7);
            // Round spectacles.
            k.col({0.25f, 0.2f, 0.15f});
            // The quarter turn about x points each ring's axis forward, so the lenses face the
            // viewer. With centres at 0.092 either side and radius 0.05, a gap of 0.084 is left
            // over the nose.
            for (int side = 0; side < 2; ++side)
                k.band(
                    b.head,
                    translate(hc + glm::vec3((side == 0 ? 1.0f : -1.0f) * 0.092f, -0.02f, 0.245f)) * rotX(kPi * 0.5f),
                    -0.008f, 0.05f, 0.008f, 0.05f, 8);
            // A glowing flask in the left hand.
            const glm::vec3 grip = b.rig.pos(b.handslot[0]) + glm::vec3(0, 0.0f, 0.04f);
            k.glow(true).col({0.45f, 1.0f, 0.4f});
            k.ball(b.handslot[0], grip + glm::vec3(0.0f, 0.02f, 0.05f), glm::vec3(0.07f), glm::vec3(0.0f), 4, 6);
            // Glow stays on until cleared, so it goes off here before the neck and stopper. The
            // parts overlap upwards: the ball's top is at 0.09, the neck runs from 0.08 to 0.15
            // and the stopper is centred at 0.165.
            k.glow(false).col({0.85f, 0.9f, 0.95f});
            k.seg(b.handslot[0], grip + glm::vec3(0.0f, 0.08f, 0.05f), grip + glm::vec3(0.0f, 0.15f, 0.05f), 0.022f,
                  0.022f, 5);
            k.col({0.5f, 0.35f, 0.2f});
            k.box(b.handslot[0], grip + glm::vec3(0.0f, 0.165f, 0.05f), {0.026f, 0.02f, 0.026f});
        },
        pal, false);
}

bool writeWizard(const Context& ctx) {
    const Biped b = makeBiped(traderSpec(1.05f, 0.95f));
    BipedStyle st;
    // Index 0 is the left side; the staff itself is drawn on handslot[0] below, so the style and
    // the geometry have to name the same hand.
    st.armOut = 0.1f, st.staff = 0, st.grip[0] = -0.2f, st.hunch = 0.08f;
    const glm::vec3 robe{0.16f, 0.22f, 0.55f}, beard{0.92f, 0.92f, 0.9f};
    Palette pal;
    return writeFigure(
        ctx, "models/raj_handlarz_czarodziej", b.rig, traderClips(b, st),
        [&](Kit& k) {
            const BipedSpec& s = b.spec;
            HumanBody body;
            body.skin = {kSkin, 0}, body.shirt = body.sleeves = body.pants = {robe, 0}, body.boots = {kBoot, 0};
            body.gloves = {kSkin, 0};
            body.torsoWidth = 0.18f, body.waistWidth = 0.16f, body.hipWidth = 0.18f;
            body.armRadius = 0.055f, body.legRadius = 0.08f;
            humanBody(k, b, body);
            skirt(k, b, {robe, 0}, s.hipY + 0.06f, s.ankleY + 0.03f, 0.19f, 0.34f);
            k.col(kGold);
            // The trim follows the skirt's hem and must change with it: at its lower edge it has
            // radius 0.345 against the skirt's 0.34, and 0.05 higher 0.335 against about 0.33.
            k.band(b.hips, glm::mat4(1.0f), s.ankleY + 0.03f, 0.345f, s.ankleY + 0.08f, 0.335f, 10);
            k.slab(b.spine, 0.0f, 0.0f, s.hipY + 0.04f, s.hipY + 0.09f, {0.165f, 0.125f}, {0.165f, 0.125f});
            for (int side = 0; side < 2; ++side) {
                const float sg = side == 0 ? 1.0f : -1.0f;
                k.col(robe);
                // Sleeves flare from 0.065 at the elbow to 0.1 near the wrist, mirrored by sg, and
                // are bound to the forearm so they turn with it.
                k.seg(b.lowerarm[side], {sg * s.shoulderX, s.elbowY, 0.0f}, {sg * s.shoulderX, s.wristY + 0.02f, 0.0f},
                      0.065f, 0.1f, 7);
            }
            const glm::vec3 hc{0.0f, 1.67f, 0.0f};
            HumanHead h;
            h.centre = hc, h.radii = {0.27f, 0.26f, 0.27f}, h.skin = {kSkin, 0}, h.brows = {{beard}, 0};
            humanHead(k, b, h);
            // Long white beard and a starry hat.
            k.col(beard);
            // Reaches from 1.57 down to 0.82, about hip height, all of it moving with the head.
            k.slab(b.head, 0.0f, hc.z + 0.2f, hc.y - 0.85f, hc.y - 0.1f, {0.05f, 0.05f}, {0.22f, 0.13f}, {0.0f, 0.05f});
            k.box(b.head, hc + glm::vec3(0.0f, -0.1f, 0.26f), {0.13f, 0.025f, 0.03f});
            // Only the sides and back get hair, beyond 1.2 radians from the front; the crown is
            // left out because the hat covers it.
            k.shell(b.head, hc, h.radii * 1.06f,
                    [](float y, float a) { return y > -0.3f && y < 0.4f && (a > 1.2f || a < -1.2f); });
            k.col(robe);
            const float brim = hc.y + 0.16f;
            k.cone(b.head, glm::mat4(1.0f), brim, 0.46f, brim + 0.03f, 0.44f, 12);
            // The hat's lower cone stands in this frame, tilted back 0.1 radians. The tip is
            // chained onto it: moved up by the lower cone's height 0.4 and bent a further 0.5, it
            // starts with the same radius 0.14 that the lower cone ends with.
            const glm::mat4 low = translate({0.0f, brim, -0.02f}) * rotX(-0.1f);
            k.cone(b.head, low, 0.0f, 0.27f, 0.4f, 0.14f, 9);
            k.cone(b.head, low * translate({0.0f, 0.4f, 0.0f}) * rotX(-0.5f), 0.0f, 0.14f, 0.3f, 0.0f, 7);
            k.col(kGold);
            for (int i = 0; i < 3; ++i) {
                // Angles of -0.8, 0 and 0.8 radians, with the middle ornament at 0.2 and the outer
                // two at 0.12 above the brim. Going through low makes them lean with the hat.
                const float a = -0.8f + 0.8f * float(i);
                k.box(b.head, apply(low, {0.2f * fsin(a), 0.12f + 0.08f * float(i % 2), 0.2f * fcos(a)}),
                      {0.03f, 0.03f, 0.01f}, {0.0f, a, kPi * 0.25f});
            }
            // Staff with a crystal in the left hand.
            const glm::vec3 grip = b.rig.pos(b.handslot[0]) + glm::vec3(0, 0.02f, 0);
            staff(k, b.handslot[0], grip, {{0.42f, 0.3f, 0.2f}, 0}, 0.6f, 1.1f);
            k.glow(true).col({0.5f, 0.8f, 1.0f});
            // The crystal's base sits 1.1 ahead of the grip, matching the last argument of staff,
            // so the two numbers must change together. The quarter turn points the cone along +z.
            k.cone(b.handslot[0], translate(grip + glm::vec3(0, 0, 1.1f)) * rotX(kPi * 0.5f), 0.0f, 0.06f, 0.2f, 0.0f,
                   5);
            k.glow(false);
        },
        pal, false);
}

bool writeMerchant(const Context& ctx) {
    const Biped b = makeBiped(traderSpec(0.95f, 1.15f));
    BipedStyle st;
    st.armOut = 0.25f, st.elbowRest = 0.7f;
    const glm::vec3 dress{0.85f, 0.55f, 0.18f}, apron{0.93f, 0.9f, 0.82f}, scarf{0.7f, 0.15f, 0.14f};
    Palette pal;
    return writeFigure(
        ctx, "models/raj_handlarz_kupcowa", b.rig, traderClips(b, st),
        [&](Kit& k) {
            const BipedSpec& s = b.spec;
            HumanBody body;
            body.skin = {kSkin, 0}, body.shirt = body.sleeves = body.pants = {dress, 0}, body.boots = {kBoot, 0};
            body.gloves = {kSkin, 0}, body.bareForearms = true;
            body.torsoWidth = 0.24f, body.waistWidth = 0.24f, body.hipWidth = 0.24f, body.torsoDepth = 0.18f;
            body.armRadius = 0.065f, body.legRadius = 0.09f;
            humanBody(k, b, body);
            skirt(k, b, {dress, 0}, s.hipY + 0.08f, s.ankleY + 0.05f, 0.25f, 0.4f);
            k.col(apron);
            k.slab(b.hips, 0.0f, 0.26f, s.kneeY - 0.2f, s.hipY + 0.05f, {0.24f, 0.012f}, {0.19f, 0.012f},
                   {0.0f, -0.07f});
            k.slab(b.chest, 0.0f, 0.185f, s.chestY, s.shoulderY - 0.03f, {0.15f, 0.01f}, {0.13f, 0.01f});
            k.col(kLeather);
            // The purse hangs at positive x, the figure's left. Its vertical radius of 0.08 puts
            // the top at hipY + 0.08, exactly where the gold clasp is centred.
            k.ball(b.spine, {0.2f, s.hipY, 0.12f}, {0.06f, 0.08f, 0.05f}, glm::vec3(0.0f), 3, 6);
            k.col(kGold);
            k.box(b.spine, {0.2f, s.hipY + 0.08f, 0.12f}, {0.03f, 0.012f, 0.03f});
            // Paired with height factor 0.95: 1.55 less 0.27 is 1.28, close to headY at 1.292.
            const glm::vec3 hc{0.0f, 1.55f, 0.0f};
            HumanHead h;
            h.centre = hc, h.radii = {0.28f, 0.27f, 0.28f}, h.skin = {kSkin, 0}, h.brows = {{0.3f, 0.18f, 0.1f}, 0};
            h.mouth = {0.75f, 0.3f, 0.33f};
            humanHead(k, b, h);
            // Headscarf tied at the back.
            k.col(scarf);
            // The scarf leaves a face opening within 1.0 radian of the front below height 0.45,
            // and reaches down to -0.55. Its depth of 0.308 puts the knot, 0.3 behind the centre,
            // at the cloth.
            k.shell(b.head, hc + glm::vec3(0.0f, 0.02f, -0.01f), h.radii * 1.1f,
                    [](float y, float a) { return y > -0.55f && !(y < 0.45f && a > -1.0f && a < 1.0f); });
            k.ball(b.head, hc + glm::vec3(0.0f, -0.12f, -0.3f), {0.06f, 0.05f, 0.04f}, glm::vec3(0.0f), 3, 6);
            k.box(b.head, hc + glm::vec3(0.04f, -0.26f, -0.31f), {0.03f, 0.1f, 0.01f}, {0.0f, 0.0f, 0.2f});
            // A basket on the left forearm.
            k.col({0.6f, 0.45f, 0.25f});
            // An offset from the forearm joint, outwards by 0.1 and down by 0.16, so basket and
            // fruit travel with the forearm. The fruit centres at 0.07 lie just above the rim at
            // 0.06.
            const glm::vec3 basket = b.rig.pos(b.lowerarm[0]) + glm::vec3(0.1f, -0.16f, 0.04f);
            k.cone(b.lowerarm[0], translate(basket), -0.07f, 0.1f, 0.06f, 0.13f, 8);
            k.col({0.85f, 0.25f, 0.2f});
            k.ball(b.lowerarm[0], basket + glm::vec3(0.03f, 0.07f, 0.02f), glm::vec3(0.045f), glm::vec3(0.0f), 3, 6);
            k.col({0.4f, 0.7f, 0.25f});
            k.ball(b.lowerarm[0], basket + glm::vec3(-0.04f, 0.07f, -0.02f), glm::vec3(0.04f), glm::vec3(0.0f), 3, 6);
        },
        pal, false);
}

}  // namespace
}  // namespace assetgen::models

QV_ASSET_GENERATOR(models_traders) {
    bool ok = assetgen::models::writeBlacksmith(ctx);
    // The writer stands left of && so that it runs even after an earlier failure; with the
    // operands swapped, one failure would skip the remaining figures. Any failure still makes the
    // result false.
    ok = assetgen::models::writeAlchemist(ctx) && ok;
    ok = assetgen::models::writeWizard(ctx) && ok;
    ok = assetgen::models::writeMerchant(ctx) && ok;
    return ok;
}
