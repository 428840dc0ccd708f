/*
 * Builds the plain body, head and skirt shared by the human figures out of simple shapes, each
 * tied to one joint of the rig. Positions come from the rest-pose heights in the biped's spec,
 * while widths and colours come from the caller's description. Neighbouring shapes overlap
 * slightly so that joints stay closed when the figure is animated. Shapes go straight into the
 * Kit, and its current paint is changed on the way, so a caller has to choose its own paint again
 * before adding gear.
 */
#include "tools/assetgen/models/humanoid.h"

namespace assetgen::models {

void humanBody(Kit& k, const Biped& b, const HumanBody& body) {
    const BipedSpec& s = b.spec;
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? s.legX : -s.legX;
        const float lr = body.legRadius;
        // The boot line, 45% of the way from knee to ankle. With a knee at 0.4 and an ankle at 0.1
        // it lies at 0.4 - 0.3 * 0.45 = 0.265.
        const float shin = s.kneeY - (s.kneeY - s.ankleY) * 0.45f;
        paint(k, body.bareLegs ? body.skin : body.pants);
        k.seg(b.upperleg[side], {x, s.hipY - 0.04f, 0.0f}, {x, s.kneeY, 0.0f}, lr, lr * 0.86f);
        // Has the radius at which thigh and shin meet, so it fills the wedge that opens when the
        // knee bends.
        k.ball(b.lowerleg[side], {x, s.kneeY, 0.0f}, glm::vec3(lr * 0.86f), glm::vec3(0.0f), 3, k.d.round);
        k.seg(b.lowerleg[side], {x, s.kneeY, 0.0f}, {x, shin, 0.0f}, lr * 0.86f, lr * 0.78f);
        paint(k, body.boots);
        // Starts 0.02 above the end of the shin and is a little thicker, 0.9 against 0.78 of the
        // leg radius, which hides the end of the trouser leg.
        k.seg(b.lowerleg[side], {x, shin + 0.02f, 0.0f}, {x, s.ankleY, 0.0f}, lr * 0.9f, lr * 0.82f);
        k.slab(b.foot[side], x, 0.01f, 0.0f, s.ankleY + 0.03f, {lr * 0.85f, lr * 1.3f}, {lr * 0.8f, lr * 0.85f});
        k.box(b.toes[side], {x, 0.04f, s.toeZ - 0.01f}, {lr * 0.8f, 0.04f, 0.06f});
    }
    // Pelvis, belly, chest.
    paint(k, body.pants);
    k.slab(b.hips, 0.0f, 0.0f, s.hipY - 0.13f, s.hipY + 0.05f, {body.hipWidth, body.torsoDepth * 0.95f},
           {body.waistWidth, body.torsoDepth * 0.9f});
    paint(k, body.shirt);
    // Continues the pelvis cross-section at the waist and the chest's at the top, with an overlap
    // of 0.01 at either end, so the torso shows no step.
    k.slab(b.spine, 0.0f, 0.0f, s.hipY + 0.04f, s.chestY + 0.02f, {body.waistWidth, body.torsoDepth * 0.9f},
           {body.torsoWidth * 0.95f, body.torsoDepth});
    k.slab(b.chest, 0.0f, 0.0f, s.chestY + 0.01f, s.shoulderY + 0.06f, {body.torsoWidth * 0.95f, body.torsoDepth},
           {body.torsoWidth, body.torsoDepth * 0.92f});
    paint(k, body.skin);
    k.seg(b.neck, {0.0f, s.neckY - 0.03f, 0.0f}, {0.0f, s.headY + 0.07f, 0.0f}, 0.065f, 0.058f, 6);
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? s.shoulderX : -s.shoulderX;
        const float z = s.shoulderZ;
        const float ar = body.armRadius;
        paint(k, body.bareUpperArms ? body.skin : body.sleeves);
        k.ball(b.upperarm[side], {x, s.shoulderY, z}, glm::vec3(ar * 1.25f), glm::vec3(0.0f), 4, k.d.round);
        k.seg(b.upperarm[side], {x, s.shoulderY, z}, {x, s.elbowY, z}, ar * 1.05f, ar * 0.9f);
        paint(k, body.bareForearms ? body.skin : body.sleeves);
        k.seg(b.lowerarm[side], {x, s.elbowY, z}, {x, s.wristY + 0.01f, z}, ar * 0.9f, ar * 0.75f);
        paint(k, body.gloves);
        k.box(b.hand[side], {x, s.wristY - 0.06f, z + 0.005f}, {ar * 0.72f, 0.06f, ar * 0.85f});
        // The thumb, set towards the body: the offset is subtracted on the left and added on the
        // right.
        k.box(b.hand[side], {x - (side == 0 ? 0.03f : -0.03f), s.wristY - 0.05f, z + 0.045f}, {0.018f, 0.035f, 0.018f},
              {0.3f, 0.0f, 0.0f});
    }
}

