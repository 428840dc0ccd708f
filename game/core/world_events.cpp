// The world events of a stage: the scheduler that starts a horde, a bone rain, a rogue charge, a
// fleeing golden skeleton or an eclipse every couple of minutes, the shrine's kill challenge and
// the Necromancer King's arrival on the final stage. The spawn director runs the scheduler and
// the king's arrival first in its step; every draw comes from the run streams and every angle
// from the deterministic sine, so events replay exactly.
#include "game/core/world_events.h"

#include <algorithm>
#include <cstdint>

#include "engine/audio/sound_tables.h"
#include "engine/math/det_math.h"
#include "game/combat/elites.h"
#include "game/combat/enemy_table.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/loot.h"
#include "game/core/run_random.h"

namespace game {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kEventRetry = 8.0f;  // s: a due event waits this long for the running one
// Seconds between due times on the final stage, in place of the random 100 to 130 of other stages.
constexpr float kFinalStageEvents = 45.0f;
constexpr float kBoneInterval = 0.35f;
constexpr float kChallengeSeconds = 30.0f;
constexpr float kChallengeReachSquared = 169.0f;  // 13 m around the shrine
// Seconds on kingArrivalTime: the warning shows at 6, and the spawn is tried from 12 on.
constexpr float kKingWarning = 6.0f;
constexpr float kKingRises = 12.0f;

// A kind outside the table reads row 0, so the index stays in bounds.
const WorldEventInfo& eventInfo(std::int32_t kind) {
    return kWorldEventTable[kind >= 0 && kind < kWorldEventKindCount ? kind : 0];
}

// The point on a direction from an origin, (cos, sin) of the angle, the cosine as sin(a + pi/2).
glm::vec2 along(glm::vec2 origin, float distance, float angle) {
    return glm::vec2(origin.x + distance * engine::detCosf(angle), origin.y + distance * engine::detSinf(angle));
}

}  // namespace

// Weighted draw without side effects. u, expected in [0, 1), is scaled to the total weight and
// then used up kind by kind. t is held against each kind's earliest time, and lastEvent is left
// out so that no kind is drawn twice in a row; -1 leaves out nothing. The result is -1 when no
// kind is eligible, which startWorldEvent ignores.
std::int32_t chooseWorldEvent(float t, std::int32_t lastEvent, const std::uint8_t counts[kWorldEventKindCount],
                              float u) {
    float w[kWorldEventKindCount] = {};
    bool eligible[kWorldEventKindCount] = {};
    float total = 0.0f;
    std::int32_t lastEligible = -1;
    for (std::int32_t k = 0; k < kWorldEventKindCount; ++k) {
        eligible[k] = k != lastEvent && t >= kWorldEventTable[k].earliest;
        if (!eligible[k]) continue;
        // Each past occurrence makes a kind rarer: after 0, 1 and 2 of them its weight is divided
        // by 1, 2.5 and 4.
        w[k] = kWorldEventTable[k].weight / (1.5f * static_cast<float>(counts[k]) + 1.0f);
        total += w[k];
        lastEligible = k;
    }
    float v = u * total;
    for (std::int32_t k = 0; k < kWorldEventKindCount; ++k) {
        if (!eligible[k]) continue;
        // With weights 2, 1, 1 and u = 0.6, v starts at 2.4; the first kind leaves 0.4, and the
        // second is returned because 1 > 0.4.
        if (w[k] > v) return k;
        v -= w[k];
    }
    // Rounding in the subtractions can leave v at or above the last weight; the last eligible kind
    // takes that case.
    return lastEligible;
}

std::int32_t shrineChallengeTarget(std::int32_t joinedHeroes, std::int32_t stage) {
    const float heroes = 0.5f * static_cast<float>(std::max(0, joinedHeroes - 1)) + 1.0f;
    return static_cast<std::int32_t>(heroes * (8.0f * static_cast<float>(stage) + 25.0f) + 0.5f);
}

