#pragma once
#include <string>
#include <vector>

namespace engine {

// All read-only data lives in "assets/" beside the executable; these are the only way to it.
// Names are relative to that folder, with forward slashes ("ui/ikona.png").
std::string assetPath(const char* name);
// True when the file opens for reading; never logs.
bool assetExists(const char* name);
// Reads the whole file. On failure logs "Nie mozna wczytac %s: %s" with the full path, leaves
// the output as it was and answers false.
bool readAsset(const char* name, std::vector<unsigned char>& out);
bool readAssetText(const char* name, std::string& out);

}  // namespace engine