void humanHead(Kit& k, const Biped& b, const HumanHead& h) {
    const glm::vec3 c = h.centre;
    const glm::vec3 r = h.radii;
    paint(k, h.skin);
    k.ball(b.head, c, r, glm::vec3(0.0f), k.d.low ? 5 : 7, k.d.low ? 7 : 10);
    // Jaw: a slightly narrower block under the skull so the face reads from the side.
    k.slab(b.head, c.x, c.z + r.z * 0.12f, c.y - r.y * 0.95f, c.y - r.y * 0.3f, {r.x * 0.62f, r.z * 0.6f},
           {r.x * 0.86f, r.z * 0.8f});
    // Depth of the face, 90% of the front radius. Features are placed around x = 0 and not around
    // c.x, so the head centre needs x = 0 for the face to line up.
    const float fz = c.z + r.z * 0.9f;
    k.col(h.eyes);
    for (int side = 0; side < 2; ++side) {
        const float x = (side == 0 ? 1.0f : -1.0f) * r.x * 0.34f;
        k.box(b.head, {x, c.y - 0.02f, fz - 0.01f}, {0.034f, 0.052f, 0.03f});
    }
    if (!k.d.low) {
        k.col({0.95f, 0.95f, 0.92f});
        for (int side = 0; side < 2; ++side) {
            const float x = (side == 0 ? 1.0f : -1.0f) * r.x * 0.34f;
            // The offset of 0.012 is deliberately not mirrored: both highlights sit on the same
            // side of their eye, as from one light.
            k.box(b.head, {x + 0.012f, c.y + 0.005f, fz + 0.018f}, {0.012f, 0.014f, 0.006f});
        }
    }
    paint(k, h.brows);
    for (int side = 0; side < 2; ++side) {
        const float sg = side == 0 ? 1.0f : -1.0f;
        k.box(b.head, {sg * r.x * 0.36f, c.y + 0.075f, fz - 0.005f}, {0.055f, 0.016f, 0.03f},
              {0.0f, 0.0f, sg * -0.12f});
    }
    if (h.nose) {
        paint(k, h.skin);
        k.box(b.head, {0.0f, c.y - 0.07f, fz + 0.01f}, {0.026f, 0.04f, 0.035f}, {-0.2f, 0.0f, 0.0f});
    }
    k.col(h.mouth);
    k.box(b.head, {0.0f, c.y - 0.165f, c.z + r.z * 0.8f}, {0.05f, 0.013f, 0.03f});
    if (h.ears) {
        paint(k, h.skin);
        for (int side = 0; side < 2; ++side) {
            const float sg = side == 0 ? 1.0f : -1.0f;
            if (h.pointedEars) {
                // Leans the cone about 66 degrees away from upright, outwards on either side.
                k.cone(b.head, translate({sg * r.x * 0.9f, c.y, c.z - 0.02f}) * rotZ(-sg * 1.15f), 0.0f, 0.05f, 0.2f,
                       0.0f, 4);
            } else {
                k.ball(b.head, {sg * r.x * 0.97f, c.y - 0.03f, c.z - 0.02f}, {0.04f, 0.075f, 0.055f}, glm::vec3(0.0f),
                       3, 5);
            }
        }
    }
}

// One closed cone on the hips joint alone, so it does not bend with the legs; the mage adds leg
// tubes for that. bottomY has to be below topY, and the paint stays set afterwards.
void skirt(Kit& k, const Biped& b, const Paint& p, float topY, float bottomY, float topRadius, float bottomRadius) {
    paint(k, p);
    k.cone(b.hips, glm::mat4(1.0f), bottomY, bottomRadius, topY, topRadius, k.d.low ? 6 : 10);
}

}  // namespace assetgen::models
