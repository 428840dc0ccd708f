#include "game/world/worker_pool.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::int32_t kRows = 512;
constexpr std::int32_t kCols = 256;

// A deterministic, CPU-heavy value per cell, standing in for a ground-mask row body.
std::uint32_t heavyCell(std::int32_t row, std::int32_t col) {
    std::uint32_t h = static_cast<std::uint32_t>(row) * 0x9E3779B1u ^ static_cast<std::uint32_t>(col) * 0x85EBCA77u;
    for (int k = 0; k < 64; ++k) {
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        h *= 0x297A2D39u;
    }
    return h;
}

// A whole row-batch build: every row writes its own slice. The argument is the thread count
// (the caller included); 0 means the count the game itself uses on this machine.
void BM_WorkerPoolRowBuild(benchmark::State& state) {
    const int threads = state.range(0) > 0 ? static_cast<int>(state.range(0)) : game::poolThreadCount();
    std::vector<std::uint32_t> out(static_cast<std::size_t>(kRows) * kCols);
    const game::IndexBody row = [&out](std::int32_t r) {
        std::uint32_t* dst = out.data() + static_cast<std::size_t>(r) * kCols;
        for (std::int32_t c = 0; c < kCols; ++c) dst[c] = heavyCell(r, c);
    };
    for (auto _ : state) {
        game::parallelFor(kRows, row, threads);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = threads;
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WorkerPoolRowBuild)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
