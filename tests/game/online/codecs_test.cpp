// The byte forms that every peer, replay and resumed run must reproduce bit for bit: the packet
// writer and reader, the 6-byte step command, the 33-byte look, the dog record, and the pieces of
// the state digest that need no game object.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "game/combat/pet_record.h"
#include "game/online/lockstep/command_codec.h"
#include "game/online/lockstep/packet.h"
#include "game/online/lockstep/state_hash.h"
#include "game/online/lockstep/look_pet_codec.h"
#include "game/core/look.h"

namespace {

using game::InputCommand;
using game::Look;
using game::PacketReader;
using game::PacketWriter;
using game::PetRecord;

std::vector<std::uint8_t> bytesOf(const PacketWriter& w) { return {w.data(), w.data() + w.size()}; }

std::vector<std::uint8_t> encoded(const InputCommand& c) {
    PacketWriter w;
    game::encodeCommand(w, c);
    return bytesOf(w);
}

InputCommand withMove(float x, float y) {
    InputCommand c;
    c.moveX = x;
    c.moveY = y;
    return c;
}

InputCommand withAngle(float angle) {
    InputCommand c;
    c.aimAngle = angle;
    return c;
}

std::uint16_t angleField(const std::vector<std::uint8_t>& b) { return static_cast<std::uint16_t>(b[2] | (b[3] << 8)); }

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---- Packet writer and reader -------------------------------------------------------------

TEST(PacketWriter, WritesLittleEndianAndCutsAtTheCapacityByteByByte) {
    PacketWriter w;
    w.writeU8(0x11);
    w.writeU16(0x2233);
    w.writeU32(0x44556677u);
    EXPECT_EQ(bytesOf(w), (std::vector<std::uint8_t>{0x11, 0x33, 0x22, 0x77, 0x66, 0x55, 0x44}));

    PacketWriter full;
    full.pos = 1398;
    full.writeU32(0xA1B2C3D4u);  // only the two low bytes fit
    EXPECT_EQ(full.size(), 1400);
    EXPECT_EQ(full.buf[1398], 0xD4);
    EXPECT_EQ(full.buf[1399], 0xC3);
    full.writeU8(0xEE);
    full.writeString("abc", 40);
    EXPECT_EQ(full.size(), 1400);
    EXPECT_EQ(full.buf[1399], 0xC3);
}

TEST(PacketWriter, StringLengthByteAlwaysMatchesTheBytesThatFollow) {
    const std::string text300(300, 'x');
    struct Case {
        std::string text;
        int max;
        int expectedLength;
    };
    const Case cases[] = {
        {text300, 255, 255},   // the cap given by the caller
        {text300, 1000, 255},  // a cap the length byte cannot say: cut to 255, not wrapped to 44
        {text300, 300, 255},  {"hello", 40, 5}, {"hello", 3, 3}, {"hello", 0, 0}, {"hello", -7, 0}, {"", 40, 0},
    };
    for (const Case& c : cases) {
        PacketWriter w;
        w.writeString(c.text, c.max);
        w.writeU8(0xAB);  // whatever follows must still be found where the reader looks for it
        ASSERT_EQ(w.size(), 1 + c.expectedLength + 1) << "max " << c.max;
        EXPECT_EQ(w.buf[0], c.expectedLength);
        PacketReader r(w.data(), w.size());
        EXPECT_EQ(r.readString(), c.text.substr(0, static_cast<std::size_t>(c.expectedLength)));
        EXPECT_EQ(r.readU8(), 0xAB);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.left, 0);
    }
}

TEST(PacketReader, ReadsPastTheEndAsZerosAndClearsOk) {
    const std::uint8_t bytes[] = {0x34, 0x12, 0x9A};
    PacketReader r(bytes, 3);
    EXPECT_EQ(r.readU16(), 0x1234);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.readU16(), 0x009A);  // the present low byte, the missing high byte as 0
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.readU32(), 0u);
    EXPECT_EQ(r.readU8(), 0);
    EXPECT_EQ(r.left, 0);

    // A string whose length byte promises more than there is yields what was there.
    const std::uint8_t shortString[] = {10, 'a', 'b', 'c', 'd'};
    PacketReader s(shortString, 5);
    EXPECT_EQ(s.readString(), "abcd");
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.readString(), "");

    // No bytes at all, however described.
    for (PacketReader empty : {PacketReader(nullptr, 5), PacketReader(bytes, -1), PacketReader(bytes, 0)}) {
        EXPECT_EQ(empty.readU32(), 0u);
        EXPECT_FALSE(empty.ok);
        EXPECT_EQ(empty.left, 0);
    }
}

