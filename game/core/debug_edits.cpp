// The debug panel's edits of the simulated run, done the same way live and in playback.
#include "game/core/debug_edits.h"

#include <bit>
#include <cmath>

#include "engine/math/det_math.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/core/stage_flow.h"

namespace game {

namespace {

// Hero 1 when it is in the game and on its feet; null otherwise.
HeroState* standingHeroOne(Game& game) {
    HeroState& hero = game.sim.heroes[0];
    return hero.joined && !hero.down ? &hero : nullptr;
}

// The float field a switch sets, or null for the switches that are not floats (Game is Game or
// const Game).
template <class G>
auto floatSwitch(G& game, DebugEdit edit) -> decltype(&game.spawnMultiplier) {
    // G carries the constness: for a const Game this reference is const as well and the result is
    // a const float pointer, so one table serves both reading in switchValue and writing in
    // setSwitch.
    auto& m = game.sim.movement;
    switch (edit) {
        case DebugEdit::SpawnMultiplier: return &game.spawnMultiplier;
        case DebugEdit::ReliefAmplitude: return &game.sim.world.terrain.reliefAmplitude;
        case DebugEdit::Acceleration: return &m.acceleration;
        case DebugEdit::AirControl: return &m.airControl;
        case DebugEdit::Friction: return &m.friction;
        case DebugEdit::ExcessDrag: return &m.excessDrag;
        case DebugEdit::SlideFriction: return &m.slideFriction;
        case DebugEdit::SlideKick: return &m.slideKick;
        case DebugEdit::SlideJumpFactor: return &m.slideJumpFactor;
        case DebugEdit::SoftLimit: return &m.softLimit;
        case DebugEdit::HardLimit: return &m.hardLimit;
        case DebugEdit::Gravity: return &m.gravity;
        case DebugEdit::JumpSpeed: return &m.jumpSpeed;
        case DebugEdit::CoyoteTime: return &m.coyoteTime;
        case DebugEdit::JumpBuffer: return &m.jumpBuffer;
        // Null sends both callers on to their own switch for the flags and counts, so a new float
        // kind needs a case here and nowhere else in those two.
        default: return nullptr;
    }
}

// Gives the value in the same 32-bit form that setSwitch takes, so reading a switch and setting it
// again restores it exactly. A float travels as its bits: a spawn multiplier of 1.0 reads as
// 1065353216, not as 1.
std::uint32_t switchValue(const Game& game, DebugEdit edit) {
    if (const float* field = floatSwitch(game, edit)) return floatBits(*field);
    switch (edit) {
        case DebugEdit::GodMode: return game.heroesInvulnerable ? 1 : 0;
        case DebugEdit::StressMode: return game.stressMode ? 1 : 0;
        case DebugEdit::StressEnemyCount: return static_cast<std::uint32_t>(game.stressEnemyCount);
        case DebugEdit::FlatTerrain: return game.sim.world.terrain.flatAll != 0 ? 1 : 0;
        case DebugEdit::ExtraAirJumps: return static_cast<std::uint32_t>(game.sim.movement.extraAirJumps);
        default: return 0;
    }
}

// Sets one switch; false for a kind that is no switch or a float that is not finite. Only a
// change of the terrain rebuilds its meshes.
bool setSwitch(Game& game, DebugEdit edit, std::uint32_t value) {
    if (!isDebugSwitch(edit)) return false;
    Terrain& terrain = game.sim.world.terrain;
    if (float* field = floatSwitch(game, edit)) {
        // The bits are reinterpreted, not converted: 1065353216 becomes 1.0, while a plain 1 would
        // become a tiny fraction close to zero.
        const float f = std::bit_cast<float>(value);
        // Tested before anything is written, so a refused infinity or NaN leaves the field and the
        // terrain version as they were.
        if (!std::isfinite(f)) return false;
        // This has to precede the assignment, which would make the two sides equal. Comparing bits
        // means that setting the same relief again leaves the version alone, which matters because
        // setDebugSwitches writes every switch whether it changed or not.
        if (edit == DebugEdit::ReliefAmplitude && floatBits(*field) != value) terrain.version += 1;
        *field = f;
        return true;
    }
    switch (edit) {
        case DebugEdit::GodMode: game.heroesInvulnerable = value != 0; break;
        case DebugEdit::StressMode: game.stressMode = value != 0; break;
        // The cast reverses the one in switchValue, so a count of -1 that was read as 4294967295
        // comes back as -1.
        case DebugEdit::StressEnemyCount: game.stressEnemyCount = static_cast<std::int32_t>(value); break;
        case DebugEdit::ExtraAirJumps: game.sim.movement.extraAirJumps = static_cast<std::int32_t>(value); break;
        case DebugEdit::FlatTerrain: {
            // Any nonzero value is reduced to 1 before the comparison. Otherwise a 7 arriving
            // while the terrain is already flat would count as a change and raise the version.
            const std::uint8_t flat = value != 0 ? 1 : 0;
            if (terrain.flatAll != flat) terrain.version += 1;
            terrain.flatAll = flat;
            break;
        }
        default: return false;
    }
    return true;
}

bool levelUpHeroOne(Game& game) {
    // A level is given only while the simulation runs, not while a card choice is open, the game
    // is paused or the run is over.
    if (game.sim.simMode != SimMode::Running) return false;
    HeroState& hero = game.sim.heroes[0];
    // The level and the pending choice rise together, as in addHeroXp, but the collected
    // experience stays as it is.
    hero.level += 1;
    hero.pendingLevelUps += 1;
    game.openLevelUpChoice();
    return true;
}

bool elitesNearby(Game& game) {
    const HeroState* hero = standingHeroOne(game);
    if (hero == nullptr) return false;
    const glm::vec2 p = hero->position;
    // A column on the +x side of the hero, whichever way the hero faces: with the hero at (10, 20)
    // the spots are (16, 17), (16, 20) and (16, 23).
    const glm::vec2 spots[3] = {{p.x + 6.0f, p.y - 3.0f}, {p.x + 6.0f, p.y}, {p.x + 6.0f, p.y + 3.0f}};
    const EliteKind kinds[3] = {EliteKind::FireElite, EliteKind::FrostElite, EliteKind::SwiftElite};
    for (int i = 0; i < 3; ++i) {
        const std::size_t before = game.sim.enemies.size();
        game.spawnEnemy(0, spots[i]);
        // At the enemy cap nothing was added, and the last enemy is someone else.
        if (game.sim.enemies.size() > before) game.applyElite(game.sim.enemies.back(), kinds[i]);
    }
    // True also when the enemy cap left no room for some or all of the three; only a missing hero
    // 1 makes this edit fail.
    return true;
}

bool teleporterNearby(Game& game) {
    const HeroState* hero = standingHeroOne(game);
    if (hero == nullptr) return false;
    const glm::vec2 facing = hero->facing;
    // With a facing of length 1 the portal ends up 12 units from the hero: from (0, 0) facing (1,
    // 0), the teleporter goes to (4, 0) and the portal to (12, 0).
    game.sim.world.teleporterPos = hero->position + 4.0f * facing;
    game.sim.world.exitPortalPos = game.sim.world.teleporterPos + 8.0f * facing;
    // The portal turns back toward the hero. The yaw is simulated state, so it takes the
    // deterministic arc tangent like every other angle of the world.
    game.sim.world.exitPortalYaw = engine::detAtan2(-facing.x, -facing.y);
    // Whatever stage the old teleporter had reached is dropped, so the moved one starts dormant
    // and without charge.
    game.sim.world.teleporterState = static_cast<std::uint8_t>(TeleporterState::Dormant);
    game.sim.world.teleporterCharge = 0.0f;
    game.sim.world.teleporterHidden = false;
    game.sim.world.teleporterSeen = true;
    return true;
}

bool pickupsNearby(Game& game) {
    const HeroState* hero = standingHeroOne(game);
    if (hero == nullptr) return false;
    const glm::vec2 p = hero->position;
    for (int i = 0; i < kPickupKindCount; ++i) {
        const float a = static_cast<float>(i) * 6.2832f / static_cast<float>(kPickupKindCount);
        // The kinds are spread evenly on a circle of radius 4, kind 0 on the +x side. The
        // positions enter the simulation, hence the deterministic sine and cosine.
        game.spawnPickup(static_cast<PickupKind>(i), p + 4.0f * glm::vec2(engine::detCosf(a), engine::detSinf(a)));
    }
    return true;
}

// Every weapon slot of every hero at level 5; with ownedOnly, only the slots a hero owns, which
// also evolve.
void raiseWeapons(Game& game, bool ownedOnly) {
    for (HeroState& hero : game.sim.heroes) {
        for (WeaponSlot& slot : hero.weapons) {
            // A level of 0 or less marks an empty slot. Without ownedOnly such slots are filled
            // too, and the evolved flag of every slot stays as it was.
            if (ownedOnly && slot.level <= 0) continue;
            slot.level = 5;
            if (ownedOnly) slot.evolved = true;
        }
    }
}

}  // namespace

bool applyDebugEdit(Game& game, DebugEdit edit, std::uint32_t value) {
    if (isDebugSwitch(edit)) return setSwitch(game, edit, value);
    switch (edit) {
        case DebugEdit::SpawnHundred:
            for (int i = 0; i < 100; ++i) game.spawnEnemyGroup(0);
            return true;
        case DebugEdit::LevelUp: return levelUpHeroOne(game);
        // Only the run clock jumps; the extra-life clock, which normally advances beside it, does
        // not. Whatever reads runTime follows at once: on stage 1 at 100 s, the experience boost
        // falls from about 1.42 to 1.03.
        case DebugEdit::AddMinute: game.sim.runTime += 60.0f; return true;
        case DebugEdit::Boss: game.spawnBoss(); return true;
        case DebugEdit::Elites: return elitesNearby(game);
        case DebugEdit::Teleporter: return teleporterNearby(game);
        case DebugEdit::ChargeTeleporter: game.sim.world.teleporterCharge = 1.0f; return true;
        case DebugEdit::NextStage: game.nextStage(); return true;
        case DebugEdit::MaxWeapons: raiseWeapons(game, false); return true;
        case DebugEdit::Gold:
            for (HeroState& hero : game.sim.heroes) hero.gold += 100;
            return true;
        case DebugEdit::RandomItem:
            // The value is unsigned, so this one comparison also refuses a negative row, which
            // would arrive as a huge number. The row comes with the edit instead of being drawn
            // here, so playback grants the same item.
            if (value >= static_cast<std::uint32_t>(kItemCount)) return false;
            game.grantItem(0, static_cast<std::int32_t>(value), true);
            return true;
        case DebugEdit::PickupsNearby: return pickupsNearby(game);
        case DebugEdit::EvolveAll: raiseWeapons(game, true); return true;
        default: return false;
    }
}

DebugSwitches currentDebugSwitches(const Game& game) {
    DebugSwitches out{};
    // Kinds start at 1 and have no gaps up to JumpBuffer, so index 0 is GodMode and index 19 is
    // JumpBuffer.
    for (std::size_t i = 0; i < kDebugSwitchCount; ++i)
        out[i] = switchValue(game, static_cast<DebugEdit>(i + 1));
    return out;
}

DebugSwitches defaultDebugSwitches() {
    // Starts as all zeros, so a switch added to the enum without a line below would get 0 as its
    // default.
    DebugSwitches out{};
    const auto set = [&out](DebugEdit edit, std::uint32_t value) { out[static_cast<std::size_t>(edit) - 1] = value; };
    // Default-constructed objects supply the movement and terrain defaults, so a changed initial
    // value in those types is followed here without an edit.
    const MovementTuning m;
    const Terrain terrain;
    set(DebugEdit::GodMode, 0);
    set(DebugEdit::StressMode, 0);
    set(DebugEdit::StressEnemyCount, static_cast<std::uint32_t>(kDefaultStressEnemyCount));
    set(DebugEdit::SpawnMultiplier, floatBits(kDefaultSpawnMultiplier));
    set(DebugEdit::FlatTerrain, terrain.flatAll);
    set(DebugEdit::ReliefAmplitude, floatBits(terrain.reliefAmplitude));
    set(DebugEdit::Acceleration, floatBits(m.acceleration));
    set(DebugEdit::AirControl, floatBits(m.airControl));
    set(DebugEdit::Friction, floatBits(m.friction));
    set(DebugEdit::ExcessDrag, floatBits(m.excessDrag));
    set(DebugEdit::SlideFriction, floatBits(m.slideFriction));
    set(DebugEdit::SlideKick, floatBits(m.slideKick));
    set(DebugEdit::SlideJumpFactor, floatBits(m.slideJumpFactor));
    set(DebugEdit::SoftLimit, floatBits(m.softLimit));
    set(DebugEdit::HardLimit, floatBits(m.hardLimit));
    set(DebugEdit::Gravity, floatBits(m.gravity));
    set(DebugEdit::JumpSpeed, floatBits(m.jumpSpeed));
    set(DebugEdit::ExtraAirJumps, static_cast<std::uint32_t>(m.extraAirJumps));
    set(DebugEdit::CoyoteTime, floatBits(m.coyoteTime));
    set(DebugEdit::JumpBuffer, floatBits(m.jumpBuffer));
    return out;
}

void setDebugSwitches(Game& game, const DebugSwitches& switches) {
    // Results are ignored: an entry holding a float that is not finite leaves that one switch at
    // its old value while the others are still set.
    for (std::size_t i = 0; i < kDebugSwitchCount; ++i) setSwitch(game, static_cast<DebugEdit>(i + 1), switches[i]);
}

}  // namespace game
