#pragma once
// The twelve tileable ground textures, in three sets of four layers (dirt, grass, path, moss):
// the graveyard stages, the town and the burnt stage. Each recipe paints one square texture of
// the given size (a power of two, 256 or more) from fixed seeds.
#include "tools/assetgen/image.h"

namespace assetgen {

// Bare earth with clods, pebbles and optional drying cracks, shared by the dirt-like layers.
struct SoilStyle {
    Color dark, mid, light;       // earth colours from the shadowed to the lit clods
    Color stoneDark, stoneLight;  // pebble colour range
    int stonePeriod = 24;         // pebble cells across the tile
    float stoneDensity = 0.3f;    // share of cells holding a pebble
    float stoneSize = 0.3f;       // pebble radius in cell units (upper bound)
    float relief = 6.0f;          // strength of the relief shading
    float cracks = 0.0f;          // 0 … 1: how much of the ground shows drying cracks
    Color speckColor;             // colour of the fine flecks (charcoal, straw, grit)
    float speckDensity = 0.0f;    // share of pixels with a fleck
    unsigned seed = 1;
};
Image paintSoil(int size, const SoilStyle& style);

// Grass: blades stroked over a soil base in several layers, darker below and lighter on top.
struct GrassStyle {
    Color soil;              // what shows between the blades
    Color root;              // blade colour at the root
    Color tipA, tipB;        // tip colours, mixed per blade by a patchy noise
    Color dry;               // colour of dry patches
    float dryAmount = 0.3f;  // 0 … 1: how strongly dry patches show
    int blades = 40000;      // blades per 512 × 512
    float length = 9.0f;     // mean blade length in pixels at 512
    float width = 1.3f;      // blade half-width at the root in pixels at 512
    unsigned seed = 1;
};
Canvas paintGrass(int size, const GrassStyle& style);

Image makeDirt(int size);
Image makeGrass(int size);
Image makePath(int size);
Image makeMoss(int size);
Image makeTownEarth(int size);
Image makeTownGrass(int size);
Image makeTownCobbles(int size);
Image makeTownFlowers(int size);
Image makeAshDirt(int size);
Image makeAsh(int size);
Image makeBasalt(int size);
Image makeChar(int size);

}  // namespace assetgen
