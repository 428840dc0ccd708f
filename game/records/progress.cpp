/*
 * Compares and copies the graphics presets, and decides where and whether the progress file is
 * written. load and save only add the default path to loadFrom and saveTo, so both ways of saving
 * pass the one switch in saveTo before any text is built. That switch belongs to the process, not
 * to a record.
 */
#include "game/records/progress.h"

#include <atomic>

#include "game/records/user_file.h"

namespace game {

namespace {

std::atomic<bool> saveEnabled{true};

// A field added to GraphicsPresetRow needs a line here and in applyGraphicsPreset, or detection
// would ignore it.
bool matchesPreset(const Settings& s, const GraphicsPresetRow& row) {
    return s.renderScale == row.renderScale && s.bloom == row.bloom && s.shadows == row.shadows &&
           s.outline == row.outline && s.fog == row.fog && s.viewDistance == row.viewDistance &&
           s.particles == row.particles && s.grass == row.grass && s.heroDetail == row.heroDetail &&
           s.enemyDetail == row.enemyDetail && s.ragdolls == row.ragdolls && s.portals == row.portals;
}

}  // namespace

void Settings::applyGraphicsPreset(std::int32_t preset) {
    if (preset == kGraphicsPresetCustom) {
        // The options stay as they are: the medium row with portals raised from 1 to 2 matches no
        // row and becomes 3.
        graphicsPreset = detectGraphicsPreset();
        return;
    }
    // Guards the table index below; 3 has already returned, so this stops values such as -1 or 4.
    if (preset < 0 || preset >= kGraphicsPresetCount) return;
    const GraphicsPresetRow& row = kGraphicsPresets[preset];
    renderScale = row.renderScale;
    bloom = row.bloom;
    shadows = row.shadows;
    outline = row.outline;
    fog = row.fog;
    viewDistance = row.viewDistance;
    particles = row.particles;
    grass = row.grass;
    heroDetail = row.heroDetail;
    enemyDetail = row.enemyDetail;
    ragdolls = row.ragdolls;
    portals = row.portals;
    graphicsPreset = preset;
}

std::int32_t Settings::detectGraphicsPreset() const {
    for (int i = 0; i < kGraphicsPresetCount; ++i)
        if (matchesPreset(*this, kGraphicsPresets[i])) return i;
    return kGraphicsPresetCustom;
}

std::string progressFilePath() { return userFolder() + "save.txt"; }

void setProgressSaveEnabled(bool enabled) { saveEnabled.store(enabled); }

bool progressSaveEnabled() { return saveEnabled.load(); }

bool Progress::load() { return loadFrom(progressFilePath()); }

bool Progress::save() const { return saveTo(progressFilePath()); }

bool Progress::saveTo(const std::string& path) const {
    // Tests and replays run on a progress that is not the player's: it must never reach disk.
    if (!progressSaveEnabled()) return true;
    return writeUserFileAtomic(path, toText());
}

}  // namespace game