// The whole-value reads and writes give exactly what the same bytes one at a time would, at every
// cut: near the end of the bytes, near the writer's capacity, and from a position set wrongly.
TEST(PacketReaderWriter, WholeValuesBehaveAsTheirBytesOneByOne) {
    const std::uint8_t bytes[] = {0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87};
    enum class Op { U16, U32, Bytes6, Skip6 };
    for (const Op op : {Op::U16, Op::U32, Op::Bytes6, Op::Skip6}) {
        const int width = op == Op::U16 ? 2 : op == Op::U32 ? 4 : 6;
        for (int size = 0; size <= 8; ++size) {
            PacketReader whole(bytes, size);
            PacketReader single(bytes, size);
            whole.readU8();  // start off the first byte, as a field inside a packet does
            single.readU8();
            std::vector<std::uint8_t> got(6, 0xEE), want(6, 0xEE);
            std::uint32_t value = 0, expected = 0;
            for (int k = 0; k < width; ++k) {
                const std::uint8_t b = single.readU8();
                want[static_cast<std::size_t>(k % 6)] = b;
                expected |= static_cast<std::uint32_t>(b) << (8 * (k % 4));
            }
            switch (op) {
                case Op::U16: value = whole.readU16(); break;
                case Op::U32: value = whole.readU32(); break;
                case Op::Bytes6: whole.readBytes(got.data(), 6); break;
                case Op::Skip6: whole.skip(6); break;
            }
            const std::string where = "op " + std::to_string(static_cast<int>(op)) + ", size " + std::to_string(size);
            if (op == Op::U16 || op == Op::U32) {
                EXPECT_EQ(value, expected) << where;
            }
            if (op == Op::Bytes6) {
                EXPECT_EQ(got, want) << where;
            }
            EXPECT_EQ(whole.ok, single.ok) << where;
            EXPECT_EQ(whole.left, single.left) << where;
            EXPECT_EQ(whole.readU8(), single.readU8()) << where << ": the next byte";
        }
    }

    const std::uint8_t six[] = {1, 2, 3, 4, 5, 6};
    for (int start : {-3, 0, 1392, 1394, 1395, 1396, 1397, 1398, 1399, 1400}) {
        for (int width : {2, 4, 6}) {
            PacketWriter whole;
            PacketWriter single;
            whole.pos = single.pos = start;
            std::memset(whole.buf, 0, sizeof whole.buf);
            std::memset(single.buf, 0, sizeof single.buf);
            if (width == 2) whole.writeU16(0x0201);
            if (width == 4) whole.writeU32(0x04030201u);
            if (width == 6) whole.writeBytes(six, 6);
            for (int k = 0; k < width; ++k) single.writeU8(six[k]);
            EXPECT_EQ(whole.pos, single.pos) << "start " << start << ", width " << width;
            EXPECT_EQ(std::memcmp(whole.buf, single.buf, sizeof whole.buf), 0) << "start " << start << ", width " << width;
        }
    }
}

// ---- Step command --------------------------------------------------------------------------

