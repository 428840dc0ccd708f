#pragma once
#include <cstdint>

namespace engine {

// The game's sound effects. Each one is the file "audio/sfx/<name>.wav".
enum class SfxId : std::uint8_t {
    Shoot,
    Hit,
    Kill,
    Gem,
    LevelUp,
    Hurt,
    Jump,
    Land,
    Slide,
    Lightning,
    Fire,
    Slash,
    BossRoar,
    Horde,
    Chest,
    Coin,
    UiMove,
    UiSelect,
    Shrine,
    Teleport,
    Trap,
};
inline constexpr int kSfxCount = 21;

// File name (without folder and extension) of an effect; null for an index outside 0..20.
const char* sfxFileName(int id);

// Music categories: each area or screen asks for one, and a track is chosen among the
// soundtrack rows whose mask holds it.
inline constexpr int kMusicCategoryCount = 8;
inline constexpr int kMusicMenu = 0;
inline constexpr int kMusicGraveyard = 1;
inline constexpr int kMusicScorchedFrontier = 2;
inline constexpr int kMusicStage3 = 3;
inline constexpr int kMusicLair = 4;
inline constexpr int kMusicNecromancer = 5;
inline constexpr int kMusicAshLord = 6;
inline constexpr int kMusicTown = 7;

// The category tried when a category has no usable track; -1 for none (menu and necromancer).
int musicCategoryFallback(int category);
// The category's name in the current language (category clamped to 0..7).
const char* musicCategoryName(int category);

// One row of the soundtrack. The name is the file "audio/music/<name>.ogg" and also identifies
// the track in the settings; the title (a Polish text, shown through tr) and the credit are for
// the soundtrack screen.
struct SoundtrackTrack {
    const char* name;
    const char* title;
    const char* author;
    std::uint16_t categories;  // bit c = category c
};

int soundtrackTrackCount();  // 23
// The row, clamped to 0..22.
const SoundtrackTrack& soundtrackTrack(int row);

// How strongly a rating (1..5) pulls the random choice of a category's track; a rating outside
// 1..5 is clamped.
int musicRatingWeight(int rating);
// A track that was never rated counts as this rating.
inline constexpr int kDefaultTrackRating = 3;

}  // namespace engine
