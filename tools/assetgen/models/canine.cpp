/*
 * Builds the body of a four-legged figure from simple solids, each bound to one joint and placed
 * from the joints' rest positions. One function selects the paint for a body part, as a plain
 * colour or as a cell in a recolour column, and the other adds the shapes from hips to tail. The
 * selected paint stays in the kit until the next selection, so the order of the calls decides
 * which colour a shape gets.
 */
#include "tools/assetgen/models/canine.h"

#include "engine/gfx/dog_zones.h"

namespace assetgen::models {

Kit& coat(Kit& k, const Coat& c, CoatPart part) {
    // Clears the glow that glowing eyes may have left on, so the parts after them do not inherit
    // it; the plain Eye case below turns it on again.
    k.glow(false);
    // With zones set, light fur shares the column of the main fur, so recolouring that zone
    // reaches both, and glowingEyes has no effect.
    if (c.zones) {
        // Nose, mouth and teeth keep their colours: the first column past the recolour zones.
        constexpr int kKept = engine::kDogZoneCount;
        switch (part) {
            case CoatPart::Fur: return k.zone(engine::kDogZoneFur, c.fur);
            case CoatPart::Light: return k.zone(engine::kDogZoneFur, c.light);
            case CoatPart::Eye: return k.zone(engine::kDogZoneEyes, c.eye);
            case CoatPart::Nose: return k.zone(kKept, c.nose);
            case CoatPart::Mouth: return k.zone(kKept, c.mouth);
            case CoatPart::Teeth: return k.zone(kKept, c.teeth);
        }
    }
    switch (part) {
        case CoatPart::Fur: return k.col(c.fur);
        case CoatPart::Light: return k.col(c.light);
        case CoatPart::Eye: return k.glow(c.glowingEyes).col(c.eye);
        case CoatPart::Nose: return k.col(c.nose);
        case CoatPart::Mouth: return k.col(c.mouth);
        case CoatPart::Teeth: return k.col(c.teeth);
    }
    return k;
}

void canineBody(Kit& k, const Quadruped& q, const Coat& c) {
    // The sizes below are written for a hip height of 0.45: a hipY of 0.42 gives sc of about 0.93,
    // and so a hip ball 0.126 wide in radius at bulk 1.
    const float sc = q.spec.hipY / 0.45f;
    const float b = c.bulk;
    const glm::vec3 H = q.rig.pos(q.hips), S = q.rig.pos(q.spine), C = q.rig.pos(q.chest);
    const glm::vec3 Hd = q.rig.pos(q.head), J = q.rig.pos(q.jaw);
    const int rings = k.d.low ? 4 : 5, sides = k.d.low ? 6 : 8;
    // Body.
    coat(k, c, CoatPart::Fur);
    k.ball(q.hips, H + glm::vec3(0.0f, 0.01f, 0.02f) * sc, glm::vec3(0.135f * b, 0.135f * b, 0.15f) * sc,
           glm::vec3(0.0f), rings, sides);
    k.ball(q.spine, S, glm::vec3(0.125f * b, 0.125f * b, 0.2f) * sc, glm::vec3(0.0f), rings, sides);
    k.ball(q.chest, C, glm::vec3(0.15f * b, 0.165f * b, 0.16f) * sc, glm::vec3(0.0f), rings, sides);
    coat(k, c, CoatPart::Light);
    k.ball(q.chest, C + glm::vec3(0.0f, -0.06f, 0.1f) * sc, glm::vec3(0.1f * b, 0.1f * b, 0.08f) * sc, glm::vec3(0.0f),
           3, sides);
    coat(k, c, CoatPart::Fur);
    // Both ends lie inside the chest and head balls, which hides the seams when the neck joint
    // bends.
    k.seg(q.neck, C + glm::vec3(0.0f, 0.04f, 0.05f) * sc, Hd + glm::vec3(0.0f, -0.01f, -0.02f) * sc, 0.09f * sc * b,
          0.075f * sc * b, sides);
    const float hsc = sc * q.spec.headSize;
    // Head.
    k.ball(q.head, Hd + glm::vec3(0.0f, 0.05f, 0.02f) * hsc, glm::vec3(0.11f, 0.1f, 0.115f) * hsc, glm::vec3(0.0f),
           rings, sides);
    coat(k, c, CoatPart::Light);
    // Stretches the muzzle, nose, mouth and fangs along z only: a snout of 1.5 moves the nose from
    // 0.22 to 0.33 (times hsc) ahead of the head joint and leaves its height alone.
    const float sn = c.snout;
    k.slab(q.head, Hd.x, Hd.z + 0.14f * sn * hsc, Hd.y - 0.025f * hsc, Hd.y + 0.055f * hsc,
           glm::vec2(0.06f, 0.08f * sn) * hsc, glm::vec2(0.05f, 0.075f * sn) * hsc);
    coat(k, c, CoatPart::Nose);
    k.box(q.head, Hd + glm::vec3(0.0f, 0.04f, 0.22f * sn) * hsc, glm::vec3(0.03f, 0.022f, 0.018f) * hsc);
    coat(k, c, CoatPart::Mouth);
    k.box(q.head, Hd + glm::vec3(0.0f, -0.03f, 0.13f * sn) * hsc, glm::vec3(0.045f, 0.008f, 0.07f * sn) * hsc);
    coat(k, c, CoatPart::Eye);
    for (int side = 0; side < 2; ++side) {
        const float sg = side == 0 ? 1.0f : -1.0f;
        k.box(q.head, Hd + glm::vec3(sg * 0.062f, 0.075f, 0.1f) * hsc, glm::vec3(0.022f, 0.022f, 0.014f) * hsc,
              {0.0f, sg * 0.35f, 0.0f});
    }
    coat(k, c, CoatPart::Fur);
    for (int side = 0; side < 2; ++side) {
        const float sg = side == 0 ? 1.0f : -1.0f;
        if (c.pointedEars) {
            k.cone(q.head,
                   translate(Hd + glm::vec3(sg * 0.065f, 0.12f, 0.0f) * hsc) * rotZ(-sg * 0.35f) * rotX(-0.15f) *
                       scale({1.0f, 1.0f, 0.45f}),
                   0.0f, 0.05f * hsc, 0.12f * hsc, 0.0f, 4);
        } else {
            k.ball(q.head, Hd + glm::vec3(sg * 0.105f, 0.05f, -0.01f) * hsc, glm::vec3(0.025f, 0.08f, 0.055f) * hsc,
                   {0.0f, 0.0f, sg * 0.25f}, 3, 5);
        }
    }
    // Lower jaw with fangs.
    coat(k, c, CoatPart::Light);
    k.box(q.jaw, J + glm::vec3(0.0f, -0.015f, 0.08f * sn) * hsc, glm::vec3(0.048f, 0.02f, 0.075f * sn) * hsc);
    coat(k, c, CoatPart::Mouth);
    k.box(q.jaw, J + glm::vec3(0.0f, 0.008f, 0.08f * sn) * hsc, glm::vec3(0.04f, 0.006f, 0.065f * sn) * hsc);
    if (!k.d.low) {
        coat(k, c, CoatPart::Teeth);
        for (int side = 0; side < 2; ++side) {
            const float sg = side == 0 ? 1.0f : -1.0f;
            // The fangs hang from the head joint, so they stay with the muzzle when the jaw opens;
            // the half turn about x points the cones down.
            k.cone(q.head, translate(Hd + glm::vec3(sg * 0.035f, -0.025f, 0.2f * sn) * hsc) * rotX(kPi), 0.0f,
                   0.012f * hsc, 0.03f * hsc, 0.0f, 3);
        }
    }
    // Legs.
    coat(k, c, CoatPart::Fur);
    for (int i = 0; i < 4; ++i) {
        const bool front = i < 2;
        const glm::vec3 U = q.rig.pos(q.upper[i]), L = q.rig.pos(q.lower[i]), P = q.rig.pos(q.paw[i]);
        k.seg(q.upper[i], U + glm::vec3(0.0f, 0.04f, 0.0f) * sc, L, (front ? 0.055f : 0.07f) * sc * b, 0.042f * sc * b,
              6);
        if (!front)
            k.ball(q.upper[i], U + glm::vec3(0.0f, -0.05f, -0.01f) * sc, glm::vec3(0.07f, 0.1f, 0.09f) * sc * b,
                   glm::vec3(0.0f), 3, 6);
        k.seg(q.lower[i], L, P, 0.04f * sc * b, 0.034f * sc * b, 5);
        coat(k, c, CoatPart::Light);
        k.box(q.paw[i], P + glm::vec3(0.0f, -0.02f, 0.025f) * sc, glm::vec3(0.042f, 0.03f, 0.058f) * sc);
        // Back to fur for the next leg and, after the last one, for the tail, which selects no
        // paint of its own.
        coat(k, c, CoatPart::Fur);
    }
    // Tail.
    const glm::vec3 t0 = q.rig.pos(q.tail[0]), t1 = q.rig.pos(q.tail[1]), t2 = q.rig.pos(q.tail[2]);
    // The root starts a fifth of a segment ahead of the first tail joint, so that it is sunk into
    // the rump.
    k.seg(q.tail[0], t0 + (t0 - t1) * 0.2f, t1, 0.04f * sc * b, 0.035f * sc * b, 5);
    k.seg(q.tail[1], t1, t2, 0.035f * sc * b, 0.03f * sc * b, 5);
    // No joint follows the third, so the tip continues the line from t1 to t2 for 1.1 times its
    // length.
    k.seg(q.tail[2], t2, t2 + (t2 - t1) * 1.1f, 0.03f * sc * b, 0.01f * sc, 5);
}

}  // namespace assetgen::models
