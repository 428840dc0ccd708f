#pragma once

namespace engine {

// Lets the command-line modes that print text (balance report, weapon list, update check,
// online self-test) print into the terminal that started the program.
void attachParentConsole();

}  // namespace engine
