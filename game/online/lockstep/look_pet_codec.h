#pragma once
// The wire forms of a hero's look and of a player's dog, as carried by the network hello, the run
// start and the run header. What is decoded comes from outside and is cleaned, never trusted.
//
// Look, 33 bytes: colour choices (6), body sliders (6, signed), head parts (3), custom colours
// (6 x RGB), in the record's order.
// Dog, 36 + n bytes: has dog (1), level (2), experience (2), the ten levels (10), colour choices
// (5), custom colours (5 x RGB), then the name as a length byte and n <= 40 bytes.
#include "game/combat/pet_record.h"
#include "game/online/lockstep/packet.h"

namespace game {

// A hero's look: the progress file's record (game/core/look.h), complete where the codec is
// defined and wherever a look is handled.
struct Look;

inline constexpr int kLookBytes = 33;
inline constexpr int kPetFixedBytes = 35;
inline constexpr int kPetNameMaxBytes = 40;

void encodeLook(PacketWriter& writer, const Look& look);
// Reads 33 bytes (missing ones as 0, clearing ok) and returns them cleaned by sanitizeHeroLook.
Look decodeLook(PacketReader& reader);

// The 35 fixed bytes, then the cleaned name (at most 40 bytes).
void encodePetRecord(PacketWriter& writer, const PetRecord& pet);
// Starts from the default record; colour choices outside their part's palette become 0 and the
// name is cleaned. Level, experience and the ten levels are taken as they come.
PetRecord decodePetRecord(PacketReader& reader);

}  // namespace game
