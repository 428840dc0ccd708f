/*
 * Builds hand-held weapons and shields as groups of simple shapes that are added to a Kit and tied
 * to one joint. Each function takes a grip or centre point in the joint's frame and places its
 * parts by fixed offsets from it, so moving that point moves the whole piece. The current paint is
 * state held through the Kit: a paint call covers the shapes added after it, so shapes and paint
 * calls can't be reordered freely. Blades, axe heads and shields are laid out in their own plane
 * first and then turned into the joint's frame by a matrix.
 */
#include "tools/assetgen/models/gear.h"

namespace assetgen::models {

void sword(Kit& k, int joint, const glm::vec3& g, const Paint& blade, const Paint& hilt, float length) {
    paint(k, hilt);
    k.box(joint, g + glm::vec3(0, 0, -0.02f), {0.022f, 0.022f, 0.09f});  // grip
    k.box(joint, g + glm::vec3(0, 0, -0.12f), {0.03f, 0.03f, 0.03f});    // pommel
    k.box(joint, g + glm::vec3(0, 0, 0.09f), {0.13f, 0.025f, 0.025f});   // cross-guard
    paint(k, blade);
    // The quarter turn about x carries local +y onto +z, so the run from 0 to length points
    // forward, starting 0.11 ahead of the grip inside the cross-guard.
    k.slabM(joint, translate(g + glm::vec3(0, 0, 0.11f)) * rotX(kPi * 0.5f), 0.0f, length, {0.012f, 0.05f},
            {0.012f, 0.045f});
    // Starts where the blade ends, at 0.11 + length, so the two offsets must change together. The
    // x scale squashes the four-sided cone into a flat point: 0.064 becomes 0.016 across the
    // thickness.
    k.cone(joint, translate(g + glm::vec3(0, 0, 0.11f + length)) * rotX(kPi * 0.5f) * scale({0.25f, 1.0f, 1.0f}), 0.0f,
           0.064f, 0.12f, 0.0f, 4);
}

void dagger(Kit& k, int joint, const glm::vec3& g, const Paint& blade, const Paint& hilt) {
    paint(k, hilt);
    k.box(joint, g, {0.018f, 0.018f, 0.06f});
    k.box(joint, g + glm::vec3(0, 0, 0.065f), {0.06f, 0.018f, 0.015f});
    paint(k, blade);
    k.box(joint, g + glm::vec3(0, 0, 0.17f), {0.01f, 0.03f, 0.09f});
    // The blade box is centred at 0.17 and reaches 0.09 either way, so it ends at 0.26, where this
    // tip begins.
    k.cone(joint, translate(g + glm::vec3(0, 0, 0.26f)) * rotX(kPi * 0.5f) * scale({0.33f, 1.0f, 1.0f}), 0.0f, 0.042f,
           0.06f, 0.0f, 4);
}

void axe(Kit& k, int joint, const glm::vec3& g, const Paint& haft, const Paint& head, float length, bool twoBlades) {
    paint(k, haft);
    k.seg(joint, g + glm::vec3(0, 0, -0.16f), g + glm::vec3(0, 0, length), 0.028f, 0.024f, 6);
    const glm::vec3 top = g + glm::vec3(0, 0, length - 0.1f);
    paint(k, head);
    // Blade faces the side the swing goes to: the crescent lies in the y-z plane, edge up (+y in
    // the hand frame is back along the forearm, so the edge faces away from the wrist: -y).
    const std::vector<glm::vec2> blade = {
        {-0.09f, 0.0f}, {0.09f, 0.0f}, {0.16f, -0.2f}, {0.0f, -0.27f}, {-0.16f, -0.2f}};
    // The columns say where each outline axis goes: x to the joint's z, y to y, and thickness to
    // x. The matrix starts as all zeros, so the last column must supply the 1 in w for the move to
    // top to work.
    glm::mat4 m(0.0f);
    m[0] = glm::vec4(0, 0, 1, 0);
    m[1] = glm::vec4(0, 1, 0, 0);
    m[2] = glm::vec4(1, 0, 0, 0);
    m[3] = glm::vec4(top, 1);
    k.flat(joint, m * translate({0.0f, -0.02f, 0.0f}), blade, 0.02f);
    if (twoBlades) {
        // The flip is applied after the shift, so the second blade is an exact mirror: the edge
        // point at y -0.27 moves to -0.29, then to +0.29.
        k.flat(joint, m * scale({1.0f, -1.0f, 1.0f}) * translate({0.0f, -0.02f, 0.0f}), blade, 0.02f);
    } else {
        k.box(joint, top + glm::vec3(0, 0.07f, 0), {0.03f, 0.05f, 0.05f});
    }
    // Covers the joints: the blades start 0.02 from the centre, inside this box's 0.045 reach in
    // y.
    k.box(joint, top, {0.04f, 0.045f, 0.07f});
}

void crossbow(Kit& k, int joint, const glm::vec3& g, const Paint& stock, const Paint& prod, const Paint& string) {
    paint(k, stock);
    k.slab(joint, g.x, g.z + 0.08f, g.y - 0.03f, g.y + 0.035f, {0.028f, 0.3f}, {0.024f, 0.3f});  // tiller
    k.box(joint, g + glm::vec3(0, -0.06f, -0.14f), {0.03f, 0.07f, 0.07f}, {0.5f, 0, 0});         // butt
    paint(k, prod);
    const glm::vec3 front = g + glm::vec3(0, 0.0f, 0.34f);
    k.box(joint, front, {0.04f, 0.03f, 0.03f});
    for (int side = 0; side < 2; ++side) {
        const float sg = side == 0 ? 1.0f : -1.0f;
        // The limb tips are repeated as the string's start points below, so a change to 0.24 or
        // -0.07 has to be made in all three places.
        k.seg(joint, front, front + glm::vec3(sg * 0.24f, 0.0f, -0.07f), 0.022f, 0.014f, 4);
    }
    paint(k, string);
    // Both halves meet at z 0.12 while the limb tips lie at 0.34 - 0.07 = 0.27, which shows the
    // string drawn back by 0.15.
    k.seg(joint, front + glm::vec3(0.24f, 0.0f, -0.07f), g + glm::vec3(0, 0.03f, 0.12f), 0.005f, 0.005f, 3);
    k.seg(joint, front + glm::vec3(-0.24f, 0.0f, -0.07f), g + glm::vec3(0, 0.03f, 0.12f), 0.005f, 0.005f, 3);
    k.box(joint, g + glm::vec3(0, 0.045f, 0.22f), {0.008f, 0.008f, 0.13f});  // loaded bolt
}

void staff(Kit& k, int joint, const glm::vec3& g, const Paint& shaft, float below, float above) {
    paint(k, shaft);
    k.seg(joint, g - glm::vec3(0, 0, below), g + glm::vec3(0, 0, above), 0.024f, 0.03f, 6);
}

void mace(Kit& k, int joint, const glm::vec3& g, const Paint& haft, const Paint& head, float length) {
    paint(k, haft);
    k.seg(joint, g + glm::vec3(0, 0, -0.1f), g + glm::vec3(0, 0, length), 0.024f, 0.026f, 6);
    paint(k, head);
    const glm::vec3 top = g + glm::vec3(0, 0, length + 0.04f);
    k.ball(joint, top, glm::vec3(0.085f), glm::vec3(0.0f), 4, 6);
    // Four spikes at 0, 90, 180 and 270 degrees about the haft. Their bases start 0.06 from the
    // centre, inside the 0.085 ball, so no gap shows.
    for (int i = 0; i < 4; ++i)
        k.cone(joint, translate(top) * rotZ(kPi * 0.5f * float(i)), 0.06f, 0.03f, 0.15f, 0.0f, 4);
}

void shield(Kit& k, int joint, const glm::vec3& c, int side, const Paint& face, const Paint& rim, const Paint& boss,
            float size, bool round) {
    const float sg = side == 0 ? 1.0f : -1.0f;
    glm::mat4 m(0.0f);
    m[0] = glm::vec4(0, 0, 1, 0);   // outline x → forward
    m[1] = glm::vec4(0, 1, 0, 0);   // outline y → up
    // Only the thickness axis changes sign with the side, so one outline serves both arms and
    // later offsets along local z point away from the body.
    m[2] = glm::vec4(sg, 0, 0, 0);  // thickness → outwards
    m[3] = glm::vec4(c, 1);
    std::vector<glm::vec2> outline;
    if (round) {
        const int n = k.d.low ? 8 : 12;
        for (int i = 0; i < n; ++i) {
            const float a = 2.0f * kPi * float(i) / float(n);
            outline.push_back({fcos(a) * size, fsin(a) * size});
        }
    } else {
        // Runs counter-clockwise like the round outline above, down the left edge to the point and
        // up the right.
        outline = {{-0.75f * size, 0.85f * size}, {-0.8f * size, 0.1f * size},  {-0.45f * size, -0.6f * size},
                   {0.0f, -1.05f * size},         {0.45f * size, -0.6f * size}, {0.8f * size, 0.1f * size},
                   {0.75f * size, 0.85f * size}};
    }
    std::vector<glm::vec2> inner;
    // Shrinking about the origin leaves a band of rim visible: with a size of 0.5, a round face
    // ends at 0.41.
    for (const auto& p : outline) inner.push_back(p * 0.82f);
    paint(k, rim);
    k.flat(joint, m, outline, 0.025f);
    paint(k, face);
    k.flat(joint, m * translate({0.0f, 0.0f, 0.02f}), inner, 0.02f);
    paint(k, boss);
    // Placed without m, so the outward offset needs sg applied by hand. On a heater shield it sits
    // a little above the centre.
    k.ball(joint, c + glm::vec3(sg * 0.045f, round ? 0.0f : 0.1f * size, 0.0f), {0.03f, size * 0.2f, size * 0.2f},
           glm::vec3(0.0f), 3, 6);
}

}  // namespace assetgen::models
