// The version texts and the title menu's counts and labels.
#include <algorithm>
#include <cstdio>
#include <numeric>

#include "engine/text/translate.h"
#include "game/core/version.h"
#include "game/online/server/online_client.h"
#include "game/records/progress.h"
#include "game/records/run_time.h"
#include "game/ui/menus/title_screen.h"

namespace game {

// Builds the version texts and works out the title menu's entry numbers, counts and labels,
// without drawing. The number and build code are joined once, kept by versionText, and prefixed
// with a translated word by versionLabel.
const char* gameVersion() { return kGameVersion; }

std::string buildVersionText() {
    std::string text = kGameVersion;
    text.append(" (").append(kBuildCode).append(")");
    return text;
}

const char* versionText() {
    static const std::string text = buildVersionText();
    return text.c_str();
}

std::string versionLabel() {
    std::string label = engine::tr("Wersja");
    label.append(" ").append(versionText());
    return label;
}

TitleMenuEntries titleMenuEntries(UpdaterState updater, bool saveExists, bool saveCompatible, bool saveCorrupt) {
    TitleMenuEntries entries;
    entries.updatePanel = updater == UpdaterState::UpdateAvailable || updater == UpdaterState::Downloading ||
                          updater == UpdaterState::InstallerStarted || updater == UpdaterState::Failed;
    // With the panel and a usable save the base is 10 and the saved run takes entries 10 and 11,
    // 12 in all; without the panel it takes 9 and 10.
    entries.base = entries.updatePanel ? 10 : 9;
    if (saveExists) entries.runSave = saveCompatible && !saveCorrupt ? 2 : 1;
    return entries;
}

std::string countedLabel(const char* polish, const char* polishCounted, std::int32_t count) {
    if (count < 1) return engine::tr(polish);
    char text[64];
    std::snprintf(text, sizeof text, engine::tr(polishCounted), count);
    return text;
}

std::int32_t friendNewsCount(const OnlineClient& online) {
    return static_cast<std::int32_t>(online.invitations.size() + online.incomingRequests.size());
}

std::int32_t petFreeTalentPoints(const Progress& progress) {
    // The 64-bit start value makes the whole sum 64-bit, and the clamp comes before narrowing.
    // Level 8 with 5 spent leaves 2; level 1 with 3 spent gives -3, shown as 0.
    const std::int64_t spent = std::accumulate(progress.petSkills.begin(), progress.petSkills.end(), std::int64_t{0});
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(progress.petLevel - 1 - spent, 0, INT32_MAX));
}

std::string bestTimeText(float seconds) {
    // The cast drops the fraction: a bounded 125.9 becomes 125 and reads 02:05. Minutes never roll
    // over into hours, so 3700 reads 61:40.
    const int whole = static_cast<int>(boundedRunSeconds(seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
    return text;
}

}  // namespace game
