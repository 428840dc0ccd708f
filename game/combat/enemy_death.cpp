// Enemies die in one place, near the end of the fixed step: statistics, loot, elite gold, sounds
// and particles, hit-stop, the boss's defeat with its rewards and the final victory, the
// experience crystal, the corpse, the scorch mark and the ragdoll, and last the record's removal.
// Gold from the world reaches a hero only through giveGold, which applies his gold items.
#include "game/combat/enemy_death.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/audio/sound_tables.h"
#include "engine/math/det_math.h"
#include "engine/text/translate.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/enemy_damage.h"
#include "game/combat/enemy_table.h"
#include "game/core/game.h"
#include "game/core/items.h"
#include "game/core/run_random.h"

namespace game {
namespace {

constexpr std::size_t kXpGemCap = 1500;
constexpr std::size_t kCorpseCap = 150;
constexpr std::int32_t kMassDeathKills = 25;  // deaths in one step that the test tools call a mass death
constexpr std::uint8_t kEclipseEvent = 4;
constexpr float kGoldGlowSeconds = 0.35f;
constexpr float kCoinSoundGap = 0.08f;
constexpr float kNoticeSeconds = 3.0f;  // as long as Game::showNotice shows a notice

bool joinedSlot(const Game& game, std::int32_t slot) {
    return slot >= 0 && slot < kHeroSlots && game.sim.heroes[slot].joined;
}

// Adds gold that has passed the gold items to a hero, with its glow and the coin sound.
void creditGold(Game& game, std::int32_t slot, std::int32_t amount, std::int32_t source) {
    HeroState& hero = game.sim.heroes[slot];
    const std::int32_t g = goldWithItems(hero, amount);
    hero.gold += g;
    game.telemetry.gold(slot, g, source);
    if (game.testSwitches.autotest && slot == 0) {
        RunStats& a = game.runStats;
        long* bySource[4] = {&a.goldFromEnemies, &a.goldFromWarriorsAndBosses, &a.goldFromElites, &a.goldFromOther};
        *bySource[source >= 0 && source < 4 ? source : 3] += g;
    }
    hero.goldFlash = kGoldGlowSeconds;
    if (game.frameState.coinSoundTimer <= 0.0f) {
        game.playSfx(engine::SfxId::Coin, 0.22f, 1.0f);
        game.frameState.coinSoundTimer = kCoinSoundGap;
    }
}

// The reward of a stage boss: one item for each living hero, the notice, the fanfare and the area's
// music again. The loot stream draws each hero's rarity even before the items can be rolled.
void rewardBossKill(Game& game, const EnemyState& e) {
    const char* title = e.kind == static_cast<std::uint8_t>(EnemyKind::LordOfAshes) ? "Władca Popiołów pokonany!"
                                                                                    : "Nekromanta pokonany!";
    std::int32_t granted = 0;
    const char* itemName = "";
    for (int p = 0; p < kHeroSlots; ++p) {
        const HeroState& hero = game.sim.heroes[p];
        if (!hero.joined || hero.down) continue;
        const float u = randomUnit(game.sim.lootRng);
        const std::int32_t rarity = u < 0.35f ? 2 : 1;
        const std::int32_t item = game.rollItem(rarity, p);
        if (item < 0) continue;
        game.grantItem(p, item, false);
        itemName = passiveItemInfo(item).name;
        granted += 1;
    }
    if (game.testSwitches.autotest) game.runStats.bossRewards += granted;
    // The notice is put together from texts translated one by one; showNotice would translate
    // the whole again.
    game.frameState.noticeText = bossRewardNotice(title, granted, itemName);
    game.frameState.noticeTimer = kNoticeSeconds;
    game.playSfx(engine::SfxId::LevelUp, 0.7f, 0.8f);
    game.requestMusic(game.areaTheme(), 4.0f);
}

}  // namespace

std::int32_t goldWithItems(const HeroState& hero, std::int32_t amount) {
    const auto pouches = static_cast<float>(hero.items[item::Pouch]);
    const auto greed = static_cast<float>(hero.items[item::GreedPact]);
    const auto gale = static_cast<float>(hero.items[item::GalePact]);
    return static_cast<std::int32_t>(((1.0f + 0.2f * pouches) + greed) / (1.0f + gale) * static_cast<float>(amount) +
                                     0.5f);
}

std::string bossRewardNotice(const char* title, std::int32_t granted, const char* itemName) {
    std::string text = engine::tr(title);
    if (granted == 1) {
        char line[160];
        std::snprintf(line, sizeof(line), engine::tr("Nagroda: %s"), engine::tr(itemName));
        text += '\n';
        text += line;
    } else if (granted > 1) {
        text += '\n';
        text += engine::tr("Każdy gracz dostał przedmiot");
    }
    return text;
}

void Game::removeDeadEnemies() {
    const std::int32_t killsBefore = sim.kills;
    // Backward: the enemy swapped into a removed one's place has been looked at already.
    for (std::size_t i = sim.enemies.size(); i-- > 0;) {
        if (i < sim.enemies.size() && sim.enemies[i].hp <= 0.0f) killEnemy(*this, i);
    }
    if (sim.kills - killsBefore >= kMassDeathKills) runStats.stepEvents |= kStepMassDeath;
}

void killEnemy(Game& game, std::size_t index) {
    if (index >= game.sim.enemies.size()) return;
    const EnemyState e = game.sim.enemies[index];
    const EnemyKindInfo& info = enemyKindInfo(e.kind);
    const EnemyRole role = enemyRole(e.kind);
    std::int32_t xp = info.xp;

    game.sim.kills += 1;
    game.telemetry.enemyKilled(e);
    if (game.testSwitches.autotest && e.lastWeapon < kRunStatsWeapons) game.runStats.weaponKills[e.lastWeapon] += 1;

    // A bite of a dog credits its owner.
    if (e.lastWeapon == kLastWeaponNonWeapon && e.lastHitter >= 0) onPetOwnerKill(game, e.lastHitter, e);

    // With the pickups and the loot: the kill's gold, item and burst rolls, and its pickups (a
    // boss's extra lives among them).
    game.rollEnemyLoot(e);
    game.dropPickups(e);

    // A fire elite leaves burning ground.
    if (e.elite == static_cast<std::uint8_t>(EliteKind::FireElite))
        game.spawnBossHazard(BossHazardKind::BurningGround, e.position, 7.0f * game.enemyDifficulty().damageScale);

    if (e.elite != 0) {
        xp *= 4;
        const float lootScale = game.lootChanceScale();
        const auto base =
            static_cast<std::int32_t>(lootScale * static_cast<float>(2 * game.sim.world.stage + 3) + 0.5f);
        const std::int32_t receiver =
            joinedSlot(game, e.lastHitter) ? e.lastHitter : game.nearestHero(e.position, false);
        if (receiver >= 0 && base > 0) creditGold(game, receiver, base, 2);
        game.sim.hitStop = std::max(game.sim.hitStop, 0.04f);
        game.addCameraShake(-1, 0.15f);
    }

    game.playSfxAt(engine::SfxId::Kill, e.position.x, e.position.y, role <= kRoleFast ? 0.45f : 0.8f, 0.12f);

    const bool heavy = role == kRoleHeavy || role == kRoleBoss;
    const glm::vec3 burst{e.position.x, game.groundHeight(e.position) + e.height + 0.5f * info.height, e.position.y};
    const glm::vec3 colour{info.tint[0] * 0.95f, info.tint[1] * 0.95f, info.tint[2] * 0.95f};
    if (heavy) {
        game.spawnParticles(burst, 14, colour, 7.0f, 0.3f);
    } else {
        game.spawnParticles(burst, 6, colour, 5.0f, 0.18f);
    }
    if (role == kRoleHeavy) {
        game.sim.hitStop = std::max(game.sim.hitStop, 0.035f);
        game.addCameraShake(-1, 0.12f);
    }

    game.goldenSkeletonKilled(e);
    if (e.kind == static_cast<std::uint8_t>(EnemyKind::SkeletonRogue)) game.unlockAchievement(0, 1);

    if (game.sim.events.worldEvents.activeEvent == kEclipseEvent && game.sim.events.worldEvents.eventTimeLeft > 0.0f)
        xp *= 2;

    if (game.sim.boss.bossId != 0 && e.id == game.sim.boss.bossId) {
        game.sim.hitStop = std::max(game.sim.hitStop, 0.3f);
        game.addCameraShake(-1, 0.9f);
        game.sim.boss.bossId = 0;
        xp *= game.sim.boss.bossesSpawned;
        for (HeroState& hero : game.sim.heroes) {
            if (hero.joined && !hero.down) hero.hp = std::min(hero.hp + 0.5f * hero.maxHp, hero.maxHp);
        }
        game.unlockAchievement(2, 1);
        if (game.sim.world.finalStage) {
            game.sim.victory = true;
            if (game.testSwitches.autotest) game.runStats.wins += 1;
            game.unlockAchievement(3, 1);
            game.showNotice("Król Nekromantów pokonany! Zwycięstwo!");
            game.sim.simMode = SimMode::RunOver;
            game.requestMusic(0, 3.0f);
            // Safe inside the removal loop: ending the run never clears the enemy list, so the
            // indices removeDeadEnemies walks stay valid.
            game.endRun();
        } else {
            rewardBossKill(game, e);
        }
    }

    if (game.sim.xpGems.size() >= kXpGemCap) {
        game.sim.xpGems.front().value += xp;
    } else {
        XpGem gem;
        gem.position = e.position;
        gem.prevPosition = e.position;
        gem.value = xp;
        game.sim.xpGems.push_back(gem);
    }

    if (game.sim.corpses.size() < kCorpseCap) {
        Corpse corpse;
        corpse.position = e.position;
        const std::int32_t nearest = game.nearestHero(e.position, false);
        if (nearest >= 0) {
            const float dx = game.sim.heroes[nearest].position.x - e.position.x;
            const float dz = game.sim.heroes[nearest].position.y - e.position.y;
            if (dx != 0.0f || dz != 0.0f) corpse.yaw = engine::detAtan2(dx, dz);
        }
        corpse.kind = e.kind;
        corpse.heightOffset = e.height;
        corpse.enemyId = e.id;
        corpse.burned = e.burnTime > 0.0f;
        game.sim.corpses.push_back(corpse);
    }

    if (e.burnTime > 0.0f) game.addGroundMark(e.position, info.radius + 0.5f);
    // The ragdoll decides itself whether it is made.
    game.spawnRagdoll(e);

    game.sim.enemies[index] = game.sim.enemies.back();
    game.sim.enemies.pop_back();
}

void Game::giveGold(std::int32_t hero, std::int32_t amount, glm::vec2 position, std::int32_t source) {
    if (!joinedSlot(*this, hero)) hero = nearestHero(position, false);
    if (hero < 0) return;
    if (amount < 1) return;
    creditGold(*this, hero, amount, source);
}

}  // namespace game