TEST(InputCommandCodec, MoveIsClampedScaledAndRoundedHalfAwayFromZero) {
    struct Case {
        float in;
        std::int8_t byte;
    };
    const Case cases[] = {
        {0.0f, 0},          {1.0f, 127},          {1.5f, 127},        {-1.0f, -127},
        {-1.5f, -127},      {0.004f, 1},          {-0.004f, -1},      {0.5f, 64},
        {-0.5f, -64},  // 63.5 rounds away from zero
        {0.5f / 127.0f, 1}, {-0.5f / 127.0f, -1}, {2.5f / 127.0f, 3}, {-2.5f / 127.0f, -3},  // not to even
        {0.003f, 0},        {-0.003f, 0},         {1e30f, 127},       {-1e30f, -127},
        {kInf, 127},        {-kInf, -127},        {kNaN, 0},  // no direction rather than an undefined conversion
    };
    for (const Case& c : cases) {
        const auto x = encoded(withMove(c.in, 0.0f));
        const auto y = encoded(withMove(0.0f, c.in));
        EXPECT_EQ(static_cast<std::int8_t>(x[0]), c.byte) << "moveX " << c.in;
        EXPECT_EQ(static_cast<std::int8_t>(y[1]), c.byte) << "moveY " << c.in;
    }

    // Decoding is byte / 127: 127 is exactly 1, -127 exactly -1, and -128, which only a foreign
    // sender writes, is held at -1 instead of reaching beyond full deflection.
    struct Decoded {
        std::uint8_t byte;
        float axis;
    };
    const Decoded decoded[] = {{127, 1.0f}, {0x81, -1.0f}, {0x80, -1.0f}, {1, 1.0f / 127.0f}, {0xFF, -1.0f / 127.0f}};
    for (const Decoded& c : decoded) {
        const std::uint8_t raw[6] = {c.byte, c.byte, 0, 0, 0, 255};
        const InputCommand d = game::decodeCommandBytes(raw);
        EXPECT_EQ(d.moveX, c.axis) << "byte " << int(c.byte);
        EXPECT_EQ(d.moveY, c.axis) << "byte " << int(c.byte);
        // The clamped -128 encodes again as -127, a fixed point from then on.
        const InputCommand again = game::roundTripCommand(d);
        EXPECT_EQ(again.moveX, d.moveX);
        EXPECT_EQ(again.moveY, d.moveY);
    }
}

TEST(InputCommandCodec, AimAngleIsWrappedIntoOneTurn) {
    constexpr double pi = std::numbers::pi;
    struct Case {
        float in;
        std::uint16_t field;
    };
    // The huge angles' expected values were worked out with exact rational arithmetic.
    const Case cases[] = {
        {0.0f, 0},
        {-0.0f, 0},
        {static_cast<float>(pi / 2), 16384},
        {static_cast<float>(-pi / 2), 49152},
        {static_cast<float>(pi), 32768},
        {static_cast<float>(2 * pi), 0},  // just above 2 pi as a float: a sliver of a turn
        {static_cast<float>(7 * pi), 32768},
        {static_cast<float>(100 * pi), 0},
        {static_cast<float>(-100 * pi), 0},
        {-1e-30f, 0},  // wraps to a whole turn, and 65536 keeps only its low 16 bits
        {1.0f, 10430},
        {-1.0f, 55106},
        {-12345.678f, 8150},
        {1048576.0f, 3513},
        {1e7f, 28241},
        {1e30f, 41630},
        {-1e30f, 23906},
        {std::numeric_limits<float>::max(), 16424},
        {kInf, 0},
        {-kInf, 0},
        {kNaN, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(angleField(encoded(withAngle(c.in))), c.field) << "angle " << c.in;

    // Decoding: the 16-bit fraction of a turn, multiplied in double and kept as a float.
    struct Decoded {
        std::uint16_t field;
        float angle;
    };
    const Decoded decoded[] = {{0, 0.0f},
                               {16384, static_cast<float>(pi / 2)},
                               {32768, static_cast<float>(pi)},
                               {65535, static_cast<float>(65535.0 * (2 * pi / 65536.0))}};
    for (const Decoded& d : decoded) {
        const std::uint8_t raw[6] = {
            0, 0, static_cast<std::uint8_t>(d.field & 0xFF), static_cast<std::uint8_t>(d.field >> 8), 0, 255};
        EXPECT_EQ(std::bit_cast<std::uint32_t>(game::decodeCommandBytes(raw).aimAngle),
                  std::bit_cast<std::uint32_t>(d.angle))
            << d.field;
    }
}

TEST(InputCommandCodec, ButtonsAndExtraByte) {
    for (int i = 0; i < InputCommand::kButtonCount; ++i) {
        InputCommand c;
        c.buttons[i] = true;
        EXPECT_EQ(encoded(c)[4], 1u << i);
        const InputCommand d = game::roundTripCommand(c);
        for (int j = 0; j < InputCommand::kButtonCount; ++j) EXPECT_EQ(d.buttons[j], i == j);
    }
    InputCommand all;
    for (bool& b : all.buttons) b = true;
    EXPECT_EQ(encoded(all)[4], 0x1F);

    // Bits 5 to 7 are never written and mean nothing when received.
    const std::uint8_t noisy[6] = {0, 0, 0, 0, 0xE5, 255};
    const InputCommand d = game::decodeCommandBytes(noisy);
    EXPECT_EQ(encoded(d)[4], 0x05);

    for (int extra : {255, 0, 3, 64 + 0, 64 + 3, 200}) {
        InputCommand c;
        c.extra = static_cast<std::uint8_t>(extra);
        EXPECT_EQ(encoded(c)[5], extra);
        EXPECT_EQ(game::roundTripCommand(c).extra, extra);
    }
    EXPECT_EQ(InputCommand{}.extra, 255);
    EXPECT_EQ(encoded(InputCommand{}), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 255}));
}

