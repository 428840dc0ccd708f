#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "game/core/look.h"
#include "game/records/look_sanitize.h"  // sanitizeHeroLook, for every look taken from outside

namespace game {

// Languages a chat message can be translated into; -1 in the settings means automatic.
struct ChatLanguageInfo {
    const char* code;
    const char* name;  // shown as it stands
};
inline constexpr int kChatLanguageCount = 3;
inline constexpr ChatLanguageInfo kChatLanguages[kChatLanguageCount] = {
    {"pl", "Polski"}, {"en", "English"}, {"hr", "Hrvatski"}};

// The graphics options that a preset sets; every other setting is left alone by a preset.
struct GraphicsPresetRow {
    std::int32_t renderScale;
    bool bloom;
    bool shadows;
    bool outline;
    bool fog;
    std::int32_t viewDistance;
    std::int32_t particles;
    std::int32_t grass;
    bool heroDetail;
    bool enemyDetail;
    bool ragdolls;
    std::int32_t portals;
};
inline constexpr int kGraphicsPresetCount = 3;  // 0 low, 1 medium, 2 high
inline constexpr std::int32_t kGraphicsPresetCustom = 3;
inline constexpr GraphicsPresetRow kGraphicsPresets[kGraphicsPresetCount] = {
    {70, false, false, true, true, 1, 0, 0, false, false, false, 1},
    {85, true, true, true, true, 2, 1, 1, true, false, true, 1},
    {100, true, true, true, true, 2, 2, 2, true, true, true, 2},
};

// The user's settings, stored in "save.txt" together with the progress.
struct Settings {
    // Floats are read back within their ranges; a value that is no finite number takes the default.
    float masterVolume = 0.8f;                         // 0..1
    float musicVolume = 0.5f;                          // 0..1
    float sfxVolume = 0.8f;                            // 0..1
    std::string musicTrack;                            // pinned track name; empty = automatic
    std::map<std::string, std::int32_t> musicRatings;  // track name -> 1..5
    float screenShake = 1.0f;                          // 0..2
    float mouseSensitivity = 1.0f;                     // 0.1..3
    bool damageNumbers = true;
    bool telemetry = true;
    bool fullscreen = false;
    std::int32_t language = 1;  // 0 Polish, 1 English
    bool chatTranslate = true;
    std::int32_t chatLanguage = -1;   // -1 automatic, else a row of kChatLanguages
    std::int32_t graphicsPreset = 2;  // 0..2, or 3 for custom
    std::int32_t renderScale = 100;   // percent, 50..100
    bool vsync = true;
    std::int32_t fpsLimit = 0;  // frames per second, 0 = none
    bool bloom = true;
    bool shadows = true;
    bool outline = true;
    bool fog = true;
    std::int32_t viewDistance = 2;  // 0..2
    std::int32_t particles = 2;     // 0..2
    std::int32_t grass = 2;         // 0..2
    bool heroDetail = true;
    bool enemyDetail = true;
    std::int32_t portals = 2;  // 0..2
    bool ragdolls = true;

    // 0..2 copies that preset's row into the graphics options and selects it; 3 selects whichever
    // preset the current options match (custom when none). Any other value changes nothing.
    void applyGraphicsPreset(std::int32_t preset);
    // The first preset whose twelve options all equal the current ones, else 3 (custom).
    std::int32_t detectGraphicsPreset() const;
};

// A hero level 1..32, the experience gathered toward the next level, and what the next level
// costs (4 L + 15; 0 at the top level).
struct HeroLevelProgress {
    std::int32_t level = 1;
    std::int32_t xp = 0;
    std::int32_t next = 19;
};

// The player's lasting progress with the settings inside it. A plain value: copies are deep.
struct Progress {
    static constexpr int kTalentCount = 6;
    static constexpr int kAchievementCounterCount = 4;
    static constexpr int kDogSkillCount = 10;
    static constexpr int kDogPartCount = 5;
    static constexpr int kHeroLookCount = 4;  // one per hero class

    std::int32_t runs = 0;
    float bestTime = 0.0f;  // seconds
    std::int32_t bestStage = 1;
    std::int32_t bestKills = 0;
    std::array<std::uint8_t, 4> unlocked{1, 1, 1, 1};  // by hero class
    std::int32_t heroXp = 0;
    std::int32_t isleSouls = 0;
    // vitality, might, agility, greed, wisdom, second_chance
    std::array<std::int32_t, kTalentCount> talents{};
    Settings settings;
    // rogue kills, ambushes won, necromancer kills, wins
    std::array<std::int32_t, kAchievementCounterCount> achievementCounters{};
    bool petEnabled = true;
    std::int32_t petLevel = 1;  // 1..50
    std::int32_t petXp = 0;
    // bond, hide, nose, paws, fangs, hunt, rend, howl, guard, marrow
    std::array<std::int32_t, kDogSkillCount> petSkills{};
    std::string petName;
    std::array<std::uint8_t, kDogPartCount> petLook{};  // palette index, 255 = custom colour
    std::array<std::array<std::uint8_t, 3>, kDogPartCount> petRgb{};
    std::array<Look, kHeroLookCount> looks{};  // by hero class

    // Reads progressFilePath() into this record; false only when the file cannot be opened, and
    // then the record is left as it was.
    bool load();
    // Writes the whole record to progressFilePath(). While writing is switched off it returns
    // true at once and writes nothing.
    bool save() const;

    // The same with an explicit file. saveTo obeys the write switch as save does.
    bool loadFrom(const std::string& path);
    bool saveTo(const std::string& path) const;

    // The file's text for this record, line by line in the fixed order.
    std::string toText() const;
    // Applies the text of a progress file to this record: every known line in turn, then the
    // fix-ups that follow the last line (old-format migration included).
    void applyText(std::string_view text);

    // The hero level that the hero experience has reached: 1 to 32.
    std::int32_t heroLevel() const;
    // That level with the experience gathered toward the next one and what the next one costs.
    HeroLevelProgress heroLevelProgress() const;
    // Talent points the hero level allows beyond those spent (the sixth talent costs three a
    // level); never below 0.
    std::int32_t freeTalentPoints() const;
};

// Where "save.txt" lives: the per-user preference folder, or the working folder without one.
std::string progressFilePath();

// The process-wide switch that allows writing the progress file (on at start).
void setProgressSaveEnabled(bool enabled);
bool progressSaveEnabled();

// A player or dog name made safe: valid UTF-8 lead bytes only, no control characters, DEL or
// "=", at most 16 characters and 40 bytes, outer blanks trimmed.
std::string sanitizeName(std::string_view name);
// "pl", "en", "hr" (trailing line ends and blanks ignored) -> 0, 1, 2; anything else -> -1.
int chatLanguageFromCode(const char* code);

}  // namespace game
