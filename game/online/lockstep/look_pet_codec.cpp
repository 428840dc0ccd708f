/*
 * Turns a hero's look and a dog's record into packet bytes and back. Nothing on the wire names a
 * field, so each encoder and its decoder walk the same arrays in the same order, and a change to
 * one has to be made in the other. Decoded values pass through the cleaners before they are
 * returned, and the dog's name is also cleaned before it is written.
 */
#include "game/online/lockstep/look_pet_codec.h"

// The look record and the two cleaners (sanitizeHeroLook, sanitizeName) are the progress
// file's; the game object's header brings them with the rest of the records.
#include "game/core/game.h"

namespace game {

void encodeLook(PacketWriter& writer, const Look& look) {
    for (std::uint8_t c : look.colour) writer.writeU8(c);
    // The cast keeps the bit pattern of a signed slider: -1 travels as 255, and the cast in
    // decodeLook makes it -1 again.
    for (std::int8_t s : look.slider) writer.writeU8(static_cast<std::uint8_t>(s));
    for (std::uint8_t part : look.parts) writer.writeU8(part);
    for (const auto& rgb : look.custom)
        for (std::uint8_t channel : rgb) writer.writeU8(channel);
}

Look decodeLook(PacketReader& reader) {
    Look look;
    for (std::uint8_t& c : look.colour) c = reader.readU8();
    for (std::int8_t& s : look.slider) s = static_cast<std::int8_t>(reader.readU8());
    for (std::uint8_t& part : look.parts) part = reader.readU8();
    for (auto& rgb : look.custom)
        for (std::uint8_t& channel : rgb) channel = reader.readU8();
    return sanitizeHeroLook(look);
}

void encodePetRecord(PacketWriter& writer, const PetRecord& pet) {
    writer.writeU8(pet.hasDog);
    writer.writeU16(pet.level);
    writer.writeU16(pet.xp);
    for (std::uint8_t level : pet.levels) writer.writeU8(level);
    for (std::uint8_t c : pet.colour) writer.writeU8(c);
    for (const auto& rgb : pet.custom)
        for (std::uint8_t channel : rgb) writer.writeU8(channel);
    writer.writeString(sanitizeName(pet.name), kPetNameMaxBytes);
}

PetRecord decodePetRecord(PacketReader& reader) {
    PetRecord pet;
    pet.hasDog = reader.readU8();
    pet.level = reader.readU16();
    pet.xp = reader.readU16();
    for (std::uint8_t& level : pet.levels) level = reader.readU8();
    // Goes by index because cleanPetColourChoice must know which part the byte belongs to.
    for (int part = 0; part < PetRecord::kColourPartCount; ++part)
        pet.colour[part] = cleanPetColourChoice(part, reader.readU8());
    for (auto& rgb : pet.custom)
        for (std::uint8_t& channel : rgb) channel = reader.readU8();
    pet.name = sanitizeName(reader.readString());
    return pet;
}

}  // namespace game