TEST(InputCommandCodec, WireLayoutAndTheByteVectorForms) {
    InputCommand c;
    c.moveX = 1.0f;
    c.moveY = -0.5f;
    c.aimAngle = static_cast<float>(std::numbers::pi / 2);
    c.buttons[0] = c.buttons[2] = c.buttons[4] = true;
    c.extra = 66;
    const std::vector<std::uint8_t> expected{127, static_cast<std::uint8_t>(-64), 0x00, 0x40, 0x15, 66};
    EXPECT_EQ(encoded(c), expected);

    std::vector<std::uint8_t> stream{9};
    game::appendCommandBytes(stream, c);
    game::appendCommandBytes(stream, InputCommand{});
    ASSERT_EQ(stream.size(), 13u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), stream.begin() + 1));
    EXPECT_EQ(encoded(game::decodeCommandBytes(stream.data() + 1)), expected);
    EXPECT_EQ(encoded(game::decodeCommandBytes(stream.data() + 7)), encoded(InputCommand{}));
}

TEST(InputCommandCodec, ShortCommandKeepsZerosAndReportsFailure) {
    const std::uint8_t bytes[6] = {127, 127, 0xFF, 0xFF, 0x1F, 255};
    PacketReader five(bytes, 5);
    const InputCommand c = game::decodeCommand(five);
    EXPECT_FALSE(five.ok);
    EXPECT_EQ(c.extra, 0);  // not the neutral 255
    EXPECT_EQ(c.moveX, 1.0f);
    EXPECT_TRUE(c.buttons[4]);

    PacketReader six(bytes, 6);
    EXPECT_EQ(game::decodeCommand(six).extra, 255);
    EXPECT_TRUE(six.ok);

    PacketReader three(bytes, 3);  // half an angle
    const InputCommand h = game::decodeCommand(three);
    EXPECT_FALSE(three.ok);
    EXPECT_EQ(angleField(encoded(h)), 0x00FF);
    EXPECT_FALSE(h.buttons[0]);
}

// Encoding what was decoded gives the same bytes, for any finite command: the local simulation
// uses the decoded command and must see exactly what the other peers see.
TEST(InputCommandCodec, EncodeDecodeEncodeIsStableOverRandomCommands) {
    std::mt19937 rng(20240611u);
    std::uniform_real_distribution<float> stick(-2.0f, 2.0f);
    std::uniform_real_distribution<float> angle(-1.0e6f, 1.0e6f);
    std::uniform_int_distribution<std::uint32_t> bits;
    std::uniform_int_distribution<int> kind(0, 3);
    auto finiteBits = [&] {
        for (;;) {
            const float f = std::bit_cast<float>(bits(rng));
            if (std::isfinite(f)) return f;
        }
    };
    auto axis = [&] {
        switch (kind(rng)) {
            case 0: return stick(rng);
            case 1: return finiteBits();
            case 2: return (static_cast<float>(bits(rng) % 255) - 127.0f + 0.5f) / 127.0f;  // half steps
            default: return static_cast<float>(static_cast<std::int8_t>(bits(rng))) / 127.0f;
        }
    };
    auto aim = [&] {
        switch (kind(rng)) {
            case 0: return angle(rng);
            case 1: return finiteBits();
            case 2:  // half steps between two encodable angles
                return static_cast<float>((static_cast<double>(bits(rng) % 65536) + 0.5) *
                                          (2.0 * std::numbers::pi / 65536.0));
            default: return static_cast<float>(static_cast<int>(bits(rng) % 2001) - 1000) * 0.01f;
        }
    };
    for (int i = 0; i < 50000; ++i) {
        InputCommand c;
        c.moveX = axis();
        c.moveY = axis();
        c.aimAngle = aim();
        const std::uint32_t b = bits(rng);
        for (int k = 0; k < InputCommand::kButtonCount; ++k) c.buttons[k] = (b >> k) & 1u;
        c.extra = static_cast<std::uint8_t>(b >> 8);

        const auto first = encoded(c);
        const InputCommand q = game::quantizeCommand(c);
        const auto second = encoded(q);
        ASSERT_EQ(first, second) << "command " << i << ": " << c.moveX << ", " << c.moveY << ", " << c.aimAngle;
        // And quantising twice changes nothing: the same float bits come back.
        const InputCommand qq = game::roundTripCommand(q);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(qq.moveX), std::bit_cast<std::uint32_t>(q.moveX));
        ASSERT_EQ(std::bit_cast<std::uint32_t>(qq.moveY), std::bit_cast<std::uint32_t>(q.moveY));
        ASSERT_EQ(std::bit_cast<std::uint32_t>(qq.aimAngle), std::bit_cast<std::uint32_t>(q.aimAngle));
        ASSERT_GE(q.aimAngle, 0.0f);
        ASSERT_LT(q.aimAngle, static_cast<float>(2.0 * std::numbers::pi));
    }
}

