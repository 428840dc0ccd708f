#pragma once
// The random id that names this installation in its telemetry reports, made once and kept in
// "id_instalacji.txt" in the preference folder.
#include <string>

namespace game {

// The id: 16 lowercase hexadecimal digits. folder is the preference folder with its trailing
// separator (empty: the working folder); it is read only until the id is known, which then
// holds for the life of the process.
std::string installationId(const std::string& folder);

// The id without the process's cache: the one kept in folder + "id_instalacji.txt" when it is
// valid, else a new one written there.
std::string readOrMakeInstallationId(const std::string& folder);

// Two 32-bit values of the system's random device as 16 lowercase hexadecimal digits.
std::string randomHexKey();

}  // namespace game