// Turns the boss that spawnBoss has just made into the king. It is found by bossId, and bossMaxHp
// takes the tripled health so that the two agree. kingSpawned then keeps necroKingArrival from
// running again, so the health is not tripled twice.
void crownNecroKing(Game& game) {
    for (EnemyState& enemy : game.sim.enemies) {
        if (enemy.id != game.sim.boss.bossId) continue;
        enemy.hp = enemy.hp * 3.0f;
        game.sim.boss.bossMaxHp = enemy.hp;
        break;
    }
    game.sim.boss.bossRaged = true;
    if (game.testSwitches.autotest) game.runStats.kingArrivals += 1;
    game.sim.events.kingSpawned = true;
    game.showNotice("Król Nekromantów powstaje!");
}

// Ends the running event and the challenge without notices or rewards. lastEvent and eventCounts
// stay, so the next choice still weighs what came before. -1 stands for no shrine and no hero
// because 0 is a valid index for both.
void Game::resetWorldEvents() {
    sim.events.worldEvents.eventTimeLeft = 0.0f;
    sim.events.worldEvents.boneTimer = 0.0f;
    sim.events.worldEvents.goldenSkeletonId = 0;
    sim.events.worldEvents.challengeShrine = -1;
    sim.events.worldEvents.challengeTimeLeft = 0.0f;
    sim.events.worldEvents.challengeKills = 0;
    sim.events.worldEvents.challengeTarget = 0;
    sim.events.worldEvents.challengeHero = -1;
}

