#pragma once
// The weapon list ("--lista-broni"): every weapon, each hero class's weapon pool and the weapon
// unions as semicolon-separated lines, for balance spreadsheets.
#include <string>

namespace game {

// The list's text: 28 "BRON", 4 "KLASA" and 12 "POLACZENIE" lines, each ended by a line feed.
// Weapons are numbered from 1, classes and unions from 0.
std::string weaponListText();

// Prints the list and writes it to folder + "lista_broni.txt" (only printed when the file cannot be
// made). The folder ends in a separator. Always 0: the list is printed whatever happens to the file.
int writeWeaponList(const std::string& folder);

}  // namespace game
