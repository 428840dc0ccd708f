// The achievement counters: a run adds to them, and the one step that carries a counter across
// its threshold announces the unlock and writes the progress file at once.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/audio/sound_tables.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/core/pickups.h"
#include "game/core/run_lifecycle.h"

namespace game {
namespace {

constexpr std::size_t kAchievementNoticeBytes = 159;

}  // namespace

void Game::unlockAchievement(std::int32_t id, std::int32_t amount) {
    if (id < 0 || id >= kAchievementCount) return;
    std::int32_t& counter = progress.achievementCounters[static_cast<std::size_t>(id)];
    const std::int32_t old = counter;
    const std::int64_t sum = std::int64_t{old} + amount;
    counter = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                                 std::numeric_limits<std::int32_t>::max()));
    const AchievementInfo& info = kAchievements[id];
    if (!(old < info.threshold && info.threshold <= counter)) return;

    sim.runAchievements.push_back(static_cast<std::uint8_t>(id));
    showNoticeFormatted(*this, kAchievementNoticeBytes, engine::tr("Osiągnięcie: %s! Odblokowano: %s"),
                        engine::tr(info.title), engine::tr(info.unlockText));
    if (testSwitches.autotest) autotestLog("Osiagniecie: %s (odblokowano: %s)", info.title, info.unlockText);
    playSfx(engine::SfxId::LevelUp, 0.9f, 0.8f);
    progress.save();
}

}  // namespace game