// Works in a fixed order: start an event if one is due, run down the active one, then judge the
// shrine challenge. The challenge has its own timer and may run beside an event. An event started
// here loses its first dt in the same step.
void Game::updateWorldEvents(float dt) {
    WorldEventState& ev = sim.events.worldEvents;

    if (sim.runTime >= sim.events.nextEventTime) {
        if (ev.eventTimeLeft > 0.0f && ev.lastEvent >= 0) {
            sim.events.nextEventTime = sim.runTime + kEventRetry;
        } else {
            std::int32_t kind = 0;
            if (ev.lastEvent == -1 && sim.world.stage == 1) {
                // The run's first event is one of the three that suit its first minutes.
                const float u = randomUnit(sim.spawnRng);
                // Half of the first events are hordes; the rogue charge and the golden skeleton
                // get a quarter each.
                kind = u < 0.5f ? static_cast<std::int32_t>(WorldEventKind::Horde)
                                : (u < 0.75f ? static_cast<std::int32_t>(WorldEventKind::RogueCharge)
                                             : static_cast<std::int32_t>(WorldEventKind::GoldenSkeleton));
            } else {
                // Past stage 1 every kind is available from the start.
                const float t = sim.world.stage > 1 ? sim.runTime + 1000.0f : sim.runTime;
                kind = chooseWorldEvent(t, ev.lastEvent, ev.eventCounts, randomUnit(sim.spawnRng));
            }
            // The event starts before the gap to the next one is drawn. Both can draw from
            // spawnRng, so swapping them would give a replay different numbers.
            startWorldEvent(*this, kind);
            if (sim.world.finalStage) {
                sim.events.nextEventTime += kFinalStageEvents;
            } else {
                const float u = randomUnit(sim.spawnRng);
                // Added to the old due time, not to runTime, so a step's overshoot does not pile
                // up: due at 200 with u = 0.5, the next is due at 315.
                sim.events.nextEventTime += 100.0f + 30.0f * u;
            }
        }
    }

    if (ev.eventTimeLeft > 0.0f) {
        ev.eventTimeLeft -= dt;
        if (ev.activeEvent == static_cast<std::uint8_t>(WorldEventKind::BoneRain)) {
            ev.boneTimer -= dt;
            // startWorldEvent sets boneTimer to 0, so the first bone is due in the event's first
            // step.
            if (ev.boneTimer <= 0.0f) {
                ev.boneTimer = kBoneInterval;
                const std::int32_t h = randomLivingHero();
                if (h >= 0) {
                    const float theta = kTwoPi * randomUnit(sim.combatRng);
                    float r = 0.0f;
                    // About 3 bones in 10 land right on the aimed point, the others 2 to 9 m from
                    // it. The radius is drawn only for those others, so the number of combatRng
                    // draws differs from bone to bone.
                    if (randomUnit(sim.combatRng) >= 0.3f) r = 2.0f + 7.0f * randomUnit(sim.combatRng);
                    const HeroState& hero = sim.heroes[h];
                    // Aims where the hero will be in 0.4 s at the present velocity: 2 m ahead of
                    // one running at 5 m/s.
                    const glm::vec2 lead = hero.position + 0.4f * hero.velocity;
                    const glm::vec2 target = along(lead, r, theta);
                    spawnBossHazard(BossHazardKind::BoneRain, target, 10.0f * enemyDifficulty().damageScale);
                }
            }
        }
        // Runs once per event, as the time left is then 0 and the outer check fails. A killed
        // golden skeleton never gets here: goldenSkeletonKilled zeroes the time itself, so no
        // escape notice follows.
        if (ev.eventTimeLeft <= 0.0f) {
            ev.eventTimeLeft = 0.0f;
            if (ev.activeEvent == static_cast<std::uint8_t>(WorldEventKind::GoldenSkeleton)) {
                if (ev.goldenSkeletonId != 0) {
                    for (std::size_t i = 0; i < sim.enemies.size(); ++i) {
                        const EnemyState& enemy = sim.enemies[i];
                        // Looked up by id, since removals move enemies to other indices. One with
                        // no health left has not escaped and stays in the list.
                        if (enemy.id != ev.goldenSkeletonId || enemy.hp <= 0.0f) continue;
                        spawnParticles(
                            glm::vec3(enemy.position.x, groundHeight(enemy.position) + 0.8f, enemy.position.y), 20,
                            glm::vec3(1.0f, 0.8f, 0.3f), 5.0f, 0.2f);
                        // The last enemy moves into the freed slot, so the reference above no
                        // longer means the skeleton. Its position must be read before this, and
                        // the loop must stop after it.
                        sim.enemies[i] = sim.enemies.back();
                        sim.enemies.pop_back();
                        showNotice("Złoty szkielet uciekł...");
                        break;
                    }
                }
                ev.goldenSkeletonId = 0;
            } else if (ev.activeEvent == static_cast<std::uint8_t>(WorldEventKind::Eclipse)) {
                showNotice("Zaćmienie minęło");
            }
        }
    }

    if (ev.challengeShrine >= 0) {
        ev.challengeTimeLeft -= dt;
        if (ev.challengeKills >= ev.challengeTarget || ev.challengeTimeLeft <= 0.0f) {
            // Only the kills decide: a target reached in the very step the time runs out is still
            // a win.
            const bool won = ev.challengeKills >= ev.challengeTarget;
            const auto index = static_cast<std::size_t>(ev.challengeShrine);
            const glm::vec2 at =
                index < sim.world.shrines.size() ? sim.world.shrines[index].position : glm::vec2(0.0f, 0.0f);
            if (index < sim.world.shrines.size()) {
                // Won or lost, the shrine is used up.
                sim.world.shrines[index].depleted = 1;
                sim.world.shrines[index].glow = 1.0f;
            }
            if (won) {
                if (testSwitches.autotest) runStats.shrineChallengesWon += 1;
                std::int32_t h = ev.challengeHero;
                // The reward goes to the hero who started the challenge if he is still joined and
                // standing, else to a random living one. With nobody alive no item is given,
                // though the win is still announced.
                if (h < 0 || h >= kHeroSlots || !sim.heroes[h].joined || sim.heroes[h].down) h = randomLivingHero();
                if (h >= 0) {
                    // One win in four rolls rarity 2, the others rarity 1.
                    const std::int32_t rarity = randomUnit(sim.lootRng) < 0.25f ? 2 : 1;
                    grantItem(h, rollItem(rarity, h), true);
                }
                showNotice("Wyzwanie ukończone!");
                playSfxAt(engine::SfxId::Shrine, at.x, at.y, 1.0f, 0.0f);
                spawnParticles(glm::vec3(at.x, groundHeight(at) + 2.2f, at.y), 26, glm::vec3(0.45f, 0.75f, 1.0f), 8.0f,
                               0.25f);
            } else {
                showNotice("Wyzwanie nieudane");
            }
            // -1 stops both the countdown here and the kill count in goldenSkeletonKilled.
            ev.challengeShrine = -1;
            ev.challengeTimeLeft = 0.0f;
            ev.challengeKills = 0;
            ev.challengeTarget = 0;
            ev.challengeHero = -1;
        }
    }
}

