// A change of hero class at the fountain. The panel only asks for it; the request rides in the
// extra byte of the hero's next step command, so every peer and every replay makes the change in
// the same step, and the step makes it for every hero whose command carries it.
#include <algorithm>
#include <cstdio>
#include <string>

#include <glm/vec3.hpp>

#include "engine/audio/sound_tables.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/town/market/fountain.h"
#include "game/town/town_helpers.h"

namespace game {
namespace {

constexpr float kChangeShield = 1.0f;  // seconds of invulnerability after the change
constexpr float kDogBehind = 1.2f;     // the dog stands this far behind the hero
constexpr float kNoticeSeconds = 3.0f;

}  // namespace

void Game::requestHeroChange(int hero, int heroClass) {
    if (hero < 0 || hero >= kHeroSlots || heroClass < 0 || heroClass >= kHeroClassCount) return;
    commandLatch.holdExtra(hero, kHeroChangeExtra + heroClass);
    // The next run started from the menu keeps the class.
    menus.menuHeroClass[std::min(hero, 1)] = static_cast<std::uint8_t>(heroClass);
}

void Game::applyHeroChangeCommands() {
    // The rule reads the run alone, never whether a save file exists: a town run that changed
    // class before its first stage is re-simulated on resume while its own save exists, and must
    // change class there exactly as it did. The panel keeps the class entries away while a saved
    // run waits, so no such request is ever made then.
    if (!sim.world.inTown || sim.world.stage != 0) return;
    for (int slot = 0; slot < kHeroSlots; ++slot) {
        const std::int32_t extra = sim.stepInputs[slot].extra;
        if (!isHeroChangeExtra(extra) || !sim.heroes[slot].joined) continue;
        changeHeroClass(*this, slot, extra - kHeroChangeExtra);
    }
}

void changeHeroClass(Game& game, int hero, int heroClass) {
    if (hero < 0 || hero >= kHeroSlots || heroClass < 0 || heroClass >= kHeroClassCount) return;
    if (game.sim.heroes[hero].heroClass == heroClass) return;

    // The hero keeps its place, its view and the notice on screen; all else is the new class's.
    const HeroState before = game.sim.heroes[hero];
    const HeroCamera camera = game.frameState.heroCameras[hero];
    const std::string notice = game.frameState.noticeText;
    const float noticeLeft = game.frameState.noticeTimer;

    game.sim.heroClasses[hero] = static_cast<std::uint8_t>(heroClass);
    game.sim.heroes[hero].joined = false;
    // The new record is the step's own work, not a hero joining the run: nothing is recorded.
    const bool recording = game.replays.replayRecorder.recording;
    game.replays.replayRecorder.recording = false;
    game.spawnHero(hero);
    game.replays.replayRecorder.recording = recording;

    HeroState& h = game.sim.heroes[hero];
    h.position = before.position;
    h.prevPosition = before.prevPosition;
    h.height = before.height;
    h.prevHeight = before.prevHeight;
    h.floorHeight = before.floorHeight;
    h.facing = before.facing;
    game.frameState.heroCameras[hero] = camera;
    game.frameState.noticeText = notice;
    game.frameState.noticeTimer = noticeLeft;
    h.invulnerable = kChangeShield;

    if (h.dog.active) {
        const glm::vec2 at = h.position - kDogBehind * h.facing;
        h.dog.position = at;
        h.dog.prevPosition = at;
        h.dog.height = game.groundHeight(at);
        h.dog.prevHeight = h.dog.height;
    }

    game.spawnParticles({h.position.x, h.height + 1.0f, h.position.y}, 40, {1.0f, 0.85f, 0.45f}, 8.0f, 0.25f);
    game.spawnParticles({h.position.x, h.height + 2.0f, h.position.y}, 24, {0.6f, 0.85f, 1.0f}, 6.0f, 0.2f);
    game.playSfxAt(engine::SfxId::Shrine, h.position.x, h.position.y, 1.0f, 0.0f);

    const HeroClassInfo& info = heroClassInfo(static_cast<std::uint8_t>(heroClass));
    if (game.netSession.netMode == NetMode::None || hero == game.netSession.localSlot) {
        char text[160];
        std::snprintf(text, sizeof text, engine::tr("Nowa postać: %s"), engine::tr(info.name));
        game.frameState.noticeText = text;
        game.frameState.noticeTimer = kNoticeSeconds;
    }
    if (game.testSwitches.autotest) game.autotestLog("Fontanna: gracz %d gra teraz klasa %s", hero + 1, info.name);
}

}  // namespace game
