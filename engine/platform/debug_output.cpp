/*
 * Writes diagnostic text to standard error; a null text writes nothing.
 */
#include "engine/platform/debug_output.h"

#include <cstdio>

namespace engine {

void debugOutput(const char* text) {
    if (text) std::fputs(text, stderr);
}

}  // namespace engine
