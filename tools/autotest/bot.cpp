// The autotest bot's step: the input of one joined hero while the autotest plays. It picks a
// target (a good, the exit, the teleporter, a shrine, a pickup, an enemy, a roaming point or a
// cave's way out), steers toward it around enemies and hazards, unsticks itself, slides and
// jumps in bursts and keeps off gate portals. It runs inside the simulation step: only
// simulation state and the test generator decide.
#include "tools/autotest/bot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/det_math.h"
#include "engine/math/vec2_math.h"
#include "game/core/game.h"
#include "game/core/pickups.h"
#include "game/core/stage_flow.h"
#include "game/town/travel/portal_geometry.h"
#include "tools/autotest/test_tools.h"

namespace game {

namespace {

constexpr float kHalfPi = 1.5707963267948966f;

// A zero vector stays zero instead of being divided by its zero length.
glm::vec2 unit(glm::vec2 v) {
    const float len = engine::length2d(v);
    return len > 0.0f ? v / len : glm::vec2{0.0f, 0.0f};
}

bool transitionExists(const TestTools& tools) { return tools.game.sim.travel.portalTransition.phase != 0; }

bool isGatePortal(const TestTools& tools) {
    const Game& game = tools.game;
    return game.sim.travel.portalTransition.kind == static_cast<std::uint8_t>(TransitionKind::GateToTown);
}

// The target of one step and what arriving at it means.
struct BotTarget {
    glm::vec2 point{0.0f, 0.0f};
    bool interaction = false;  // arrival matters: the bot presses use there
};

// The town: the cheapest good, then the way out once nobody buys anything more.
BotTarget townTarget(TestTools& tools, int slot, bool portalOpen) {
    Game& game = tools.game;
    const HeroState& hero = game.sim.heroes[slot];
    // The purchase is an index into shopItems, and -1 means this hero has nothing to buy.
    const std::int32_t p = Bot::chooseShopPurchase(tools, slot);
    if (p >= 0) return {game.sim.world.shopItems[static_cast<std::size_t>(p)].position, true};
    bool anyBuys = false;
    // Asks for every slot, because leaving takes the party along: one hero who still wants a good
    // keeps this one waiting near the middle.
    for (int j = 0; j < kHeroSlots; ++j) anyBuys = anyBuys || Bot::chooseShopPurchase(tools, j) >= 0;
    const AutotestState& at = tools.autotest;
    // Even with nothing to buy, the bot waits out the first 12 s after entering the town.
    if (anyBuys || at.runClock - at.stats.townEntryClock <= 12.0f) return {{0.0f, 3.0f}, false};
    BotTarget t;
    if (portalOpen) {
        t = {Bot::portalApproachPoint(tools, hero), false};
    } else if (game.isMarketTown()) {
        t = {{0.0f, -7.0f}, true};
    } else {
        t = {game.sim.world.teleporterPos, true};
    }
    // On the player's island every odd visit leaves by walking off the edge.
    if (game.sim.world.terrain.islandMode != 0 && game.sim.travel.townVisits % 2 == 1 && at.portalTest == 0)
        t = {{0.0f, 43.0f}, false};
    return t;
}

// A stage: the first of the exit, the golden skeleton, the circling of a challenge shrine or a
// charging teleporter, a pickup, a shrine, an enemy, and a roaming point.
BotTarget stageTarget(TestTools& tools, int slot, bool portalOpen) {
    Game& game = tools.game;
    const HeroState& hero = game.sim.heroes[slot];
    const PlayStyle& style = Bot::currentStyle(tools);
    BotState& bot = tools.autotest.bots[slot];
    const auto state = static_cast<TeleporterState>(game.sim.world.teleporterState);
    const float stageTime = game.sim.runTime - tools.autotest.stageStartTime;
    // The exit counts once its portal is open, or when a dormant teleporter is visible and the
    // style's stage time has run out. A charging teleporter is left to the circling further down.
    const bool exitReady = state == TeleporterState::PortalOpen ||
                           (state == TeleporterState::Dormant && !game.sim.world.teleporterHidden && stageTime > style.stageTime);
    if (!game.sim.world.finalStage && exitReady) {
        if (portalOpen) return {Bot::portalApproachPoint(tools, hero), false};
        return {game.sim.world.teleporterPos, true};
    }
    if (game.sim.events.worldEvents.goldenSkeletonId != 0) {
        // If no enemy carries the id any more, the search falls through to the next choices.
        for (const EnemyState& e : game.sim.enemies) {
            if (e.id == game.sim.events.worldEvents.goldenSkeletonId) return {e.position, false};
        }
    }
    const std::int32_t challenge = game.sim.events.worldEvents.challengeShrine;
    if (challenge >= 0 && static_cast<std::size_t>(challenge) < game.sim.world.shrines.size() &&
        game.sim.events.worldEvents.challengeHero == slot) {
        // The angle grows by 0.6 rad per second, so on the 6.5 m circle the target moves at about
        // 3.9 m/s. The sine shifted by a quarter turn serves as the cosine.
        const float th = 0.6f * game.sim.runTime;
        const glm::vec2 c = game.sim.world.shrines[static_cast<std::size_t>(challenge)].position;
        return {c + 6.5f * glm::vec2{engine::detSinf(th + kHalfPi), engine::detSinf(th)}, false};
    }
    if (state == TeleporterState::Charging) {
        // Each slot starts 3 rad further round, which spreads the heroes over the 7.7 m circle.
        const float th = 3.0f * static_cast<float>(slot) + 0.4f * game.sim.runTime;
        return {game.sim.world.teleporterPos + 7.7f * glm::vec2{engine::detSinf(th + kHalfPi), engine::detSinf(th)}, false};
    }
    {
        // Hearts are passed over while health is above the style's threshold; other pickups are
        // always candidates.
        const bool wantsHeal = hero.hp <= hero.maxHp * style.healThreshold;
        const Pickup* best = nullptr;
        // The start value doubles as the search radius: a first pickup at exactly 30 m is
        // accepted, and later ones must be strictly nearer, so a tie keeps the earlier one.
        float bestD = 30.0f;
        for (const Pickup& pk : game.sim.pickups) {
            if (pk.kind == static_cast<std::uint8_t>(PickupKind::Heart) && !wantsHeal) continue;
            const float d = engine::distance2d(hero.position, pk.position);
            if (d <= bestD && (best == nullptr || d < bestD)) {
                best = &pk;
                bestD = d;
            }
        }
        if (best != nullptr) return {best->position, false};
    }
    if (style.visitsShrines != 0) {
        const Shrine* best = nullptr;
        float bestD = 60.0f;
        for (const Shrine& s : game.sim.world.shrines) {
            // Skipping blacklisted shrines stops the bot from returning to one it gave up on in
            // botInput.
            if (s.depleted != 0 || Bot::isBlacklisted(tools, slot, s.position)) continue;
            const float d = engine::distance2d(hero.position, s.position);
            if (d <= bestD && (best == nullptr || d < bestD)) {
                best = &s;
                bestD = d;
            }
        }
        if (best != nullptr) return {best->position, true};
    }
    if (style.aggressive != 0) {
        const EnemyState* best = nullptr;
        float bestD = 30.0f;
        for (const EnemyState& e : game.sim.enemies) {
            const float d = engine::distance2d(hero.position, e.position);
            if (d <= bestD && (best == nullptr || d < bestD)) {
                best = &e;
                bestD = d;
            }
        }
        if (best != nullptr) return {best->position, false};
    }
    // Runs only when nothing above gave a target, so the 18 s of a roaming point stand still while
    // the bot is busy elsewhere. Coming within 3 m also draws a new point.
    bot.roamTimer -= Bot::kStep;
    if (bot.roamTimer <= 0.0f || engine::distance2d(hero.position, bot.roamTarget) < 3.0f) {
        bot.roamTarget = Bot::drawRoamPoint(tools, hero.position);
        bot.roamTimer = 18.0f;
    }
    return {bot.roamTarget, false};
}

}  // namespace

float TestTools::botRunSpeed(const HeroState& hero) const { return heroRunSpeed(hero); }

// Works in a fixed order: choose a target, let caves replace it, steer, avoid, unstick, burst,
// then correct for gate portals and convert to the stick. Later steps overwrite the move or
// buttons of earlier ones, so reordering them changes which rule wins.
void TestTools::botInput(int slot, InputCommand& command) {
    // 1. Reset and gate: the bot's own buttons start released; jump-held and the aim stay.
    command.moveX = 0.0f;
    command.moveY = 0.0f;
    command.set(CommandButton::JumpPressed, false);
    command.set(CommandButton::SlideHeld, false);
    command.set(CommandButton::Use, false);
    command.set(CommandButton::Ability, false);
    // Comes after the reset, so a hero who cannot act leaves with the stick centred and the
    // buttons released. Both bounds matter because heroes and bots are separate arrays with their
    // own sizes.
    if (slot < 0 || slot >= kHeroSlots || slot >= kAutotestBotSlots) return;
    HeroState& hero = game.sim.heroes[slot];
    if (!hero.joined || hero.down || game.sim.simMode != SimMode::Running) return;
    BotState& bot = autotest.bots[slot];
    const PlayStyle& style = Bot::currentStyle(*this);
    // Gate portals are excluded, so the target functions never steer through one; step 10 handles
    // them.
    const bool portalOpen =
        transitionExists(*this) && !isGatePortal(*this) && game.sim.travel.portalTransition.open > 0.6f;
    const auto tpState = static_cast<TeleporterState>(game.sim.world.teleporterState);

    // 2-3. The target.
    BotTarget target = game.sim.world.inTown ? townTarget(*this, slot, portalOpen) : stageTarget(*this, slot, portalOpen);

    // 4. Caves.
    const std::int32_t c = game.sim.world.inTown ? -1 : game.caveIndexAt(hero.position);
    bool inTunnel = false;
    if (c < 0) {
        // Clears the cave memory outside, so the next cave starts without an old entrance or
        // tunnel.
        bot.entryEntrance = -1;
        bot.tunnel = -1;
        const bool challenge = game.sim.events.worldEvents.challengeShrine >= 0;
        const bool atTeleporter = engine::distance2d(target.point, game.sim.world.teleporterPos) < 1e-3f;
        // An unexplored cave may replace a pickup, enemy, roaming point or the dormant teleporter
        // itself, but not a shrine, whose target is an interaction away from the teleporter.
        if (!game.sim.world.inTown && tpState == TeleporterState::Dormant && !challenge && !game.sim.world.finalStage &&
            (!target.interaction || atTeleporter)) {
            glm::vec2 front{0.0f, 0.0f};
            if (Bot::unexploredCaveTarget(*this, slot, front)) target = {front, true};
        }
    } else {
        target = {Bot::caveTarget(*this, slot, c, inTunnel), true};
    }
    // Measured again because the cave step may have replaced the target.
    const bool teleporterTarget = engine::distance2d(target.point, game.sim.world.teleporterPos) < 1e-3f;

    // 5. Target bookkeeping.
    if (engine::distance2d(target.point, bot.target) > 1.0f) {
        bot.target = target.point;
        bot.timeAtTarget = 0.0f;
        bot.bestDistance = 1e9f;
        bot.noProgressTime = 0.0f;
    }
    bot.timeAtTarget += Bot::kStep;
    std::vector<glm::vec2>& blacklist = autotest.blacklists[slot];
    // Gives up an interaction target after 25 s. The teleporter is exempt, and on a stage nothing
    // is given up while its portal is open. Clearing the clock afterwards keeps the same point
    // from being added on every step.
    if (target.interaction && !teleporterTarget && bot.timeAtTarget > 25.0f &&
        (game.sim.world.inTown || tpState != TeleporterState::PortalOpen)) {
        blacklist.push_back(target.point);
        bot.timeAtTarget = 0.0f;
    }

    // 6. Steering toward the target (over the bridges of a chasm on a stage).
    const float distance = engine::distance2d(hero.position, target.point);
    glm::vec2 steer = target.point;
    if (!game.sim.world.inTown && c < 0) {
        const glm::vec2 waypoint = game.pathWaypoint(hero.position, target.point);
        // A waypoint the hero already stands on would give no direction, so the bot then steers
        // straight at the target.
        if (engine::distance2d(waypoint, target.point) > 0.1f && engine::distance2d(waypoint, hero.position) > 0.01f) {
            steer = waypoint;
        }
    }
    // The distance is to the final target, not the waypoint: only within 1 cm of the target does
    // the bot stop steering.
    glm::vec2 base = distance > 0.01f ? unit(steer - hero.position) : glm::vec2{0.0f, 0.0f};
    const float arrival = game.sim.world.inTown && !teleporterTarget ? 2.08f : 2.0f;
    if (game.sim.world.inTown && distance > arrival) {
        // Progress means beating the best distance by more than 0.5 m: from a best of 10 m the
        // hero must get below 9.5 m. Pacing back and forth therefore still counts as no progress.
        if (distance < bot.bestDistance - 0.5f) {
            bot.bestDistance = distance;
            bot.noProgressTime = 0.0f;
        } else {
            bot.noProgressTime += Bot::kStep;
            if (bot.noProgressTime > 3.0f) {
                bot.escapeTime = 1.5f;
                // Resetting the best distance makes the next measured step count as progress,
                // which also clears the no-progress clock, so the escape is not started again at
                // once.
                bot.bestDistance = 1e9f;
            }
        }
    }
    // In a tunnel the target is only a steering point, so there is nothing to use.
    if (target.interaction && distance < arrival && !inTunnel) {
        // Pulses of 1.25 s: a held use would only count once.
        const auto pulse = static_cast<long>(std::floor(0.8f * autotest.runClock));
        // Even pulses press and odd ones release: pressed from 0 to 1.25 s of the run clock,
        // released until 2.5 s, then pressed again.
        if (pulse % 2 == 0) command.set(CommandButton::Use, true);
        // On a stage or at the teleporter the hero walks on from 2 m to 1.2 m while already
        // pressing use; at other town targets it stops as soon as it arrives.
        const float stopRadius = (!game.sim.world.inTown || teleporterTarget) ? 1.2f : arrival;
        if (distance < stopRadius) base = {0.0f, 0.0f};
        // Within reach, 6 s are enough to give up, against 25 s on the way.
        if (!teleporterTarget && bot.timeAtTarget > 6.0f) {
            blacklist.push_back(target.point);
            bot.timeAtTarget = 0.0f;
        }
    }

    // 7. Avoidance and the class ability in a crowd.
    std::int32_t nearEnemies = 0;
    const bool calm = tpState == TeleporterState::Charging || teleporterTarget;
    glm::vec2 move = Bot::avoidance(*this, hero, base, calm, nearEnemies);
    if (nearEnemies >= style.abilityCrowd && hero.abilityCooldown <= 0.0f) command.set(CommandButton::Ability, true);

    // 8. Unsticking.
    const bool wantsMove = engine::length2d(move) > 0.0f;
    // Less than 2 cm per step is below 1.2 m/s. Standing still on purpose does not count, since
    // the move must be non-zero.
    if (engine::distance2d(hero.position, bot.lastPosition) < 0.02f && wantsMove) {
        bot.stuckTime += Bot::kStep;
    } else {
        bot.stuckTime = 0.0f;
    }
    bot.lastPosition = hero.position;
    // An escape takes precedence over the sidestep below and runs its full time even if the hero
    // is free again.
    if (bot.escapeTime > 0.0f) {
        bot.escapeTime -= Bot::kStep;
        glm::vec2 push{0.0f, 0.0f};
        for (const PropCollider& pc : game.sim.world.propColliders) {
            const glm::vec2 away = hero.position - glm::vec2{pc.x, pc.z};
            const float d = engine::length2d(away);
            // Sums unit pushes from props within 0.6 m of touching; the test for d above 0 avoids
            // dividing by zero at a prop's centre.
            if (d < hero.radius + pc.radius + 0.6f && d > 0.0f) push += away / d;
        }
        // Of the 1.5 s, roughly the first 0.7 s go away from nearby props and the rest toward the
        // world origin. Without a prop nearby the origin is the goal from the start, and within 1
        // m of it the move is left alone.
        if (bot.escapeTime > 0.8f && engine::length2d(push) > 0.1f) {
            move = unit(push);
        } else if (engine::length2d(hero.position) > 1.0f) {
            move = unit(-hero.position);
        }
    } else if (bot.stuckTime > 0.6f) {
        command.set(CommandButton::JumpPressed, true);
        // A quarter turn of the wanted move: (1, 0) becomes (0, 1), which slides the hero along
        // the obstacle while it jumps.
        move = {-move.y, move.x};
        if (bot.stuckTime > 2.5f) {
            // An expired timer makes stageTarget draw a new roaming point when it next gets that
            // far.
            bot.roamTimer = 0.0f;
            bot.stuckTime = 0.0f;
            if (game.sim.world.inTown) bot.escapeTime = 1.5f;
        }
    }
    // Stored before the gate portal correction, so it can differ from the stick sent.
    bot.move = move;

    // 9. Slide-and-jump bursts and the speed check.
    bot.sinceBurst += Bot::kStep;
    // The clock also runs during a burst, so the 4 s burst is part of the cycle of about 20 s, not
    // added to it.
    if (bot.burstTime <= 0.0f && bot.sinceBurst > 20.0f) {
        bot.burstTime = 4.0f;
        bot.sinceBurst = 0.0f;
    }
    if (bot.burstTime > 0.0f) {
        // A slide or a jump carries the hero on whatever the stick says: by an open gate portal they
        // would take the party through it to the town, so the burst holds them back there.
        const PortalTransition& portal = game.sim.travel.portalTransition;
        const bool byGatePortal =
            !game.sim.world.inTown && transitionExists(*this) && isGatePortal(*this) &&
            Bot::headingIntoGatePortal(hero.position, hero.velocity, portal.position, portal.yaw);
        command.set(CommandButton::SlideHeld, !byGatePortal);
        // Takes back the ability press from the crowd check, so this must stay after step 7.
        command.set(CommandButton::Ability, false);
        if (hero.grounded && !byGatePortal) command.set(CommandButton::JumpPressed, true);
        const AutotestStats& st = autotest.stats;
        // Town entries and crossings must be at least 3 s old before a speed is judged.
        const bool settled =
            autotest.runClock - st.townEntryClock >= 3.0f && autotest.runClock - st.crossingClock >= 3.0f;
        const bool nearPortal = transitionExists(*this) &&
                                engine::distance2d(hero.position, game.sim.travel.portalTransition.position) < 12.0f;
        // Skips the first second of the burst, and any step in which invulnerability, a dash, a
        // slow or a nearby portal could distort the ratio.
        if (bot.burstTime < 3.0f && settled && hero.invulnerable <= 0.0f && !nearPortal && hero.dashTime <= 0.0f &&
            hero.slowTime <= 0.0f) {
            const float run = botRunSpeed(hero);
            const float speed = engine::length2d(hero.velocity);
            // The floor of 0.01 prevents division by zero. A speed of 12 m/s with a run speed of 6
            // m/s gives 2.0.
            const float ratio = speed / std::max(run, 0.01f);
            // Keeps the highest ratio measured, whether or not it breaks the limit.
            autotest.momentum = std::max(autotest.momentum, ratio);
            if (Bot::overspeedStep(bot, ratio, game.sim.movement.hardLimit)) {
                autotestLog(
                    "BLAD: gracz %d rozpedzil sie slizgiem i skokami do %.1f x predkosci biegu (limit %.1f; predkosc "
                    "%.1f m/s, bieg %.1f m/s, szal %.1f s, %s)",
                    slot + 1, static_cast<double>(ratio), static_cast<double>(game.sim.movement.hardLimit),
                    static_cast<double>(speed), static_cast<double>(run), static_cast<double>(hero.furyTime),
                    hero.grounded ? "na ziemi" : "w powietrzu");
            }
        }
        bot.burstTime -= Bot::kStep;
    } else {
        // Rearms the report between bursts, so each burst can write its own error.
        bot.overspeedReported = 0;
    }

    // 10. Gate portals: never walk through one by accident.
    if (!game.sim.world.inTown && transitionExists(*this) && isGatePortal(*this)) {
        // Runs after every other change to the move, so neither avoidance nor unsticking can undo
        // it, and before the conversion to the stick, because it works in world directions.
        Bot::keepOffGatePortal(move, hero.position, game.sim.travel.portalTransition.position,
                               game.sim.travel.portalTransition.yaw);
    }

    // 11. The stick, relative to the hero's camera.
    const glm::vec2 stick = Bot::commandMove(move, command.aimAngle);
    command.moveX = stick.x;
    command.moveY = stick.y;
}

}  // namespace game