// A step packet repeats the own commands from the bytes kept when they were sampled, so every byte
// form the encoder writes must decode to a command that encodes to those same bytes. Each field
// is independent of the others and is tried over all its values.
TEST(InputCommandCodec, EveryFormTheEncoderWritesEncodesAgainToItself) {
    auto check = [](const std::uint8_t (&bytes)[6], const char* field, int value) {
        std::uint8_t again[6];
        game::encodeCommandBytes(game::decodeCommandBytes(bytes), again);
        ASSERT_EQ(std::memcmp(bytes, again, 6), 0) << field << " " << value;
    };
    for (int axis = -127; axis <= 127; ++axis) {
        const auto b = static_cast<std::uint8_t>(static_cast<std::int8_t>(axis));
        const std::uint8_t x[6] = {b, 0, 0, 0, 0, 255};
        const std::uint8_t y[6] = {0, b, 0, 0, 0, 255};
        check(x, "moveX", axis);
        check(y, "moveY", axis);
    }
    for (int angle = 0; angle < 65536; ++angle) {
        const std::uint8_t a[6] = {0, 0, static_cast<std::uint8_t>(angle & 0xFF), static_cast<std::uint8_t>(angle >> 8), 0, 255};
        check(a, "angle", angle);
    }
    for (int value = 0; value < 256; ++value) {
        const std::uint8_t extra[6] = {0, 0, 0, 0, 0, static_cast<std::uint8_t>(value)};
        check(extra, "extra", value);
        if (value < 32) {
            const std::uint8_t buttons[6] = {0, 0, 0, 0, static_cast<std::uint8_t>(value), 255};
            check(buttons, "buttons", value);
        }
    }
}

// ---- Look ----------------------------------------------------------------------------------

Look validLook() {
    Look look;
    const std::uint8_t colour[6] = {1, 2, 3, 4, 255, 5};
    const std::int8_t slider[6] = {-10, -3, 0, 4, 7, 10};
    const std::uint8_t parts[3] = {3, 2, 4};
    std::memcpy(look.colour, colour, 6);
    std::memcpy(look.slider, slider, 6);
    std::memcpy(look.parts, parts, 3);
    for (int c = 0; c < 6; ++c)
        for (int k = 0; k < 3; ++k) look.custom[c][k] = static_cast<std::uint8_t>(200 + c * 3 + k);
    return look;
}

bool sameLook(const Look& a, const Look& b) { return std::memcmp(&a, &b, sizeof(Look)) == 0; }

TEST(LookCodec, ThirtyThreeBytesInRecordOrder) {
    static_assert(sizeof(Look) == game::kLookBytes);
    const Look look = validLook();
    PacketWriter w;
    game::encodeLook(w, look);
    const std::vector<std::uint8_t> expected{1,   2,   3,   4,   255, 5,                   // colour choices
                                             246, 253, 0,   4,   7,   10,                  // sliders
                                             3,   2,   4,                                  // head parts
                                             200, 201, 202, 203, 204, 205, 206, 207, 208,  // custom colours
                                             209, 210, 211, 212, 213, 214, 215, 216, 217};
    EXPECT_EQ(bytesOf(w), expected);

    PacketReader r(w.data(), w.size());
    EXPECT_TRUE(sameLook(game::decodeLook(r), look));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.left, 0);
}

