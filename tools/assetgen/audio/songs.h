#pragma once
// The 23 soundtrack pieces, in the order of the game's soundtrack table.
#include <vector>

#include "tools/assetgen/audio/sequencer.h"

namespace assetgen::audio {

std::vector<SongSpec> soundtrackSongs();

}  // namespace assetgen::audio
