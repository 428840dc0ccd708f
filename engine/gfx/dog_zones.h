#pragma once
// The recolour zones of the dog models, shared by the asset tool that paints them and the world
// fragment stage that recolours them. A dog model has no mask: its colour atlas is a square grid
// of kDogAtlasCells x kDogAtlasCells flat cells, and the cell column a texel lies in is its zone.
// Row 0 of a zone column holds the zone's own colour; other cells of the column keep their
// brightness relative to it when the zone is recoloured. Columns from kDogZoneCount on are never
// recoloured.
#include <string>

namespace engine {

inline constexpr int kDogAtlasCells = 8;

// In the order of the recolour uniforms "uPetFur", "uPetScarf", "uPetLeather", "uPetMetal",
// "uPetEyes" and of a dog look's five colour choices.
enum DogZone : int {
    kDogZoneFur = 0,
    kDogZoneScarf = 1,
    kDogZoneLeather = 2,
    kDogZoneMetal = 3,
    kDogZoneEyes = 4,
};
inline constexpr int kDogZoneCount = 5;
static_assert(kDogZoneCount <= kDogAtlasCells, "every zone needs its own atlas column");

// The zone of a texture coordinate's u (its atlas column); u is held inside [0, 1).
inline int dogZoneOfU(float u) {
    const float held = u < 0.0f ? 0.0f : (u > 0.999f ? 0.999f : u);
    return static_cast<int>(held * static_cast<float>(kDogAtlasCells));
}

// The same numbers as #define lines, put in front of every program that uses the world
// fragment stage: DOG_ATLAS_CELLS and DOG_ZONE_FUR .. DOG_ZONE_EYES.
inline std::string dogZoneShaderDefines() {
    const auto line = [](const char* name, int value) {
        return std::string("#define ") + name + " " + std::to_string(value) + "\n";
    };
    return line("DOG_ATLAS_CELLS", kDogAtlasCells) + line("DOG_ZONE_FUR", kDogZoneFur) +
           line("DOG_ZONE_SCARF", kDogZoneScarf) + line("DOG_ZONE_LEATHER", kDogZoneLeather) +
           line("DOG_ZONE_METAL", kDogZoneMetal) + line("DOG_ZONE_EYES", kDogZoneEyes);
}

}  // namespace engine