// Puts the event on record first, then brings its enemies. A kind outside the table does nothing.
// The timer, lastEvent and the count are set before a hero is looked for, so an event that meets
// nobody still takes its time and weighs in later choices.
void startWorldEvent(Game& game, std::int32_t kind) {
    if (kind < 0 || kind >= kWorldEventKindCount) return;
    WorldEventState& ev = game.sim.events.worldEvents;
    const WorldEventInfo& info = eventInfo(kind);

    // The table's notices hold no quote or backslash, so they go in without escaping.
    game.telemetry.event("wydarzenie", -1, std::string("\"nazwa\":\"") + info.notice + "\"");
    game.runStats.stepEvents |= kStepWorldEvent;
    ev.activeEvent = static_cast<std::uint8_t>(kind);
    ev.lastEvent = kind;
    // Held at 255: the byte would wrap to 0 and give the kind its full weight again.
    if (ev.eventCounts[kind] < 255) ev.eventCounts[kind] += 1;
    ev.eventTimeLeft = info.duration;
    ev.boneTimer = 0.0f;
    if (game.testSwitches.autotest && kind < kRunStatsWorldEvents) game.runStats.worldEvents[kind] += 1;

    const std::int32_t h = game.randomLivingHero();
    if (h < 0) return;  // nobody to meet it: the event is on record, but nothing comes
    const glm::vec2 origin = game.sim.heroes[h].position;

    switch (static_cast<WorldEventKind>(kind)) {
        case WorldEventKind::Horde:
            spawnHordeRing(game);  // shows its own notice
            // Returning skips the shared notice, sound and shake at the end.
            return;
        case WorldEventKind::RogueCharge: {
            const float theta = kTwoPi * randomUnit(game.sim.spawnRng);
            // 14 rogues on stage 1, two more on each later stage.
            const std::int32_t n = 2 * game.sim.world.stage + 12;
            const float s = engine::detSinf(theta);
            const float c = engine::detCosf(theta);
            for (std::int32_t i = 0; i < n; ++i) {
                // A line across the direction, 16 m out.
                const float o = (static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f) * 1.4f;
                const glm::vec2 ahead(origin.x + 16.0f * c, origin.y + 16.0f * s);
                // (-s, c) is the direction turned by a quarter circle, so o runs along the line.
                // With 14 rogues 1.4 m apart, o goes from -9.1 to 9.1, centred on the point ahead.
                const glm::vec2 point(ahead.x + o * -s, ahead.y + o * c);
                const std::size_t before = game.sim.enemies.size();
                game.spawnEnemy(static_cast<int>(EnemyKind::SkeletonRogue), game.reflectIntoLand(origin, point));
                // The list grew only if the spawn worked; otherwise back() would be some other
                // enemy. The timers repeat 0.2, 0.25, 0.3, 0.35 and 0.4 s along the line, so the
                // rogues do not share one value.
                if (game.sim.enemies.size() > before)
                    game.sim.enemies.back().attackTimer = 0.2f + 0.05f * static_cast<float>(i % 5);
            }
            break;
        }
        case WorldEventKind::GoldenSkeleton: {
            const float theta = kTwoPi * randomUnit(game.sim.spawnRng);
            const glm::vec2 point = along(origin, 14.0f, theta);
            const std::size_t before = game.sim.enemies.size();
            game.spawnEnemy(static_cast<int>(EnemyKind::Skeleton), game.reflectIntoLand(origin, point));
            if (game.sim.enemies.size() > before) {
                game.applyElite(game.sim.enemies.back(), EliteKind::GoldenSkeleton);
                // The id ties the enemy to the event: the escape and the kill reward both look for
                // it.
                ev.goldenSkeletonId = game.sim.enemies.back().id;
            }
            break;
        }
        // Nothing to spawn: updateWorldEvents drops the bones while the time runs, and the eclipse
        // lasts as long as its timer.
        case WorldEventKind::BoneRain:
        case WorldEventKind::Eclipse: break;
    }

    game.showNotice(info.notice);
    game.playSfx(engine::SfxId::Horde, 0.6f,
                 kind == static_cast<std::int32_t>(WorldEventKind::GoldenSkeleton) ? 1.4f : 0.9f);
    game.addCameraShake(-1, 0.2f);
}

