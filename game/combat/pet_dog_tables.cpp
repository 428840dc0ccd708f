// The dog's tables and its arithmetic without a game object. Everything here that the step uses
// is plain single-precision arithmetic in a fixed order.
#include <algorithm>

#include "game/combat/pet_dog.h"
#include "game/combat/weapon_table.h"
#include "game/core/hero_state.h"
#include "game/core/items.h"

namespace game {
namespace {

// Holds the dog's colour palettes and skill rows, and computes its random draws, experience need,
// armour tier and bite numbers. A look byte is either an index into the palette petPalette returns
// for that part or the mark for custom bytes stored further on in the same array. The functions
// keep no state of their own: the generator state belongs to the caller, and the bite damage is
// read from the owner's current stats, items and dog.
constexpr PetColour kFurPalette[] = {
    {"Oryginalna", {0.0f, 0.0f, 0.0f}}, {"Szara", {0.3f, 0.3f, 0.32f}},     {"Biała", {0.58f, 0.57f, 0.55f}},
    {"Kremowa", {0.52f, 0.44f, 0.32f}}, {"Brązowa", {0.28f, 0.17f, 0.09f}}, {"Ruda", {0.4f, 0.19f, 0.07f}},
    {"Złocista", {0.5f, 0.38f, 0.16f}}, {"Popielata", {0.2f, 0.2f, 0.23f}}, {"Kruczoczarna", {0.07f, 0.07f, 0.09f}},
};
constexpr PetColour kMetalPalette[] = {
    {"Oryginalna", {0.0f, 0.0f, 0.0f}}, {"Złota", {0.8f, 0.6f, 0.22f}},     {"Brązowa", {0.55f, 0.36f, 0.2f}},
    {"Czarna", {0.15f, 0.15f, 0.17f}},  {"Srebrna", {0.74f, 0.77f, 0.84f}}, {"Miedziana", {0.7f, 0.34f, 0.2f}},
    {"Krwawa", {0.5f, 0.1f, 0.09f}},    {"Lodowa", {0.48f, 0.68f, 0.82f}},
};
constexpr PetColour kEyePalette[] = {
    {"Bursztynowe", {0.0f, 0.0f, 0.0f}}, {"Turkusowe", {0.2f, 0.9f, 0.85f}}, {"Czerwone", {0.95f, 0.15f, 0.1f}},
    {"Fioletowe", {0.7f, 0.3f, 0.95f}},  {"Zielone", {0.4f, 0.95f, 0.25f}},  {"Lodowe", {0.65f, 0.85f, 1.0f}},
    {"Białe", {0.95f, 0.95f, 0.92f}},
};

// Ties these palettes to the limits cleanPetColourChoice checks, so adding a colour without
// raising its limit fails to compile. Parts 1 and 2 take their size from the engine's look table
// instead.
static_assert(std::size(kFurPalette) == kPetColourLimits[0]);
static_assert(std::size(kMetalPalette) == kPetColourLimits[3]);
static_assert(std::size(kEyePalette) == kPetColourLimits[4]);

float count(const HeroState& hero, int row) { return static_cast<float>(hero.items[row]); }

}  // namespace

// Rows must stay in the order of PetRecord::levels, so a talent sits at its index plus 4: Howl, 3,
// is row 7. The percentages are only text; the bite's real factors are in petBiteDamage and
// petBiteCooldown and have to be changed along with them.
const PetSkillInfo kPetSkills[PetRecord::kLevelCount] = {
    {"pet_bond", "Więź", "Pies zadaje +8% obrażeń", 5},
    {"pet_hide", "Gruba skóra", "+6 maksymalnego zdrowia", 5},
    {"pet_nose", "Węch tropiciela", "+3% doświadczenia", 5},
    {"pet_paws", "Złote łapy", "+10 złota na start wyprawy", 5},
    {"pet_fangs", "Ostre kły", "+25% obrażeń ugryzienia psa", 5},
    {"pet_hunt", "Zew łowów", "Pies biega i gryzie o 15% szybciej", 4},
    {"pet_rend", "Rozszarpanie", "Ugryzienie powoduje krwawienie (obrażenia przez 3 s)", 3},
    {"pet_howl", "Wycie", "Co kilka sekund pies wyje: rani i odpycha wrogów wokół siebie", 3},
    {"pet_guard", "Strażnik", "Otrzymujesz 6% mniej obrażeń", 3},
    {"pet_marrow", "Kość ze szpikiem", "Każdy wróg zagryziony przez psa leczy cię o 1 HP", 3},
};

const PetColour* petPalette(int part, int& size) {
    switch (part) {
        case 0: size = static_cast<int>(std::size(kFurPalette)); return kFurPalette;
        case 1:
        case 2: {
            // The heroes' cloth palette (look channel 0).
            const engine::LookChannelInfo& cloth = engine::kLookChannels[0];
            size = cloth.optionCount;
            return cloth.options;
        }
        case 3: size = static_cast<int>(std::size(kMetalPalette)); return kMetalPalette;
        case 4: size = static_cast<int>(std::size(kEyePalette)); return kEyePalette;
        default: size = 0; return nullptr;
    }
}

// The 20 bytes are five choices followed by five RGB triples, so the custom colour of part 2
// starts at byte 5 + 3 x 2 = 11. The range check comes first because petPalette returns null for
// an unknown part.
glm::vec3 petLookColour(const std::uint8_t (&look)[20], int part) {
    if (part < 0 || part >= PetRecord::kColourPartCount) return glm::vec3(0.0f);
    const std::uint8_t choice = look[part];
    if (choice == PetRecord::kCustomColour) {
        const std::uint8_t* rgb = &look[PetRecord::kColourPartCount + 3 * part];
        return glm::vec3(rgb[0], rgb[1], rgb[2]) / 255.0f;
    }
    int size = 0;
    const PetColour* palette = petPalette(part, size);
    // An index past the end takes the last entry, so fur choice 200 gives entry 8, whereas
    // cleanPetLook would make it 0.
    return palette[std::min(static_cast<int>(choice), size - 1)].colour;
}

void cleanPetLook(std::uint8_t (&look)[20]) {
    for (int part = 0; part < PetRecord::kColourPartCount; ++part) look[part] = cleanPetColourChoice(part, look[part]);
}

float petRandomUnit(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    // Drops the low 8 bits, which repeat with short periods in a generator modulo a power of two.
    return static_cast<float>((state >> 8) % 65536u) / 65535.0f;
}

// The + 1 keeps slot 0 from starting at state 0. The cast makes the product wrap as unsigned: slot
// 1 gives 1013904226.
std::uint32_t petRandomSeed(int slot) { return static_cast<std::uint32_t>(slot + 1) * 2654435761u; }

// Level 1 needs 1 x 39 + 60 = 99 and level 10 needs 10 x 75 + 60 = 810.
std::int32_t petXpNeed(std::int32_t level) { return level * (4 * level + 35) + 60; }

int petArmourTier(std::int32_t level) { return level < 5 ? 0 : (level < 12 ? 1 : 2); }

// Bonuses of one kind add up within their factor, and the factors multiply. With Might 2,
// damageMult 1, no pacts, level 5, Fangs 2 and Bond 1 the bite is 1.3 x 14.6 x 1.5 x 1.08, about
// 30.7. The howl and the bleed scale from this result too.
float petBiteDamage(const HeroState& owner) {
    const HeroDog& dog = owner.dog;
    float b = 1.0f + 0.15f * static_cast<float>(owner.stats[stat::Might]);
    b = b * owner.damageMult;
    b = b * (1.0f + 0.4f * count(owner, item::BloodPact));
    b = b * (1.0f + 0.6f * count(owner, item::ShadowPact));
    b = b * (9.0f + 1.4f * static_cast<float>(dog.level - 1));
    b = b * (1.0f + 0.25f * static_cast<float>(dog.talents[pet_talent::Fangs]));
    b = b * (1.0f + 0.08f * static_cast<float>(dog.perks[pet_perk::Bond]));
    return b;
}

float petBiteCooldown(std::int32_t level, std::int32_t hunt) {
    // Takes 1% off per level above the first and stops at 0.7, reached at level 31. At level 50
    // with hunt 4 the wait is 1.05 x 0.7 / 1.6, about 0.46 s.
    const float slower = std::max(1.0f - 0.01f * static_cast<float>(level - 1), 0.7f);
    return 1.05f * slower / (1.0f + 0.15f * static_cast<float>(hunt));
}

}  // namespace game
