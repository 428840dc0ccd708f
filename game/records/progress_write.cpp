/*
 * Turns a Progress into the key=value lines that applyText reads back. toText appends one group
 * after another to a single string through appendf, and takes many key names from the tables the
 * reader searches, so those cannot drift apart. Keys spelled out in the format strings must be
 * kept equal to the reader's by hand.
 */
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "game/records/progress.h"
#include "game/records/progress_keys.h"

namespace game {

namespace keys = progress_keys;

namespace {

#if defined(__GNUC__)
// Lets the compiler check the arguments: the format is parameter 2 and its values start at 3.
__attribute__((format(printf, 2, 3)))
#endif
void appendf(std::string& out, const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a second pass over the values needs this copy, taken
    // beforehand.
    va_copy(again, args);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // A formatting error appends nothing and leaves out as it was.
    if (n < 0) {
        va_end(again);
        return;
    }
    // n does not count the final NUL, so 255 characters still fit the buffer and 256 do not.
    if (static_cast<std::size_t>(n) < sizeof buffer) {
        out.append(buffer, static_cast<std::size_t>(n));
    } else {
        const std::size_t start = out.size();
        // One byte more than the text, because vsnprintf also writes a NUL; the last resize cuts
        // it off. For n = 300 the string grows by 301, then shrinks by 1.
        out.resize(start + static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data() + start, static_cast<std::size_t>(n) + 1, format, again);
        out.resize(start + static_cast<std::size_t>(n));
    }
    va_end(again);
}

// Red ends up in the highest byte, as unpackRgb expects: {255, 128, 0} gives 16711680 + 32768 + 0
// = 16744448.
int packRgb(const std::uint8_t rgb[3]) { return rgb[0] * 65536 + rgb[1] * 256 + rgb[2]; }

}  // namespace

std::string Progress::toText() const {
    std::string out;
    out.reserve(4096);
    // The time keeps one decimal, so 83.46 comes back as 83.5.
    appendf(out, "runs=%d\nbest_time=%.1f\nbest_stage=%d\nbest_kills=%d\n", runs, static_cast<double>(bestTime),
            bestStage, bestKills);
    for (std::size_t i = 0; i < unlocked.size(); ++i) appendf(out, "unlocked_%zu=%d\n", i, unlocked[i] ? 1 : 0);
    // hero_xp is written even when 0: without that line the reader takes the file for an old one
    // and replaces both experience and talents.
    appendf(out, "hero_xp=%d\nisle_souls=%d\n", heroXp, isleSouls);
    // The "talent_" prefix matters, since the reader treats the bare names as old-format talents.
    for (int i = 0; i < kTalentCount; ++i) appendf(out, "talent_%s=%d\n", keys::kTalentKeys[i], talents[i]);
    for (int i = 0; i < kAchievementCounterCount; ++i)
        appendf(out, "%s=%d\n", keys::kAchievementKeys[i], achievementCounters[i]);
    appendf(out, "pet_enabled=%d\npet_level=%d\npet_xp=%d\n", petEnabled ? 1 : 0, petLevel, petXp);
    for (int i = 0; i < kDogSkillCount; ++i) appendf(out, "%s=%d\n", keys::kDogSkillKeys[i], petSkills[i]);
    // Cleaned here too, so that a line break in the name cannot start a line of its own.
    appendf(out, "pet_name=%s\n", sanitizeName(petName).c_str());
    for (std::size_t i = 0; i < petLook.size(); ++i) appendf(out, "pet_look_%zu=%d\n", i, petLook[i]);
    // A custom colour is stored only for parts that use it; for a palette choice petRgb is not
    // kept.
    for (std::size_t i = 0; i < petLook.size(); ++i)
        if (petLook[i] == keys::kCustomColour) appendf(out, "pet_rgb_%zu=%d\n", i, packRgb(petRgb[i].data()));

    // Without this marker the reader sets every look's headgear, hair and beard to 0.
    appendf(out, "look_gear_v2=1\n");
    for (std::size_t n = 0; n < looks.size(); ++n) {
        const Look& look = looks[n];
        for (std::size_t p = 0; p < 6; ++p)
            appendf(out, "look_%s_%zu=%d\n", keys::kLookColourParts[p], n, int(look.colour[p]));
        for (std::size_t p = 0; p < 6; ++p)
            appendf(out, "body_%s_%zu=%d\n", keys::kLookSliderParts[p], n, int(look.slider[p]));
        for (std::size_t p = 0; p < 3; ++p)
            appendf(out, "gear_%s_%zu=%d\n", keys::kLookGearParts[p], n, int(look.parts[p]));
        for (std::size_t p = 0; p < 6; ++p) {
            if (look.colour[p] != keys::kCustomColour) continue;
            const std::uint8_t rgb[3] = {look.custom[p][0], look.custom[p][1], look.custom[p][2]};
            appendf(out, "rgb_%s_%zu=%d\n", keys::kLookColourParts[p], n, packRgb(rgb));
        }
    }

    const Settings& s = settings;
    appendf(out,
            "master_volume=%.2f\nmusic_volume=%.2f\nsfx_volume=%.2f\nshake=%.2f\n"
            "mouse_sensitivity=%.2f\ndamage_numbers=%d\nfullscreen=%d\ntelemetry=%d\n",
            static_cast<double>(s.masterVolume), static_cast<double>(s.musicVolume), static_cast<double>(s.sfxVolume),
            static_cast<double>(s.screenShake), static_cast<double>(s.mouseSensitivity), s.damageNumbers ? 1 : 0,
            s.fullscreen ? 1 : 0, s.telemetry ? 1 : 0);
    appendf(out, "music_track=%s\n", s.musicTrack.empty() ? "auto" : s.musicTrack.c_str());
    // std::map keeps the names in ascending byte order.
    for (const auto& [track, rating] : s.musicRatings) appendf(out, "music_rating_%s=%d\n", track.c_str(), rating);
    // Out-of-range values take the nearest language: -1 is written as "pl", 5 as "en".
    appendf(out, "language=%s\n", std::clamp(s.language, 0, 1) == 0 ? "pl" : "en");
    // "auto" is no known code, so it reads back as -1; an index past the table is written as its
    // last row.
    appendf(out, "chat_translate=%d\nchat_language=%s\n", s.chatTranslate ? 1 : 0,
            s.chatLanguage < 0 ? "auto" : kChatLanguages[std::min(s.chatLanguage, kChatLanguageCount - 1)].code);
    // ragdolls must be present: when it is missing and gfx_preset is 0, the reader switches
    // ragdolls off.
    appendf(out,
            "gfx_preset=%d\nrender_scale=%d\nvsync=%d\nfps_limit=%d\nbloom=%d\nshadows=%d\n"
            "outline=%d\nfog=%d\nview_distance=%d\nparticles=%d\ngrass=%d\nhero_detail=%d\n"
            "enemy_detail=%d\nragdolls=%d\nportals=%d\n",
            s.graphicsPreset, s.renderScale, s.vsync ? 1 : 0, s.fpsLimit, s.bloom ? 1 : 0, s.shadows ? 1 : 0,
            s.outline ? 1 : 0, s.fog ? 1 : 0, s.viewDistance, s.particles, s.grass, s.heroDetail ? 1 : 0,
            s.enemyDetail ? 1 : 0, s.ragdolls ? 1 : 0, s.portals);
    return out;
}

}  // namespace game
