/*
 * Times sine, atan2 and exponential in pairs, the engine's version and then the C library's, over
 * the same table of arguments. The tables come from one seeded generator, so each run of the
 * program sees the same values. Each table is a function-local static, built on the first call and
 * shared by both benchmarks of a pair. That call stands before the timed loop, so filling the
 * table is not measured. One iteration walks a whole table, and the item count turns the time into
 * calls per second.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/math/det_math.h"

// The deterministic functions against the C library on the same arguments: what lockstep costs
// per call. Each run walks a fixed table of 4096 arguments so the calls cannot be folded away.

namespace {

constexpr std::size_t kCount = 4096;

// Minimal-standard generator, mapped to [0, 1).
struct Unit {
    std::uint32_t s = 12345;
    double next() {
        // The product can reach about 47 bits, so it is formed in 64 bits before the remainder.
        // The modulus is prime and the seed is not zero, so the state never becomes 0, where it
        // would stay. From 12345 the first state is 595905495, which gives about 0.2775 and a
        // first angle of about -133.5.
        s = static_cast<std::uint32_t>(static_cast<std::uint64_t>(s) * 48271u % 2147483647u);
        return static_cast<double>(s) / 2147483647.0;
    }
};

// Angles as the game produces them: headings, phases and times, up to a few hundred radians.
const std::vector<double>& angles() {
    static const std::vector<double> v = [] {
        std::vector<double> a(kCount);
        Unit u;
        for (double& x : a) {
            x = (u.next() - 0.5) * 600.0;
        }
        return a;
    }();
    return v;
}

struct Vec {
    float y;
    float x;
};

const std::vector<Vec>& vectors() {
    static const std::vector<Vec> v = [] {
        std::vector<Vec> a(kCount);
        Unit u;
        for (Vec& p : a) {
            // Two statements fix the order of the draws, y and then x; each lies within 100 of
            // zero.
            p.y = static_cast<float>((u.next() - 0.5) * 200.0);
            p.x = static_cast<float>((u.next() - 0.5) * 200.0);
        }
        return a;
    }();
    return v;
}

// Decays, fades and growth: arguments across the whole useful range.
const std::vector<float>& exponents() {
    static const std::vector<float> v = [] {
        std::vector<float> a(kCount);
        Unit u;
        for (float& x : a) {
            // Within 85 of zero, e^x runs from about 1.2e-37 to 8.2e36, so the results stay normal
            // floats without overflow or underflow.
            x = static_cast<float>((u.next() - 0.5) * 170.0);
        }
        return a;
    }();
    return v;
}

void BM_DetSin(benchmark::State& state) {
    const std::vector<double>& in = angles();
    for (auto _ : state) {
        for (double x : in) {
            benchmark::DoNotOptimize(engine::detSin(x));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_DetSin);

void BM_LibSin(benchmark::State& state) {
    const std::vector<double>& in = angles();
    for (auto _ : state) {
        for (double x : in) {
            benchmark::DoNotOptimize(std::sin(x));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_LibSin);

void BM_DetAtan2(benchmark::State& state) {
    const std::vector<Vec>& in = vectors();
    for (auto _ : state) {
        for (const Vec& p : in) {
            benchmark::DoNotOptimize(engine::detAtan2(p.y, p.x));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_DetAtan2);

void BM_LibAtan2(benchmark::State& state) {
    const std::vector<Vec>& in = vectors();
    for (auto _ : state) {
        for (const Vec& p : in) {
            // The casts select the double overload; with plain floats the single-precision
            // function would be timed instead.
            benchmark::DoNotOptimize(std::atan2(static_cast<double>(p.y), static_cast<double>(p.x)));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_LibAtan2);

void BM_DetExp(benchmark::State& state) {
    const std::vector<float>& in = exponents();
    for (auto _ : state) {
        for (float x : in) {
            benchmark::DoNotOptimize(engine::detExp(x));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_DetExp);

void BM_LibExp(benchmark::State& state) {
    const std::vector<float>& in = exponents();
    for (auto _ : state) {
        for (float x : in) {
            benchmark::DoNotOptimize(std::exp(static_cast<double>(x)));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_LibExp);

}  // namespace
