#pragma once
// The stand-alone modes of the command line; each returns the process exit code.
#include <string>

namespace game {

// "--raport-balansu": writes "balans_broni.txt" into the folder.
int writeBalanceReport(const std::string& outputFolder);
// "--lista-broni": writes "lista_broni.txt" into the folder.
int writeWeaponList(const std::string& outputFolder);
// "--test-online=": the online self-test with the text after "=".
int runOnlineSelfTest(const std::string& argument);

}  // namespace game
