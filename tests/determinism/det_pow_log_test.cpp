/*
 * Holds the deterministic logarithm and power to exact results and, separately, to the right
 * mathematics. Three builders produce fixed input lists, hand-picked edge cases first and then
 * draws from a generator with a constant seed, and three tables hold the expected bit patterns in
 * the same order. One test checks edge cases by value, one compares each output with the table
 * entry at the same index, and one measures the functions against the C library on fresh draws.
 * Inputs and tables are tied by position alone, so a change to a list, a seed or the order of
 * draws calls for new table entries.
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

// The deterministic logarithm and power feed the simulation (a boss's hit points are a power of
// the heroes' strength), so their results are pinned here bit for bit, in Debug and Release alike.

namespace {

using namespace testsupport;

// Builds the arguments for kLogBits. The generator is created anew inside the function, so each
// call returns the same 192 values in the same order.
std::vector<double> logInputs() {
    // The fixed values bracket places where a logarithm can go wrong. 0.7071067811865476 and
    // 0.7071067811865475 are neighbouring doubles on either side of the square root of one half.
    // 1.0000000000000002 is 1 + 2^-52 and its pinned result is 2^-52; 0.9999999999999999 is 1 -
    // 2^-53 and gives -2^-53. Then come the smallest subnormal, the smallest normal and the
    // largest finite double, followed by zeros, negatives, infinities and NaN.
    std::vector<double> v = {1.0,
                             2.0,
                             0.5,
                             2.718281828459045,
                             10.0,
                             0.7071067811865476,
                             0.7071067811865475,
                             1.4142135623730951,
                             1.0000000000000002,
                             0.9999999999999999,
                             5e-324,
                             2.2250738585072014e-308,
                             1.7976931348623157e308,
                             0.0,
                             -0.0,
                             -1.0,
                             -5e-324,
                             kInf,
                             -kInf,
                             kNaN};
    // Each builder has a seed of its own, so changing the draws in one list leaves the other two
    // lists and their tables as they are.
    Lcg g{0x5eed0101};
    // The pinned logarithms of these 48 draws run from about -0.130 to 0.116, which puts the
    // arguments within an eighth of 1 on either side.
    for (int i = 0; i < 48; ++i) v.push_back(1.0 + uniformD(g, -3));          // near 1
    // The 20 fixed values, 48 draws near 1 and these 80 make 148, so the loop below adds 44.
    // Because it fills up to a total, one more fixed value means one draw fewer: the size remains
    // 192 and the size check passes, yet the entries behind the new value move and their pinned
    // bits no longer fit.
    for (int i = 0; i < 80; ++i) v.push_back(logUniformD(g, -20, 20, true));  // everyday sizes
    while (v.size() < 192) v.push_back(logUniformD(g, -1074, 1023, true));    // the whole range
    return v;
}

// One call of detPow: x is the base, y the exponent. The lists below fill it by position, so the
// order of the fields matters.
struct XY {
    double x;
    double y;
};

// Builds the pairs for kPowBits: 36 fixed ones, 96 with everyday bases, 32 with bases near 1, and
// 28 more to reach 192.
std::vector<XY> powInputs() {
    // The first rows cover zero, NaN, infinite and negative operands; -0.0 cubed is pinned as
    // plain +0, where the C library returns -0. Later rows walk along the limits of the double
    // range: 10^308 is finite and 10^309 infinite, 10^-323 is two subnormal steps and 10^-324
    // zero. Large exponents also magnify rounding, so 2^1023 is pinned as 0x7fe000000000008d, 141
    // steps above the exact power. Such entries record what detPow returns, not the true value.
    std::vector<XY> v = {
        {2.0, 0.0},     {kNaN, 0.0},   {1.0, kNaN},    {1.0, kInf},     {kNaN, 1.0},      {2.0, kNaN},
        {-2.0, 2.0},    {-2.0, 0.5},   {0.0, 2.0},     {-0.0, 3.0},     {0.0, -1.0},      {kInf, 2.0},
        {kInf, -2.0},   {0.5, kInf},   {2.0, kInf},    {2.0, -kInf},    {0.5, -kInf},     {2.0, 1.0},
        {2.0, 0.5},     {2.0, 10.0},   {2.0, 1023.0},  {2.0, 1024.0},   {2.0, -1022.0},   {2.0, -1074.0},
        {2.0, -1075.0}, {10.0, 308.0}, {10.0, 309.0},  {10.0, -323.0},  {10.0, -324.0},   {1.4605, 0.85},
        {2.5, 0.85},    {0.3, 0.85},   {1e300, 1e300}, {1e-300, 1e300}, {1.0000001, 1e9}, {0.9999999, 1e9}};
    Lcg g{0x5eed0102};
    // Both draws take from the same generator, so their order decides the values. Inside braces
    // C++ evaluates from left to right, x before y; as plain function arguments the order would be
    // left to the compiler, and the list could differ between builds.
    for (int i = 0; i < 96; ++i) v.push_back({logUniformD(g, -20, 20, true), uniformD(g, 3)});
    // A base near 1 has a small logarithm, and a large exponent multiplies whatever error that
    // logarithm carries, so these pairs are sensitive to changes in its last bits.
    for (int i = 0; i < 32; ++i) v.push_back({1.0 + uniformD(g, -4), uniformD(g, 12)});
    while (v.size() < 192) v.push_back({logUniformD(g, -200, 200, true), uniformD(g, 1)});
    return v;
}

// The float counterpart of XY, so that detPowf gets its operands in float precision from the
// start.
struct XYF {
    float x;
    float y;
};

// Builds the pairs for kPowfBits: 13 fixed ones, 51 with the exponent 0.85, and 64 mixed ones to
// reach 128.
std::vector<XYF> powfInputs() {
    // 2^127 still fits a float and 2^128 is pinned as infinity, although a double would hold it
    // easily: the limit tested here is that of the float result. 2^-149 is the smallest float
    // subnormal.
    std::vector<XYF> v = {{1.0f, 0.85f},  {1.4605f, 0.85f}, {2.5f, 0.85f},   {0.0f, 0.85f},   {4.0f, 0.5f},
                          {2.0f, 127.0f}, {2.0f, 128.0f},   {2.0f, -149.0f}, {2.0f, -150.0f}, {kInfF, 0.85f},
                          {-1.0f, 0.85f}, {kNaNF, 0.85f},   {3.0f, kNaNF}};
    Lcg g{0x5eed0103};
    for (int i = 0; i < 51; ++i) v.push_back({logUniformF(g, -1, 1, true), 0.85f});  // the boss curve
    while (v.size() < 128) v.push_back({logUniformF(g, -10, 10, true), uniformF(g, 2)});
    return v;
}

// Generated once from this implementation after it had been checked bit for bit against an
// independent step-by-step evaluation of the algorithm (plain IEEE double arithmetic, each
// operation rounded on its own) over these inputs.
// detLog over logInputs(), in order.
const std::uint64_t kLogBits[] = {
    0x0000000000000000, 0x3fe62e42fefa39ef, 0xbfe62e42fefa39ef, 0x3ff0000000000000, 0x40026bb1bbb55516,
    0xbfd62e42fefa39ee, 0xbfd62e42fefa39f1, 0x3fd62e42fefa39f0, 0x3cb0000000000000, 0xbca0000000000000,
    0xc0874385446d71c3, 0xc086232bdd7abcd2, 0x40862e42fefa39ef, 0xfff0000000000000, 0xfff0000000000000,
    0x7ff8000000000000, 0x7ff8000000000000, 0x7ff0000000000000, 0x7ff8000000000000, 0x7ff8000000000000,
    0xbf91ccf9144e2642, 0x3fa5cf115c804eb3, 0x3fbce8f6279577ec, 0x3fb063868cad0765, 0xbfb832df74991903,
    0xbfb4aeeb2600db95, 0x3f918eb72592f0fa, 0x3fb31ec13ce6cfd9, 0xbfb5640e2fe7ce63, 0x3fb4930f169e45bd,
    0x3fbd9ec9eaa20566, 0x3fb9f0c98d67d430, 0xbfc09c92ed04eb3a, 0xbfaeb900cda48cd4, 0xbfb202eca7659d4f,
    0x3f8b578069550dce, 0xbfa83519744b7d1b, 0x3fb396b8e96aedb4, 0x3f9d577c30f998fd, 0x3fb82c88d4ee8a07,
    0x3fab1cec198a64a6, 0xbfb6854a54339222, 0x3fa3928a2cd58761, 0x3f9f173715ed5fa9, 0x3fb53220c69e1ed1,
    0xbfbc18437426e4d7, 0xbf80ba76b344af3a, 0xbfbc409168b62093, 0xbfb122ccde6f1f80, 0xbfbe0cdfd938b69c,
    0xbfbecee035fe2bcb, 0x3fbca53590a72cfb, 0x3f8487347b175e9b, 0xbfb47ab34106865e, 0x3fb1727faaf48d67,
    0x3fa37b90d5f3a855, 0xbfbff2ce334a596c, 0x3fb9fa63d6766a6c, 0xbfb0fb183de45a8b, 0xbfa10fd221dc85fe,
    0x3fb099434e1b70b2, 0x3fb8c08ac82b5afe, 0x3f64f94f20209811, 0x3fa455d556f17961, 0x3fae281cc7977b06,
    0xbfb90d46af900e92, 0x3fb4501f3cb36965, 0xbfb0da689b7d1521, 0xbfdf4e0b0b7ff105, 0xc012b9ea88bc3e62,
    0xc006451506a3c186, 0xc022091f16586bd9, 0x3ff8ffe8dbb362a5, 0x4013010f72b95fbe, 0x40021a5378b65c4d,
    0xc01a13b648ac2c93, 0xbfd42ab2fdb1f876, 0x4020205f7658649f, 0xc01076e212cdeaca, 0x40127d0fc624a784,
    0xbfdd8db5730578d9, 0x4021cc3452d5218f, 0x4016775586344143, 0x402214b383e30a4e, 0xbfe465cf2bc8ae22,
    0xbfd4931f304f540c, 0xc0264f9f04e0fa57, 0xc01c1bd670633a84, 0x402693c2c061941b, 0xc00aef0d46e67796,
    0xc0292f0362fe8953, 0xbfe481645d337e43, 0x4022a7f4534397bb, 0x40274463e1cb055b, 0x402bd210d49fc9a1,
    0x40288a1b03b03177, 0xc01ed819082ab60d, 0xc01965c96da4d998, 0xc00796461053422a, 0x401c67dfa4db771e,
    0x401ae974ab38a420, 0xc008560e10ce6eea, 0xc029697249a2b3ef, 0xc02a6cf49963b676, 0xc0135bc65ef61cce,
    0x402447a6c92f8d5e, 0x401f32d2c3957f4e, 0x401d827ad88ad098, 0xc0240165cccd8d81, 0x40049ba687eb03b1,
    0x40217b752dcabbe3, 0x401af260f103cf66, 0xc00c5cfe0363c399, 0xc016b25e4be1673f, 0x4000d69c70ab6ac5,
    0xbff4d82855e21ec4, 0x4029d62975263f8d, 0x3ffee4c8175faf9f, 0xc02260036850305b, 0xbfdcae5d75d3eab5,
    0x40162de2fe67ab95, 0xc025045083d63c7f, 0x3ff95c4912cd0e44, 0xc0105421c2fd3ce5, 0xbff9fc727a1e644d,
    0x4021deb7ce0f6e97, 0x40081583935a9484, 0x4018db0d1a9000e6, 0xbfc558d53e7a5935, 0x40281a00adb6cb1b,
    0x401cf0643d35442e, 0xc023a3abcadc0f03, 0xc0294de1b8bc6965, 0xc009112a80de9520, 0xc023d85cce85b915,
    0xbffbe3edb9912d98, 0x40207737deb12674, 0x401be5dce2ca625f, 0x4020d59c3a81ef23, 0xc029b43b43ffe3f4,
    0x40217d276a61b7f7, 0x4028ed8e1a115011, 0x400973f5ea1bed36, 0x402ab8bd36af35bf, 0x3fdd4c6fd79b62a4,
    0xc020d8c8c8faf45e, 0xc0236a224cd6c04d, 0x400d8816ac8754e6, 0xc0813fdafcb7c4af, 0xc080da1addc11e6a,
    0x407d67b985ee611c, 0xc07e75192693f53d, 0xc06d8399daf74c0d, 0x407fb755367f132c, 0xc03c102ca182aa0e,
    0xc084f4c7c1af6bff, 0xc0594baad422af84, 0x40848377e9948491, 0x405ad0845df7ae73, 0x408439bf1ca5c79f,
    0xc07816844255bd62, 0x4080a00faeca413b, 0x4080fabd88bf3392, 0xc029b3441c847f20, 0x4053ed8492ef6d03,
    0xc082b03fc4fc1844, 0xc0852cfeae10838e, 0x406c6531d681468a, 0x405396479ce3f443, 0x4063a89f2b45378e,
    0x4077904d45cf1f69, 0x4049f559f460e9cf, 0x4043b83274f5724b, 0x40703cbc5fe713c5, 0x405ba04f87f5dc6a,
    0x4073b1b85b7a9232, 0x4050fd7b93e235e1, 0xc07b99694a1fc97c, 0xc0823b4f1b75843c, 0xc050b7abee7c2d08,
    0x406d041166341125, 0x40775920000f4365, 0x407e17aba12c4a04, 0x40710c572fd8db18, 0x40816f451003ba85,
    0x40650ed236ebcb56, 0x406c51f2aef4d664, 0x408544c8e0907e1f, 0xc0763bdd2b852544, 0xc0618850f3fdc03d,
    0xc04fb55ecdd9f632, 0xc074e7600ea2e8c0,
};

// detPow over powInputs().
const std::uint64_t kPowBits[] = {
    0x3ff0000000000000, 0x3ff0000000000000, 0x3ff0000000000000, 0x3ff0000000000000, 0x7ff8000000000000,
    0x7ff8000000000000, 0x7ff8000000000000, 0x7ff8000000000000, 0x0000000000000000, 0x0000000000000000,
    0x7ff0000000000000, 0x7ff0000000000000, 0x0000000000000000, 0x0000000000000000, 0x7ff0000000000000,
    0x0000000000000000, 0x7ff0000000000000, 0x4000000000000000, 0x3ff6a09e667f3bce, 0x4090000000000000,
    0x7fe000000000008d, 0x7fefffffffffff2a, 0x001000000000007c, 0x0000000000000001, 0x0000000000000000,
    0x7fe1ccf385ebc8e5, 0x7ff0000000000000, 0x0000000000000002, 0x0000000000000000, 0x3ff613cb19d499ab,
    0x40016e81ebf4f30e, 0x3fd7001210452a96, 0x7ff0000000000000, 0x0000000000000000, 0x48f349445c228786,
    0x36ea8c16796190e8, 0x4205bb22482c4acb, 0x3c02f2556396a45d, 0x408486227f5326b9, 0x43df68a4e6e4be31,
    0x4024a8f2789f0761, 0x3f929f95bd896fce, 0x41f601eba0d9b43f, 0x39c84ec88177ec04, 0x414c152114b27652,
    0x411cf78b077701d2, 0x44b035f8d75b994d, 0x41d227eab1e16dea, 0x420d07eeeda0de23, 0x3ff0cb9e499319cb,
    0x43e00e56e76b1581, 0x3de4fc378feffa1d, 0x3bae883f60bc1a5a, 0x3ba2e04959d189a0, 0x3ffa2ab888c19666,
    0x45a0790ce339e167, 0x3951d7773a9feabb, 0x40f56893213734fd, 0x3d9527315f07aa66, 0x3f78c42c5908cfbd,
    0x45d18381fca185af, 0x453a950b2ec36917, 0x3e63cf0d9c4d21ce, 0x404a4494c47b74ca, 0x3be911f7a4a9eb6a,
    0x40eb52b039404221, 0x40a018e86ac67cc3, 0x3e654810aa6b6e3d, 0x3d02ee29551b2fdf, 0x3ee6a6354b9895d0,
    0x441047084d31e275, 0x4299ae9eb7a4c1ff, 0x3f09f600396da651, 0x4398f40711c65ae8, 0x40a4ebb0f4082c7f,
    0x4008d134ed872642, 0x3e35da820a5657f4, 0x3fc4855e18541d6e, 0x400baaec33af2596, 0x3afb222f23a2ff0a,
    0x40fd0bf72417e4c2, 0x3ab9a6e05dd879fe, 0x42b3fe8a05415ed6, 0x3fffd62e9ef7033f, 0x40d06ba274a6a714,
    0x4059503d857e9259, 0x3784377d6f7b2c0b, 0x3f6451649e123091, 0x3d591bd442c13613, 0x3c63537239bf4b45,
    0x431e7d21dee0af05, 0x42024e1b1d8cbf9e, 0x3bb091e9c7e57a79, 0x3d34f05f85422218, 0x3fd52bd214e8b0d8,
    0x46f46e36b763d590, 0x4316398d5b5dd05d, 0x3e1de8ce9b6e07f3, 0x3d8c3bf69f704389, 0x3c564b4d4f26617d,
    0x418be56247471c56, 0x42370bba1bbc0282, 0x4478d1cb1415f9fa, 0x406333a39d86bacb, 0x37f07a318ec65f42,
    0x3dc6ad206b2340a0, 0x40cc1813d06ad162, 0x3fd99793224f8d1f, 0x3cf197de502c88d9, 0x420023a7dada454c,
    0x3fe987c9312dc9d1, 0x40d63324c979c76a, 0x4380b5a7a877310b, 0x3fcbf02b801020dc, 0x40287e325c70fc3b,
    0x3ca43335633f22d5, 0x40b5f9ed867ea933, 0x3e1af784d368f196, 0x37b4ca0b9bb8f0a0, 0x44976865adf19660,
    0x412359d5c5f2bbd4, 0x42235d1ebd382279, 0x3c6560339e16efbf, 0x3f7a34d025b71938, 0x3e6fa49567c6ed85,
    0x44ed17c4346d017a, 0x3f682e707ed3c8b5, 0x44c619213b32dd84, 0x407c04a395ca3f58, 0x401f46faed3d5e35,
    0x3cc67b20f6f2a271, 0x4198704220e6002b, 0x4616a5c3d38acbdd, 0x37e87703b736793c, 0x4ab3ac09357a3a87,
    0x41acba3653a91711, 0x3ad95579f627ef71, 0x5197b4a4f0ee8226, 0x40024aff5050551b, 0x4081d841d7951c62,
    0x3baa5228fbb08c27, 0x2c179e46c1f56a9a, 0x49643dc4fa0abc4e, 0x3a05f496cce7accb, 0x3fe16e2f9ae75e45,
    0x413c0e3dc970e2e4, 0x45515028ff970ad2, 0x4af5f54bcf195023, 0x3adbd689e5b82af6, 0x4f295e3084ce1fc9,
    0x3750bb51d20702d1, 0x3f16c506d6d312ec, 0x446ce0ac990219d8, 0x429784a693f14898, 0x37964c73ecd1cb46,
    0x367434596bd75382, 0x54a1dd67267d7a4c, 0x3028ba2d9afdce3d, 0x436789a61f18a9e1, 0x40e408196f3a1644,
    0x41f862396ddc64a3, 0x5099c59374ae2597, 0x412dd1d34e29d3d8, 0x3ebe3fc99cc4690e, 0x3ff1ea874a46581c,
    0x46ca35ac98ee4a36, 0x414cc358596a14d7, 0x34c793913a09f1eb, 0x3a3dff184eafa34e, 0x3f6a368e09920b5d,
    0x4148982035fb5eaf, 0x41ad8e3d5a1be36d, 0x4f90d04283560b71, 0x35512e1705c74286, 0x337c18169d45d757,
    0x3f61d56ad43c5298, 0x400028402f6c7f3c, 0x3e874f6579c0e9e8, 0x4016e53936990912, 0x3ebef85de7cd5c26,
    0x32258233c26ad37a, 0x3669e2e4680a2698, 0x3efe18a3277c14bd, 0x3e0feca735ea98fa, 0x41351a6c5b15731f,
    0x3a72279f1e1e6dd5, 0x39f82d939aac62d4, 0x3f6ededd691a9ff1, 0x39f4e9d486b58958, 0x46c062ad15aee10b,
    0x436070d911225326, 0x40a465bdb9aea2cd,
};

// detPowf over powfInputs().
const std::uint32_t kPowfBits[] = {
    0x3f800000, 0x3fb09e59, 0x400b7410, 0x00000000, 0x40000000, 0x7f000000, 0x7f800000, 0x00000001, 0x00000001,
    0x7f800000, 0x7fc00000, 0x7fc00000, 0x7fc00000, 0x400ab510, 0x3f8ddc19, 0x3fdf6a71, 0x3f128eb5, 0x403ce7bf,
    0x401c749e, 0x3fe36e40, 0x3fd0d413, 0x3f9d71d6, 0x3fda0e5f, 0x40034e5a, 0x3f11a4a5, 0x3fa007ec, 0x3fbda303,
    0x3f129f81, 0x3ff2331d, 0x40374122, 0x3f113481, 0x4021c97e, 0x3f4b8b36, 0x3f1bb25b, 0x3f8e0e9b, 0x403a7550,
    0x3f2abcdc, 0x3f142da5, 0x3f6cb9fd, 0x3fc5336b, 0x3fdb24c0, 0x3fe61b09, 0x404fde1f, 0x3f306d9c, 0x3f88f035,
    0x3f7cfcfc, 0x3f1dc1c2, 0x40221d40, 0x3fcd9e49, 0x40481e3c, 0x401a5d88, 0x3f3171c6, 0x4031e1e8, 0x3f430759,
    0x3fdaea0e, 0x3fccb0ce, 0x3f920760, 0x3f6109e5, 0x3fca1129, 0x402ca446, 0x40050525, 0x400dcc72, 0x3fc8eff2,
    0x3f7f516e, 0x2d81c4ca, 0x3d0780c7, 0x49a39180, 0x4004628e, 0x35a7f20c, 0x3f833f7f, 0x3fbb8eee, 0x3b1adeb7,
    0x3f528737, 0x46371e1b, 0x42a588c7, 0x492023ff, 0x3085ceee, 0x470838d5, 0x460ad5ec, 0x3f021a6f, 0x42d76c63,
    0x3a4c4197, 0x3c36224e, 0x432adb4d, 0x3e8768e5, 0x45b92d6b, 0x3d3bd65a, 0x50bc8476, 0x3f8a3396, 0x400468f1,
    0x3a94b427, 0x3c328ca6, 0x48323be8, 0x4098311c, 0x3a7977e4, 0x47072637, 0x3bcead5f, 0x418d9c95, 0x361640ff,
    0x33d1c0e9, 0x392b4d86, 0x470d86d6, 0x30526111, 0x3a270f3c, 0x4161e2d8, 0x4719f736, 0x45bb2344, 0x42fe033f,
    0x3a19a880, 0x4ae619f7, 0x37b33c39, 0x3ce392fb, 0x403f56c9, 0x481de61d, 0x431422f3, 0x45c1bc48, 0x3a171277,
    0x42eced5b, 0x4a72e43f, 0x3f5cde07, 0x3c04aaa5, 0x32eb5562, 0x469f92d7, 0x4b3b8933, 0x3dd7b1e3, 0x3ab10f0f,
    0x3b5f15de, 0x3c21017f,
};

}  // namespace

// Expectations here come from mathematics and the chosen conventions, not from the tables, so they
// still hold the functions to account when the tables are generated again.
TEST(DetPowLog, EdgeValues) {
    // Compared as bits because 0.0 == -0.0 is true: a logarithm of -0.0 would pass a comparison by
    // value.
    EXPECT_EQ(bitsOf(engine::detLog(1.0)), bitsOf(0.0));
    EXPECT_EQ(engine::detLog(0.0), -kInf);
    // Negative zero counts as zero and gives minus infinity, while negative numbers proper give
    // NaN.
    EXPECT_EQ(engine::detLog(-0.0), -kInf);
    EXPECT_EQ(engine::detLog(kInf), kInf);
    // NaN is unequal even to itself, so EXPECT_EQ could not confirm it.
    EXPECT_TRUE(std::isnan(engine::detLog(-1.0)));
    EXPECT_TRUE(std::isnan(engine::detLog(-kInf)));
    EXPECT_TRUE(std::isnan(engine::detLog(kNaN)));
    // The smallest subnormal is 2^-1074 exactly.
    EXPECT_NEAR(engine::detLog(5e-324), -1074.0 * 0.6931471805599453, 1e-12);

    // As the C library: anything to the power 0, and 1 to any power, is 1.
    EXPECT_EQ(engine::detPow(kNaN, 0.0), 1.0);
    EXPECT_EQ(engine::detPow(1.0, kNaN), 1.0);
    EXPECT_EQ(engine::detPow(0.0, 2.0), 0.0);
    EXPECT_EQ(engine::detPow(0.0, -1.0), kInf);
    // The infinite cases follow the sign of y * ln x. For 0.5 to the power of infinity, ln 0.5 is
    // negative, the product is minus infinity and the result 0; with base 2 the product is plus
    // infinity, and so is the result.
    EXPECT_EQ(engine::detPow(kInf, 0.5), kInf);
    EXPECT_EQ(engine::detPow(kInf, -0.5), 0.0);
    EXPECT_EQ(engine::detPow(0.5, kInf), 0.0);
    EXPECT_EQ(engine::detPow(2.0, kInf), kInf);
    // Finite operands can leave the range too: 1e6 * ln 2 is about 693147, while the exponential
    // overflows a double beyond roughly 709.8. The negative exponent below ends in zero in the
    // same way, past about -745.
    EXPECT_EQ(engine::detPow(2.0, 1e6), kInf);
    EXPECT_EQ(engine::detPow(2.0, -1e6), 0.0);
    // Unlike it, every negative base is refused, also with a whole exponent.
    EXPECT_TRUE(std::isnan(engine::detPow(-2.0, 2.0)));
    // Only a base of 1 hides a NaN exponent; with 2 it has to show in the result.
    EXPECT_TRUE(std::isnan(engine::detPow(2.0, kNaN)));
    EXPECT_TRUE(std::isnan(engine::detPowf(-1.0f, 0.85f)));

    // Powers of two that are exact in the C library come out exact, down into the subnormals.
    EXPECT_EQ(engine::detPow(2.0, 10.0), 1024.0);
    // This is the last step above zero: kPowBits pins 2^-1075 as 0.
    EXPECT_EQ(engine::detPow(2.0, -1074.0), 5e-324);
    EXPECT_EQ(engine::detPow(4.0, 0.5), 2.0);
    EXPECT_EQ(engine::detPowf(1.0f, 0.85f), 1.0f);
}

// Runs each list through its function and compares the results with the table, index by index.
// Every entry is visited before anything is reported, so a failure shows how far a change reaches.
TEST(DetPowLog, PinnedBits) {
    const std::vector<double> logIn = logInputs();
    const std::vector<XY> powIn = powInputs();
    const std::vector<XYF> powfIn = powfInputs();
    // ASSERT leaves the test at once, which keeps the loops below from reading past the end of a
    // table that is shorter than its list.
    ASSERT_EQ(logIn.size(), std::size(kLogBits));
    ASSERT_EQ(powIn.size(), std::size(kPowBits));
    ASSERT_EQ(powfIn.size(), std::size(kPowfBits));

    // These names hide the C functions log, pow and powf within this test; the functions under
    // test are called with engine:: in front.
    Mismatches log, pow, powf;
    for (std::size_t i = 0; i < logIn.size(); ++i) {
        // Comparing bits covers what a comparison by value cannot: the sign of a zero, and NaN.
        // The pinned NaN is 0x7ff8000000000000, with the sign bit clear, whereas an invalid
        // operation on x86 yields one with the sign bit set, so the exact NaN returned matters as
        // well.
        log.check(i, hex(bitsOf(logIn[i])), bitsOf(engine::detLog(logIn[i])), kLogBits[i]);
    }
    for (std::size_t i = 0; i < powIn.size(); ++i) {
        const XY& p = powIn[i];
        // The operands are given in hex because a shortened decimal could stand for a neighbouring
        // double and fail to reproduce the case.
        pow.check(i, hex(bitsOf(p.x)) + "," + hex(bitsOf(p.y)), bitsOf(engine::detPow(p.x, p.y)), kPowBits[i]);
    }
    for (std::size_t i = 0; i < powfIn.size(); ++i) {
        const XYF& p = powfIn[i];
        powf.check(i, hex(bitsOf(p.x)) + "," + hex(bitsOf(p.y)), bitsOf(engine::detPowf(p.x, p.y)), kPowfBits[i]);
    }
    // The text after << is only evaluated when the expectation fails.
    EXPECT_EQ(log.count(), 0) << "detLog" << log.text();
    EXPECT_EQ(pow.count(), 0) << "detPow" << pow.text();
    EXPECT_EQ(powf.count(), 0) << "detPowf" << powf.text();
}

// Not a determinism check: confirms the pinned functions are the logarithm and the power they
// claim to be. The logarithm stays within about two units in the last place (6e-16 relative); the
// power within about three, times 1 + |y ln x| for the rounding the product carries into the
// exponential.
TEST(DetPowLog, CloseToTheCLibrary) {
    // A generator separate from those of the lists: the number of draws and their ranges can
    // change here without touching a pinned table.
    Lcg g{0xacc0ad};
    for (int i = 0; i < 20000; ++i) {
        const double x = logUniformD(g, -1074, 1023, true);
        const double want = std::log(x);
        // The tolerance is relative, so it shrinks with the result; for x = 1 it is 0 and detLog
        // has to return exactly 0. A NaN on either side fails the check, so x has to stay
        // positive.
        ASSERT_NEAR(engine::detLog(x), want, 6e-16 * std::fabs(want)) << "x = " << x;
    }
    for (int i = 0; i < 20000; ++i) {
        // Close to 1 the logarithm is small; its error must be small with it.
        const double x = 1.0 + uniformD(g, -1 - i % 40);
        const double want = std::log(x);
        ASSERT_NEAR(engine::detLog(x), want, 6e-16 * std::fabs(want)) << "x = " << x;
    }
    for (int i = 0; i < 20000; ++i) {
        // want is a divisor below, so the ranges have to keep it finite and nonzero. A base of
        // 2^30 with an exponent of 16 gives 2^480, well inside the double range.
        const double x = logUniformD(g, -30, 30, true);
        const double y = uniformD(g, 4);
        const double want = std::pow(x, y);
        // An absolute error e in y * ln x turns into a relative error of about e in the power,
        // hence the growth with the product. For x = 1024 and y = 10 the product is about 69.3 and
        // the slack about 5.6e-14.
        const double slack = 8e-16 * (1.0 + std::fabs(y * std::log(x)));
        ASSERT_NEAR(engine::detPow(x, y) / want, 1.0, slack) << "x = " << x << ", y = " << y;
    }
    // The float power rounds a double far closer than half a float step.
    for (int i = 0; i < 20000; ++i) {
        const float x = logUniformF(g, -4, 4, true);
        const float y = uniformF(g, 2);
        // Widening a float to double is exact, so the C library works on the very same operands,
        // with far more precision than the float result can show.
        const double want = std::pow(static_cast<double>(x), static_cast<double>(y));
        const float got = engine::detPowf(x, y);
        // The gap from the float nearest to want up to the next larger one, about 1.2e-7 at 1. The
        // result has to stay within the finite float range, since at infinity this difference
        // would be NaN and the check would fail.
        const double step =
            std::nextafter(std::fabs(static_cast<float>(want)), kInfF) - std::fabs(static_cast<float>(want));
        // Rounding to the nearest float costs at most half a step, so a whole step also admits a
        // result that lands on the other neighbour when want lies almost midway between two
        // floats.
        ASSERT_LE(std::fabs(static_cast<double>(got) - want), step) << "x = " << x << ", y = " << y;
    }
}
