// Shrines in the fixed step: the blood shrine trades a quarter of a hero's maximum health for
// gold (three times), the combat shrine summons a ring of elites once, the challenge shrine starts
// a timed kill challenge. Heroes press use beside them, in slot order, one shrine each per step.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/math/det_math.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/world/stage_objects_update.h"

namespace game {

static void activateShrine(Game& game, Shrine& shrine, std::int32_t hero);
namespace {

// 3.2 units, squared, with a hair of margin so that a hero at exactly 3.2 still counts.
constexpr float kUseRadiusSquared = 10.240001f;
constexpr float kBloodCostShare = 0.25f;
constexpr std::int32_t kBloodUses = 3;
constexpr float kSummonRadius = 9.0f;

// Gold of one blood-shrine use: grows with the run time (18 at the start).
std::int32_t bloodShrineGold(float runTime) {
    const float t = runTime;
    const float q = t / 900.0f;
    const auto base = static_cast<std::int32_t>(20.0f * (q * q + t / 180.0f + 1.0f) + 0.5f);
    return static_cast<std::int32_t>(0.9f * static_cast<float>(base));
}

}  // namespace

void Game::updateShrines(float dt) {
    for (Shrine& shrine : sim.world.shrines) shrine.glow = std::max(0.0f, shrine.glow - dt);

    for (int j = 0; j < kHeroSlots; ++j) {
        const HeroState& hero = sim.heroes[j];
        if (!hero.joined || hero.down || !sim.stepInputs[j].pressed(CommandButton::Use)) continue;
        for (Shrine& shrine : sim.world.shrines) {
            if (shrine.depleted) continue;
            const float dx = hero.position.x - shrine.position.x;
            const float dz = hero.position.y - shrine.position.y;
            if (dx * dx + dz * dz > kUseRadiusSquared) continue;
            activateShrine(*this, shrine, j);
            break;
        }
    }
}

static void activateShrine(Game& game, Shrine& shrine, std::int32_t h) {
    if (h < 0 || h >= kHeroSlots || shrine.kind >= kShrineKindCount) return;
    const ShrineKindInfo& info = kShrineKinds[shrine.kind];
    const glm::vec2 at = shrine.position;
    const glm::vec3 burst(at.x, game.groundHeight(at) + 2.2f, at.y);
    const glm::vec3 colour(info.colour[0], info.colour[1], info.colour[2]);

    if (game.telemetry.run.open) {
        game.telemetry.run.players[h].shrines += 1;
        // The table names hold no quote or backslash, so they go in without escaping.
        game.telemetry.event("kapliczka", h, std::string("\"nazwa\":\"") + info.name + "\"");
    }

    switch (static_cast<ShrineKind>(shrine.kind)) {
        case ShrineKind::Blood: {
            HeroState& hero = game.sim.heroes[h];
            const float cost = kBloodCostShare * hero.maxHp;
            if (hero.hp <= cost + 1.0f) {
                // Refused: no glow, and the shrine keeps its uses.
                game.playSfxAt(engine::SfxId::UiMove, at.x, at.y, 0.6f, 0.0f);
                game.showNotice("Masz za mało zdrowia");
                return;
            }
            hero.hp -= cost;
            const std::int32_t gold = bloodShrineGold(game.sim.runTime);
            hero.gold += gold;
            if (game.telemetry.run.open) game.telemetry.run.players[h].goldBySource["Kapliczka krwi"] += gold;
            game.addFloatingNumber(hero.position, 2.0f, cost, FloatingNumberKind::HeroDamage, 0);
            game.frameState.heroCameras[h].hurtFlash = 0.6f;
            game.spawnParticles(burst, 16, colour, 5.0f, 0.2f);
            game.playSfxAt(engine::SfxId::Coin, at.x, at.y, 1.0f, 0.0f);
            game.playSfxAt(engine::SfxId::Hurt, at.x, at.y, 0.6f, 0.0f);
            char text[96];
            std::snprintf(text, sizeof text, engine::tr("+%d złota za krew"), static_cast<int>(gold));
            showFormattedNotice(game, text);
            shrine.uses += 1;
            if (shrine.uses >= kBloodUses) shrine.depleted = 1;
            break;
        }
        case ShrineKind::Combat: {
            // Per summoned enemy the spawn stream gives, in order: the kind draw, the enemy's own draw
            // (inside spawnEnemy) and the elite draw; a refused summon draws no elite.
            const std::int32_t count = game.sim.world.stage + 3;
            for (std::int32_t i = 0; i < count; ++i) {
                const auto q = static_cast<std::uint32_t>(game.sim.spawnRng());
                const float angle = static_cast<float>(i) * 6.2831855f / static_cast<float>(count);
                const glm::vec2 place(at.x + kSummonRadius * engine::detCosf(angle),
                                      at.y + kSummonRadius * engine::detSinf(angle));
                const std::uint32_t roll = q % 10u;
                const EnemyKind kind = roll < 5u ? EnemyKind::Skeleton
                                                 : (roll < 8u ? EnemyKind::SkeletonRogue : EnemyKind::SkeletonWarrior);
                const std::size_t before = game.sim.enemies.size();
                game.spawnEnemy(static_cast<int>(kind), place);
                if (game.sim.enemies.size() > before) {
                    const auto v = static_cast<std::uint32_t>(game.sim.spawnRng());
                    game.applyElite(game.sim.enemies.back(),
                                    static_cast<EliteKind>(v % 3u + 1u));  // leaves bosses as they are
                }
            }
            shrine.depleted = 1;
            game.showNotice("Kapliczka walki: pokonaj elity!");
            game.addCameraShake(-1, 0.3f);
            game.spawnParticles(burst, 24, colour, 8.0f, 0.25f);
            game.playSfx(engine::SfxId::BossRoar, 0.5f, 1.3f);
            break;
        }
        case ShrineKind::Challenge:
            if (game.sim.events.worldEvents.challengeShrine >= 0) {
                // One challenge at a time; this shrine stays usable.
                game.showNotice("Najpierw ukończ trwające wyzwanie");
                return;
            }
            game.startShrineChallenge(shrine, h);
            break;
    }

    shrine.glow = 1.0f;
    game.playSfxAt(engine::SfxId::Shrine, at.x, at.y, 0.9f, 0.0f);
}

}  // namespace game
