#pragma once
// The base-colour image of a character model and its recolour mask.
//
// Every model is flat-coloured: its texture is an atlas of 8 × 8 cells of 16 × 16 texels
// (128 × 128 RGBA), each cell one colour, and every face maps to the centre of one cell. The
// cells are filled in the order they are asked for (row by row), identical requests share a cell.
//
// RECOLOUR MASK ENCODING (hero masks "models/player_*_mask.png", "models/look/czesci_mask.png",
// "models/look/glowa_bazowa_mask.png", "models/look/<stem>_<n>_mask.png"):
//   - The mask has the size and cell layout of the model's base-colour image: sample it at the
//     same texture coordinate (the game loads masks with nearest filtering).
//   - R = 32 × i. i = 0: never recoloured; i = 1..6: look channel i, the index of
//     uLookOn[i] / uLookColor[i] / uLookRef[i] (1 outfit, 2 leather and fur, 3 armour,
//     4 hair and beard, 5 skin, 6 weapon). Decode: i = int(floor(r × 255 / 32 + 0.5)).
//   - G = 255 on the model's own head gear (hood, hat, helmet), 0 elsewhere: with uLookCut 1
//     the shader drops fragments whose mask G is above 0.5.
//   - B = 0, A = 255.
//   - Texels marked with channel i hold exactly that set's reference colour i (uLookRef[i],
//     rounded to 8 bits), so the shader may recolour by plain replacement (uLookColor[i]) or by
//     ratio (texel × uLookColor[i] / uLookRef[i]); both give the chosen colour before lighting.
//
// DOG ZONES (no mask file is loaded for the dogs): the zone of a texel of "models/pet_dog_*.glb"
// is its atlas column (engine/gfx/dog_zones.h, the one table shared with the world shader):
// 0 fur (uPetFur), 1 scarf (uPetScarf), 2 leather (uPetLeather), 3 metal (uPetMetal), 4 eyes
// (uPetEyes), 5 to 7 never recoloured. Row 0 of a zone column holds
// the zone's own colour; further rows of the fur column are lighter or darker shades of it, so a
// recolour should keep luminance(texel) / luminance(row-0 colour) of the zone.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace assetgen::models {

struct Cell {
    glm::vec3 colour{1.0f};
    int channel = 0;        // recolour channel 1..6, 0 none
    bool headGear = false;  // the model's own head gear
};

class Palette {
public:
    static constexpr int kCells = 8;      // cells per row and per column
    static constexpr int kCellSize = 16;  // texels per cell side
    static constexpr int kSize = kCells * kCellSize;

    // The cell of this colour (and mask values), added when new; -1 once all 64 cells are used.
    int cell(const glm::vec3& colour, int channel = 0, bool headGear = false);
    // A cell in a fixed atlas column (dog zones); the first free row of that column.
    int cellInColumn(int column, const glm::vec3& colour);
    glm::vec2 uv(int cell) const;
    int used() const { return int(cells_.size()); }

    std::vector<std::uint8_t> colourPng() const;
    std::vector<std::uint8_t> maskPng() const;
    // Mask that marks only the given cells (others 0): for the per-part look masks.
    std::vector<std::uint8_t> maskPng(const std::vector<bool>& usedCells) const;

private:
    std::vector<Cell> cells_;  // by cell index; unused slots have colour black
    std::vector<bool> taken_;
};

// 8-bit value of a colour channel as the images store it.
std::uint8_t toByte(float v);

}  // namespace assetgen::models
