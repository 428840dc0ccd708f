#pragma once
// The island file: "wyspa.txt" in the player's folder ("wyspa_test.txt" while a test runs), a
// small text file of lines ended by a single line feed:
//   wyspa=3                 the file's version
//   odwiedziny=N            visits
//   ulepszenie_KEY=LEVEL    one line per altar upgrade, in the table's order
//   podloga|schody|scianax|scianaz STOREY A B VALUE    one line per non-empty house cell
#include <string>
#include <string_view>

#include "game/town/island/island.h"

namespace game {

class Game;

// Writes the island file when the record changed since it was last written: once a frame, after
// the steps that changed it, and at shutdown, so that no change is lost.
void saveIslandIfDue(Game& game);

// The player's folder followed by "wyspa.txt", or "wyspa_test.txt" for a test; the bare name when
// the platform gives no folder.
std::string islandFilePath(bool test);

// The whole file for the record, as the game writes it (always version 3).
std::string islandFileText(const Island& island);

// Reads the lines of a file's text into the record, as the loader reads them: each line ends
// after its line feed or after 255 characters (the rest then comes as a line of its own), and a
// line that is not understood is skipped. The record is not reset first.
class IslandLineReader {
public:
    explicit IslandLineReader(Island& island) : island_(island) {}
    void feed(std::string_view bytes);
    void finish();

private:
    void applyLine(std::string_view line);

    Island& island_;
    std::string line_;
};

}  // namespace game
