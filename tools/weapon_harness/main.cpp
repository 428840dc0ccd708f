// qv-weapon-harness: prints the weapon damage table and its hash. Saving progress stays off, so
// running it never touches the player's files.
#include <cstdio>
#include <string>

#include "game/records/progress.h"
#include "tools/weapon_harness/weapon_harness.h"

int main() {
    game::setProgressSaveEnabled(false);
    const std::string table = weapon_harness::formatTable(weapon_harness::runHarness());
    std::fputs(table.c_str(), stdout);
    return 0;
}