TEST(LookCodec, ReceivedLooksAreCleanedAndShortOnesReported) {
    Look raw = validLook();
    raw.colour[0] = 200;  // no such option
    raw.slider[1] = 100;
    raw.slider[2] = -100;
    raw.parts[0] = 0;  // the hero's own head: no hair, no beard
    PacketWriter w;
    game::encodeLook(w, raw);
    EXPECT_EQ(w.buf[0], 200);  // written as given, cleaned on reading
    PacketReader r(w.data(), w.size());
    const Look clean = game::decodeLook(r);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(clean.colour[0], 0);
    EXPECT_EQ(clean.colour[4], 255);
    EXPECT_EQ(clean.slider[1], 10);
    EXPECT_EQ(clean.slider[2], -10);
    EXPECT_EQ(clean.parts[1], 0);
    EXPECT_EQ(clean.parts[2], 0);
    EXPECT_EQ(clean.custom[5][2], 217);

    PacketReader part(w.data(), 20);
    const Look cut = game::decodeLook(part);
    EXPECT_FALSE(part.ok);
    EXPECT_EQ(cut.custom[1][2], 0);  // byte 20 and after were missing
    EXPECT_EQ(cut.custom[0][2], 202);
}

// ---- Dog record ----------------------------------------------------------------------------

PetRecord samplePet() {
    PetRecord pet;
    pet.hasDog = 1;
    pet.level = 0x1234;
    pet.xp = 0xBEEF;
    for (int i = 0; i < PetRecord::kLevelCount; ++i) pet.levels[i] = static_cast<std::uint8_t>(i + 1);
    const std::uint8_t colour[5] = {8, 11, 255, 7, 6};
    std::memcpy(pet.colour, colour, 5);
    for (int p = 0; p < 5; ++p)
        for (int k = 0; k < 3; ++k) pet.custom[p][k] = static_cast<std::uint8_t>(100 + p * 3 + k);
    pet.name = "Burek";
    return pet;
}

void expectSamePet(const PetRecord& a, const PetRecord& b) {
    EXPECT_EQ(a.hasDog, b.hasDog);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.xp, b.xp);
    EXPECT_EQ(0, std::memcmp(a.levels, b.levels, sizeof a.levels));
    EXPECT_EQ(0, std::memcmp(a.colour, b.colour, sizeof a.colour));
    EXPECT_EQ(0, std::memcmp(a.custom, b.custom, sizeof a.custom));
    EXPECT_EQ(a.name, b.name);
}

TEST(PetRecordCodec, WireLayoutAndRoundTrip) {
    const PetRecord pet = samplePet();
    PacketWriter w;
    game::encodePetRecord(w, pet);
    const auto b = bytesOf(w);
    ASSERT_EQ(b.size(), 36u + 5u);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[1], 0x34);
    EXPECT_EQ(b[2], 0x12);
    EXPECT_EQ(b[3], 0xEF);
    EXPECT_EQ(b[4], 0xBE);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(b[5 + i], i + 1);
    EXPECT_EQ((std::vector<std::uint8_t>(b.begin() + 15, b.begin() + 20)),
              (std::vector<std::uint8_t>{8, 11, 255, 7, 6}));
    EXPECT_EQ(b[20], 100);
    EXPECT_EQ(b[34], 114);
    EXPECT_EQ(b[35], 5);
    EXPECT_EQ(std::string(b.begin() + 36, b.end()), "Burek");

    PacketReader r(w.data(), w.size());
    expectSamePet(game::decodePetRecord(r), pet);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.left, 0);

    const PetRecord none;  // the default record: no dog, level 1
    EXPECT_EQ(none.level, 1);
    EXPECT_EQ(none.hasDog, 0);
    PacketWriter dw;
    game::encodePetRecord(dw, none);
    EXPECT_EQ(dw.size(), 36);
    PacketReader dr(dw.data(), dw.size());
    expectSamePet(game::decodePetRecord(dr), none);
}

TEST(PetRecordCodec, ColourChoicesOutsideTheirPaletteBecomeZero) {
    const int limits[5] = {9, 12, 12, 8, 7};
    for (int part = 0; part < 5; ++part) {
        struct Case {
            int in;
            int out;
        };
        const Case cases[] = {{0, 0}, {limits[part] - 1, limits[part] - 1}, {limits[part], 0}, {254, 0}, {255, 255}};
        for (const Case& c : cases) {
            PetRecord pet = samplePet();
            pet.colour[part] = static_cast<std::uint8_t>(c.in);
            PacketWriter w;
            game::encodePetRecord(w, pet);
            EXPECT_EQ(w.buf[15 + part], c.in);  // sent as it is
            PacketReader r(w.data(), w.size());
            EXPECT_EQ(game::decodePetRecord(r).colour[part], c.out) << "part " << part << " choice " << c.in;
        }
    }
}

