// The island's altar: the upgrades bought with souls and the dog's training, the hero shrine's
// experience bonus, and opening and closing the altar's panel by the use key.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include <SDL3/SDL_log.h>
#include <imgui.h>

#include "engine/audio/sound_tables.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/town/island/island_place.h"
#include "game/town/island/islet_table.h"
#include "game/town/town_helpers.h"

namespace game {
namespace {

// Spends the souls in game.progress on island upgrades and dog training, and runs the altar's
// panel. buyIslandUpgrade and trainDog first ask a cost function, where 0 means there is nothing
// to buy, then pay and save. In a live solo run they also change the simulation and record it;
// otherwise the saved state alone changes. nearAltar decides whether the panel may open or stay
// open. The upgrade levels live in game.island, which must be loaded before they are read.
constexpr float kAltarReach2 = 10.240001f;  // 3.2 m
constexpr float kBoughtNoticeSeconds = 3.0f;
// The row of kapliczka in kIslandUpgrades; reordering that table means changing this too.
constexpr int kUpgradeShrine = 3;
constexpr std::int32_t kDogTopLevel = 50;

int localSlot(const Game& game) { return localPlayer(game.netSession.netMode, game.netSession.localSlot); }

bool playingStream(const Game& game) { return game.replays.replayPlayer.playing; }

// The live run where a change acts at once: in play, no playback, no network session.
bool liveSoloPlay(const Game& game) {
    return game.screen == Screen::InRun && !playingStream(game) && game.netSession.netMode == NetMode::None;
}

// At most max - 1 bytes of text, never ending inside a UTF-8 sequence.
void copyWhole(char* out, std::size_t max, const char* text) {
    std::size_t n = std::strlen(text);
    if (n >= max) {
        // Steps back while the first byte left out is a continuation byte. With max 128 and a
        // two-byte letter at 126 and 127, n goes from 127 to 126 and the whole letter is dropped.
        n = max - 1;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(out, text, n);
    out[n] = '\0';
}

}  // namespace

std::int32_t islandUpgradeCost(const Game& game, int i) {
    if (i < 0 || i >= kIslandUpgradeCount) return 0;
    const IslandUpgrade& row = kIslandUpgrades[i];
    const std::int32_t level = game.island.upgrades[i];
    // The limit of 3 is the length of costs and guards the index whatever maxLevel says. For
    // silnik, level 1 costs 300 and level 2 gives 0.
    if (level >= row.maxLevel || level < 0 || level >= 3) return 0;
    return row.costs[level];
}

bool buyIslandUpgrade(Game& game, int i) {
    if (!islandAvailable(game) || i < 0 || i >= kIslandUpgradeCount) return false;
    // The cost depends on the saved levels, so the file is read first.
    if (!game.island.loaded) loadIsland(game);
    const std::int32_t cost = islandUpgradeCost(game, i);
    if (cost <= 0) return false;
    const IslandUpgrade& row = kIslandUpgrades[i];
    // The engine, for example, names row 0 and cannot be bought while the ship is at level 0.
    if (row.prerequisite >= 0 && game.island.upgrades[row.prerequisite] == 0) return false;
    if (game.progress.isleSouls < cost) return false;

    // The upgrade is on disk before the souls are taken, so a failed save never costs souls.
    game.island.upgrades[i] += 1;
    if (!saveIsland(game)) {
        // Puts the level back so that memory agrees with the unsaved purchase.
        game.island.upgrades[i] -= 1;
        SDL_Log("Wyspa: nie zapisano ulepszenia %s, dusze zostaja", row.key);
        return false;
    }
    game.progress.isleSouls -= cost;
    game.progress.save();

    if (liveSoloPlay(game)) {
        std::copy(std::begin(game.island.upgrades), std::end(game.island.upgrades),
                  game.sim.islandRun.upgradesInEffect);
        recordIslandUpgrades(game, game.sim.islandRun.upgradesInEffect);
    }
    game.playSfx(engine::SfxId::Chest, 0.8f, 1.0f);
    // Formatted in a larger buffer and then shortened by copyWhole, as snprintf cuts at any byte.
    char text[256];
    std::snprintf(text, sizeof(text), engine::tr("Kupiono: %s"), engine::tr(row.name));
    char shown[128];
    copyWhole(shown, sizeof(shown), text);
    game.frameState.noticeText = shown;
    game.frameState.noticeTimer = kBoughtNoticeSeconds;
    return true;
}

std::int32_t Game::shrineXpBonus(std::int32_t xp) {
    // A playback gets no bonus, so the player's present island does not alter it.
    if (replays.replayPlayer.playing) return 0;
    if (!island.loaded) loadIsland(*this);
    if (island.upgrades[kUpgradeShrine] == 0 || xp <= 0) return 0;
    // Five percent rounded to the nearest whole: 30 gives 200 / 100 = 2, and 9 gives 95 / 100 = 0.
    // The 64-bit product cannot overflow.
    return static_cast<std::int32_t>((std::int64_t{xp} * 5 + 50) / 100);
}

std::int32_t dogTrainingCost(const Game& game) {
    std::int32_t level = game.progress.petLevel;
    if (level >= kDogTopLevel) return 0;
    const HeroDog& dog = game.sim.heroes[localSlot(game)].dog;
    // An active dog's level in the run takes precedence over the saved one. Level 1 costs 38 and
    // level 49 costs 422.
    if (dog.active) {
        level = dog.level;
        if (level >= kDogTopLevel) return 0;
    }
    return 8 * level + 30;
}

bool trainDog(Game& game) {
    const std::int32_t cost = dogTrainingCost(game);
    if (!islandAvailable(game) || cost <= 0 || game.progress.isleSouls < cost) return false;
    game.progress.isleSouls -= cost;
    const int slot = localSlot(game);
    const HeroDog& dog = game.sim.heroes[slot].dog;
    // dog is a reference into the simulation, so the saved level and experience are copied from it
    // after givePetNextLevel has run.
    if (liveSoloPlay(game) && dog.active) {
        givePetNextLevel(game, slot);
        recordDogTraining(game);
        game.progress.petLevel = dog.level;
        game.progress.petXp = dog.xp;
    } else {
        // With no live dog to train, the saved level rises by one, up to 50, and its experience
        // starts again at 0.
        game.progress.petLevel = std::min(game.progress.petLevel + 1, kDogTopLevel);
        game.progress.petXp = 0;
    }
    game.progress.save();
    game.playSfx(engine::SfxId::Chest, 0.8f, 1.0f);
    return true;
}

bool nearAltar(const Game& game) {
    const int slot = localSlot(game);
    if (game.screen != Screen::InRun || game.sim.simMode != SimMode::Running || !islandAvailable(game)) return false;
    if (playerIslandIslet(game.sim.world.terrain) < 0 || playingStream(game)) return false;
    // A hero flying the ship does not count as near, even right above the altar.
    if (!heroOnIsland(game, slot) || game.sim.islandRun.ship.pilot == slot) return false;
    const glm::vec2 d = game.sim.heroes[slot].position - altarPosition();
    return d.x * d.x + d.y * d.y < kAltarReach2;
}

void Game::toggleAltarPanel() {
    const bool near = nearAltar(*this);
    if (menus.altarPanelOpen) {
        // Walking out of reach, pausing or pressing use closes the panel; anything else keeps it
        // open.
        if (near && !commandLatch.input.pause && !commandLatch.input.use) {
            // The hero stands while the panel is open.
            holdHeroStill(commandLatch.input);
            return;
        }
        // Esc closes the panel instead of pausing, and E closes it without acting in the world.
        commandLatch.takePresses();
        menus.altarPanelOpen = false;
        playSfx(engine::SfxId::UiMove, 0.6f, 1.0f);
        return;
    }
    // GetIO needs a context, so that is tested first. While a text field has the keyboard, the use
    // key is treated as typing.
    const bool textFocus = ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().WantTextInput;
    if (!near || houseBuild.on != 0 || menus.chatOpen || textFocus || !commandLatch.input.use) return;
    if (!island.loaded) loadIsland(*this);
    menus.altarPanelOpen = true;
    // The press that opened the panel is used up here, so it does not act again.
    commandLatch.takePresses();
    playSfx(engine::SfxId::UiSelect, 0.7f, 1.0f);
}

}  // namespace game
