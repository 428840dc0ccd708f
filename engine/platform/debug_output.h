#pragma once

namespace engine {

// Diagnostic text for a developer watching the program (the standard error stream). The text
// is written as given, with no line break added.
void debugOutput(const char* text);

}  // namespace engine
