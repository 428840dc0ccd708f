/*
 * Checks the engine's deterministic sine, cosine, arctangent and exponential in three ways: edge
 * values written as literals, tables of pinned bit patterns, and closeness to the C library. The
 * generator functions rebuild the same input lists on each run, special values first and then
 * draws from a fixed-seed Lcg. PinnedBits feeds element i of a list to its function and compares
 * the result with entry i of the matching table, so the order of a list and the order of its table
 * are one contract. The tests share no running generator, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/math/det_math.h"
#include "support/pinned_bits.h"

// The deterministic functions feed the state hash that lockstep peers compare, so their results
// are pinned here bit for bit. This file is built in Debug and Release alike: a compiler that fuses,
// reorders or widens any step changes some of these bits.

namespace {

using namespace testsupport;

// Builds 256 doubles: 25 special values, 208 random ones in five bands, and 23 more in [-64, 64)
// from the closing while loop. The loop absorbs a change in the special values: with 26 of them it
// would draw 22. The random values would still come out in the same sequence, but one place later,
// so the table would have to shift with them.
std::vector<double> sinInputs() {
    // Both zeros come first, since their sign is part of the bits. The multiples of pi include 1.5
    // and 2.5 turns, where x / 2pi falls on a half and rounding to a whole turn meets a tie.
    // 5e-324 and -1e-310 are subnormal. 1e15 lies below 2^53 (about 9e15) and 1e16 above it, where
    // neighbouring doubles are 2 apart. From 1e20 on, the pins record what the function returns
    // and say nothing about closeness to the true sine.
    std::vector<double> v = {0.0,
                             -0.0,
                             1.5707963267948966,
                             -1.5707963267948966,
                             3.141592653589793,
                             -3.141592653589793,
                             6.283185307179586,
                             1.5 * 6.283185307179586,
                             2.5 * 6.283185307179586,
                             1e-300,
                             5e-324,
                             -1e-310,
                             1000.5,
                             -2500.25,
                             4096.0,
                             1e6,
                             1e9,
                             1e15,
                             1e16,
                             1e20,
                             -1e300,
                             1.7976931348623157e308,
                             kInf,
                             -kInf,
                             kNaN};
    // Each list has a seed of its own, so adding or removing draws in one list leaves the values
    // of the others, and their tables, unchanged. Within a list the draws follow one another from
    // g, so swapping two of the loops below would change the values themselves and not just their
    // places.
    Lcg g{0x5eed0001};
    // The second argument is a power of two for the range: 3 gives [-8, 8), a little more than one
    // turn of 6.28 either way.
    for (int i = 0; i < 64; ++i) v.push_back(uniformD(g, 3));              // one turn and a bit
    // The range is [-16384, 16384), up to about 2600 turns, so the reduction has a large multiple
    // of 2pi to take off.
    for (int i = 0; i < 64; ++i) v.push_back(uniformD(g, 14));             // thousands of radians
    for (int i = 0; i < 32; ++i) v.push_back(uniformD(g, 20));             // up to a million
    // A uniform draw would hardly ever produce values this small, so here the binary exponent is
    // drawn, from -1000 to -10. The sine of such an x is x or very nearly x, which shows whether
    // the steps keep its low bits.
    for (int i = 0; i < 24; ++i) v.push_back(logUniformD(g, -1000, -10));  // tiny
    // Exponents up to 62 go well past 2^53, where a double no longer holds fractions and a reduced
    // angle depends entirely on how each step rounds.
    for (int i = 0; i < 24; ++i) v.push_back(logUniformD(g, 20, 62));      // huge
    while (v.size() < 256) v.push_back(uniformD(g, 6));
    return v;
}

// Builds 256 floats: 17 special values, 216 random ones and 23 large ones from the while loop. The
// list feeds both detSinf and detCosf, so a change here moves two tables.
std::vector<float> sinfInputs() {
    // 3.1415927f is the float nearest to pi but about 8.7e-8 above it, so its sine is a small
    // negative number, unlike the double pi in sinInputs(), which pins an exact 0. 1e-45f becomes
    // the smallest subnormal float and -1e-38f is subnormal too. 16777216 is 2^24, past which
    // floats skip odd integers.
    std::vector<float> v = {0.0f,       -0.0f,         1.5707964f, -1.5707964f, 3.1415927f, -3.1415927f,
                            6.2831855f, 1e-45f,        -1e-38f,    1000.5f,     -2500.25f,  16777216.0f,
                            1e20f,      3.4028235e38f, kInfF,      -kInfF,      kNaNF};
    Lcg g{0x5eed0002};
    for (int i = 0; i < 96; ++i) v.push_back(uniformF(g, 3));
    for (int i = 0; i < 64; ++i) v.push_back(uniformF(g, 14));
    for (int i = 0; i < 32; ++i) v.push_back(uniformF(g, 20));
    // Exponents from -120 stay above -126, the lowest of a normal float, so these draws are small
    // but not subnormal. Their cosine is 1 or a few float steps below it.
    for (int i = 0; i < 24; ++i) v.push_back(logUniformF(g, -120, -10));
    while (v.size() < 256) v.push_back(logUniformF(g, 20, 100));
    return v;
}

// Builds 256 doubles: 18 special values, 208 random ones and 30 from the while loop, whose
// exponents run from -1000 to 1000. From exponent 512 up the square of x no longer fits a double,
// so that loop can also reach the overflow case with ordinary mantissas.
std::vector<double> atanInputs() {
    // 0.41421356237309503 and 2.414213562373095 are tan(pi/8) and tan(3pi/8). The two values near
    // 1.34e154 are neighbours: the larger is 2^512, whose square 2^1024 overflows, while the
    // square of the smaller one is still finite. They must give the same bits, so the result has
    // no jump where the overflow begins.
    std::vector<double> v = {0.0,
                             -0.0,
                             1.0,
                             -1.0,
                             0.41421356237309503,
                             2.414213562373095,
                             1e-300,
                             -5e-324,
                             1e8,
                             -1e15,
                             1e150,
                             1.3407807929942596e154,
                             1.3407807929942597e154,
                             -1e200,
                             1.7976931348623157e308,
                             kInf,
                             -kInf,
                             kNaN};
    Lcg g{0x5eed0003};
    // The range is [-1, 1), where the result stays within pi/4 of zero. The next loop widens it to
    // [-128, 128), where most results lie near pi/2 or -pi/2.
    for (int i = 0; i < 96; ++i) v.push_back(uniformD(g, 0));
    for (int i = 0; i < 64; ++i) v.push_back(uniformD(g, 7));
    for (int i = 0; i < 48; ++i) v.push_back(logUniformD(g, -40, 40));
    while (v.size() < 256) v.push_back(logUniformD(g, -1000, 1000));
    return v;
}

// The fields stand in the argument order of atan2, y before x, so that {1.0f, 0.0f} reads as the
// call detAtan2(1.0f, 0.0f). Swapping them would silently exchange the arguments in all the brace
// lists below.
struct YX {
    float y;
    float x;
};

// Builds 256 pairs: 28 special ones, 176 random ones and 52 from the while loop, where y and x get
// separate exponents from -60 to 60. That makes very steep and very flat directions common, which
// two uniform draws seldom give.
std::vector<YX> atan2Inputs() {
    // The pairs cover the sign combinations of zero, the four quadrants, and subnormal, infinite
    // and NaN arguments. {3.4028235e38f, 1e-45f} has a quotient near 2.4e83, too large for a float
    // but not for a double. {-1e-45f, -1.0f} pins -pi while {-0.0f, -1.0f} pins +pi: the smallest
    // negative y already flips the sign, a negative zero does not.
    std::vector<YX> v = {{0.0f, 0.0f},     {-0.0f, -0.0f},  {0.0f, -0.0f},    {-0.0f, 0.0f},  {0.0f, -1.0f},
                         {-0.0f, -1.0f},   {0.0f, 1.0f},    {-0.0f, 1.0f},    {1.0f, 0.0f},   {-1.0f, 0.0f},
                         {1.0f, -0.0f},    {1.0f, 1.0f},    {-1.0f, -1.0f},   {1.0f, -1.0f},  {-1.0f, 1.0f},
                         {1e-45f, 1.0f},   {1e-45f, -1.0f}, {-1e-45f, -1.0f}, {1.0f, 1e-45f}, {3.4028235e38f, 1e-45f},
                         {1e-45f, 1e-45f}, {kInfF, 1.0f},   {1.0f, kInfF},    {1.0f, -kInfF}, {kInfF, kInfF},
                         {kNaNF, 1.0f},    {1.0f, kNaNF},   {kNaNF, 0.0f}};
    Lcg g{0x5eed0004};
    // The inner braces matter: the initializers in a brace list are evaluated from left to right,
    // so y is drawn from g before x on every compiler. As arguments of an ordinary function call
    // the two draws would have no fixed order, and the pairs could differ between builds.
    for (int i = 0; i < 128; ++i) v.push_back({uniformF(g, 7), uniformF(g, 7)});
    // With y in [-1, 1) and x in [-4096, 4096) the direction lies close to the x axis, so the
    // results gather near 0 and near pi or -pi, on both sides of the jump between the two.
    for (int i = 0; i < 48; ++i) v.push_back({uniformF(g, 0), uniformF(g, 12)});
    while (v.size() < 256) v.push_back({logUniformF(g, -60, 60), logUniformF(g, -60, 60)});
    return v;
}

// Builds 256 floats: 24 special values, 192 random ones and 40 from the while loop. That loop
// draws exponents from -40 to 2, so it adds many arguments so close to 0 that the result is 1 or a
// few float steps from it.
std::vector<float> expInputs() {
    // Several values sit around the two limits of detExp: 87.99999f, 88 and 88.5f at the cap, and
    // -86.99999f, -87 and -87.00001f at the cut to zero. 88.72284f is about the logarithm of the
    // largest float. 0.6931472f is ln 2 and pins exactly 2, and 0.34657359f is half of that and
    // pins the square root of 2.
    std::vector<float> v = {0.0f,      -0.0f,         1.0f,           -1.0f,        88.0f,      88.5f,
                            88.72284f, 100.0f,        87.99999f,      -87.0f,       -86.99999f, -87.00001f,
                            -87.5f,    -100.0f,       0.34657359f,    -0.34657359f, 0.6931472f, 1e-45f,
                            -1e-30f,   3.4028235e38f, -3.4028235e38f, kInfF,        -kInfF,     kNaNF};
    Lcg g{0x5eed0005};
    for (int i = 0; i < 64; ++i) v.push_back(uniformF(g, 0));
    // Of the 256 units in this range, 41 lie below -87 and 40 above 88, so roughly a third of
    // these draws pin a plain 0 or the capped value. The rest spread over the whole working range.
    for (int i = 0; i < 128; ++i) v.push_back(uniformF(g, 7));  // [-128, 128): the whole range and past it
    while (v.size() < 256) v.push_back(logUniformF(g, -40, 2));
    return v;
}

// Generated once from this implementation after it had been checked bit for bit against an
// independent step-by-step evaluation of the algorithms (plain IEEE double arithmetic, each
// operation rounded on its own) over these inputs and a further 700000 random ones.
// detSin over sinInputs(), in order.
const std::uint64_t kSinBits[] = {
    0x0000000000000000, 0x0000000000000000, 0x3fefffffffff2c12, 0xbfefffffffff2c12, 0x0000000000000000,
    0x0000000000000000, 0x0000000000000000, 0x0000000000000000, 0x0000000000000000, 0x01a56e1fc2f8f359,
    0x0000000000000001, 0x800012688b70e62b, 0x3fefd948c50a328e, 0x3fdc48a0e566bb35, 0xbfe3074ea233564d,
    0xbfd6664b25539461, 0x3fe1778cb58d9bac, 0x3feb35d1d90d2db4, 0x3fe837b9dddc1ead, 0x0000000000000000,
    0x0000000000000000, 0x0000000000000000, 0xfff8000000000000, 0xfff8000000000000, 0x7ff8000000000000,
    0x3fadc0b7bbe6c5c5, 0x3fa8a76784d1c546, 0x3fec6898fb0f424d, 0xbfe1f4615b02cd4a, 0xbfd0a5a174ecd1e2,
    0x3fe980734632ba7a, 0xbfefe7626235d16c, 0x3fef6c06d2b2c44a, 0xbfef956b8596447e, 0xbfe87078dc1570b3,
    0x3fefe1cba74cfc04, 0x3fe3c0446e7be7ee, 0xbfe733b06de3da81, 0xbfeff1d9d6935a4d, 0x3fef85880d938580,
    0x3fee705996356e6e, 0xbfef91d410e6a659, 0xbfd376d06aca4139, 0xbfdbb455beece582, 0x3fe6f6f5d9303db6,
    0xbfee0cb9afe5c184, 0x3fe787054f17fdd3, 0x3fc7b4b7411ed643, 0x3fecc84ae58c3925, 0xbfef1daed02d037c,
    0xbfc5794bcf664e03, 0x3fd71e92e4a922d4, 0x3fa203c415e36fa0, 0x3fe6f1088b0cb180, 0xbfee0bd8f94ec620,
    0x3fed60fc8093dd4b, 0x3fb20541a82c7615, 0xbfedf4de49dd0853, 0x3fe0bff93c540ed6, 0x3feffd7569416db2,
    0x3fde142129571489, 0x3fcbb3d79addd694, 0x3fb332eec7755e3e, 0x3fe68d8d5a983526, 0x3fd466bf5e516e4a,
    0xbfea6f2e637c5a20, 0xbfef4f498bb1b8ca, 0xbfd7dd6ee9dfee0c, 0xbfe10af5104929d7, 0x3fefb64e7ed28b55,
    0x3fef2d16b13d26fd, 0x3feb7ae092bdd5bf, 0xbfd856f6e706800e, 0xbfd2e687cf2f406c, 0xbfe15c78e81ada0f,
    0xbfe7c0c01637bd31, 0xbf9d111b9acefd35, 0x3fe35c8ce7d88e20, 0xbfe4e200643bff99, 0x3feab22c379ddfa8,
    0xbfeb634a3e837768, 0xbfd7b3dc28eba42a, 0xbfc8ccc913960353, 0x3fe72ae81660223b, 0x3fcbec149c4ad888,
    0xbfcb40d762b89a02, 0x3fe42f0711d61b67, 0x3feea9f1f8e8df9a, 0xbfeeca0b40356816, 0xbfedd521a476b8cc,
    0xbfe54023a0550a87, 0x3fe0a98832caca4b, 0xbfef8c196f4dcbe4, 0xbfed4edf75d33738, 0xbfc7db0bbc8d032b,
    0xbfeecc780df31279, 0x3fe8a43bb9eee347, 0x3fd6a103fda10f96, 0x3fea4ce41002fbf3, 0xbfed88206fe3d6e4,
    0x3fee468994994d30, 0xbfec763fd33ea638, 0xbfa64b4cb4451ffe, 0xbfe16936a2e48a43, 0xbfed2e19efc13ce1,
    0xbfe32976a226ac35, 0xbfedaf3a3a89f28e, 0x3fe77fa91595911e, 0xbfe1c0953cd2125c, 0xbfedae1f4a2457d6,
    0xbfee98121b0fa532, 0xbfe786652c54bfa5, 0xbfe933953ef5e7ab, 0x3fe04d178647e065, 0xbfdf1256233b8877,
    0x3fefe4a2ccebc5ac, 0x3fb0280d262d2ec7, 0xbfefc0882f0c78ec, 0x3fef89a65f639990, 0xbfc7e5a2ec936e5d,
    0x3fdad56ef1b82700, 0x3fd78acaf1e4fbd9, 0xbfeb94fab6e47af0, 0x3fcb2e25d5fa2412, 0x3fdb5ce8a77d29d5,
    0x3fee1cb178d1786b, 0xbfd72c2a3cc568aa, 0x3fed838a1fb4ea16, 0x3fd7fd92efece33d, 0x3fef8f78f4ebe8b0,
    0xbfda0554d31e4910, 0x3fe49831cc390706, 0xbfe4ae213c68ff3f, 0x3fee2a73a2a5bac8, 0x3fe8e3136c6c6413,
    0x3fee8a85a8189273, 0x3fec64b330615f68, 0x3fe0fdfdf9365c1f, 0xbfefbe2f6f681e15, 0x3fead97c2e571d51,
    0xbfeed035e0183ff8, 0xbfeb70cf66f8acf5, 0x3fef226c4f12ce46, 0x3fa3126c5dae351e, 0x3fd585d70f963681,
    0xbfe529736a5dd896, 0xbfd631f9ab034068, 0xbfe5e4a142c6f631, 0xbfd529a37e8499c7, 0xbfef1ac6e1980a9a,
    0xbf98d3b1dbcfbccd, 0xbfeb0135d9b01f0a, 0xbfe5ccfba9f71cea, 0xbfe5a11d03e03249, 0x3fe66a5fa2ac3802,
    0xbfd300eb15e57fc2, 0xbfba72c891e3fcc1, 0x3fed366f93ca4456, 0xbfe5d1444ab6c050, 0x3fac7390d710c364,
    0x3fdddb67cc55bd7c, 0xbfed17d8c6ac9ad4, 0x3fe3cd1a1c673214, 0x3fefffa95219c019, 0xbfef7231a3d9f3ae,
    0xbfe24259ef6805ca, 0xbfefc0f2ef65c2a6, 0x3feb5a2b6700ddec, 0xbfaa92a2ae0c0f14, 0x3fed671295416226,
    0xbfea01d54f26e9b2, 0x3feb8a32ec26f475, 0x3fdda27c81fb48b9, 0x3faf6399aea6fb50, 0xbfe393f2c2f86438,
    0x3fc7ce9098ef61c1, 0x3fe56fa29f5c5b05, 0x3f738313ba3d9063, 0x3fc5b968dd320078, 0x3febcb2eac8453d0,
    0xbfe477c605d08066, 0xbfeb18aa9aa1d829, 0xbfe654fb91096e76, 0x3fef1594b8f5308e, 0x3febee5ecf58947f,
    0x81fd13657ac09f9a, 0x186d794fffb353f4, 0x9c09694f28f8de89, 0x24211e059799a30c, 0xac47ffea088ef572,
    0x93b17985f75dfe60, 0xa757cf0c41452e24, 0x98789f17a38f9f63, 0x07bf7b28ccbeb255, 0x9d3544de185151af,
    0xaf65536f800bba23, 0x3afd03f2aedc4586, 0x847f67756d7ba295, 0xa4a18c31b06b0a54, 0x3e5043e055436c19,
    0xbcd4d7e38abf312b, 0xa999012e076f2107, 0x1e05e0a3d89c1744, 0xb0e06717b3fca41b, 0x322678af41395884,
    0x36570cd316e666fe, 0x96dfd2aa3cd769f3, 0x84fa68709d4c88bd, 0x3b2b55843a48dc45, 0xbfee6de0a8ea48ff,
    0x0000000000000000, 0xbfee22150453a2f6, 0x3fdfca4c81cb347c, 0xbfafa6ad74c6492b, 0x3f90fd770a03e586,
    0x3fe2c1391126c12a, 0x0000000000000000, 0x0000000000000000, 0x0000000000000000, 0x3fee76956fb6b038,
    0x3fd8abeea5d22e52, 0x0000000000000000, 0x3fb220878e5523e8, 0xbfe7ff511b929086, 0x3fc1917767bff457,
    0xbfe1c8a7531fb368, 0x3fc49d9ecb17ffab, 0xbfec447f6726d248, 0xbfe88fb7640b8d9f, 0x0000000000000000,
    0x3fe7e1ab900e3412, 0xbfe109331573a9c2, 0xbfefd20dc58e7d96, 0xbfe06707447c3f1b, 0x3fe7e7f6ab5a6fa9,
    0xbfef8ac29ee3d0a4, 0xbfed2ec8a8c6f94a, 0xbfe9cd60d31318c7, 0x3fefec37b3e5afa8, 0x3feca4905f5f0623,
    0x3fb8fa8b45e13ef4, 0x3feb5b7b6433ea3f, 0x3fcb1c5758fbc241, 0x3fd68a17d66b1d66, 0xbfe7d05d07a84b11,
    0xbfacf24d053d94c5, 0xbfef471657078a94, 0xbfe03f84c5755387, 0xbfd59cb26666011e, 0x3f75c047d5ca1d84,
    0x3fbb63afd14d8422, 0xbfef451916458a99, 0x3fefa118c11c3bc9, 0x3feffa10940562eb, 0xbfec83f2b8acd13a,
    0xbfe835ef8a70db6c,
};

// detSinf over sinfInputs().
const std::uint32_t kSinfBits[] = {
    0x00000000, 0x00000000, 0x3f800000, 0xbf800000, 0xb3bbbd2e, 0x33bbbd2e, 0x343bbd2e, 0x00000001, 0x806ce3ee,
    0x3f7eca46, 0x3ee24507, 0xbf47917c, 0x00000000, 0x00000000, 0xffc00000, 0xffc00000, 0x7fc00000, 0xbf25e741,
    0xbe436280, 0xbf7f24f5, 0xbf46d2d6, 0x3e8c0c73, 0x3f733f31, 0xbe368f90, 0x3e284d8b, 0x3f435587, 0x3d25afbe,
    0xbe11a48d, 0xbf6182da, 0x3f718333, 0x3f685d96, 0x3f2e653e, 0xbf1e8b15, 0x3f123cba, 0xbee669a5, 0x3ed49aec,
    0xbf161dc0, 0x3f7dee31, 0xbf7af798, 0xbf532f98, 0xbf7e6b1c, 0xbe7985ae, 0x3f2f3f1e, 0xbea7358a, 0x3ee50cf6,
    0x3f0978dd, 0xbd9aca84, 0x3f76a798, 0x3ec4dcf2, 0xbf6118d8, 0x3e078cb0, 0xbf11b40d, 0x3f0e92d8, 0xbf7f2ff8,
    0x3f0a9c5f, 0x3f388402, 0xbd46148e, 0x3e12a0f2, 0x3f764ec1, 0x3f37cd8b, 0xbe8263f0, 0x3eab3c02, 0x3eaf2ab0,
    0xbf757b33, 0x3f0a5836, 0x3ec7c0ce, 0x3f51b9ab, 0xbf7eade4, 0xbf7ffea5, 0xbeba8be1, 0xbdfb7c41, 0x3cbba86e,
    0x3f738b27, 0x3ecf0aed, 0x3f18867d, 0xbf268729, 0x3e3dd4ec, 0x3f26c096, 0xbefe7cb6, 0x3e19bf98, 0x3f2a8bab,
    0xbf70c77f, 0xbf45be4c, 0xbf189eee, 0xbf19a4b1, 0x3f6705f4, 0x3f65658c, 0xbf7e8459, 0xbf7e67cc, 0x3f7ff9b0,
    0x3f6bfc31, 0xbf0a73ec, 0x3f35fcb3, 0xbf7ca3bd, 0xbef4385a, 0xbf6fc9c9, 0x3f6f32cc, 0xbf2faf35, 0x3f7a5f2a,
    0xbf2846cb, 0xbf13a1dc, 0x3f0b5bd8, 0x3f615808, 0xbf5605d6, 0xbd971280, 0xbf774802, 0x3f76bd49, 0xbf38b095,
    0xbf7f36f2, 0x3f76471b, 0xbf75c6a9, 0xbe9a43a2, 0x3f158114, 0xbf7f2f41, 0xbd722efd, 0xbd4a8b72, 0x3f7b9dd3,
    0xbf691d4f, 0xbf7eb2ea, 0xbe6cb7d9, 0x3f7f2b8f, 0x3e653b83, 0xbf6ff2d9, 0xbefda1f4, 0x3f0bc90d, 0xbee509d6,
    0x3f77649e, 0xbf5145be, 0x3f7bb672, 0x3ed1f8dc, 0x3e1fcb5f, 0xbe6f17df, 0xbf1bc92d, 0xbf764c34, 0x3f38efc0,
    0x3e952824, 0x3f5816a8, 0x3f71acec, 0x3f76f169, 0xbf7a6f54, 0xbf629c30, 0xbee1651a, 0x3f58e153, 0xbf7e6af6,
    0xbf2b9aee, 0xbf2a6688, 0xbf705f40, 0xbd6df0a2, 0x3e19a501, 0x3f625d4f, 0xbf65f6ff, 0x3e866a97, 0x3f559ed2,
    0xbe22f086, 0xbe26ee9c, 0x3f65aab6, 0xbf750066, 0xbf5812db, 0x3f235d72, 0x3f7ff707, 0x3eb0e845, 0xbf5a43b5,
    0x3e85cc77, 0x3f04bb98, 0xbf59b7aa, 0x3edcc9d1, 0xbef8c84c, 0xbf6cbd08, 0xbe909d29, 0xbf10767a, 0x3f355e76,
    0xbe5e0f69, 0x3e868b0f, 0xbeb5d3f7, 0xbeb50ff1, 0xbec05691, 0x3f7f9f0c, 0x3eb0fb5f, 0xbf3ef39a, 0xbf0cf9b1,
    0xbf67f223, 0xbefa88db, 0x3f161926, 0x3f4b567a, 0xbf7f528c, 0xbd68f002, 0x3f7f55e8, 0x3e4560c0, 0x3f7fd81f,
    0xbf7fe5d4, 0xbef1e663, 0xbe60626a, 0xbf43e611, 0xbf6037e7, 0x3f79abeb, 0xbf5a0259, 0xbe85c73b, 0x3eab1f91,
    0x3df513bd, 0x3f674098, 0xbdb658d3, 0xbe5e287c, 0xbdd2c4bf, 0x3ee4a09c, 0x3e1abd5a, 0x3f47730f, 0x3eb447a2,
    0xbec08bf9, 0xbf3f9c7e, 0x91508584, 0x8de1d2e0, 0x0faaf634, 0xbae02c9e, 0x2f2ff882, 0x37987d12, 0xa4e1ef6d,
    0x972cf1df, 0x0e9f5337, 0x2fb4ce86, 0x87cb63ed, 0x20a0f203, 0x93230b81, 0x8bfe88d5, 0x0d56ad94, 0x36d42bee,
    0x2e743da5, 0xa85efed5, 0xa00d3abd, 0x251d74c8, 0xbadf0743, 0xaef49c96, 0xae142a8e, 0x1cd6adae, 0x3f41bdcf,
    0x00000000, 0x3e438d17, 0x00000000, 0x3f319558, 0x3ebd6643, 0x00000000, 0xbf41bdcf, 0x3deb342d, 0x3f7d52de,
    0x00000000, 0x00000000, 0xbee77695, 0x00000000, 0x3f19a52e, 0xbf7d9735, 0x3f7f359f, 0x3f21b6d1, 0x00000000,
    0xbf73b77e, 0x00000000, 0x00000000, 0x3f178bd1,
};

// detCosf over sinfInputs().
const std::uint32_t kCosfBits[] = {
    0x3f800000, 0x3f800000, 0xb33bbd2e, 0xb33bbd2e, 0xbf800000, 0xbf800000, 0x3f800000, 0x3f800000, 0x3f800000,
    0x3dc6dffc, 0x3f65a4f2, 0x3f2056b4, 0x00000000, 0x00000000, 0xffc00000, 0xffc00000, 0x7fc00000, 0x3f42f785,
    0xbf7b4bf7, 0xbda74de5, 0x3f2142e0, 0x3f763ca3, 0x3e9f9631, 0x3f7be613, 0x3f7c84c2, 0x3f257888, 0x3f7fca5c,
    0xbf7d65be, 0x3ef25400, 0x3ea9cbeb, 0xbed6dea2, 0x3f3b68c3, 0xbf48ff61, 0x3f521ee1, 0x3f649cb4, 0x3f68e2bf,
    0xbf4f5dfc, 0xbe01f190, 0xbe4a0c85, 0xbf10b1cd, 0xbde34d34, 0xbf784890, 0xbf3a9d17, 0x3f71f6a0, 0x3f64f43c,
    0x3f57f4fc, 0x3f7f448b, 0xbe891388, 0xbf6c51f8, 0x3ef3dcff, 0xbf7dbf49, 0x3f527dbf, 0xbf549fa0, 0xbda30d45,
    0x3f573a56, 0x3f317442, 0xbf7fb353, 0x3f7d5ca5, 0xbe8b8cc9, 0xbf32313a, 0x3f778f2c, 0xbf714231, 0xbf708d41,
    0x3e914200, 0x3f57662c, 0xbf6bb68f, 0x3f12cdbc, 0x3dcfc402, 0x3bd2a7bb, 0xbf6e673b, 0x3f7e1006, 0x3f7feecd,
    0xbe9dc41f, 0xbf6a22a2, 0xbf4d9a03, 0x3f426f02, 0x3f7b9007, 0x3f423dc5, 0x3f5e2334, 0x3f7d1915, 0xbf3eeb5c,
    0x3eade971, 0xbf229583, 0xbf4d87df, 0xbf4cc47b, 0x3edc9557, 0x3ee345b4, 0x3ddc1fc1, 0x3de43a0e, 0x3c636773,
    0x3ec676de, 0x3f57545e, 0x3f340bde, 0x3e255f1e, 0x3f610013, 0x3eb34e31, 0xbeb66de9, 0xbf3a3394, 0xbe558a91,
    0x3f40ec1b, 0xbf51248f, 0x3f56be8d, 0xbef2f320, 0x3f0c76e2, 0x3f7f4d74, 0xbe847bc6, 0xbe887705, 0xbf3145de,
    0xbda04c7a, 0x3e8bc2be, 0x3e8f4009, 0xbf741a8f, 0x3f4fcf0c, 0xbda35490, 0xbf7f8d58, 0x3f7fafd3, 0x3e3caf7c,
    0x3ed39997, 0x3dce386f, 0xbf7910d9, 0xbda4c493, 0xbf7980c9, 0x3eb271ef, 0x3f5e61b7, 0x3f567787, 0xbf64f504,
    0xbe83a575, 0x3f1372cf, 0x3e3a9f1e, 0xbf697b70, 0x3f7cdd23, 0xbf78ec8a, 0xbf4b246a, 0xbe8b9ecd, 0x3f3103f7,
    0xbf74e562, 0xbf0943eb, 0x3ea8ddcc, 0x3e86fbd1, 0xbe545a7c, 0x3eee3128, 0x3f65dbf9, 0xbf0802d1, 0xbde357c7,
    0x3f3df7af, 0xbf3f0c82, 0x3eb02697, 0xbf7f9154, 0x3f7d1a18, 0x3eef1fd9, 0xbee0f6bd, 0x3f770537, 0xbf0d135b,
    0x3f7cbd04, 0xbf7c9350, 0x3ee22d9e, 0xbe947644, 0xbf0949e6, 0x3f451940, 0x3c878a55, 0x3f703bae, 0xbf05c73b,
    0xbf771aac, 0xbf5ae6de, 0xbf06aaac, 0xbf66f96c, 0xbf5fbf4b, 0xbec2d7c3, 0x3f759387, 0xbf535831, 0xbf34ab44,
    0x3f79e87c, 0x3f7700cb, 0xbf6f5018, 0x3f6f753d, 0x3f6d3ff9, 0xbd5eb7d4, 0xbf703829, 0x3f2a8271, 0xbf55afc3,
    0xbed8ad10, 0xbf5f4208, 0x3f4f6150, 0x3f1b87d0, 0x3d94e7d3, 0xbf7f95f0, 0x3d937519, 0xbf7b330a, 0xbd0edf19,
    0xbce7808c, 0x3f61a043, 0x3f79c742, 0x3f24cd50, 0xbef71476, 0xbe62473b, 0xbf0631a3, 0x3f771b61, 0x3f71473d,
    0xbf7e2911, 0xbedb9f06, 0xbf7efbb7, 0xbf79e717, 0x3f7ea405, 0x3f650f4d, 0x3f7d0f6b, 0x3f207c8c, 0x3f6f9b02,
    0xbf6d3524, 0xbf29c48f, 0x3f800000, 0x3f800000, 0x3f800000, 0x3f7fffe7, 0x3f800000, 0x3f800000, 0x3f800000,
    0x3f800000, 0x3f800000, 0x3f800000, 0x3f800000, 0x3f800000, 0x3f800000, 0x3f800000, 0x3f800000, 0x3f800000,
    0x3f800000, 0x3f800000, 0x3f800000, 0x3f800000, 0x3f7fffe8, 0x3f800000, 0x3f800000, 0x3f800000, 0x3f41bdcf,
    0x00000000, 0x3f7b49e5, 0x00000000, 0xbf472fce, 0xbf6dd717, 0x00000000, 0x00000000, 0xbf7e4e63, 0x3e13ae5d,
    0x00000000, 0x00000000, 0xbf6458d6, 0x00000000, 0xbf4cc41d, 0xbf7d9735, 0xbda0d3e5, 0x3f467495, 0x00000000,
    0x3e9c74e7, 0x00000000, 0x00000000, 0x3f4e530d,
};

// detAtan over atanInputs().
const std::uint64_t kAtanBits[] = {
    0x0000000000000000, 0x8000000000000000, 0x3fe921fb54442d19, 0xbfe921fb54442d19, 0x3fd921fb54442d17,
    0x3ff2d97c7f332187, 0x01a56e1fc2f8f359, 0x8000000000000000, 0x3ff921fb51926c82, 0xbff921fb54419e5a,
    0x3ff921fb54419e5f, 0x3ff921fb54419e5f, 0x3ff921fb54419e5f, 0xbff921fb54419e5f, 0x3ff921fb54419e5f,
    0x3ff921fb54419e5f, 0xbff921fb54419e5f, 0x7ff8000000000000, 0x3fe15661e8bf75a0, 0xbfe4f4880ff2ecb3,
    0xbfe78dd6bd7e54b7, 0xbfc2caa1dc3ae5cd, 0x3fb29fc1ca75c50b, 0x3fa270a3c539ce73, 0x3fe7ecdfd465d17c,
    0x3fcc516c987a02ac, 0x3fa2eac9907c03ce, 0x3fe40a3a2f0ec824, 0xbfc30cb398dfea01, 0x3fca0de8df2b706f,
    0xbfd701d71d487a85, 0xbfb85b0d63d73b2e, 0xbfdb9585f01fefc5, 0xbfd96a1e48eadbb9, 0x3fe332924ecbf3df,
    0xbfe6cad892160662, 0x3fb65e1d6b2c299d, 0x3facf2669093b18b, 0xbfca4ca87095bd20, 0x3fce1ff3de7bd771,
    0xbfe7aa7d6dc0ac0b, 0x3fe28a4bbfc7740b, 0x3fccbf27b1e005d4, 0x3fe89f062693b9b1, 0xbf3e8d518b326a6b,
    0x3fb56a4891a7d685, 0xbfc330b34c923b24, 0xbfcc0b1e64cfa2c6, 0xbfe0a1d3f6d77d2e, 0x3fe4389a25970933,
    0x3fd874b4d5353fdd, 0x3fd43c457a4dbf13, 0x3fe6e962ae1b35f0, 0xbfe22c5eb5cfb235, 0x3fe57318a12a5186,
    0x3fe067bc6d58beea, 0x3fd4b769310581e1, 0x3fe4bbd1d3da4a5a, 0xbfe795031294a3e3, 0xbfe0e1337dd3fe43,
    0xbfe81b5ef3318204, 0xbfd59163e38352cd, 0xbfd28ee4ca5b9dd7, 0xbfd35c08c033b35a, 0xbfc3b49b558e3918,
    0x3fe8c23dfe07f47b, 0xbfdf359bb75a8140, 0x3fe8f9d0f0e8a471, 0xbfe6cfebc682aa62, 0xbfe5ea731036abe3,
    0x3fe91310257e2ada, 0x3fe66c2f1b142792, 0x3fc500e45626ba18, 0x3fe1479264cb551f, 0xbfdfe56b972be860,
    0xbfe7cf77eab4eb5e, 0x3fde09bebe404c29, 0x3fa33df04eae9309, 0xbfc34fb6529bc8c6, 0xbfda640304ad0338,
    0xbfc8a40b7e2f33f0, 0x3fe63e5f2c0cac9d, 0x3fd3b4f596455572, 0xbfdec6cfd9d4e811, 0xbfcdc8043d449f89,
    0xbfe3e4aaae25649b, 0xbfe7cede9d6e437b, 0xbfe4492f30175fbf, 0x3fe1894c5f777ad2, 0xbfc314054bab5a17,
    0x3fdeb51e53aa67e5, 0xbfe231125c03844a, 0xbfa7c4848227ea02, 0x3fe2a271350a7277, 0xbfe06aa5f22d9f6e,
    0xbfd5026b4acb22a7, 0xbfe010eba377ebe8, 0x3fe493c5e8d716b4, 0xbfb9b03d0b530ae2, 0x3fb690d5a546408f,
    0x3fe65b26e8e1f87b, 0x3fe894e954e33e77, 0xbfe53b64738491ba, 0xbfe3aafa612348fe, 0xbfe2bd67020df28e,
    0xbfe8e9a1425d9745, 0xbfc8874cc4679975, 0xbfdd83a8c585eb26, 0x3f87a79592d7f783, 0x3fd920f95058d36e,
    0x3fb2eaa14c9398bf, 0xbfe662da5170af83, 0xbfd211f6eb4b3a32, 0xbfe5f9116639fc13, 0xbff82b84fe4fe050,
    0xbff900477e049830, 0x3ff8deab3e57a5ce, 0xbff8fde8e77a2dad, 0xbff901f1f2f8e817, 0xbff8ee219c50f583,
    0xbff87025bf94de35, 0xbff8e399d51a18b1, 0x3ff7207feedcde27, 0x3ff808638e738a22, 0x3fe83bbd19eea277,
    0x3ff8fdc2673c1139, 0x3ff8791c727b1bb5, 0xbff6c45bd3bbe14f, 0xbff8f4cc6c1d1ed7, 0xbff38a2a2410fe29,
    0x3ff8b3df97618e1a, 0xbff8d77a828ddbb4, 0xbff874ff0acb2146, 0xbff83d4b3e350318, 0xbff8f66b88444728,
    0x3ff8f50b3f568eab, 0xbff8eca2c79d531b, 0xbff8f1bbcadf390e, 0x3ff8e9cb20c395db, 0x3ff8e0baa851a90f,
    0xbff8fc47b81a5b99, 0xbff8dbc483fdb9aa, 0x3ff84c31b309bf86, 0x3ff8dd439dc5bb48, 0x3ff8efacfbf40e69,
    0x3ff8f09520fd07b8, 0xbff8b44402f7e676, 0x3ff7dd7c5966cc74, 0x3ff8f9f195c4ac59, 0xbff8d8fdb0380b1a,
    0xbff8403b8de5d6b2, 0xbff8c169edc7fba0, 0xbff8e5b84834f152, 0x3ff8b86fb365ec54, 0x3ff9010d3ba55d41,
    0x3ff3d3397a480dc0, 0xbff8bd996d535de0, 0x3ff8e0dce1005aae, 0x3ff8f81a00492cc8, 0x3ff8d6abe4e051fe,
    0xbff8dd858e8808b1, 0x3ff8ee2c0b814e69, 0xbff8fda928c7a7ed, 0xbff901eb3735bfd8, 0x3ff901d07f115c4e,
    0x3ff8e95320b3bc8a, 0x3ff870ea72a0d422, 0xbff8dff6f10a532b, 0xbff8e91097036740, 0xbff8fd06de727db3,
    0x3ff8d8f804e4a2c6, 0x3ff8f7ed8a39bf81, 0x3ff8c6f0f28e9088, 0x3ff8f18a9c607a5b, 0x3ff59a5813163c60,
    0x3ff8c3772454d21d, 0x3ff8f1cabd7dc811, 0xbff8c52fc78da351, 0x3f26abb2ac7b87c2, 0x3ff921fb5440c7ed,
    0x3dff9f14ef920450, 0x3e4dfa3e7f5e4a25, 0x3ff921fb20cbbc64, 0xbe73c0610bb99718, 0xbff921fb3ba1aca8,
    0xbfba2f62db8b94ef, 0x3ff91bcbf22c8d0a, 0xbff7968c7badafa0, 0x3ff921fb54419297, 0x3deb56b58db3551a,
    0xbff921fb515d8c60, 0xbff921ddee517d31, 0xbff921a3578f1cf3, 0xbeda7a2c32a6a78a, 0x3ff921fb5440705f,
    0x3ff921fb544182cf, 0x3faa50855c073910, 0xbdb1927a306a7765, 0x3e24f14d882768b9, 0x3ff921efd95222dd,
    0xbfe8242333cddb3f, 0xbf8fe64a76e59696, 0x3dfa15e8f61bb3e7, 0xbf4bf8ab7e9bb3a4, 0x3e768b57f4f57f52,
    0x3ff921f90b2f7a3e, 0xbff50295037150a5, 0xbf382ae056ee10ab, 0xbff920445e135634, 0x3f3ee67cc412a441,
    0xbff920f14037fddf, 0x3ff921fb5434c4fb, 0x3ff921fb54413c9e, 0x3ff9216b42f5d859, 0xbf30d97316e1757e,
    0x3f525fd002e20227, 0x3daf5d09c8355cf2, 0x3dc046579cdf5cc5, 0x3ff921fb544190af, 0xbf508944fae8aa3e,
    0x3fb110d2daad4bdb, 0x3ff920d3a7355633, 0x3ed7b14bfe9b70a6, 0xbfee1d9c7f45ccd9, 0xbff921e245a90a2f,
    0xbe956ee3c7b0c25f, 0xbff921fb54419e5f, 0x870d0563d1da639c, 0xbff921fb54419e5f, 0x967e4da944d22e73,
    0x3ff921fb54419e5f, 0x1d59d9a0fb167a4f, 0xbff921fb54419e5f, 0x162fb563b2e9aab8, 0x361aad4fbb77a0e1,
    0x1b90db61db772e9b, 0x23d4f2c7a1fdc43a, 0x3ff921fb54419e5f, 0x3ff921fb54419e5f, 0xbff921fb54419e5f,
    0x3ff921fb54419e5f, 0x159449ab4c4df00b, 0xbd5407d33ace777a, 0xaf35f9b51cf386c8, 0x929fed5e06bae1ef,
    0xbff921fb54419e5f, 0x12fc05aa0c8de149, 0xbff921fb54419e5f, 0x9bef299f840ea78a, 0x0becbc6e809757c4,
    0xbff921fb54419e5f, 0x951b7cbefdd43ac4, 0x0c1e9dfa66b39b16, 0x26c27a21b24bf969, 0x13f84131d3bac62e,
    0xbff921fb54419e5f,
};

// detAtan2 over atan2Inputs().
const std::uint32_t kAtan2Bits[] = {
    0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x40490fdb, 0x40490fdb, 0x00000000, 0x00000000, 0x3fc90fdb,
    0xbfc90fdb, 0x3fc90fdb, 0x3f490fdb, 0xc016cbe4, 0x4016cbe4, 0xbf490fdb, 0x00000001, 0x40490fdb, 0xc0490fdb,
    0x3fc90fdb, 0x3fc90fdb, 0x3f490fdb, 0x3fc90fdb, 0x00000000, 0x40490fdb, 0xffc00000, 0x7fc00000, 0x7fc00000,
    0x7fc00000, 0xbfc07baa, 0xbfe5685b, 0x3fd51d3d, 0xc033c40b, 0x3fa376f6, 0x3e0b6214, 0xbf9a9803, 0x3e924c6a,
    0x3f7dd4a6, 0x3ff92864, 0x3e60c32c, 0x4019296b, 0x404329a8, 0x401068c2, 0xbf515dda, 0xbfdd489a, 0xc036aecc,
    0x3f7a50e2, 0xbfdd8c7c, 0xc020c95e, 0xbf4c0eb7, 0x3fb11b43, 0xc01b9df7, 0x4021d0f0, 0xbf4367ca, 0x4001c2b4,
    0x3eb535e3, 0xbf3e68c9, 0xbf4b8b28, 0xc01064da, 0x402c2ae3, 0xc0246660, 0xc0286fc3, 0xbf52760f, 0x3f8f224d,
    0x40083b04, 0x3f792b7e, 0x3f87165f, 0xc009794c, 0x4032e58b, 0x3e0542a3, 0x3f933d8e, 0xc018109b, 0x40480bbe,
    0xbf620329, 0x3f66e526, 0xbceb6b46, 0xbf2c8e2c, 0x3f8466a8, 0x3fb861b9, 0x3fcf8f39, 0x4031f8e5, 0x4038a946,
    0xc016cacd, 0x3f8c3db0, 0x40312a7e, 0x3fa32865, 0xc01804e6, 0xbe248223, 0xc012b31c, 0xc0034407, 0x40049d7e,
    0xbec8b50d, 0x3ff764a6, 0x40396694, 0xbfa276bb, 0x3d1f0344, 0x3f9b9195, 0xc044ca0c, 0x3d3f93e6, 0xbf596824,
    0x3fa972f5, 0xbf5cc39f, 0xbfa91f2e, 0x3fec0e8c, 0x3ff5f3d5, 0xc02cf5bc, 0x3ff68fb8, 0xc01989c7, 0x3f91102f,
    0xbf475075, 0x3fd51e2d, 0x400d9c8b, 0xc030bd28, 0xbfb22e3b, 0xbf4982b5, 0x3f83fc11, 0xbfe3be89, 0xc0460c41,
    0xbf32533b, 0xc017b892, 0xc02fe777, 0xbf456b52, 0x3f3bd903, 0xbee6f58e, 0x3f6b0854, 0x3f4515e2, 0xbed6575b,
    0xc045f66d, 0xbf89db72, 0xc01d9a2e, 0xc001c372, 0xc047319a, 0xbeeb0206, 0xc0073aa6, 0x402f0bab, 0xbf53e426,
    0xbf299605, 0xbfc85fd2, 0xbf6b0308, 0x3f953ec1, 0x3ffb4dc2, 0xc04239a7, 0x3f8abd9f, 0x3fc120b0, 0x3eb39eaa,
    0x3eccb34b, 0xbfbe6ee3, 0xc0262e14, 0x402edd29, 0x401dc84e, 0x3ff010fd, 0xbf3b4697, 0xc040a050, 0x3f14046e,
    0xbff51472, 0x4014a018, 0x3f4f3abe, 0x404907f6, 0x40490c26, 0x404904fe, 0xb9828943, 0xb909e366, 0xc0490798,
    0x3a1cdc59, 0x40490b80, 0x3969360b, 0x40490fac, 0x404909d1, 0xc0490fad, 0xb91e0f16, 0xc0490d09, 0xc0490bf0,
    0xb6a75aeb, 0xc0490e44, 0xc0490e5b, 0x40490e61, 0xb8491145, 0xc049086d, 0x3946906f, 0x40490c97, 0x40490ea7,
    0x3ad8df78, 0xc0490a37, 0x40490b87, 0xc0490d7e, 0x3a322ab8, 0xc0490f58, 0xb8243ea8, 0x40490e6d, 0x3b02c5ea,
    0x40490e70, 0xb9191b7a, 0xc0490d79, 0xb92b3e62, 0xb78b20b5, 0xc04907d3, 0x40490100, 0x4048fb04, 0x40490cb3,
    0x40490da1, 0x3b388d30, 0xb80af878, 0x39a60c23, 0x40490e2e, 0xc04906f7, 0xc0490fdb, 0x3fc90fd8, 0x3f98b57c,
    0xbfc8eec8, 0x3fc91046, 0x347eca6b, 0xbfc90fdb, 0x3fc90fdb, 0xbf308341, 0xbfc90fdb, 0x8e2f662b, 0x362ae668,
    0xc0490fdb, 0x3fc90fdf, 0x3fc90fc1, 0x3fc90fdb, 0x3fc90fdb, 0x32a20281, 0x40490fdb, 0xbfc9132a, 0x3fc90e95,
    0x31bf995e, 0x40490fdb, 0xbfc90fdb, 0x3fc90fdb, 0xc048ec9d, 0x3fc90fdb, 0xc0490fdb, 0xc048f921, 0xbfc90fe2,
    0x40490fdb, 0xbfc90c36, 0x36c454c2, 0x3fc90fdb, 0xbfc8f8cd, 0xbfc9113e, 0x40490fdb, 0xa3112c69, 0xb007d250,
    0x3fc8f906, 0xbfc90fdb, 0x3fc90fdb, 0x3fc90fdb, 0xc0490fdb, 0xbfc731ba, 0xc0490fdb, 0x403573d8, 0x3fc90fdb,
    0xa0dfa5b7, 0xc0490fdb, 0x2fa714d3, 0xbfb18b4b,
};

// detExp over expInputs().
const std::uint32_t kExpBits[] = {
    0x3f800000, 0x3f800000, 0x402df854, 0x3ebc5ab2, 0x7ef882b7, 0x7ef882b7, 0x7ef882b7, 0x7ef882b7, 0x7ef8823b,
    0x00b33687, 0x00b336e0, 0x00000000, 0x00000000, 0x00000000, 0x3fb504f3, 0x3f3504f3, 0x40000000, 0x3f800000,
    0x3f800000, 0x7ef882b7, 0x00000000, 0x7ef882b7, 0x00000000, 0x7fc00000, 0x3f7b66ca, 0x4017b060, 0x3ef5d017,
    0x3f4d2e62, 0x3f41834b, 0x3f507965, 0x40124424, 0x3ec88991, 0x3f15e2b3, 0x3f439696, 0x3facc492, 0x401ba3f7,
    0x3fe11080, 0x400c1c2b, 0x401798d3, 0x3f4f6777, 0x3fb1ea19, 0x3f1f6890, 0x3f42bfb3, 0x3eec874a, 0x3fd787ba,
    0x3edd6b69, 0x3f52dbf4, 0x3fbbcd59, 0x3f59cb6d, 0x3fae4a07, 0x3f34dd34, 0x3fe129ca, 0x3f0d3723, 0x4020def6,
    0x3f0b9a98, 0x3ecc14d1, 0x3ec506ea, 0x3f519b03, 0x3fb26da2, 0x3f136e05, 0x3eeab778, 0x3ed397a8, 0x3fba6f73,
    0x3f172f3c, 0x3f38311f, 0x3f4fa43b, 0x3f9807d4, 0x3fe58c3b, 0x3f79ce40, 0x3f703edf, 0x3f103429, 0x3eea09ae,
    0x3efcda88, 0x3fad0a99, 0x3f4c2485, 0x3fb951fa, 0x3f3a20cd, 0x402c51d6, 0x3f882917, 0x3f02a27a, 0x3ef38572,
    0x3f99bbc6, 0x3f3d5cd3, 0x3fd210a8, 0x4023689c, 0x4010fc32, 0x3f0960d7, 0x3f675b5f, 0x7ef882b7, 0x7ef882b7,
    0x5f393dd7, 0x6b57b1cf, 0x70374977, 0x12daa7da, 0x2a09222a, 0x379055dd, 0x00000000, 0x2c1ad10b, 0x18274557,
    0x52961817, 0x7c9b36ba, 0x00000000, 0x00000000, 0x29ac5f3a, 0x5aa1fc22, 0x0733237a, 0x5866a2ef, 0x141699b5,
    0x00000000, 0x7ef882b7, 0x7ee96a39, 0x103e4fe9, 0x5ba685e8, 0x440739e9, 0x7896189c, 0x4734890e, 0x3618f6d4,
    0x2cba74e3, 0x3092706b, 0x06aa96c4, 0x2a6bbae6, 0x389ef59b, 0x0d0a4229, 0x00000000, 0x7ef882b7, 0x6f4e6993,
    0x7ef882b7, 0x7ef882b7, 0x51647ad8, 0x7ef882b7, 0x69739c72, 0x18928cbe, 0x5cf6e9c4, 0x5c809520, 0x00000000,
    0x7ef882b7, 0x1c0968be, 0x00000000, 0x31d1ac97, 0x2c7e87a4, 0x7609b496, 0x4f9d7d05, 0x00000000, 0x03fa8174,
    0x00000000, 0x037be2ca, 0x738ac4fe, 0x12c0abf3, 0x00000000, 0x00000000, 0x7ef882b7, 0x7ef882b7, 0x774079af,
    0x7b72ca25, 0x3b5b2b0a, 0x7ef882b7, 0x52df009a, 0x483d9bfa, 0x00000000, 0x35a35b7b, 0x7ef882b7, 0x44bd59d9,
    0x638b26b2, 0x00000000, 0x1cc712ce, 0x7ef882b7, 0x328a7608, 0x26db8170, 0x00000000, 0x762a982e, 0x2a7392bd,
    0x285526a1, 0x6fc1acf3, 0x5a05b7c5, 0x0fcc665d, 0x7047864e, 0x7ef882b7, 0x08fadf87, 0x00000000, 0x7ef882b7,
    0x638c8189, 0x3a813162, 0x1af3496d, 0x6ae5b190, 0x4105f6dd, 0x138ecc98, 0x71d2f538, 0x7ef882b7, 0x611e0a97,
    0x00000000, 0x7e07bc2c, 0x76cb6b3b, 0x7ef882b7, 0x71349b7d, 0x623ec008, 0x5d0e6ce9, 0x49b3cc1d, 0x2b4ec897,
    0x7ef882b7, 0x69165178, 0x1c4f8aa6, 0x45c2316b, 0x56be6b46, 0x6d50f2df, 0x62f1cfe2, 0x51857e26, 0x1ae6a44d,
    0x35436979, 0x7ef882b7, 0x00000000, 0x46e2a902, 0x0c1f5131, 0x7ef882b7, 0x5a9bb716, 0x401bbb52, 0x00000000,
    0x3f71c94e, 0x3f81f850, 0x3f800000, 0x44a2318d, 0x3f800000, 0x3f800000, 0x3f802382, 0x3f800000, 0x3efe0c9b,
    0x3f7ffffd, 0x3f7fef38, 0x3f800000, 0x3f6e53d7, 0x3f800000, 0x3f800125, 0x43b930bf, 0x3ca3b032, 0x3f7ffffb,
    0x3f800007, 0x3f800004, 0x3f800000, 0x3f800001, 0x3f800000, 0x3f800000, 0x3f80003c, 0x3f7eb779, 0x3f8001d1,
    0x3f8013c4, 0x3f800392, 0x3f7fc5e0, 0x3f800000, 0x3f80000a, 0x3f80026e, 0x40621b43, 0x3f800003, 0x3f7fff51,
    0x3f8038ff, 0x3f80e91b, 0x3f44f34f, 0x3f800000,
};

}  // namespace

// States the promises callers can rely on as readable literals, where the tables would just show
// that some entry moved. Results that may be zero are compared through bitsOf, because 0.0f ==
// -0.0f holds and a plain comparison would let a changed sign through.
TEST(DetMath, EdgeValues) {
    // These are the doubles nearest to pi/2 and pi. The angle checks below cast them to float,
    // which gives the floats nearest to the true angles.
    constexpr double halfPi = 1.5707963267948966;
    constexpr double pi = 3.141592653589793;

    // The sine series ends at the 1/15! term, so the peak is short of 1 in double but 1 in float.
    EXPECT_EQ(bitsOf(engine::detSinf(0.0f)), bitsOf(0.0f));
    EXPECT_EQ(bitsOf(engine::detCosf(0.0f)), bitsOf(1.0f));
    // The first term left out is x^17/17!, about 6.1e-12 at pi/2, and the pinned value is short of
    // 1 by 6.02e-12. EXPECT_EQ on doubles is an exact comparison, so this literal stands for one
    // bit pattern.
    EXPECT_EQ(engine::detSin(halfPi), 0.9999999999939766);
    // Just below 1 the floats are about 6e-8 apart, so a shortfall of 6e-12 is far less than half
    // a step and rounds away.
    EXPECT_EQ(static_cast<float>(engine::detSin(halfPi)), 1.0f);

    // One unit in the last place above the double nearest to pi/4.
    EXPECT_EQ(engine::detAtan(1.0), 0.7853981633974484);
    // Ties the literal above to its neighbour: nextafter steps one double from pi/4 towards 1,
    // which shows that the difference is exactly one step and not a typing error in the last
    // digit.
    EXPECT_EQ(engine::detAtan(1.0), std::nextafter(0.7853981633974483, 1.0));

    // The float nearest to e; the argument is capped at 88, so 100 stays finite.
    EXPECT_EQ(static_cast<double>(engine::detExp(1.0f)), 2.7182817459106445);
    // This is the largest value detExp returns. It is a little under half of the largest float,
    // about 3.4e38, so it can be doubled once without becoming infinite.
    EXPECT_EQ(static_cast<double>(engine::detExp(88.0f)), 1.6516362661361307e38);
    EXPECT_EQ(static_cast<double>(engine::detExp(100.0f)), 1.6516362661361307e38);
    // An infinite argument takes the cap like any other large one, so the result is finite, where
    // std::exp would return infinity.
    EXPECT_EQ(bitsOf(engine::detExp(std::numeric_limits<float>::infinity())), bitsOf(engine::detExp(88.0f)));
    // Below the cut the result is a positive zero, not a tiny number; the bit comparison also
    // rules out -0.0f.
    EXPECT_EQ(bitsOf(engine::detExp(-87.5f)), bitsOf(0.0f));
    EXPECT_EQ(bitsOf(engine::detExp(-std::numeric_limits<float>::infinity())), bitsOf(0.0f));
    // e^-87 is about 1.65e-38, still above the smallest normal float, about 1.18e-38. With the cut
    // placed here, a result is either zero or a normal float, so it does not depend on how a
    // processor treats subnormals.
    EXPECT_NE(engine::detExp(-87.0f), 0.0f);  // the cut is below -87, not at it
    EXPECT_EQ(bitsOf(engine::detExp(0.0f)), bitsOf(1.0f));

    // Angles: the first argument is y; a negative zero y is not below zero.
    EXPECT_EQ(bitsOf(engine::detAtan2(0.0f, -1.0f)), bitsOf(static_cast<float>(pi)));
    // Here detAtan2 differs from std::atan2, which returns -pi for a negative zero y and a
    // negative x. A heading straight along -x therefore comes out as +pi whichever zero the
    // subtraction before it produced.
    EXPECT_EQ(bitsOf(engine::detAtan2(-0.0f, -1.0f)), bitsOf(static_cast<float>(pi)));
    // With x at zero the quotient y / x has no finite value, so the sign of y alone has to select
    // pi/2 or -pi/2.
    EXPECT_EQ(bitsOf(engine::detAtan2(1.0f, 0.0f)), bitsOf(static_cast<float>(halfPi)));
    EXPECT_EQ(bitsOf(engine::detAtan2(-1.0f, 0.0f)), bitsOf(static_cast<float>(-halfPi)));
    // The origin has no direction; the function returns 0 for it instead of NaN.
    EXPECT_EQ(bitsOf(engine::detAtan2(0.0f, 0.0f)), bitsOf(0.0f));
    // std::atan2 would return -pi here. Both kinds of zero count as the same origin, and the
    // result must be a positive zero as well.
    EXPECT_EQ(bitsOf(engine::detAtan2(-0.0f, -0.0f)), bitsOf(0.0f));
}

// Covers overflow, infinity and NaN. The functions differ on infinity on purpose: detAtan and
// detExp have a limit to return, while a sine has none and gives NaN.
TEST(DetMath, OutOfRangeArgumentsStaySound) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Squaring such an x overflows; the result continues the series' value for large x instead of
    // collapsing to 0 (or NaN for an infinity), so a heading built from a division by zero still
    // points the right way.
    const double large = engine::detAtan(1e150);
    // The double pi/2 is 1.5707963267948966, and the series settles about 3.7e-11 below it. This
    // bound shows that large is a genuine near-right angle; without it the comparisons below would
    // also pass if all the results were 0.
    EXPECT_GT(large, 1.57079632);
    // The first value is 2^512, the smallest power of two whose square overflows, and the last is
    // infinity, where arithmetic such as inf / inf would turn into NaN.
    for (double x : {1.3407807929942597e154, 1e200, 1.7976931348623157e308, inf}) {
        // The checks below print bit patterns, so the trace adds which x was being tried.
        SCOPED_TRACE(x);
        EXPECT_EQ(bitsOf(engine::detAtan(x)), bitsOf(large));
        // The negative side must be the exact mirror image, differing in the sign bit alone.
        EXPECT_EQ(bitsOf(engine::detAtan(-x)), bitsOf(-large));
    }
    // NaN must not be mistaken for an overflowing argument and turned into an angle near pi/2.
    EXPECT_TRUE(std::isnan(engine::detAtan(std::numeric_limits<double>::quiet_NaN())));

    // The cap and the cut must let NaN through. A cap written with std::fmin, for instance, would
    // return 88 for a NaN argument and hide it behind a finite result.
    EXPECT_TRUE(std::isnan(engine::detExp(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(engine::detSin(inf)));
    EXPECT_TRUE(std::isnan(engine::detSin(std::numeric_limits<double>::quiet_NaN())));
}

// Compares the six functions with their tables, entry by entry. Mismatches are collected first and
// reported at the end, so one run shows how many results moved and in which functions, which helps
// to tell one changed constant from a changed compiler setting.
TEST(DetMath, PinnedBits) {
    const std::vector<double> sinIn = sinInputs();
    const std::vector<float> sinfIn = sinfInputs();
    const std::vector<double> atanIn = atanInputs();
    const std::vector<YX> atan2In = atan2Inputs();
    const std::vector<float> expIn = expInputs();
    // These must be ASSERTs, since the loops below index a table by the position in the input
    // list: a list longer than its table would read past the end of the array. The array sizes
    // come from the initializers, so a lost or doubled table entry stops the test here instead of
    // making every later entry look wrong.
    ASSERT_EQ(sinIn.size(), std::size(kSinBits));
    ASSERT_EQ(sinfIn.size(), std::size(kSinfBits));
    ASSERT_EQ(sinfIn.size(), std::size(kCosfBits));
    ASSERT_EQ(atanIn.size(), std::size(kAtanBits));
    ASSERT_EQ(atan2In.size(), std::size(kAtan2Bits));
    ASSERT_EQ(expIn.size(), std::size(kExpBits));

    // These locals hide the C library functions of the same names, so an unqualified sin(x) inside
    // this test would not compile.
    Mismatches sin, sinf, cosf, atan, atan2, exp;
    for (std::size_t i = 0; i < sinIn.size(); ++i) {
        // The input is reported as its bits because a rounded decimal could name a neighbouring
        // value, and then the failing case could not be repeated exactly. Comparing bits also
        // makes NaN results testable, as NaN never equals itself, and it counts the sign of a NaN
        // as part of the pinned result.
        sin.check(i, hex(bitsOf(sinIn[i])), bitsOf(engine::detSin(sinIn[i])), kSinBits[i]);
    }
    for (std::size_t i = 0; i < sinfIn.size(); ++i) {
        sinf.check(i, hex(bitsOf(sinfIn[i])), bitsOf(engine::detSinf(sinfIn[i])), kSinfBits[i]);
        // Uses the same index and input as the sine above, so kSinfBits[i] and kCosfBits[i] belong
        // to one angle.
        cosf.check(i, hex(bitsOf(sinfIn[i])), bitsOf(engine::detCosf(sinfIn[i])), kCosfBits[i]);
    }
    for (std::size_t i = 0; i < atanIn.size(); ++i) {
        atan.check(i, hex(bitsOf(atanIn[i])), bitsOf(engine::detAtan(atanIn[i])), kAtanBits[i]);
    }
    for (std::size_t i = 0; i < atan2In.size(); ++i) {
        const YX& p = atan2In[i];
        // Both halves of the pair are reported, y first, in the order the function takes them.
        atan2.check(i, hex(bitsOf(p.y)) + "," + hex(bitsOf(p.x)), bitsOf(engine::detAtan2(p.y, p.x)), kAtan2Bits[i]);
    }
    for (std::size_t i = 0; i < expIn.size(); ++i) {
        exp.check(i, hex(bitsOf(expIn[i])), bitsOf(engine::detExp(expIn[i])), kExpBits[i]);
    }
    // EXPECT and not ASSERT, so that a mismatch in one function still lets the others report
    // theirs.
    EXPECT_EQ(sin.count(), 0) << "detSin" << sin.text();
    EXPECT_EQ(sinf.count(), 0) << "detSinf" << sinf.text();
    EXPECT_EQ(cosf.count(), 0) << "detCosf" << cosf.text();
    EXPECT_EQ(atan.count(), 0) << "detAtan" << atan.text();
    EXPECT_EQ(atan2.count(), 0) << "detAtan2" << atan2.text();
    EXPECT_EQ(exp.count(), 0) << "detExp" << exp.text();
}

// Not a determinism check: confirms the pinned algorithms are the functions they claim to be,
// within the error their series and single-step argument reduction allow.
TEST(DetMath, CloseToTheCLibrary) {
    // This generator has its own seed and feeds no table, so the sample counts and ranges below
    // can be changed without regenerating any pinned bits. The loops do share it, so changing one
    // of them changes the samples of those after it.
    Lcg g{0xacc0ac};
    for (int i = 0; i < 20000; ++i) {
        // Series error about 6e-12, plus the reduction's error growing with |x|.
        const double x = uniformD(g, 1 + i % 20);
        // At |x| near 2^20, about 1.05e6, the second part allows 2.1e-10 and outweighs the series
        // error; for small x the fixed 6.5e-12 decides. An ASSERT stops the whole test at the
        // first bad sample, so one fault does not print thousands of lines.
        ASSERT_NEAR(engine::detSin(x), std::sin(x), 6.5e-12 + 2e-16 * std::fabs(x)) << "x = " << x;
    }
    for (int i = 0; i < 20000; ++i) {
        // Two half-angle reductions leave |t| <= tan(pi/8); the dropped t^25 term is about 4e-11.
        const double x = logUniformD(g, -30, 60);
        // The dropped term t^25/25 is about 1.1e-11 at t = tan(pi/8). Undoing two halvings
        // multiplies it by 4, to about 4.3e-11, which just fits under the limit.
        ASSERT_NEAR(engine::detAtan(x), std::atan(x), 5e-11) << "x = " << x;
        // The absolute limit says little for small x: at 2^-30, about 9.3e-10, an error of 5
        // percent would still pass it. The ratio demands the same relative accuracy at both ends.
        // It needs a nonzero x, which a draw by exponent provides.
        ASSERT_NEAR(engine::detAtan(x) / std::atan(x), 1.0, 5e-11) << "x = " << x;
    }
    // The float functions round a double that is far closer than half a float step, so they are
    // within one float step of the exact value (or within the double error where that is below it).
    auto within = [](float got, double want, double slack) {
        // The distance from the magnitude of the rounded expected value to the next float above
        // it. Taking the magnitude first makes the step the same for negative values, and for an
        // expected 0 it is the smallest subnormal rather than 0.
        const double step =
            std::nextafter(std::fabs(static_cast<float>(want)), std::numeric_limits<float>::infinity()) -
            std::fabs(static_cast<float>(want));
        // The larger of the two limits counts. For a sine near 0.5 the step is about 6e-8 and the
        // slack is irrelevant; below 2^-13, about 1.2e-4, a step is smaller than 1e-11 and the
        // slack takes over. A NaN result makes the comparison false and so fails.
        return std::fabs(static_cast<double>(got) - want) <= std::fmax(step, slack);
    };
    for (int i = 0; i < 20000; ++i) {
        // The size stops at 2^14 = 16384 because of the slack: the series error of 6e-12 plus
        // 2e-16 * 16384, about 3.3e-12, stays under 1e-11. A wider range would need a larger slack
        // near the zeros of the sine.
        const float x = uniformF(g, 1 + i % 14);
        // x is widened to double before the library call, so the expected value belongs to exactly
        // the float that detSinf received and has no float rounding of its own.
        ASSERT_TRUE(within(engine::detSinf(x), std::sin(static_cast<double>(x)), 1e-11)) << "x = " << x;
        ASSERT_TRUE(within(engine::detCosf(x), std::cos(static_cast<double>(x)), 1e-11)) << "x = " << x;
    }
    for (int i = 0; i < 20000; ++i) {
        const float y = uniformF(g, 1 + i % 12);
        // The size of x moves on once y has gone through its 12 sizes, so the 144 combinations of
        // the two all occur, each at least 138 times in 20000 rounds. With i % 12 for both, y and
        // x would always have the same size and steep or flat directions would be rare.
        const float x = uniformF(g, 1 + (i / 12) % 12);
        // The slack is twice the 5e-11 allowed for detAtan. It matters for angles below roughly
        // 0.001, where a float step is smaller than that.
        ASSERT_TRUE(within(engine::detAtan2(y, x), std::atan2(static_cast<double>(y), static_cast<double>(x)), 1e-10))
            << "y = " << y << ", x = " << x;
    }
    for (int i = 0; i < 20000; ++i) {
        // Scaling [-1, 1) by 87.5 and adding 0.5 maps it onto the span between the cut at -87 and
        // the cap at 88. Outside it detExp is flat by design and could not match std::exp.
        const float x = static_cast<float>(uniformD(g, 0) * 87.5 + 0.5);  // [-87, 88)
        // No slack is given: e^x has no zero crossing where the double error could exceed a float
        // step, so one step has to be enough from 1.65e-38 up to 1.65e38.
        ASSERT_TRUE(within(engine::detExp(x), std::exp(static_cast<double>(x)), 0.0)) << "x = " << x;
    }
}
