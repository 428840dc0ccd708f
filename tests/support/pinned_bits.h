#pragma once
// Tables of results pinned bit for bit: bit views of floats, a short mismatch report, and inputs
// made from a 64-bit linear congruential generator (Knuth's MMIX constants) with integer work and
// ldexp only, so the inputs themselves cannot depend on how the test is compiled.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace testsupport {

inline std::uint64_t bitsOf(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

inline std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

inline double doubleOf(std::uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

inline float floatOf(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

inline std::string hex(std::uint64_t u) {
    char s[24];
    std::snprintf(s, sizeof s, "0x%016llx", static_cast<unsigned long long>(u));
    return s;
}

inline std::string hex(std::uint32_t u) {
    char s[16];
    std::snprintf(s, sizeof s, "0x%08x", u);
    return s;
}

// A NaN result is pinned only as "a NaN": its sign and payload come from the processor (x86 makes
// negative quiet NaNs from inf - inf, other processors positive ones) and carry no value.
inline bool sameResult(std::uint64_t got, std::uint64_t want) {
    return got == want || (std::isnan(doubleOf(got)) && std::isnan(doubleOf(want)));
}

inline bool sameResult(std::uint32_t got, std::uint32_t want) {
    return got == want || (std::isnan(floatOf(got)) && std::isnan(floatOf(want)));
}

// Compares a whole table and lists the first few differences, so a broken build shows a short
// report instead of hundreds of failures.
class Mismatches {
public:
    template <typename In, typename Bits>
    void check(std::size_t index, const In& input, Bits got, Bits want) {
        if (sameResult(got, want)) return;
        if (++count_ <= 8) {
            text_ +=
                "\n  #" + std::to_string(index) + " input " + input + ": got " + hex(got) + ", pinned " + hex(want);
        }
    }
    int count() const { return count_; }
    const std::string& text() const { return text_; }

private:
    int count_ = 0;
    std::string text_;
};

struct Lcg {
    std::uint64_t s;
    std::uint64_t next() {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return s;
    }
};

// Uniform in [-2^e, 2^e) with 53 random bits.
inline double uniformD(Lcg& g, int e) {
    const std::int64_t n = static_cast<std::int64_t>(g.next() >> 11) - (std::int64_t{1} << 52);
    return std::ldexp(static_cast<double>(n), e - 52);
}

// Uniform in [-2^e, 2^e) with 24 random bits.
inline float uniformF(Lcg& g, int e) {
    const std::int64_t n = static_cast<std::int64_t>(g.next() >> 40) - (std::int64_t{1} << 23);
    return static_cast<float>(std::ldexp(static_cast<double>(n), e - 23));
}

// Magnitude in [2^e, 2^(e+1)) with e drawn from [eLo, eHi] and 53 random bits; the sign is random
// unless positive.
inline double logUniformD(Lcg& g, int eLo, int eHi, bool positive = false) {
    const std::uint64_t a = g.next();
    const std::uint64_t b = g.next();
    const int e = eLo + static_cast<int>((b >> 32) % static_cast<std::uint64_t>(eHi - eLo + 1));
    const double m = std::ldexp(static_cast<double>((a >> 11) | (std::uint64_t{1} << 52)), e - 52);
    return !positive && ((b >> 31) & 1) ? -m : m;
}

// The same with 24 random bits.
inline float logUniformF(Lcg& g, int eLo, int eHi, bool positive = false) {
    const std::uint64_t a = g.next();
    const std::uint64_t b = g.next();
    const int e = eLo + static_cast<int>((b >> 32) % static_cast<std::uint64_t>(eHi - eLo + 1));
    const double m = std::ldexp(static_cast<double>((a >> 40) | (std::uint64_t{1} << 23)), e - 23);
    return static_cast<float>(!positive && ((b >> 31) & 1) ? -m : m);
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kInfF = std::numeric_limits<float>::infinity();
constexpr float kNaNF = std::numeric_limits<float>::quiet_NaN();

}  // namespace testsupport
