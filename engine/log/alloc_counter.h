#pragma once
#include <cstdint>

namespace engine {

// Number of allocations made so far through the program's global operator new (every form:
// single objects, arrays, no-throw and over-aligned). The performance test samples it per frame.
std::uint64_t allocationCount();

}  // namespace engine
