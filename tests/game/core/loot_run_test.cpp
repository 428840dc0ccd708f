// A seeded headless run of several minutes through the fixed step, with the world events, the
// passives, the abilities, the extra lives and the pickups at work, and an elite struck down beside
// the hero now and then. It logs every notice and every event started, and the run must end with
// the same state hash twice.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/translate.h"
#include "game/combat/enemy_grid.h"
#include "game/core/game.h"
#include "game/core/world_events.h"
#include "support/card_picks.h"
#include "support/flat_world.h"
#include "support/progress_save_switch.h"

namespace {

using game::Game;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kSteps = 60 * 60 * 6;  // six minutes

struct RunLog {
    std::vector<std::string> lines;
    std::vector<std::uint32_t> hashes;
};

RunLog scriptedRun(std::uint8_t heroClass) {
    auto g = testsupport::makeFlatWorldGame();
    g->menus.menuHeroClass[0] = heroClass;
    g->sim.requestedSeed = 424242;
    g->startRun();
    // The wide circle would lead the hero through the stage gates' portal into the town: this run
    // stays on the stage.
    g->sim.world.stageGates.clear();
    g->grantItem(0, game::item::RottenApple, false);
    g->grantItem(0, game::item::EyeOfTheStorm, false);
    g->grantItem(0, game::item::SpikedArmour, false);
    g->grantItem(0, game::item::ExplosiveSkull, false);

    RunLog log;
    std::string notice;
    std::int32_t events = 0;
    for (int step = 0; step < kSteps; ++step) {
        // Wander in a wide circle, use the ability now and then.
        const float a = static_cast<float>(step) * 0.002f;
        g->commandLatch.input.move = {std::sin(a), std::cos(a)};
        g->commandLatch.abilityPressed[0] = step % 400 == 200 ? 1 : 0;

        // Now and then an elite falls beside the hero, and the hero takes a hit.
        if (step % 600 == 300) {
            const game::HeroState& hero = g->sim.heroes[0];
            g->spawnEnemy(0, hero.position + glm::vec2(1.0f, 0.0f));
            if (!g->sim.enemies.empty()) {
                g->applyElite(g->sim.enemies.back(), game::EliteKind::FireElite);
                g->sim.enemies.back().hp = 0.0f;
                g->sim.enemies.back().lastHitter = 0;
            }
        }
        if (step % 900 == 450) g->damageHero(0, 8.0f, "test", 0, 0);

        // The horde hunts the hero too: he is kept on his feet, so the run lasts its six minutes.
        game::HeroState& self = g->sim.heroes[0];
        self.hp = std::max(self.hp, 0.5f * self.maxHp);
        testsupport::takeFirstCards(*g);
        g->fixedStep(kDt, g->commandLatch.input);

        std::int32_t started = 0;
        for (const std::uint8_t c : g->sim.events.worldEvents.eventCounts) started += c;
        if (started != events) {
            events = started;
            log.lines.push_back("wydarzenie " + std::to_string(g->sim.events.worldEvents.lastEvent) +
                                " t=" + std::to_string(static_cast<int>(g->sim.runTime)));
        }
        if (g->frameState.noticeTimer > 0.0f && g->frameState.noticeText != notice) {
            notice = g->frameState.noticeText;
            log.lines.push_back(notice);
        }
        if ((step + 1) % 1800 == 0) log.hashes.push_back(g->stateHash());
    }
    log.hashes.push_back(g->stateHash());
    return log;
}

// Whether a line starts with the translated text, up to its first format field.
bool contains(const RunLog& log, const char* polish) {
    std::string shown = engine::tr(polish);
    shown = shown.substr(0, shown.find('%'));
    for (const std::string& line : log.lines)
        if (line.compare(0, shown.size(), shown) == 0) return true;
    return false;
}

TEST(LootRun, ASeededRunShowsEventsAndPickupsAndRepeatsItsHashes) {
    testsupport::ProgressSaveSwitch saving{false};
    for (const std::uint8_t heroClass : {std::uint8_t{1}, std::uint8_t{2}}) {
        const RunLog first = scriptedRun(heroClass);
        const RunLog second = scriptedRun(heroClass);
        for (const std::string& line : first.lines) SDL_Log("klasa %d: %s", int(heroClass), line.c_str());
        EXPECT_EQ(first.lines, second.lines);
        EXPECT_EQ(first.hashes, second.hashes);

        int events = 0;
        for (const std::string& line : first.lines) events += line.rfind("wydarzenie ", 0) == 0 ? 1 : 0;
        EXPECT_GE(events, 2) << int(heroClass);
        EXPECT_TRUE(contains(first, "Wypadło dodatkowe życie!")) << int(heroClass);
        EXPECT_TRUE(contains(first, "Dodatkowe życie! Życia: %d")) << int(heroClass);
    }
}

}  // namespace