// Makes two separate checks on a dead enemy: the reward if its id is the golden skeleton's, and a
// challenge kill if it died near the shrine, whatever its kind. A golden skeleton can count for
// both.
void Game::goldenSkeletonKilled(const EnemyState& enemy) {
    WorldEventState& ev = sim.events.worldEvents;
    if (ev.goldenSkeletonId != 0 && ev.goldenSkeletonId == enemy.id) {
        if (testSwitches.autotest) runStats.goldenSkeletonsKilled += 1;
        ev.goldenSkeletonId = 0;
        // Ends the event early, so the next due one need not wait for it.
        ev.eventTimeLeft = 0.0f;
        const float stageFactor = 1.0f + 0.3f * static_cast<float>(sim.world.stage - 1);
        // The base is 60 gold plus 60 for every 300 s of the run, and each stage past the first
        // adds 30 percent. On stage 1 at 600 s that is 60 * 3 = 180.
        const auto gold = static_cast<std::int32_t>(stageFactor * (60.0f * (1.0f + sim.runTime / 300.0f)));
        payGold(*this, enemy.lastHitter, gold, enemy.position, 3);
        showNotice("Złoty szkielet pokonany!");
        const float top = groundHeight(enemy.position) + enemyKindInfo(enemy.kind).height + 1.0f;
        spawnParticles(glm::vec3(enemy.position.x, top, enemy.position.y), 40, glm::vec3(1.0f, 0.8f, 0.3f), 9.0f,
                       0.25f);
        playSfxAt(engine::SfxId::Chest, enemy.position.x, enemy.position.y, 1.0f, 0.0f);
    }

    if (ev.challengeShrine >= 0 && static_cast<std::size_t>(ev.challengeShrine) < sim.world.shrines.size()) {
        const glm::vec2 at = sim.world.shrines[static_cast<std::size_t>(ev.challengeShrine)].position;
        const float dx = enemy.position.x - at.x;
        const float dz = enemy.position.y - at.y;
        // Compares squares to spare the root; exactly 13 m away does not count.
        if (dx * dx + dz * dz < kChallengeReachSquared) ev.challengeKills += 1;
    }
}

// The shrine must be an element of sim.world.shrines itself, because its index is worked out from
// its address; a copy is refused. A challenge already running is replaced, with its kills and time
// starting over.
void Game::startShrineChallenge(const Shrine& shrine, std::int32_t hero) {
    if (sim.world.shrines.empty() || &shrine < sim.world.shrines.data() ||
        &shrine >= sim.world.shrines.data() + sim.world.shrines.size())
        return;
    WorldEventState& ev = sim.events.worldEvents;
    ev.challengeKills = 0;
    ev.challengeTarget = 0;
    ev.challengeHero = -1;
    ev.challengeTimeLeft = kChallengeSeconds;
    ev.challengeShrine = static_cast<std::int32_t>(&shrine - sim.world.shrines.data());
    ev.challengeHero = hero;
    if (testSwitches.autotest) runStats.shrineChallenges += 1;
    // Worked out once, from the heroes joined at the start.
    ev.challengeTarget = shrineChallengeTarget(joinedHeroCount(), sim.world.stage);
    showNotice("Wyzwanie: zabijaj wrogów w kręgu kapliczki!");
    addCameraShake(-1, 0.2f);
}

// Counts time only on the final stage and only until the king has been crowned.
void Game::necroKingArrival(float dt) {
    if (!sim.world.finalStage || sim.events.kingSpawned) return;
    const float before = sim.events.kingArrivalTime;
    sim.events.kingArrivalTime += dt;
    // Comparing the time before and after the step shows the warning only in the step that crosses
    // 6 s: going from 5.99 to 6.01 shows it, later steps do not.
    if (before < kKingWarning && sim.events.kingArrivalTime >= kKingWarning) {
        showNotice("Ziemia drży... Król Nekromantów nadchodzi");
        playSfx(engine::SfxId::Horde, 0.6f, 0.7f);
        addCameraShake(-1, 0.25f);
    }
    if (sim.events.kingArrivalTime < kKingRises) return;
    // Cleared first, so that a non-zero id after spawnBoss means this attempt made a boss, and
    // crownNecroKing finds the right enemy by it.
    sim.boss.bossId = 0;
    // A king that finds no place is tried again in the next step: the final stage is won only by
    // killing him.
    spawnBoss();
    if (sim.boss.bossId != 0) crownNecroKing(*this);
}

}  // namespace game
