#pragma once
// A player's dog as it starts a run: built from the saved progress for the local player, received
// from each co-op peer, and stored in run headers. Each hero's dog block is reset from it.
#include <cstdint>
#include <string>

namespace game {

struct PetRecord {
    static constexpr int kLevelCount = 10;      // four perks, then six talents
    static constexpr int kColourPartCount = 5;  // fur, scarf, leather, metal, eyes
    static constexpr std::uint8_t kCustomColour = 255;

    std::uint8_t hasDog = 0;  // 0 or 1
    std::uint16_t level = 1;
    std::uint16_t xp = 0;
    // In the order of the progress keys "pet_bond", "pet_hide", "pet_nose", "pet_paws",
    // "pet_fangs", "pet_hunt", "pet_rend", "pet_howl", "pet_guard", "pet_marrow".
    std::uint8_t levels[kLevelCount] = {};
    std::uint8_t colour[kColourPartCount] = {};     // palette index, 255 = the custom colour below
    std::uint8_t custom[kColourPartCount][3] = {};  // R, G, B per colour part
    std::string name;
};

// How many palette entries each colour part of the dog offers.
inline constexpr std::uint8_t kPetColourLimits[PetRecord::kColourPartCount] = {9, 12, 12, 8, 7};

// A colour choice as it may be used: the custom colour or a palette entry of that part; anything
// else (a value from an older or foreign record) becomes 0.
inline std::uint8_t cleanPetColourChoice(int part, std::uint8_t choice) {
    if (part < 0 || part >= PetRecord::kColourPartCount) return 0;
    if (choice == PetRecord::kCustomColour || choice < kPetColourLimits[part]) return choice;
    return 0;
}

}  // namespace game
