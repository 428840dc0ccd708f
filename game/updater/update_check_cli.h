#pragma once
// "--sprawdz-aktualizacje[=pobierz]": the updater's steps without a window, reported line by line.
#include <string>

namespace game {

// Reports this copy's version, whether the installer put it in place, what the server at
// "https://host[:port]" offers and whether that is newer; with download also fetches, verifies
// and unpacks the installer (never starting it) and removes both files again. Prints the report
// and writes it beside the program as "aktualizacja_test.txt". Returns the exit code, 0 or 1.
int runUpdateCheckCli(bool download, const std::string& server);

}  // namespace game
