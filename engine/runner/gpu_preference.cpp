// Hybrid-graphics drivers look for these two exported values in the executable and, when they
// are 1, run the program on the discrete GPU. They are linked into the executable itself.
#include <cstdint>

extern "C" {
__attribute__((visibility("default"), used)) std::int32_t NvOptimusEnablement = 1;
__attribute__((visibility("default"), used)) std::int32_t AmdPowerXpressRequestHighPerformance = 1;
}
