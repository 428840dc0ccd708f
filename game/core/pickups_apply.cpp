// What a pickup does when a hero touches it: heal, share every crystal on the stage, blow up or
// freeze the enemies around, pay gold, or give a life.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/audio/sound_tables.h"
#include "engine/text/translate.h"
#include "game/combat/enemy_table.h"
#include "game/combat/weapon_objects.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/core/pickups.h"

namespace game {
namespace {

// Counts text bytes without the terminator: showNoticeFormatted adds one for it and cuts a longer
// text back to a whole UTF-8 character.
constexpr std::size_t kNoticeBytes = 95;
// The gem.kind value that is shared as money; a gem of any other kind is shared as experience.
constexpr std::uint8_t kCoin = 1;
// The bomb's Ring effect is given 16.0f, the root of this value, so the two must change together.
constexpr float kBombReachSquared = 256.0f;  // 16 m
constexpr float kFrostStun = 6.0f;
constexpr float kFrostStunBoss = 2.0f;

// Hands every crystal and coin on the stage to the living heroes: a lone receiver takes them all;
// several share them, coins evenly by value and experience by weight, so that heroes behind in
// level catch up. Ties go to the collector, then to the earlier receiver.
void shareMagnet(Game& game, int collector) {
    // Living heroes in slot order. Below, r and best are places in this list, not hero slots, and
    // must go through receivers[] to reach a hero.
    int receivers[kHeroSlots];
    int count = 0;
    std::int32_t top = 1;
    for (int j = 0; j < kHeroSlots; ++j) {
        const HeroState& hero = game.sim.heroes[j];
        if (!hero.joined || hero.down) continue;
        receivers[count++] = j;
        top = std::max(top, hero.level);
    }
    if (count <= 1) {
        for (XpGem& gem : game.sim.xpGems) gem.owner = collector;
        return;
    }

    // 64-bit, so that the products of experience given and weight compared below have room.
    std::int64_t weight[kHeroSlots] = {};
    std::int64_t xpGiven[kHeroSlots] = {};
    std::int64_t coinsGiven[kHeroSlots] = {};
    for (int r = 0; r < count; ++r) {
        const std::int64_t behind = static_cast<std::int64_t>(top) - game.sim.heroes[receivers[r]].level;
        // The highest level weighs 10 and each level behind adds 1, up to 15. With a top level of
        // 12, a hero at level 9 weighs 13 and one at level 5 weighs 15.
        weight[r] = behind < 5 ? behind + 10 : 15;
    }
    // Each gem goes whole to the receiver with the least so far for his weight. With weights 10
    // and 15, gems of value 3 and the first hero collecting, five gems go first, second, second,
    // first, second: 6 against 9, exactly the ratio of the weights.
    for (XpGem& gem : game.sim.xpGems) {
        const bool coin = gem.kind == kCoin;
        int best = 0;
        for (int r = 1; r < count; ++r) {
            bool less = false;
            bool equal = false;
            if (coin) {
                less = coinsGiven[r] < coinsGiven[best];
                equal = coinsGiven[r] == coinsGiven[best];
            } else {
                // given_r / w_r against given_best / w_best, without division.
                const std::int64_t a = xpGiven[r] * weight[best];
                const std::int64_t b = xpGiven[best] * weight[r];
                less = a < b;
                equal = a == b;
            }
            if (less || (equal && receivers[r] == collector)) best = r;
        }
        if (coin) {
            coinsGiven[best] += gem.value;
        } else {
            xpGiven[best] += gem.value;
        }
        gem.owner = receivers[best];
    }
}

}  // namespace

// The base doubles at 300 s and keeps growing linearly; the fraction is dropped. Stage 3 at 450 s
// gives 50 * 2.5 = 125.
std::int32_t purseGold(std::int32_t stage, float runTime) {
    return static_cast<std::int32_t>((static_cast<float>(stage) * 10.0f + 20.0f) * (runTime / 300.0f + 1.0f));
}

void applyPickup(Game& game, const Pickup& pickup, int a) {
    if (a < 0 || a >= kHeroSlots) return;
    HeroState& h = game.sim.heroes[a];
    const PickupKindInfo& info = pickupKindInfo(pickup.kind);

    // The raw kind is the index here, so it needs its own bound; the lookup through info falls
    // back to row 0 instead.
    if (game.testSwitches.autotest && pickup.kind < kRunStatsPickupKinds)
        game.runStats.pickupsCollected[pickup.kind] += 1;
    if (game.telemetry.run.open) game.telemetry.run.players[a].pickups[info.telemetryKey] += 1;
    game.spawnParticles(glm::vec3(h.position.x, h.height + 1.0f, h.position.y), 14, info.colour, 5.0f, 0.2f);

    switch (static_cast<PickupKind>(pickup.kind)) {
        case PickupKind::Heart: {
            float heal = std::max(0.3f * h.maxHp, 25.0f);
            // Capped to the missing health, so the number shown and the telemetry hold what was
            // really healed. At 50 of 60 health, 30% is 18, the minimum lifts it to 25 and the cap
            // leaves 10.
            heal = std::min(heal, h.maxHp - h.hp);
            h.hp += heal;
            if (game.telemetry.run.open) game.telemetry.run.players[a].healing += static_cast<double>(heal);
            game.addFloatingNumber(h.position, 2.2f, heal, FloatingNumberKind::HeroHeal, 0);
            game.playSfx(engine::SfxId::Shrine, 0.5f, 1.3f);
            break;
        }
        case PickupKind::Magnet: {
            shareMagnet(game, a);
            // The same test for a living hero as in shareMagnet, so the notice agrees with how the
            // gems were handed out.
            std::int32_t living = 0;
            for (const HeroState& hero : game.sim.heroes)
                if (hero.joined && !hero.down) ++living;
            game.showNotice(living <= 1 ? "Magnes! Wszystkie kryształy lecą do ciebie"
                                        : "Magnes! Kryształy dzielą się w drużynie");
            game.playSfx(engine::SfxId::LevelUp, 0.45f, 1.5f);
            break;
        }
        case PickupKind::Bomb: {
            // Holds back only the ordinary drops: dropPickups handles a boss's drops and a life
            // that is due before it looks at this flag.
            game.sim.drops.bombActive = true;
            const float e = game.enemyDifficulty().hpScale;
            std::int32_t killed = 0;
            for (EnemyState& enemy : game.sim.enemies) {
                // The dead stay in the list until removeDeadEnemies below; without this skip an
                // enemy already at zero would be hit and counted as a bomb kill.
                if (enemy.hp <= 0.0f) continue;
                const float dx = enemy.position.x - h.position.x;
                const float dz = enemy.position.y - h.position.y;
                const float d2 = dx * dx + dz * dz;
                if (d2 > kBombReachSquared) continue;
                enemy.lastHitter = static_cast<std::int8_t>(a);
                // Stays zero for an enemy standing on the hero, where dividing by the distance
                // would fail.
                glm::vec2 dir(0.0f, 0.0f);
                const float d = std::sqrt(d2);
                if (d >= 1e-4f) dir = glm::vec2(dx / d, dz / d);
                const bool tough = isBossKind(enemy.kind) || enemy.elite != static_cast<std::uint8_t>(EliteKind::None);
                // Bosses and elites take a fixed hit that grows with the health scale, 300 at a
                // scale of 2.5. Others take more than they have left.
                const float damage = tough ? 120.0f * e : enemy.hp + 1.0f;
                game.damageEnemy(enemy, damage, dir, 1.2f, false);
                if (enemy.hp <= 0.0f) ++killed;
            }
            if (game.testSwitches.autotest) game.runStats.bombKills += killed;
            game.removeDeadEnemies();  // the bomb's kills die still under bombActive
            game.sim.drops.bombActive = false;
            addCombatEffect(game, combat_effect::Ring, h.position, h.position, 0.6f, 16.0f);
            game.spawnParticles(glm::vec3(h.position.x, h.height + 1.0f, h.position.y), 40,
                                glm::vec3(1.0f, 0.85f, 0.5f), 12.0f, 0.3f);
            // The larger value wins, so a longer stop already running is not cut short.
            game.sim.hitStop = std::max(0.08f, game.sim.hitStop);
            game.addCameraShake(-1, 0.6f);
            game.playSfxAt(engine::SfxId::Lightning, h.position.x, h.position.y, 1.0f, 0.0f);
            showNoticeFormatted(game, kNoticeBytes, engine::tr("Bomba! Pokonani wrogowie: %d"),
                                static_cast<int>(killed));
            break;
        }
        case PickupKind::FrostStar: {
            for (EnemyState& enemy : game.sim.enemies) {
                // Reaches every enemy in the list at any distance, and never shortens a longer
                // stun.
                enemy.stunTime = std::max(enemy.stunTime, isBossKind(enemy.kind) ? kFrostStunBoss : kFrostStun);
            }
            game.spawnParticles(glm::vec3(h.position.x, h.height + 1.0f, h.position.y), 30,
                                glm::vec3(0.7f, 0.95f, 1.0f), 9.0f, 0.25f);
            game.playSfx(engine::SfxId::Shrine, 0.6f, 0.7f);
            showNoticeFormatted(game, kNoticeBytes, engine::tr("Gwiazda mrozu! Wrogowie zamarzli na %.0f s"),
                                static_cast<double>(kFrostStun));
            break;
        }
        case PickupKind::ExtraLife: {
            // A fallen player of the party without a life comes first; one who left gets none.
            int receiver = a;
            // The lowest slot that qualifies wins; if none does, the collector keeps the life.
            for (int j = 0; j < kHeroSlots; ++j) {
                if (inParty(game.sim.heroes[j]) && game.sim.heroes[j].down && game.sim.heroes[j].lives < 1) {
                    receiver = j;
                    break;
                }
            }
            HeroState& r = game.sim.heroes[receiver];
            // At kMostLives the pickup is still used up and the count stays at 9.
            r.lives = std::min(r.lives + 1, kMostLives);
            if (r.down) r.downTime = 0.0f;  // its respawn wait starts again
            game.playSfx(engine::SfxId::LevelUp, 0.55f, 1.25f);
            if (game.joinedHeroCount() < 2) {
                showNoticeFormatted(game, kNoticeBytes, engine::tr("Dodatkowe życie! Życia: %d"),
                                    static_cast<int>(r.lives));
            } else {
                showNoticeFormatted(game, kNoticeBytes, engine::tr("Dodatkowe życie dla gracza %d! Życia: %d"),
                                    receiver + 1, static_cast<int>(r.lives));
            }
            break;
        }
        case PickupKind::Purse: {
            // Read before giveGold changes it; h is a reference, so h.gold in the notice is the
            // new balance.
            const std::int32_t before = h.gold;
            // Through the hero's gold factors; the notice shows the gold actually added.
            game.giveGold(a, purseGold(game.sim.world.stage, game.sim.runTime), pickup.position, 3);
            showNoticeFormatted(game, kNoticeBytes, engine::tr("Sakiewka! +%d złota"),
                                static_cast<int>(h.gold - before));
            break;
        }
    }
}

}  // namespace game
