#pragma once
// Drawn motifs that several interface icons share (skull, blades, flame, lightning, shield...).
// Each is built in its own local space of roughly [-1, 1] on both axes (y down) and placed with
// an Xf, so one skull serves the kill counter, the spinning skulls and the boss alike.
#include "tools/assetgen/ui_canvas.h"

namespace assetgen::ui {

// Shared palette of the interface: dark gothic with gold trim.
namespace pal {
inline const Color kInk = {0.055f, 0.04f, 0.065f};  // outlines
inline const Color kBone = {0.93f, 0.89f, 0.78f};
inline const Color kSteel = {0.78f, 0.81f, 0.87f};
inline const Color kIron = {0.42f, 0.44f, 0.5f};
inline const Color kGold = {0.94f, 0.76f, 0.33f};
inline const Color kDarkGold = {0.6f, 0.42f, 0.14f};
inline const Color kWood = {0.5f, 0.31f, 0.17f};
inline const Color kLeather = {0.45f, 0.27f, 0.15f};
inline const Color kBlood = {0.78f, 0.08f, 0.1f};
inline const Color kFlameOuter = {0.86f, 0.2f, 0.06f};
inline const Color kFlameMid = {1.0f, 0.55f, 0.1f};
inline const Color kFlameCore = {1.0f, 0.9f, 0.55f};
}  // namespace pal

// Style of inner details drawn over an outlined part: no outline, little shading.
Style detailStyle();
// Style without outline but with the usual shading.
Style plainStyle();

// A skull facing the viewer; `eyes` lights the sockets (black when dark).
void skull(Canvas& c, const Xf& xf, Color bone, Color eyes, bool glowingEyes = false);
// A crossbow bolt along +x (head at x = 1).
void bolt(Canvas& c, const Xf& xf, Color shaft, Color head, Color fletch);
// A dagger pointing along +x.
void dagger(Canvas& c, const Xf& xf, Color blade, Color grip);
// A long sword pointing along +x.
void sword(Canvas& c, const Xf& xf, Color blade, Color guard, Color grip);
// A flame standing on (0, 0.95), 1.9 tall, in three nested layers.
void flameMotif(Canvas& c, const Xf& xf, Color outer, Color mid, Color core, float lean = 0.15f);
// A zigzag lightning bolt from top right to bottom left.
Shape lightningShape();
void lightning(Canvas& c, const Xf& xf, Color color);
// A cloud, flat-bottomed, about 1.6 wide.
Shape cloudShape();
// A heater shield, point down.
Shape heaterShieldShape();
// A round shield with a boss.
void roundShield(Canvas& c, const Xf& xf, Color face, Color rim);
// A war hammer, head up.
void warHammer(Canvas& c, const Xf& xf, Color head, Color handle);
// A one-bladed axe, blade to the right, handle down.
void axe(Canvas& c, const Xf& xf, Color blade, Color handle);
// A spear pointing along +x.
void spear(Canvas& c, const Xf& xf, Color head, Color shaft);
// A crescent moon opening to the right, `thickness` wide at its middle (the disc is 1.8 wide).
Shape crescentShape(float thickness = 0.55f);
// An elongated six-sided crystal standing upright, with lit and shaded facets.
void crystal(Canvas& c, const Xf& xf, Color color);
// An oval chain link, long along x.
Shape chainLinkShape();
// A glowing rune glyph of strokes.
void runeGlyph(Canvas& c, const Xf& xf, Color color, int variant);
// A funnel of swirling bands, wide at the top.
void tornado(Canvas& c, const Xf& xf, Color color);
// A ghost with a wavy tail.
void ghost(Canvas& c, const Xf& xf, Color body, Color eyes);
// A six-armed snowflake of strokes.
void snowflake(Canvas& c, const Xf& xf, Color color);
// A domed rune mine with studs.
void mine(Canvas& c, const Xf& xf, Color body, Color light);
// A gold coin seen from the front.
void coin(Canvas& c, const Xf& xf, Color face);
// An almond eye with iris and pupil.
void eye(Canvas& c, const Xf& xf, Color iris, Color white);
// A round bomb with a lit fuse.
void bomb(Canvas& c, const Xf& xf, Color body);
// A spiral vortex: `arms` curved strokes turning around the centre.
void vortex(Canvas& c, const Xf& xf, Color color, int arms, float width);
// A stone totem pole crowned with a skull.
void totem(Canvas& c, const Xf& xf, Color wood, Color accent);
// A will-o'-wisp: a small cold flame around `at` of radius r, with a bright core.
void wisp(Canvas& c, V2 at, float r, Color color, float lean = 0.2f);
// A flat rune mine seen from the front and above: a disc with a glowing rune ring and studs.
void runeMine(Canvas& c, const Xf& xf, Color light);
// A star-like spark.
void spark(Canvas& c, V2 at, float r, Color color);

}  // namespace assetgen::ui