TEST(PetRecordCodec, NamesAreCleanedAndCutToFortyBytes) {
    // Twelve four-byte characters and two letters: 50 bytes. Cleaning keeps whole characters, so
    // the first 40 bytes (ten characters) go out.
    std::string emoji = "\xF0\x9F\x90\x95";
    std::string longName;
    for (int i = 0; i < 12; ++i) longName += emoji;
    longName += "ab";
    ASSERT_EQ(longName.size(), 50u);
    PetRecord pet = samplePet();
    pet.name = longName;
    PacketWriter w;
    game::encodePetRecord(w, pet);
    EXPECT_EQ(w.buf[35], 40);
    EXPECT_EQ(w.size(), 36 + 40);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(w.buf) + 36, 40), longName.substr(0, 40));

    // A peer that sends a long, dirty name: what arrives is cleaned.
    PacketWriter raw;
    for (int i = 0; i < game::kPetFixedBytes; ++i) raw.writeU8(0);
    const std::string dirty = "  Re\x01x=" + std::string(100, 'z');
    raw.writeString(dirty, 255);
    PacketReader r(raw.data(), raw.size());
    const PetRecord got = game::decodePetRecord(r);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(got.name, "Rex" + std::string(11, 'z'));  // 16 characters at most, the blanks counted before trimming
    EXPECT_EQ(got.level, 0);                            // level and experience are taken as they come
}

TEST(PetRecordCodec, ShortRecordIsReported) {
    PacketWriter w;
    game::encodePetRecord(w, samplePet());
    for (int size : {0, 3, 20, 35, 38}) {
        PacketReader r(w.data(), size);
        const PetRecord pet = game::decodePetRecord(r);
        EXPECT_FALSE(r.ok) << size;
        if (size == 38) {
            EXPECT_EQ(pet.name, "Bu");
        }
    }
}

// ---- State digest pieces -------------------------------------------------------------------

TEST(StateHashPieces, Fnv1aOverLittleEndianWords) {
    game::Fnv1a32 empty;
    EXPECT_EQ(empty.value, 0x811C9DC5u);

    game::Fnv1a32 a;
    a.addByte('a');
    EXPECT_EQ(a.value, 0xE40C292Cu);
    game::Fnv1a32 foobar;
    for (char ch : std::string("foobar")) foobar.addByte(static_cast<std::uint8_t>(ch));
    EXPECT_EQ(foobar.value, 0xBF9CF968u);

    game::Fnv1a32 word;  // "abcd" as one word, lowest byte first
    word.addWord(0x64636261u);
    EXPECT_EQ(word.value, 0xCE3479BDu);

    game::Fnv1a32 f, w, i, n;
    f.addFloat(1.0f);
    w.addWord(0x3F800000u);
    EXPECT_EQ(f.value, w.value);
    i.addInt(-1);
    n.addWord(0xFFFFFFFFu);
    EXPECT_EQ(i.value, n.value);
    game::Fnv1a32 negZero, zero;
    negZero.addFloat(-0.0f);
    zero.addFloat(0.0f);
    EXPECT_NE(negZero.value, zero.value);  // bit patterns, not values
}

TEST(StateHashPieces, MixedWordsWrapModulo32Bits) {
    auto wrap = [](std::int64_t v) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)); };
    EXPECT_EQ(game::heroStateWord(false, 1, 0, 1, 0), 100013u);
    EXPECT_EQ(game::heroStateWord(true, 3, 10, 2, 55), 31u + 300000u + 70u + 26u + 55u);
    EXPECT_EQ(game::heroStateWord(true, 50000, 2000000000, -3, 7),
              wrap(31 + 50000LL * 100000 + 2000000000LL * 7 - 3 * 13 + 7));
    EXPECT_EQ(game::dogStateWord(50, 1234), 5001234u);
    EXPECT_EQ(game::dogStateWord(60000, -1), wrap(60000LL * 100000 - 1));
    EXPECT_EQ(game::portalStateWord(5, 3), 83u);
    EXPECT_EQ(game::townVisitStateWord(4, true), 9u);
    EXPECT_EQ(game::townVisitStateWord(4, false), 8u);
    EXPECT_EQ(game::kStateHashEnemyStride, 17);
}

}  // namespace
