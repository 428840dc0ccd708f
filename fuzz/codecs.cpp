// The command, look and pet codecs and the packet reader on any bytes. A decoded value is one the
// game can send on: encoding it and decoding it again changes nothing (a fixed point), a cleaned
// look or dog stays clean, and the reader never hands out more bytes than it was given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "game/online/lockstep/command_codec.h"
#include "game/online/lockstep/look_pet_codec.h"
#include "game/online/lockstep/packet.h"
#include "game/core/look.h"
#include "game/records/look_sanitize.h"

namespace {

// Compares the four arrays one at a time rather than the whole struct, so padding bytes cannot
// make equal looks differ. A field the codec gains has to be added here too, or its loss goes
// unnoticed.
bool sameLook(const game::Look& a, const game::Look& b) {
    return std::memcmp(a.colour, b.colour, sizeof a.colour) == 0 && std::memcmp(a.slider, b.slider, sizeof a.slider) == 0 &&
           std::memcmp(a.parts, b.parts, sizeof a.parts) == 0 && std::memcmp(a.custom, b.custom, sizeof a.custom) == 0;
}

bool samePet(const game::PetRecord& a, const game::PetRecord& b) {
    return a.hasDog == b.hasDog && a.level == b.level && a.xp == b.xp &&
           std::memcmp(a.levels, b.levels, sizeof a.levels) == 0 && std::memcmp(a.colour, b.colour, sizeof a.colour) == 0 &&
           std::memcmp(a.custom, b.custom, sizeof a.custom) == 0 && a.name == b.name;
}

// Only the second and third commands are compared, as bytes: the first pass through the codec may
// still change what was decoded, but after it another pass must change nothing.
void checkCommand(game::PacketReader& reader) {
    const game::InputCommand first = game::decodeCommand(reader);
    const game::InputCommand second = game::roundTripCommand(first);
    const game::InputCommand third = game::roundTripCommand(second);
    std::vector<std::uint8_t> a, b;
    game::appendCommandBytes(a, second);
    game::appendCommandBytes(b, third);
    if (a != b) fuzzsupport::fail("command: a decoded command is not a fixed point of the codec");
    if (a.size() != game::kCommandBytes) fuzzsupport::fail("command: not 6 bytes");
}

void checkLook(game::PacketReader& reader) {
    const game::Look look = game::decodeLook(reader);
    // The reader's ok flag is not consulted first, so a look decoded from bytes that ran out must
    // be clean as well.
    if (!sameLook(game::sanitizeHeroLook(look), look)) fuzzsupport::fail("look: a decoded look is not clean");
    game::PacketWriter writer;
    game::encodeLook(writer, look);
    game::PacketReader back(writer.data(), writer.size());
    // The decode on the left of the || runs before back.ok is read, so the flag also reports an
    // encoder that wrote fewer bytes than the decoder takes.
    if (!sameLook(game::decodeLook(back), look) || !back.ok) fuzzsupport::fail("look: the round trip changes it");
}

void checkPet(game::PacketReader& reader) {
    const game::PetRecord pet = game::decodePetRecord(reader);
    if (pet.name.size() > static_cast<std::size_t>(game::kPetNameMaxBytes)) fuzzsupport::fail("pet: name too long");
    game::PacketWriter writer;
    game::encodePetRecord(writer, pet);
    game::PacketReader back(writer.data(), writer.size());
    if (!samePet(game::decodePetRecord(back), pet) || !back.ok) fuzzsupport::fail("pet: the round trip changes it");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::prepareProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader with a cut size: a negative or a short count must keep it inside the bytes.
    FuzzedDataProvider in(data, size);
    // FuzzedDataProvider takes integers from the end of the input, so the last byte picks the mode
    // and the bytes before it stay in order for the reader. A last byte of 7 gives 7 % 5 = 2, the
    // pet codec.
    const int mode = in.ConsumeIntegralInRange(0, 4);
    const std::vector<std::uint8_t> bytes = in.ConsumeRemainingBytes<std::uint8_t>();
    game::PacketReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    const std::int32_t before = reader.left;
    switch (mode) {
        case 0:
            while (reader.ok) checkCommand(reader);
            break;
        case 1:
            while (reader.ok) checkLook(reader);
            break;
        case 2:
            while (reader.ok) checkPet(reader);
            break;
        case 3: {
            // Mixed reads, as a packet's fields come.
            std::size_t total = 0;
            // The low two bits of each byte choose the read that follows: 0x05 & 3 is 1, a 16-bit
            // value. At most 64 rounds run. A failed readU8 gives 0, so readString is also tried
            // on a reader that has just run out.
            for (int i = 0; i < 64 && reader.ok; ++i) {
                switch (reader.readU8() & 3) {
                    case 0: total += reader.readString().size(); break;
                    case 1: reader.readU16(); break;
                    case 2: reader.readU32(); break;
                    default: break;
                }
            }
            if (total > bytes.size()) fuzzsupport::fail("reader: strings hold more bytes than were given");
            break;
        }
        default: {
            // The extra -1 keeps the size negative for an empty input too: 0 bytes give -1, 10
            // bytes give -11.
            game::PacketReader negative(bytes.data(), -static_cast<std::int32_t>(bytes.size()) - 1);
            if (negative.readU8() != 0 || negative.ok) fuzzsupport::fail("reader: a negative size reads bytes");
            break;
        }
    }
    // Holds after every mode; in the last one the main reader was never read, so its count still
    // equals the starting one.
    if (reader.left < 0 || reader.left > before) fuzzsupport::fail("reader: its count left the bytes");
    return 0;
}
