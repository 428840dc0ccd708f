#pragma once
// Painting helpers for tileable textures: every stamp wraps around the canvas borders, and the
// relief shading reads its neighbours with wrap-around, so nothing introduces a seam.
#include "tools/assetgen/image.h"

namespace assetgen {

// Box blur with wrap-around, radius in pixels (three passes approximate a Gaussian).
Field blur(const Field& field, int radius, int passes = 3);

// Relief shading factor per pixel from a height field: 1 on flat ground, brighter on slopes
// facing the light (from the upper left), darker on slopes facing away. `strength` scales the
// heights (height units per pixel) before the normals are taken.
Field reliefShade(const Field& height, float strength);

// A tapered stroke from (x0, y0) to (x1, y1) with half-widths w0 at the start and w1 at the end,
// its colour running from c0 to c1 along its length; anti-aliased, alpha-blended with `opacity`.
void stampStroke(Canvas& canvas, float x0, float y0, float x1, float y1, float w0, float w1, Color c0, Color c1,
                 float opacity = 1.0f);

// A soft-edged disc; `edge` is the width of the fade at the rim in pixels.
void stampDisc(Canvas& canvas, float cx, float cy, float radius, Color color, float opacity = 1.0f, float edge = 1.0f);

// Raises a smooth bump (max with the existing heights) of the given radius and top height.
void stampBump(Field& height, float cx, float cy, float radius, float top);

}  // namespace assetgen
