#include "engine/math/det_math.h"

#include <cfloat>
#include <cmath>
#include <limits>

// Every operation below must be rounded to double on its own, in the order written. The build
// passes -ffp-contract=off (no fused multiply-add); these guards stop the other ways a compiler
// could quietly change the bits.
#if defined(__FAST_MATH__)
#error "det_math.cpp must not be built with fast-math"
#endif
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0
#error "det_math.cpp needs double arithmetic without extended precision (SSE2, not x87)"
#endif
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(_MSC_VER)
#pragma fp_contract(off)
#endif

namespace engine {
namespace {

// Each is the correctly rounded double of the quantity named.
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kLn2 = 0.6931471805599453;
constexpr double kInvFact3 = 0.16666666666666666;
constexpr double kInvFact5 = 0.008333333333333333;
constexpr double kInvFact7 = 0.0001984126984126984;
constexpr double kInvFact9 = 2.7557319223985893e-6;
constexpr double kInvFact11 = 2.505210838544172e-8;
constexpr double kInvFact13 = 1.6059043836821613e-10;
constexpr double kInvFact15 = 7.647163731819816e-13;
constexpr double kInv23 = 0.043478260869565216;
// ln 2 split so that k * kLn2Hi is exact for every binary exponent k of a double (kLn2Hi has 32
// significant bits); kLn2Hi + kLn2Lo is ln 2 to about 1e-27.
constexpr double kLn2Hi = 0.6931471803691238;
constexpr double kLn2Lo = 1.9082149292705877e-10;
constexpr double kSqrtHalf = 0.7071067811865476;
constexpr double kInv25 = 0.04;
// Beyond these e^v overflows a double or lies below half the smallest subnormal.
constexpr double kExpOverflow = 709.782712893384;
constexpr double kExpUnderflow = -745.1332191019411;

// e^v over the whole double range. The reduced argument |r| <= ln2 / 2 leaves the series'
// first dropped term near 1e-19.
double expDouble(double v) {
    if (std::isnan(v)) {
        return v;
    }
    if (v > kExpOverflow) {
        return std::numeric_limits<double>::infinity();
    }
    if (v < kExpUnderflow) {
        return 0.0;
    }
    const double k = std::nearbyint(v / kLn2);
    const double r = (v - k * kLn2Hi) - k * kLn2Lo;
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n <= 14; ++n) {
        term = (term * r) / static_cast<double>(n);
        sum = sum + term;
    }
    // -1075 <= k <= 1024 here; ldexp scales exactly, or rounds once into the subnormals.
    return std::ldexp(sum, static_cast<int>(k));
}

}  // namespace

double detSin(double x) {
    // nearbyint rounds halves to even in the default rounding mode, which the program never changes.
    const double k = std::nearbyint(x / kTwoPi);
    double r = x - k * kTwoPi;
    if (r > kHalfPi) {
        r = kPi - r;
    } else if (r < -kHalfPi) {
        r = -kPi - r;
    }
    const double a = r * r;
    double p = kInvFact13 - a * kInvFact15;
    p = p * a - kInvFact11;
    p = p * a + kInvFact9;
    p = p * a - kInvFact7;
    p = p * a + kInvFact5;
    p = p * a - kInvFact3;
    return p * (a * r) + r;
}

float detSinf(float x) { return static_cast<float>(detSin(static_cast<double>(x))); }

float detCosf(float x) { return static_cast<float>(detSin(static_cast<double>(x) + kHalfPi)); }

double detAtan(double x) {
    // Two half-angle reductions bring |t| down to tan(pi/8) at most, then an odd series.
    const double s = x * x + 1.0;
    double t;
    if (s == std::numeric_limits<double>::infinity()) {
        // x * x overflowed (|x| > ~1.34e154, or x infinite): x / (sqrt(x*x + 1) + 1) would turn
        // into x / inf = 0 and infinity into NaN, i.e. an angle of 0 for a vertical heading.
        // The quotient's limit is 1 with the sign of x.
        t = x > 0.0 ? 1.0 : -1.0;
    } else {
        t = x / (std::sqrt(s) + 1.0);
    }
    t = t / (std::sqrt(t * t + 1.0) + 1.0);
    const double y = t * t;
    double c = kInv23;
    for (int n = 21; n >= 1; n -= 2) {
        c = (1.0 / static_cast<double>(n)) - c * y;
    }
    return (t * 4.0) * c;
}

float detAtan2(float y, float x) {
    if (y == 0.0f && x == 0.0f) {
        return 0.0f;
    }
    const double ax = std::fabs(static_cast<double>(x));
    const double ay = std::fabs(static_cast<double>(y));
    double e;
    if (ax >= ay) {
        e = detAtan(ay / ax);
    } else {
        e = kHalfPi - detAtan(ax / ay);
    }
    if (x < 0.0f) {
        e = kPi - e;
    }
    if (y < 0.0f) {
        e = -e;
    }
    return static_cast<float>(e);
}

float detExp(float x) {
    double v = static_cast<double>(x);
    if (std::isnan(v)) {
        // min(88, NaN) has no meaning (std::min would answer 88); keep the NaN visible instead of
        // turning it into e^88, and never convert a NaN k to int below.
        return x;
    }
    if (v > 88.0) {
        v = 88.0;
    }
    if (v < -87.0) {
        return 0.0f;
    }
    const double k = std::nearbyint(v / kLn2);
    const double r = v - k * kLn2;
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n <= 14; ++n) {
        term = (term * r) / static_cast<double>(n);
        sum = sum + term;
    }
    // |k| <= 127 here, and ldexp scales exactly.
    return static_cast<float>(std::ldexp(sum, static_cast<int>(k)));
}

double detLog(double x) {
    if (std::isnan(x) || x < 0.0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (x == 0.0) {
        return -std::numeric_limits<double>::infinity();
    }
    if (x == std::numeric_limits<double>::infinity()) {
        return x;
    }
    // x = m * 2^e exactly, then m moved into [sqrt(1/2), sqrt(2)) (doubling is exact).
    int e = 0;
    double m = std::frexp(x, &e);
    if (m < kSqrtHalf) {
        m = m * 2.0;
        e = e - 1;
    }
    // ln m = 2 atanh(s) with |s| <= 0.1716, an odd series in s up to s^25.
    const double s = (m - 1.0) / (m + 1.0);
    const double z = s * s;
    double c = kInv25;
    for (int n = 23; n >= 1; n -= 2) {
        c = (1.0 / static_cast<double>(n)) + c * z;
    }
    const double k = static_cast<double>(e);
    return k * kLn2Hi + (k * kLn2Lo + (s * 2.0) * c);
}

double detPow(double x, double y) {
    if (y == 0.0 || x == 1.0) {
        return 1.0;
    }
    if (std::isnan(x) || std::isnan(y) || x < 0.0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (x == 0.0) {
        return y > 0.0 ? 0.0 : std::numeric_limits<double>::infinity();
    }
    if (x == std::numeric_limits<double>::infinity()) {
        return y > 0.0 ? x : 0.0;
    }
    return expDouble(y * detLog(x));
}

float detPowf(float x, float y) { return static_cast<float>(detPow(static_cast<double>(x), static_cast<double>(y))); }

}  // namespace engine
