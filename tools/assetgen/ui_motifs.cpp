/*
 * Builds the picture parts that the icon painters share. Most functions lay out a motif in its own
 * design space, roughly -1 to 1 with y pointing down, send each shape through the caller's Xf and
 * paint it on the Canvas from back to front, so the order of calls decides what covers what. The
 * functions that return a Shape leave placing and colouring to the caller. Glows take a centre and
 * a radius instead of a shape, so those are converted by hand with xf.apply and xf.scale. Larger
 * motifs reuse smaller ones, and nothing is kept between calls except what is on the canvas.
 */
#include "tools/assetgen/ui_motifs.h"

#include <cmath>

namespace assetgen::ui {

// Style for small parts lying on a larger one: no outline, light shading and a narrow bevel. It is
// returned by value, so callers can change their copy, as runeGlyph does to get a thin outline
// back.
Style detailStyle() {
    Style s;
    s.outline = 0.0f;
    s.shade = 0.1f;
    s.bevel = 0.25f;
    s.bevelWidth = 0.04f;
    return s;
}

// Removes only the outline; shading and bevel keep the defaults of Style, unlike in detailStyle.
Style plainStyle() {
    Style s;
    s.outline = 0.0f;
    return s;
}

void skull(Canvas& c, const Xf& xf, Color bone, Color eyes, bool glowingEyes) {
    const Shape head = circle({0, -0.2f}, 0.66f) | rect({0, 0.4f}, {0.38f, 0.27f}, 0, 0.12f);
    // These circles are subtracted, not drawn: they nibble at the underside of the cranium. Their
    // inner edges at x 0.40 just clear the jaw, whose half width is 0.38.
    const Shape cheeks = circle({-0.64f, 0.4f}, 0.24f) | circle({0.64f, 0.4f}, 0.24f);
    c.draw(xf(head - cheeks), bone);
    const Color hole = {0.09f, 0.05f, 0.07f};
    const Shape sockets = ellipse({-0.26f, -0.08f}, 0.19f, 0.22f, 0.3f) | ellipse({0.26f, -0.08f}, 0.19f, 0.22f, -0.3f);
    c.fill(xf(sockets), hole);
    if (glowingEyes) {
        // The glow follows the dark sockets and precedes the bright pupils, so it lights the
        // former and leaves the latter crisp.
        c.glow(xf.apply({-0.26f, -0.06f}), 0.3f * xf.scale, eyes, 0.8f);
        c.glow(xf.apply({0.26f, -0.06f}), 0.3f * xf.scale, eyes, 0.8f);
        c.fill(xf(circle({-0.26f, -0.06f}, 0.08f) | circle({0.26f, -0.06f}, 0.08f)), lighten(eyes, 0.5f));
    }
    c.fill(xf(polygon({{0, 0.14f}, {-0.09f, 0.3f}, {0.09f, 0.3f}})), hole);
    // One line across and four short ones down are joined into a single shape. Painted in a dark
    // bone tone, they are the gaps between the teeth.
    Shape teeth = capsule({-0.3f, 0.47f}, {0.3f, 0.47f}, 0.025f);
    for (float x : {-0.19f, -0.065f, 0.065f, 0.19f}) teeth = teeth | capsule({x, 0.4f}, {x, 0.62f}, 0.022f);
    c.fill(xf(teeth), darken(bone, 0.65f));
}

// Lies along the x axis with its tip at x 1.0, so the angle in xf is the direction of flight: 0
// points right and -kPi / 2 points up. The head is drawn last and hides the front end of the
// shaft; its rear edge is notched to x 0.53.
void bolt(Canvas& c, const Xf& xf, Color shaft, Color head, Color fletch) {
    const Shape feathers = polygon({{-0.98f, -0.27f}, {-0.74f, -0.27f}, {-0.46f, 0}, {-0.82f, 0}}) |
                           polygon({{-0.98f, 0.27f}, {-0.74f, 0.27f}, {-0.46f, 0}, {-0.82f, 0}});
    c.draw(xf(feathers), fletch);
    c.draw(xf(capsule({-0.85f, 0}, {0.55f, 0}, 0.065f)), shaft);
    c.draw(xf(polygon({{0.42f, -0.21f}, {1.0f, 0}, {0.42f, 0.21f}, {0.53f, 0}})), head);
}

void dagger(Canvas& c, const Xf& xf, Color blade, Color grip) {
    c.draw(xf(circle({-0.68f, 0}, 0.11f) | rect({-0.4f, 0}, {0.22f, 0.075f}, 0, 0.03f)), grip);
    c.draw(xf(polygon({{-0.06f, -0.15f}, {0.72f, -0.08f}, {1.0f, 0}, {0.72f, 0.08f}, {-0.06f, 0.15f}})), blade);
    c.fill(xf(capsule({0.0f, 0}, {0.7f, 0}, 0.022f)), darken(blade, 0.35f));
    // The guard spans x -0.18 to -0.06, exactly the space between the end of the grip and the
    // start of the blade. Moving one of the three parts opens a gap.
    c.draw(xf(rect({-0.12f, 0}, {0.06f, 0.3f}, 0, 0.03f)), pal::kGold);
}

void sword(Canvas& c, const Xf& xf, Color blade, Color guard, Color grip) {
    c.draw(xf(rect({-0.62f, 0}, {0.2f, 0.075f}, 0, 0.03f) | circle({-0.88f, 0}, 0.12f)), grip);
    c.draw(xf(polygon({{-0.32f, -0.12f}, {0.78f, -0.12f}, {1.0f, 0}, {0.78f, 0.12f}, {-0.32f, 0.12f}})), blade);
    c.fill(xf(capsule({-0.25f, 0}, {0.72f, 0}, 0.028f)), darken(blade, 0.3f));
    // Covers x -0.44 to -0.30, overlapping the grip's end at -0.42 and the blade's start at -0.32,
    // so it has to follow both.
    c.draw(xf(rect({-0.37f, 0}, {0.07f, 0.38f}, 0, 0.04f)), guard);
    c.draw(xf(circle({-0.88f, 0}, 0.06f)), guard, detailStyle());
}

// The three layers stand on the same base line, y 0.95, and get shorter from outer to core. The
// inner ones take only 0.8 and 0.5 of the lean, so the tips fan out instead of moving together.
void flameMotif(Canvas& c, const Xf& xf, Color outer, Color mid, Color core, float lean) {
    const Shape body = flame({0, 0.95f}, 0.62f, 1.9f, lean) | flame({-0.32f, 0.95f}, 0.36f, 1.2f, -0.25f) |
                       flame({0.34f, 0.95f}, 0.34f, 1.05f, 0.28f);
    c.draw(xf(body), outer);
    c.draw(xf(flame({0, 0.95f}, 0.44f, 1.4f, lean * 0.8f)), mid, plainStyle());
    c.draw(xf(flame({0, 0.95f}, 0.25f, 0.8f, lean * 0.5f)), core, plainStyle());
}

Shape lightningShape() {
    return polygon({{0.08f, -1.0f},
                    {0.62f, -1.0f},
                    {0.2f, -0.22f},
                    {0.55f, -0.22f},
                    {-0.38f, 1.0f},
                    {-0.08f, 0.1f},
                    {-0.46f, 0.1f}});
}

void lightning(Canvas& c, const Xf& xf, Color color) {
    c.glow(xf.apply({0, 0}), 0.95f * xf.scale, color, 0.55f);
    c.draw(xf(lightningShape()), lighten(color, 0.35f));
}

// The rectangle's corner radius equals its half height, which gives round ends and a flat
// underside at y 0.44. None of the circles reaches below that line.
Shape cloudShape() {
    return circle({-0.5f, 0.08f}, 0.36f) | circle({-0.05f, -0.18f}, 0.48f) | circle({0.45f, 0.0f}, 0.4f) |
           rect({0, 0.24f}, {0.8f, 0.2f}, 0, 0.2f);
}

Shape heaterShieldShape() {
    std::vector<V2> pts = {{-0.78f, -0.82f}, {-0.4f, -0.9f},  {0, -0.93f},
                           {0.4f, -0.9f},    {0.78f, -0.82f}, {0.78f, -0.1f}};
    // Quarter of an ellipse from the right side to the bottom tip at (0, 0.95). It starts at k = 1
    // because k = 0 would repeat (0.78, -0.1), the last point of the list above.
    for (int k = 1; k <= 12; ++k) {
        const float t = float(k) / 12.0f * kPi * 0.5f;
        pts.push_back({0.78f * std::cos(t), -0.1f + 1.05f * std::sin(t)});
    }
    // Mirrors the curve back up the left side. It starts at 11 because the tip, k = 12, is already
    // there, and goes down to 0 to end at (-0.78, -0.1), where the polygon closes along the
    // straight left edge.
    for (int k = 11; k >= 0; --k) {
        const float t = float(k) / 12.0f * kPi * 0.5f;
        pts.push_back({-0.78f * std::cos(t), -0.1f + 1.05f * std::sin(t)});
    }
    return polygon(std::move(pts));
}

// The rim is a full disc and the face a smaller one over it, leaving a band from 0.7 to 0.9. The
// eight rivets sit at 0.8, the middle of that band.
void roundShield(Canvas& c, const Xf& xf, Color face, Color rim) {
    c.draw(xf(circle({0, 0}, 0.9f)), rim);
    c.draw(xf(circle({0, 0}, 0.7f)), face, detailStyle());
    for (int i = 0; i < 8; ++i)
        c.fill(xf(circle(polar({0, 0}, 0.8f, kPi * float(i) / 4.0f), 0.05f)), lighten(rim, 0.4f));
    c.draw(xf(circle({0, 0}, 0.22f)), rim, detailStyle());
}

// Stands upright at angle 0, with the head towards -y, unlike the blades and the bolt, which point
// along +x. The block is 0.46 high in its middle part and flares to 0.68 at both striking faces.
void warHammer(Canvas& c, const Xf& xf, Color head, Color handle) {
    c.draw(xf(capsule({0, -0.4f}, {0, 0.92f}, 0.08f) | circle({0, 0.98f}, 0.1f)), handle);
    const Shape block = polygon({{-0.72f, -0.95f},
                                 {-0.5f, -0.84f},
                                 {0.5f, -0.84f},
                                 {0.72f, -0.95f},
                                 {0.72f, -0.27f},
                                 {0.5f, -0.38f},
                                 {-0.5f, -0.38f},
                                 {-0.72f, -0.27f}});
    c.draw(xf(block), head);
    c.draw(xf(rect({0, -0.61f}, {0.13f, 0.3f}, 0, 0.03f)), darken(head, 0.3f), detailStyle());
}

void axe(Canvas& c, const Xf& xf, Color blade, Color handle) {
    c.draw(xf(capsule({-0.05f, -0.88f}, {0.05f, 0.95f}, 0.075f)), handle);
    std::vector<V2> pts = {{-0.02f, -0.62f}, {0.42f, -0.94f}};
    appendQuad(pts, {0.42f, -0.94f}, {1.02f, -0.42f}, {0.42f, 0.1f}, 14);
    pts.push_back({-0.02f, -0.22f});
    c.draw(xf(polygon(pts)), blade);
    std::vector<V2> edge;
    edge.push_back({0.5f, -0.86f});
    // This curve bulges to x 0.71 where the blade's own edge bulges to 0.72, so the light stroke
    // follows the cutting edge. Reshape both curves together.
    appendQuad(edge, {0.5f, -0.86f}, {0.92f, -0.42f}, {0.5f, 0.02f}, 10);
    c.fill(xf(strokePath(edge, 0.035f, 0.035f)), lighten(blade, 0.5f));
    // The collar spans y -0.64 to -0.20 and hides the blade's inner edge, which runs from -0.62 to
    // -0.22 on the handle.
    c.draw(xf(rect({0.0f, -0.42f}, {0.11f, 0.22f}, 0, 0.03f)), darken(blade, 0.35f), detailStyle());
}

void spear(Canvas& c, const Xf& xf, Color head, Color shaft) {
    c.draw(xf(capsule({-1.0f, 0}, {0.45f, 0}, 0.055f)), shaft);
    c.draw(xf(polygon({{0.32f, 0}, {0.6f, -0.17f}, {1.0f, 0}, {0.6f, 0.17f}})), head);
    c.draw(xf(rect({0.3f, 0}, {0.05f, 0.09f}, 0, 0.02f)), pal::kGold, detailStyle());
}

Shape crescentShape(float thickness) { return circle({0, 0}, 0.9f) - circle({thickness - 0.1f, -0.08f}, 0.8f); }

void crystal(Canvas& c, const Xf& xf, Color color) {
    c.draw(xf(polygon({{0, -1.0f}, {0.48f, -0.45f}, {0.42f, 0.55f}, {0, 1.0f}, {-0.42f, 0.55f}, {-0.48f, -0.45f}})),
           color);
    // A light facet on the left and a dark one on the right are laid over the body half
    // transparent; the strip between x -0.12 and 0.14 keeps the plain colour as the front face.
    c.fill(xf(polygon({{0, -1.0f}, {-0.48f, -0.45f}, {-0.42f, 0.55f}, {0, 1.0f}, {-0.12f, 0.35f}, {-0.12f, -0.5f}})),
           lighten(color, 0.35f), 0.6f);
    c.fill(xf(polygon({{0, -1.0f}, {0.48f, -0.45f}, {0.42f, 0.55f}, {0, 1.0f}, {0.14f, 0.35f}, {0.14f, -0.5f}})),
           darken(color, 0.3f), 0.5f);
    c.fill(xf(polygon({{-0.04f, -0.82f}, {-0.3f, -0.45f}, {-0.22f, -0.1f}})), {1, 1, 1}, 0.55f);
}

// The long axis is x, so the link lies along a chain when turned to the chain's direction.
Shape chainLinkShape() { return ellipse({0, 0}, 0.75f, 0.42f) - ellipse({0, 0}, 0.46f, 0.17f); }

void runeGlyph(Canvas& c, const Xf& xf, Color color, int variant) {
    const float r = 0.08f;
    Shape s = capsule({0, -0.8f}, {0, 0.8f}, r);
    // Variants repeat every four. Cases 0, 1 and the default add strokes to the upright stem,
    // while case 2 replaces it. The default takes remainder 3 and also negative remainders, so
    // each value yields a glyph.
    switch (variant % 4) {
        case 0: s = s | capsule({0, -0.2f}, {0.5f, -0.75f}, r) | capsule({0, -0.2f}, {-0.5f, -0.75f}, r); break;
        case 1: s = s | capsule({0, -0.45f}, {0.48f, 0}, r) | capsule({0.48f, 0}, {0, 0.45f}, r); break;
        case 2:
            s = capsule({0, -0.85f}, {0.55f, 0}, r) | capsule({0.55f, 0}, {0, 0.85f}, r) |
                capsule({0, 0.85f}, {-0.55f, 0}, r) | capsule({-0.55f, 0}, {0, -0.85f}, r) |
                capsule({-0.3f, -0.4f}, {0.3f, 0.4f}, r) | capsule({0.3f, -0.4f}, {-0.3f, 0.4f}, r);
            break;
        default:
            s = s | capsule({0, -0.8f}, {0.5f, -0.35f}, r) | capsule({0, -0.3f}, {0.5f, 0.15f}, r) |
                capsule({0, 0.25f}, {-0.45f, 0.7f}, r);
            break;
    }
    Style st = detailStyle();
    st.outline = 0.04f;
    // The outline is a dark shade of the glyph's own colour, which sets the pale strokes off from
    // a glow behind them.
    st.outlineColor = darken(color, 0.75f);
    c.draw(xf(s), lighten(color, 0.45f), st);
}

void tornado(Canvas& c, const Xf& xf, Color color) {
    c.draw(xf(polygon({{-0.85f, -0.85f}, {0.85f, -0.85f}, {0.12f, 0.95f}, {-0.05f, 0.95f}})), darken(color, 0.35f));
    for (int i = 0; i < 5; ++i) {
        const float y = -0.78f + float(i) * 0.38f;
        // Band radii fall from 0.8 to 0.16 over the five bands as y goes from -0.78 to 0.74,
        // following the funnel. A sixth band would have radius 0, so more bands need a smaller
        // step.
        const float w = 0.8f - float(i) * 0.16f;
        // Shifts each band sideways by at most 0.08, so that the stack looks unsteady.
        const float sway = 0.08f * std::sin(float(i) * 1.7f);
        Style st = detailStyle();
        st.outline = 0.035f;
        c.draw(xf(arc({sway, y - w * 0.35f}, w, 0.07f - float(i) * 0.008f, 0.25f * kPi, 0.85f * kPi)),
               lighten(color, 0.25f + 0.05f * float(i)), st);
    }
}

void ghost(Canvas& c, const Xf& xf, Color body, Color eyes) {
    // The polygon's top corners are the circle's widest points, (-0.58, -0.3) and (0.58, -0.3), so
    // head and body join smoothly. The zigzag of lower points makes the ragged hem.
    const Shape s = circle({0, -0.3f}, 0.58f) | polygon({{-0.58f, -0.3f},
                                                         {-0.6f, 0.5f},
                                                         {-0.4f, 0.92f},
                                                         {-0.2f, 0.62f},
                                                         {0, 0.95f},
                                                         {0.2f, 0.62f},
                                                         {0.4f, 0.92f},
                                                         {0.6f, 0.5f},
                                                         {0.58f, -0.3f}});
    c.draw(xf(s), body);
    c.fill(xf(ellipse({-0.2f, -0.32f}, 0.11f, 0.16f) | ellipse({0.2f, -0.32f}, 0.11f, 0.16f)), eyes);
    c.fill(xf(ellipse({0, 0.05f}, 0.12f, 0.16f)), eyes);
}

void snowflake(Canvas& c, const Xf& xf, Color color) {
    Shape s = circle({0, 0}, 0.14f);
    for (int i = 0; i < 6; ++i) {
        const float a = -kPi / 2 + kPi * float(i) / 3.0f;
        const V2 tip = polar({0, 0}, 0.95f, a), mid = polar({0, 0}, 0.55f, a);
        // Each arm carries two twigs from its midpoint. tip - mid is 0.4 long, so a twig is 0.3
        // long, turned 0.75 radians to either side of the arm.
        s = s | capsule({0, 0}, tip, 0.07f) | capsule(mid, mid + rotate(tip - mid, 0.75f) * 0.75f, 0.05f) |
            capsule(mid, mid + rotate(tip - mid, -0.75f) * 0.75f, 0.05f);
    }
    c.draw(xf(s), color);
}

void mine(Canvas& c, const Xf& xf, Color body, Color light) {
    Shape studs = circle({-0.62f, 0.02f}, 0.11f) | circle({0.62f, 0.02f}, 0.11f) | circle({0, -0.45f}, 0.11f);
    c.draw(xf(studs), pal::kIron);
    // The rectangle cuts the dome flat at y 0.25. The base plate, y 0.20 to 0.52, covers that cut,
    // and the studs drawn earlier show only where they stick out past the dome.
    const Shape dome = ellipse({0, 0.2f}, 0.72f, 0.6f) & rect({0, -0.2f}, {1.0f, 0.45f});
    c.draw(xf(dome | rect({0, 0.36f}, {0.9f, 0.16f}, 0, 0.08f)), body);
    c.glow(xf.apply({0, -0.02f}), 0.55f * xf.scale, light, 0.75f);
    c.draw(xf(circle({0, -0.02f}, 0.17f)), lighten(light, 0.45f), detailStyle());
}

void coin(Canvas& c, const Xf& xf, Color face) {
    c.draw(xf(circle({0, 0}, 0.9f)), face);
    c.draw(xf(ring({0, 0}, 0.68f, 0.045f)), darken(face, 0.35f), detailStyle());
    c.draw(xf(star({0, 0.02f}, 0.42f, 0.18f, 5)), darken(face, 0.25f), detailStyle());
}

void eye(Canvas& c, const Xf& xf, Color iris, Color white) {
    // Where two circles of radius 1, shifted by 0.62 up and down, overlap, they form a lens 0.38
    // high to each side of the middle. The iris with radius 0.34 just fits in it.
    const Shape almond = circle({0, 0.62f}, 1.0f) & circle({0, -0.62f}, 1.0f);
    c.draw(xf(almond), white);
    c.glow(xf.apply({0, 0}), 0.5f * xf.scale, iris, 0.6f);
    c.draw(xf(circle({0, 0}, 0.34f)), iris, detailStyle());
    c.fill(xf(ellipse({0, 0}, 0.08f, 0.27f)), pal::kInk);
    c.fill(xf(circle({-0.12f, -0.12f}, 0.07f)), {1, 1, 1}, 0.9f);
}

void bomb(Canvas& c, const Xf& xf, Color body) {
    std::vector<V2> fuse = {{0.42f, -0.55f}};
    appendQuad(fuse, {0.42f, -0.55f}, {0.55f, -0.95f}, {0.85f, -0.8f}, 8);
    c.draw(xf(strokePath(fuse, 0.05f, 0.04f)), pal::kLeather);
    c.draw(xf(circle({-0.08f, 0.18f}, 0.72f)), body);
    c.draw(xf(rect({0.32f, -0.4f}, {0.16f, 0.12f}, 0.8f, 0.03f)), pal::kIron);
    c.fill(xf(ellipse({-0.33f, -0.1f}, 0.15f, 0.1f, -0.7f)), {1, 1, 1}, 0.45f);
    // spark takes a plain centre and radius, so both are converted here; the point lies next to
    // the fuse's end at (0.85, -0.8).
    spark(c, xf.apply({0.86f, -0.82f}), 0.2f * xf.scale, pal::kFlameMid);
}

// Arms start evenly spaced; each is a spiral of 17 points going from radius 0.12 to 0.92 while
// turning 3.2 radians, about half a turn, and widening from 0.4 * width to width. Odd arms are
// darker. With arms at 0 or below nothing is drawn, and the division by arms is never reached.
void vortex(Canvas& c, const Xf& xf, Color color, int arms, float width) {
    for (int a = 0; a < arms; ++a) {
        std::vector<V2> pts;
        const float a0 = 2.0f * kPi * float(a) / float(arms);
        for (int k = 0; k <= 16; ++k) {
            const float t = float(k) / 16.0f;
            pts.push_back(polar({0, 0}, 0.12f + 0.8f * t, a0 + t * 3.2f));
        }
        c.draw(xf(strokePath(pts, width * 0.4f, width)), a % 2 ? darken(color, 0.15f) : color);
    }
}

void totem(Canvas& c, const Xf& xf, Color wood, Color accent) {
    c.draw(xf(rect({0, 0.5f}, {0.36f, 0.45f}, 0, 0.05f)), wood);
    c.draw(xf(rect({0, 0.08f}, {0.7f, 0.1f}, 0, 0.04f)), accent);
    const Color groove = darken(wood, 0.55f);
    c.fill(xf(rect({-0.15f, 0.38f}, {0.08f, 0.05f}) | rect({0.15f, 0.38f}, {0.08f, 0.05f})), groove);
    c.fill(xf(rect({0, 0.66f}, {0.2f, 0.04f})), groove);
    // Nests one motif in another: the position goes through xf, the scales multiply and the angle
    // is passed on, so the skull moves, grows and tilts with the post.
    skull(c, Xf{xf.apply({0, -0.45f}), xf.scale * 0.55f, xf.angle}, pal::kBone, accent, true);
}

void wisp(Canvas& c, V2 at, float r, Color color, float lean) {
    c.glow(at, r * 2.4f, color, 0.6f);
    c.draw(flame(at + V2{0, r}, r, r * 2.7f, lean * r * 2.0f), color);
    c.draw(flame(at + V2{0, r * 0.9f}, r * 0.55f, r * 1.5f, lean * r), lighten(color, 0.75f), plainStyle());
    const Color dark = darken(color, 0.8f);
    c.fill(ellipse(at + V2{-0.3f * r, 0.15f * r}, 0.13f * r, 0.22f * r) |
               ellipse(at + V2{0.3f * r, 0.15f * r}, 0.13f * r, 0.22f * r),
           dark);
}

void runeMine(Canvas& c, const Xf& xf, Color light) {
    const Color iron = {0.3f, 0.28f, 0.34f};
    // Multiplying only x by side mirrors the spike; the spikes come first so that the casing
    // covers their roots.
    for (float side : {-1.0f, 1.0f})
        c.draw(xf(polygon({{0.78f * side, 0.02f}, {1.0f * side, 0.12f}, {0.8f * side, 0.28f}})), pal::kSteel);
    c.draw(xf(polygon({{-0.12f, -0.3f}, {0, -0.58f}, {0.12f, -0.3f}})), pal::kSteel);
    c.draw(xf(ellipse({0, 0.22f}, 0.88f, 0.42f)), darken(iron, 0.2f));
    // The top plate sits 0.14 higher than the dark ellipse under it, and the part left uncovered
    // reads as the mine's side.
    c.draw(xf(ellipse({0, 0.08f}, 0.78f, 0.34f)), iron, detailStyle());
    c.glow(xf.apply({0, 0.08f}), 0.7f * xf.scale, light, 0.7f);
    c.fill(xf(ellipse({0, 0.08f}, 0.55f, 0.22f) - ellipse({0, 0.08f}, 0.43f, 0.15f)), lighten(light, 0.3f));
    c.fill(xf(polygon({{-0.16f, 0.08f}, {0, -0.02f}, {0.16f, 0.08f}, {0, 0.18f}})), lighten(light, 0.6f));
}

// The glow reaches 1.6 r, beyond the star's points at r, so leave that much room around at.
void spark(Canvas& c, V2 at, float r, Color color) {
    c.glow(at, r * 1.6f, color, 0.7f);
    c.fill(star(at, r, r * 0.28f, 4), lighten(color, 0.55f));
}

}  // namespace assetgen::ui
