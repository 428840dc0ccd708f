// The windowed autotest's screenshots of notable moments of play: the first boss intro, caves,
// cave entrances, bridges, landmarks, the boss ring, risings from graves and the level-up cards.
// The limits count over the whole test; a headless test takes none.
#include <cstdint>

#include <glm/geometric.hpp>

#include "game/core/game.h"
#include "tools/autotest/test_tools.h"

namespace game {
namespace {

// autotestEventShots asks each shot function in turn whether its moment has come. Progress lives
// in counters and step values of AutotestState and its stats, and nothing here sets a shot counter
// back, which makes the limits last. Cave and place shots need running play outside town; the boss
// intro, boss ring, graves and level-up cards are tested in whatever mode the game is. Distances
// are measured from hero 0.
constexpr float kIntroShotTimes[3] = {1.2f, 2.9f, 4.2f};
constexpr float kPlaceShotSpacing = 20.0f;  // test-clock seconds between place shots

void bossIntroShots(TestTools& tools) {
    Game& game = tools.game;
    AutotestStats& stats = tools.autotest.stats;
    // The step is both the index into kIntroShotTimes and the end mark: 3 means done, and this
    // exit keeps the index inside the array.
    if (stats.introShotStep >= 3) return;
    if (!game.sim.boss.bossIntro.active) {
        // An intro that ends after one or two shots jumps straight to done, so a later boss does
        // not supply the remaining pictures.
        if (stats.introShotStep > 0) stats.introShotStep = 3;  // only the first intro is photographed
        return;
    }
    if (game.sim.boss.bossIntro.time > kIntroShotTimes[stats.introShotStep]) {
        tools.autotestScreenshot("boss_wejscie");
        stats.introShotStep += 1;
    }
}

void caveShots(TestTools& tools, float dt) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    if (!game.playerInCave(0)) {
        // Leaving the cave clears the time but not the shot count, so after one shot the next
        // visit has to last 8.5 s for the second.
        a.caveTime = 0.0f;
        return;
    }
    a.caveTime += dt;
    // Shots fall due at 2.5, 8.5 and 14.5 s of an unbroken stay.
    if (a.caveShots < 3 && a.caveTime > 6.0f * float(a.caveShots) + 2.5f) {
        tools.autotestScreenshot("jaskinia");
        a.caveShots += 1;
    }
}

// Cave entrances, bridges and landmarks near the first hero, at most one every 20 s.
void placeShots(TestTools& tools) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    if (game.playerInCave(0) || a.testClock - a.lastPlaceShotTime <= kPlaceShotSpacing) return;
    const glm::vec2 hero = game.sim.heroes[0].position;
    auto take = [&](const char* name, std::int32_t& counter) {
        tools.autotestScreenshot(name);
        counter += 1;
        // All three kinds of place shot stamp the same time, so the spacing holds between
        // different kinds too.
        a.lastPlaceShotTime = a.testClock;
    };
    if (a.caveEntranceShots < 6) {
        for (const Cave& cave : game.sim.world.caves) {
            for (const CaveEntrance& entrance : cave.entrances) {
                const float d = glm::length(entrance.position - hero);
                if (d >= 6.0f && d <= 12.0f) {
                    take("wejscie_jaskini", a.caveEntranceShots);
                    return;
                }
            }
        }
    }
    if (a.bridgeShots < 2) {
        // A negative chasm index means none was found; it is checked against both ends of the list
        // before it is used.
        const ChasmHit hit = game.sim.world.terrain.nearestChasm(hero, 1.0f);
        if (hit.chasm >= 0 && std::size_t(hit.chasm) < game.sim.world.terrain.chasms.size() &&
            game.sim.world.terrain.chasms[std::size_t(hit.chasm)].bridgeAt(hero, -0.5f) >= 0) {
            take("most", a.bridgeShots);
            return;
        }
    }
    // The shared counter lets landmarks in only while it is below 3: after two entrance shots one
    // landmark still fits, and entrances may then go on up to 6.
    if (a.caveEntranceShots < 3) {
        for (const Landmark& landmark : game.sim.world.landmarks) {
            const float d = glm::length(landmark.position - hero);
            if (d >= 14.0f && d <= 26.0f) {
                take("punkt_orientacyjny", a.caveEntranceShots);  // landmarks count as cave entrances
                return;
            }
        }
    }
}

void graveShots(TestTools& tools) {
    Game& game = tools.game;
    AutotestStats& stats = tools.autotest.stats;
    if (stats.resurrectionShots == 0) {
        for (const BossHazard& hazard : game.sim.bossHazards) {
            if (hazard.kind == std::uint8_t(BossHazardKind::Grave) && hazard.delay > 0.0f && hazard.delay < 0.6f) {
                tools.autotestScreenshot("wskrzeszenie");
                stats.resurrectionShots = 1;
                break;
            }
        }
    } else if (stats.resurrectionShots == 1) {
        // The second picture waits for the first, and comes on a later call at the earliest
        // because of the else branch.
        for (const EnemyState& enemy : game.sim.enemies) {
            if (enemy.riseTimer > 0.0f && enemy.riseTimer < 0.42f) {
                tools.autotestScreenshot("wskrzeszenie");
                stats.resurrectionShots = 2;
                break;
            }
        }
    }

    // The first shot needs at least 1 awakening and the second at least 4, so the two pictures
    // show different awakenings.
    if (stats.graveQuarterShots >= 2 || game.runStats.graveQuarterAwakenings <= 3 * stats.graveQuarterShots) return;
    const glm::vec2 hero = game.sim.heroes[0].position;
    int rising = 0;
    for (const EnemyState& enemy : game.sim.enemies) {
        if (enemy.riseTimer >= 0.1f && enemy.riseTimer <= 0.525f && glm::length(enemy.position - hero) <= 20.0f)
            rising += 1;
    }
    // One riser is not enough; at least two must be in the window within 20 m of the hero in the
    // same frame.
    if (rising >= 2) {
        tools.autotestScreenshot("kwatera_grobow");
        stats.graveQuarterShots += 1;
    }
}

}  // namespace

void autotestEventShots(TestTools& tools, float dt) {
    Game& game = tools.game;
    AutotestState& a = tools.autotest;
    if (game.testSwitches.autotestHeadless) return;
    bossIntroShots(tools);
    const bool normal = game.sim.simMode == SimMode::Running && !game.sim.world.inTown;
    if (normal) {
        caveShots(tools, dt);
        placeShots(tools);
    }
    if (!a.stats.bossRingShot && game.sim.boss.bossArena.active && game.sim.boss.bossArena.time > 7.0f) {
        tools.autotestScreenshot("krag_bossa");
        a.stats.bossRingShot = 1;
    }
    graveShots(tools);
    // The open time as it was one frame earlier, so the shot fires only on the frame that crosses
    // 0.3 s: with dt 0.016, going from 0.290 to 0.306 takes it once.
    const float before = a.levelUpOpenTime - dt;
    if (a.levelUpShots < 2 && a.levelUpOpenTime >= 0.3f && before < 0.3f) {
        tools.autotestScreenshot("awans");
        a.levelUpShots += 1;
    }
}

}  // namespace game
