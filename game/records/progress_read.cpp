#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL3/SDL_log.h>

#include "engine/text/translate.h"
#include "game/records/progress.h"
#include "game/records/progress_keys.h"

namespace game {

namespace keys = progress_keys;

namespace {

// Longest line the file may hold; the rest of a longer line is dropped, never read as a line.
constexpr std::size_t kMaxLineLength = 255;

// atoi without its undefined overflow: saturates to the 32-bit range; not a number reads as 0.
std::int32_t readInt(const char* value) {
    const long long v = std::strtoll(value, nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

float readFloat(const char* value) { return static_cast<float>(std::strtod(value, nullptr)); }

// A float setting within its range; a value that is no finite number takes the default.
float readFloatSetting(const char* value, float low, float high, float fallback) {
    const float f = readFloat(value);
    if (!std::isfinite(f)) return fallback;
    return std::clamp(f, low, high);
}

std::string_view trimLineEnd(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
    return text;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// A small index written in decimal digits only, at most `limit`; -1 otherwise.
int readIndex(std::string_view digits, int limit) {
    if (digits.empty() || digits.size() > 3) return -1;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n <= limit ? n : -1;
}

int indexOf(const char* const* names, int count, std::string_view name) {
    for (int i = 0; i < count; ++i)
        if (name == names[i]) return i;
    return -1;
}

void unpackRgb(std::int32_t v, std::uint8_t* rgb) {
    const auto bits = static_cast<std::uint32_t>(v);
    rgb[0] = static_cast<std::uint8_t>((bits >> 16) & 0xFF);
    rgb[1] = static_cast<std::uint8_t>((bits >> 8) & 0xFF);
    rgb[2] = static_cast<std::uint8_t>(bits & 0xFF);
}

// What one pass over the file remembers beyond the record itself.
struct ReadState {
    bool sawRagdolls = false;
    bool sawGearV2 = false;
    bool sawHeroXp = false;
    std::int32_t souls = 0;                                          // old format
    std::int32_t totalSouls = 0;                                     // old format
    std::array<std::int32_t, Progress::kTalentCount> bareTalents{};  // old format
};

// "look_", "body_", "gear_" and "rgb_" keys: <prefix><part>_<look index>.
bool splitLookKey(std::string_view rest, std::string_view& part, int& index) {
    const std::size_t underscore = rest.rfind('_');
    if (underscore == std::string_view::npos || underscore == 0) return false;
    index = readIndex(rest.substr(underscore + 1), Progress::kHeroLookCount - 1);
    part = rest.substr(0, underscore);
    return index >= 0;
}

std::string musicTrackFromValue(std::string_view value) {
    value = trimLineEnd(value);
    if (!value.empty() && value[0] >= '0' && value[0] <= '9') {
        const std::string number(value);
        const std::int32_t choice = readInt(number.c_str());
        if (choice >= 1 && choice <= 8) return keys::kOldMusicTracks[choice - 1];
        return std::string();
    }
    if (value == "auto") return std::string();
    return std::string(value);
}

// "look_", "body_" and "gear_" lines; any other key is ignored.
void applyLookLine(Progress& p, std::string_view key, std::int32_t v) {
    const bool colour = startsWith(key, "look_");
    const bool body = startsWith(key, "body_");
    const bool gear = startsWith(key, "gear_");
    if (!colour && !body && !gear) return;
    std::string_view part;
    int n = 0;
    if (!splitLookKey(key.substr(5), part, n)) return;
    Look& look = p.looks[n];
    if (colour) {
        const int i = indexOf(keys::kLookColourParts, 6, part);
        if (i < 0) return;
        look.colour[i] = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
    } else if (body) {
        const int i = indexOf(keys::kLookSliderParts, 6, part);
        if (i < 0) return;
        look.slider[i] = static_cast<std::int8_t>(std::clamp(v, -10, 10));
    } else {
        const int i = indexOf(keys::kLookGearParts, 3, part);
        if (i < 0) return;
        look.parts[i] = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
    }
    look = sanitizeHeroLook(look);
}

void applyLine(Progress& p, ReadState& st, std::string_view key, const char* value) {
    Settings& s = p.settings;
    const std::int32_t v = readInt(value);
    const bool flag = v != 0;

    if (key == "runs")
        p.runs = std::max(0, v);
    else if (key == "best_stage")
        p.bestStage = std::max(1, v);
    else if (key == "best_kills")
        p.bestKills = std::max(0, v);
    else if (key == "best_time") {
        const float f = readFloat(value);
        p.bestTime = std::isfinite(f) ? std::max(0.0f, f) : 0.0f;
    } else if (key == "master_volume")
        s.masterVolume = readFloatSetting(value, 0.0f, 1.0f, 0.8f);
    else if (key == "music_volume")
        s.musicVolume = readFloatSetting(value, 0.0f, 1.0f, 0.5f);
    else if (key == "sfx_volume")
        s.sfxVolume = readFloatSetting(value, 0.0f, 1.0f, 0.8f);
    else if (key == "shake")
        s.screenShake = readFloatSetting(value, 0.0f, 2.0f, 1.0f);
    else if (key == "mouse_sensitivity")
        s.mouseSensitivity = readFloatSetting(value, 0.1f, 3.0f, 1.0f);
    else if (key == "hero_xp") {
        p.heroXp = std::max(0, v);
        st.sawHeroXp = true;
    } else if (key == "isle_souls")
        p.isleSouls = std::max(0, v);
    else if (key == "pet_xp")
        p.petXp = std::max(0, v);
    else if (key == "souls")
        st.souls = std::max(0, v);
    else if (key == "total_souls")
        st.totalSouls = std::max(0, v);
    else if (key == "music_track")
        s.musicTrack = musicTrackFromValue(value);
    else if (key == "damage_numbers")
        s.damageNumbers = flag;
    else if (key == "telemetry")
        s.telemetry = flag;
    else if (key == "fullscreen")
        s.fullscreen = flag;
    else if (key == "chat_translate")
        s.chatTranslate = flag;
    else if (key == "vsync")
        s.vsync = flag;
    else if (key == "bloom")
        s.bloom = flag;
    else if (key == "shadows")
        s.shadows = flag;
    else if (key == "outline")
        s.outline = flag;
    else if (key == "fog")
        s.fog = flag;
    else if (key == "hero_detail")
        s.heroDetail = flag;
    else if (key == "enemy_detail")
        s.enemyDetail = flag;
    else if (key == "pet_enabled")
        p.petEnabled = flag;
    else if (key == "ragdolls") {
        s.ragdolls = flag;
        st.sawRagdolls = true;
    } else if (key == "language")
        s.language = engine::languageFromCode(std::string(trimLineEnd(value)).c_str());
    else if (key == "chat_language")
        s.chatLanguage = chatLanguageFromCode(value);
    else if (key == "gfx_preset")
        s.graphicsPreset = std::clamp(v, 0, 3);
    else if (key == "render_scale")
        s.renderScale = std::clamp(v, 50, 100);
    else if (key == "fps_limit")
        s.fpsLimit = std::clamp(v, 0, 1000);
    else if (key == "view_distance")
        s.viewDistance = std::clamp(v, 0, 2);
    else if (key == "particles")
        s.particles = std::clamp(v, 0, 2);
    else if (key == "grass")
        s.grass = std::clamp(v, 0, 2);
    else if (key == "portals")
        s.portals = std::clamp(v, 0, 2);
    else if (key == "look_gear_v2")
        st.sawGearV2 = true;
    else if (key == "pet_level")
        p.petLevel = std::clamp(v, keys::kDogLevelMin, keys::kDogLevelMax);
    else if (key == "pet_name")
        p.petName = sanitizeName(value);
    else if (int a = indexOf(keys::kAchievementKeys, 4, key); a >= 0)
        p.achievementCounters[a] = std::max(0, v);
    else if (int d = indexOf(keys::kDogSkillKeys, 10, key); d >= 0)
        p.petSkills[d] = std::clamp(v, 0, keys::kDogSkillMaxLevels[d]);
    else if (int b = indexOf(keys::kTalentKeys, 6, key); b >= 0)
        st.bareTalents[b] = std::clamp(v, 0, keys::kTalentMaxLevels[b]);
    else if (startsWith(key, "talent_")) {
        const int t = indexOf(keys::kTalentKeys, 6, key.substr(7));
        if (t >= 0) p.talents[t] = std::clamp(v, 0, keys::kTalentMaxLevels[t]);
    } else if (startsWith(key, "music_rating_")) {
        if (key.size() > 13) s.musicRatings[std::string(key.substr(13))] = std::clamp(v, 1, 5);
    } else if (startsWith(key, "pet_rgb_")) {
        const int n = readIndex(key.substr(8), Progress::kDogPartCount - 1);
        if (n >= 0) unpackRgb(v, p.petRgb[n].data());
    } else if (startsWith(key, "pet_look_")) {
        const int n = readIndex(key.substr(9), Progress::kDogPartCount - 1);
        if (n < 0) return;
        if (v >= 0 && v <= 255) p.petLook[n] = static_cast<std::uint8_t>(v);
        for (int k = 0; k < Progress::kDogPartCount; ++k)
            if (p.petLook[k] != keys::kCustomColour && p.petLook[k] >= keys::kDogColourLimits[k]) p.petLook[k] = 0;
    } else if (startsWith(key, "unlocked_")) {
        const int n = readIndex(key.substr(9), 3);
        if (n >= 0) p.unlocked[n] = flag ? 1 : 0;
    } else if (startsWith(key, "rgb_")) {
        std::string_view part;
        int n = 0;
        if (!splitLookKey(key.substr(4), part, n)) return;
        const int colourPart = indexOf(keys::kLookColourParts, 6, part);
        if (colourPart < 0) return;
        std::uint8_t rgb[3];
        unpackRgb(v, rgb);
        for (int c = 0; c < 3; ++c) p.looks[n].custom[colourPart][c] = rgb[c];
    } else
        applyLookLine(p, key, v);
}

void finishReading(Progress& p, const ReadState& st) {
    if (!st.sawRagdolls && p.settings.graphicsPreset == 0) p.settings.ragdolls = false;
    if (!st.sawGearV2) {
        // Files from before the head parts were chosen on purpose carry meaningless values there.
        for (Look& look : p.looks)
            for (auto& part : look.parts) part = 0;
    }
    p.unlocked = {1, 1, 1, 1};
    if (!st.sawHeroXp) {
        // Old files kept talent points bought with souls; grant the hero experience that gives
        // back as many points, or the souls themselves when that is more.
        const auto& t = st.bareTalents;
        const std::int64_t points = t[0] + t[1] + t[2] + t[3] + t[4] + 3 * t[5];
        std::int64_t xp = 0;
        for (std::int64_t k = 1; k <= points; ++k) xp += 15 + 4 * k;
        xp = std::max<std::int64_t>({xp, st.souls, st.totalSouls});
        p.heroXp = static_cast<std::int32_t>(std::min<std::int64_t>(xp, INT32_MAX));
        p.talents = st.bareTalents;
    }
}

// Hands the file's lines to applyLine one at a time, so that reading never holds more than one
// line, whatever the file's size. A line keeps its first kMaxLineLength + 1 characters, enough to
// tell that it was too long; the rest is dropped, never read as a line of its own.
class ProgressLineReader {
public:
    explicit ProgressLineReader(Progress& progress) : progress_(progress) {}

    void feed(std::string_view text) {
        for (char c : text) {
            if (c == '\n') {
                endLine(true);
                continue;
            }
            if (line_.size() <= kMaxLineLength) line_.push_back(c);
            else tooLong_ = true;
            // A file saved by a Windows editor may begin with a UTF-8 byte-order mark; it belongs
            // to no key, and left in place it would hide the first line.
            if (firstLine_ && line_.size() == 3) {
                if (line_ == "\xEF\xBB\xBF") line_.clear();
                firstLine_ = false;
            }
        }
    }

    void finish() {
        if (!line_.empty() || tooLong_) endLine(false);
        finishReading(progress_, st_);
    }

private:
    // The line as a line reader hands it over: with its line end, unless it was too long.
    void endLine(bool lineEnd) {
        std::string line = std::move(line_);
        line_.clear();
        tooLong_ = false;
        firstLine_ = false;
        if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
        else if (lineEnd) line.push_back('\n');
        line.resize(std::strlen(line.c_str()));  // a NUL byte ends the line's text
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) return;
        line[eq] = '\0';
        applyLine(progress_, st_, std::string_view(line.data(), eq), line.c_str() + eq + 1);
    }

    Progress& progress_;
    ReadState st_;
    std::string line_;
    bool tooLong_ = false;
    bool firstLine_ = true;
};

}  // namespace

void Progress::applyText(std::string_view text) {
    ProgressLineReader reader(*this);
    reader.feed(text);
    reader.finish();
}

bool Progress::loadFrom(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    ProgressLineReader reader(*this);
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) reader.feed(std::string_view(buffer, n));
    if (std::ferror(f))
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Blad odczytu %s: %s", path.c_str(), std::strerror(errno));
    std::fclose(f);
    reader.finish();
    return true;
}

}  // namespace game
