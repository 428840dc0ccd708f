// The world pass of one view, its effects (zone 8 after the characters): everything that flies
// or glows goes into one sphere batch or one of the effect-model batches, each drawn in one
// call; beams, pickups and the transparent passes follow. A missing effect model falls back to
// spheres, so bolts, skulls, coins and crystals always show. Drawing only: the simulation is read,
// never changed.
#include "game/ui/render/scene_pass_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/det_math.h"
#include "game/combat/enemy_table.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/draw/camera.h"
#include "game/draw/frame_zones.h"
#include "game/town/travel/portal_drawing.h"
#include "game/ui/render/render_helpers.h"

namespace game {
namespace {

// Gathers the view's projectiles, skulls, swings, gems and coins as instances and then draws them
// in bulk. The push functions read the simulation, blend positions between two steps and add to
// the effect-model batches, or to the shared sphere batch where a model is missing.
// drawSceneEffects clears that batch, runs the push functions among the other effect calls, and
// only then flushes spheres, particles and models, so anything pushed after a flush would miss
// this view. collectEffectInstances runs the push functions alone. The last small functions hold
// pure formulas for brightness and size.
constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);
const glm::vec3 kBoltColour(0.78f, 0.55f, 1.0f);
const glm::vec3 kSkullColour(0.25f, 0.9f, 0.45f);
const glm::vec3 kLightningColour(0.45f, 0.65f, 1.0f);
const glm::vec3 kSwingColour(0.95f, 0.85f, 0.7f);
const glm::vec3 kArcherColour(0.75f, 1.0f, 0.55f);
const glm::vec3 kCultistColour(0.45f, 1.0f, 0.2f);
const glm::vec3 kAshLordColour(1.0f, 0.5f, 0.12f);
// The pale centre inside both the cultist's and the ash lord's bolts; only the shell and the trail
// carry their own colour.
const glm::vec3 kBoltCore(1.0f, 0.95f, 0.7f);
const glm::vec3 kCoinColour(1.0f, 0.78f, 0.25f);

// Effect model rows of the 24-model table.
constexpr int kFxBolt = 0;
// These rows index the effect-model table, so they must follow its order.
constexpr int kFxSkull = 4;
constexpr int kFxArcherBolt = 5;
constexpr int kFxScythe = 8;
constexpr int kFxCoin = 12;
constexpr int kFxGem = 13;

float sine(float x) { return engine::detSinf(x); }
float cosine(float x) { return engine::detCosf(x); }

// Scales first, then turns, then moves. The scale therefore acts along the object's own axes, and
// a long z side turns with the yaw.
glm::mat4 placed(const glm::vec3& at, float yaw, const glm::vec3& scale) {
    return glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), at), yaw, kUp), scale);
}

void sphere(Game& game, const glm::vec3& at, float yaw, const glm::vec3& scale, const glm::vec3& colour, float value) {
    pushSphereInstance(game, placed(at, yaw, scale), colour, value);
}

void pushBolts(Game& game) {
    const float alpha = game.frameState.renderAlpha;
    for (const PlayerProjectile& bolt : game.sim.playerProjectiles) {
        if (bolt.kind != projectile::Bolt) continue;  // the other kinds are weapon effects
        const glm::vec2 p = bolt.prevPosition + alpha * (bolt.position - bolt.prevPosition);
        const glm::vec3 at(p.x, game.groundHeight(p) + 0.9f, p.y);
        // With x before y the angle turns the local z axis onto the flight direction: a direction
        // of (1, 0) gives a quarter turn.
        const float yaw = engine::detAtan2(bolt.dir.x, bolt.dir.y);
        const float scale = bolt.evolved != 0 ? 1.35f : 1.1f;
        if (!game.pushFxInstance(kFxBolt, placed(at, yaw, glm::vec3(scale)), kBoltColour * 1.2f, 0.15f))
            sphere(game, at, yaw, {0.22f, 0.22f, 0.8f}, kBoltColour, 1.0f);
    }
}

void pushSkulls(Game& game) {
    const float t = game.frameState.renderTime;
    for (int slot = 0; slot < kHeroSlots; ++slot) {
        const HeroState& hero = game.sim.heroes[slot];
        const WeaponSlot& skulls = hero.weapons[weapon::SpinningSkulls];
        // A level below 1 means the hero does not own the weapon. Downed heroes lose their skulls
        // for as long as they are down.
        if (!hero.joined || hero.down || skulls.level < 1) continue;
        // In the town the skulls show only on the training islet, where the weapons work.
        if (game.sim.world.inTown && !game.onTrainingIslet(hero)) continue;
        const int level = skulls.level;
        // Base count, one more from level 3, another from level 5, plus the Multitude stat:
        // evolved at level 5 without Multitude gives 4 + 1 + 1 = 6.
        const int n = (skulls.evolved ? 4 : 2) + (level >= 3 ? 1 : 0) + (level >= 5 ? 1 : 0) +
                      static_cast<int>(hero.stats[stat::Multitude]);
        // Before the area factor, level 1 circles at 3.2 units and an evolved level 5 at (3.2 +
        // 0.8) * 1.25 = 5.
        const float radius =
            areaFactor(hero) * (3.2f + 0.2f * static_cast<float>(level - 1)) * (skulls.evolved ? 1.25f : 1.0f);
        const float size = skulls.evolved ? 0.7f : 0.5f;
        const glm::vec2 centre = game.frameState.heroDrawPos[slot];
        const float height = heroDrawHeight(hero, game.frameState.renderAlpha);
        for (int j = 0; j < n; ++j) {
            // Spreads the skulls evenly over the circle; skullPhase turns the whole ring, so the
            // spacing holds while it rotates.
            const float a = kTwoPi * static_cast<float>(j) / static_cast<float>(n) + hero.skullPhase;
            const glm::vec3 at(centre.x + radius * cosine(a),
                               height + 1.0f + 0.1f * sine(5.0f * t + static_cast<float>(j)),
                               centre.y + radius * sine(a));
            // A yaw of -a keeps the same side of each skull pointing away from the hero all the
            // way round.
            if (!game.pushFxInstance(kFxSkull, placed(at, -a, glm::vec3(1.7f * size)), kSkullColour * 1.3f, 0.1f))
                sphere(game, at, -a, glm::vec3(size), kSkullColour, 1.0f);
        }
    }
}

// The blade at the sweep's front and the trail of spheres behind it.
void pushSwing(Game& game, const CombatEffect& effect, float f) {
    // For a swing, effect.to is a direction, not a point as it is for a chain arc.
    const float theta = engine::detAtan2(effect.to.y, effect.to.x);
    const float halfArc = effect.angle;
    // The sweep covers the full arc by f = 0.4 and then stays at its end. With a half arc of 1 and
    // f = 0.2 it has covered 1 of 2 radians, so the blade points straight along theta.
    const float sweep = std::min(2.5f * f, 1.0f) * 2.0f * halfArc;
    const float phi = theta - halfArc + sweep;
    const glm::vec2 blade = effect.from + 0.8f * effect.size * glm::vec2(cosine(phi), sine(phi));
    // This yaw points the model's z axis outward from the hero. The result is ignored, since the
    // trail alone still shows the swing when the model is missing.
    game.pushFxInstance(kFxScythe,
                        placed({blade.x, game.groundHeight(blade) + 0.8f, blade.y}, kHalfPi - phi,
                               glm::vec3(0.5f * effect.size * (1.0f - 0.4f * f))),
                        kSwingColour, 0.2f);
    const int trail = swingTrailCount(halfArc, f);
    // Must match the step count in swingTrailCount, or the spheres no longer end at the blade.
    const int m = halfArc > 2.0f ? 17 : 8;
    // The trail thins to nothing at the end of the effect's life.
    const float w = 0.25f * (1.0f - f);
    for (int k = 0; k < trail; ++k) {
        const float psi = theta - halfArc + 2.0f * halfArc * static_cast<float>(k) / static_cast<float>(m);
        const glm::vec2 p = effect.from + 0.85f * effect.size * glm::vec2(cosine(psi), sine(psi));
        // A yaw of -psi lays the long z side along the arc, so the stretched spheres join into a
        // curved streak.
        sphere(game, {p.x, game.groundHeight(p) + 0.8f, p.y}, -psi, {w, w, 3.0f * w}, kSwingColour, 1.0f);
    }
}

// An effect without a lifetime counts as finished, which avoids a division by zero and gives its
// trail zero width.
void pushSwings(Game& game) {
    for (const CombatEffect& effect : game.sim.combatEffects)
        if (effect.kind == combat_effect::Swing)
            pushSwing(game, effect, effect.life > 0.0f ? effect.age / effect.life : 1.0f);
}

// Lightning strikes in two bent beams; chain arcs in one beam 1 m above the ground.
void drawCombatBeams(Game& game) {
    for (const CombatEffect& effect : game.sim.combatEffects) {
        // Beam widths scale with 1 - f, so beams narrow to nothing with age, and one without a
        // lifetime has width 0.
        const float f = effect.life > 0.0f ? effect.age / effect.life : 1.0f;
        if (effect.kind == combat_effect::LightningBolt) {
            const glm::vec2 c = effect.from;
            const float g = game.groundHeight(c);
            // The top leans one way and the bend the other from the strike point, which gives the
            // bolt its kink; the second beam starts where the first ends and lands exactly on the
            // target.
            const glm::vec3 top(c.x + 0.6f, g + 10.0f, c.y - 0.4f);
            const glm::vec3 bend(c.x - 0.3f, g + 5.0f, c.y + 0.2f);
            game.drawBeam(top, bend, 0.35f * (1.0f - f), kLightningColour);
            game.drawBeam(bend, {c.x, g, c.y}, 0.35f * (1.0f - f), kLightningColour);
        } else if (effect.kind == combat_effect::ChainArc) {
            const glm::vec3 from(effect.from.x, game.groundHeight(effect.from) + 1.0f, effect.from.y);
            const glm::vec3 to(effect.to.x, game.groundHeight(effect.to) + 1.0f, effect.to.y);
            game.drawBeam(from, to, 0.2f * (1.0f - f), kLightningColour);
        }
        // Rings draw only their ground disc; lashes and ice bursts are weapon effects.
    }
}

void pushEnemyProjectiles(Game& game) {
    const float t = game.frameState.renderTime;
    const float alpha = game.frameState.renderAlpha;
    for (const EnemyProjectile& shot : game.sim.enemyProjectiles) {
        const glm::vec2 p = shot.prevPosition + alpha * (shot.position - shot.prevPosition);
        const float ground = game.groundHeight(p);
        // Pulses between 0.42 and 0.58. The position in the phase keeps shots side by side from
        // pulsing in step.
        const float w = 0.5f + 0.08f * sine(12.0f * t + p.x);
        const auto kind = static_cast<EnemyProjectileKind>(shot.kind);
        if (kind == EnemyProjectileKind::ArcherBolt) {
            const glm::vec3 at(p.x, ground + 1.1f, p.y);
            const float yaw = engine::detAtan2(shot.direction.x, shot.direction.y);
            if (!game.pushFxInstance(kFxArcherBolt, placed(at, yaw, glm::vec3(1.6f)), kArcherColour, 0.15f))
                sphere(game, at, 9.0f * t, glm::vec3(0.55f * w), kArcherColour, 1.0f);
            // Pushed whether or not the model was, so the bolt has a glowing core in both cases.
            sphere(game, at, 0.0f, glm::vec3(0.3f * w), kArcherColour, 1.0f);
        } else if (kind == EnemyProjectileKind::CultistBolt || kind == EnemyProjectileKind::AshLordBolt) {
            const bool cultist = kind == EnemyProjectileKind::CultistBolt;
            const glm::vec3 c = cultist ? kCultistColour : kAshLordColour;
            const float size = cultist ? 0.75f : 1.0f;
            const glm::vec3 at(p.x, ground + 1.05f, p.y);
            // Two sines of different speed make the shell flicker unevenly around the steady core.
            sphere(game, at, 7.0f * t, glm::vec3((w + 0.12f * sine(31.0f * t)) * size), c, 0.9f);
            sphere(game, at, 0.0f, glm::vec3(0.45f * size), kBoltCore, 1.0f);
            // Three ever smaller spheres behind the bolt, at 0.35, 0.7 and 1.05 units when the
            // direction has length 1; an ash lord's have sizes 0.53, 0.36 and 0.19.
            for (int b = 1; b <= 3; ++b) {
                const float back = 0.35f * static_cast<float>(b);
                const glm::vec3 trail(at.x - back * shot.direction.x, at.y, at.z - back * shot.direction.y);
                sphere(game, trail, 0.0f, glm::vec3((0.7f - 0.17f * static_cast<float>(b)) * size), 0.8f * c, 0.7f);
            }
        } else {
            // Every other kind lands here, as one plain sphere in the stage's boss attack colour.
            sphere(game, {p.x, ground + 1.0f, p.y}, 0.0f, glm::vec3(w), game.sim.world.lighting.bossAttackColor, 1.0f);
        }
    }
}

void pushShooterWindups(Game& game) {
    const float alpha = game.frameState.renderAlpha;
    for (const EnemyState& enemy : game.sim.enemies) {
        // The orb shows only while windup is above 0.4, the value at which shooterWindupScale
        // reaches its largest size.
        if (enemyRole(enemy.kind) != kRoleShooter || enemy.windup <= 0.4f) continue;
        // Half a facing vector ahead of the body, so the orb gathers in front of the shooter.
        const glm::vec2 p = enemy.prevPosition + alpha * (enemy.position - enemy.prevPosition) + 0.5f * enemy.facing;
        const bool cultist = enemy.kind == static_cast<std::uint8_t>(EnemyKind::Cultist);
        sphere(game, {p.x, game.groundHeight(p) + 1.3f, p.y}, 0.0f, glm::vec3(shooterWindupScale(enemy.windup)),
               cultist ? kCultistColour : kArcherColour, 1.0f);
    }
}

void pushGemsAndCoins(Game& game, glm::vec2 target) {
    const float t = game.frameState.renderTime;
    const float alpha = game.frameState.renderAlpha;
    const Lighting& light = game.sim.world.lighting;
    const bool fogOn = game.progress.settings.fog;
    for (const XpGem& gem : game.sim.xpGems) {
        const glm::vec2 p = gem.prevPosition + alpha * (gem.position - gem.prevPosition);
        // Measured from the view's target point and not from the eye, so pickups dim by their
        // distance from what the camera looks at.
        const float d = std::sqrt((p.x - target.x) * (p.x - target.x) + (p.y - target.y) * (p.y - target.y));
        const float b = pickupBrightness(d, light.fogStart, light.fogDensity, fogOn);
        const float bob = 0.25f + 0.1f * sine(4.0f * t + p.x);
        const float ground = game.groundHeight(p);
        // Kind 1 is a coin and is finished here; the crystal sizes below never apply to it. A coin
        // worth 10 or more is drawn larger.
        if (gem.kind == 1) {
            const float s = gem.value >= 10 ? 0.55f : 0.38f;
            const glm::vec3 at(p.x, ground + bob + 0.1f, p.y);
            const float yaw = 4.0f * t + p.y;
            // The model takes a grey tint of the brightness, so it dims without changing hue.
            if (!game.pushFxInstance(kFxCoin, placed(at, yaw, glm::vec3(2.0f * s)), glm::vec3(b), 0.25f * b))
                sphere(game, at, yaw, {s, s, 0.25f * s}, kCoinColour, 0.5f);
            continue;
        }
        // Three crystal sizes by value: 1 keeps these defaults, 2 to 19 is larger in the same
        // colour, and 20 or more is largest, brighter, raised by 0.3 and in its own colour.
        float size = 0.28f;
        float glow = 0.14f;
        float lift = 0.0f;
        glm::vec3 colour = light.smallCrystalColor;
        if (gem.value >= 20) {
            size = 0.7f;
            glow = 0.3f;
            lift = 0.3f;
            colour = light.largeCrystalColor;
        } else if (gem.value >= 2) {
            size = 0.42f;
            glow = 0.22f;
        }
        const glm::vec3 at(p.x, ground + bob + lift, p.y);
        if (!game.pushFxInstance(kFxGem, placed(at, 2.0f * t, glm::vec3(0.95f * size)), colour * b, glow * b))
            sphere(game, at, 2.0f * t, {0.7f * size, size, 0.7f * size}, colour * b, 1.0f);
    }
}

// The particles of the frame, shrinking over the last half of their life, and the ambient motes.
void drawParticles(Game& game) {
    std::vector<engine::Instance>& batch = game.frameState.particleBatch;
    batch.clear();
    for (const Particle& particle : game.sim.particles) {
        // Full size until half the life is left, then linear: with 0.5 s left of 2 s it is half
        // size. The tiny floor guards against a zero maxLife.
        const float size = std::min(2.0f * particle.life / std::max(particle.maxLife, 1e-6f), 1.0f) * particle.size;
        if (!game.sphereVisible(particle.position, size)) continue;
        const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), particle.position), glm::vec3(size));
        batch.push_back(engine::Instance{model, glm::vec4(particle.colour, 0.6f)});
    }
    // The swirl and the motes join the particles' batch before the empty test, so they are drawn
    // even when no particle is visible.
    drawPortalSwirl(game, batch);
    batch.insert(batch.end(), game.frameState.ambientMotes.begin(), game.frameState.ambientMotes.end());
    // The motes are used up here; left in place, they would be added again by the next view.
    game.frameState.ambientMotes.clear();
    if (batch.empty()) return;
    game.gpu.smallSphereInstanced.draw(batch);
    ++game.frameState.drawCalls;
}

}  // namespace

float pickupBrightness(float d, float fogStart, float fogDensity, bool fogOn) {
    const float start = fogStart + (fogOn ? 0.0f : 10.0f);
    const float density = fogDensity * (fogOn ? 1.0f : 0.45f);
    const float x = std::clamp((d - 22.0f) / 18.0f, 0.0f, 1.0f);
    const float far = x * x * (3.0f - 2.0f * x);
    const float k = std::max(d - start, 0.0f) * density;
    const float fog = 1.0f - std::exp(-(k * k));
    return 1.0f - 0.92f * std::max(far, fog);
}

float shooterWindupScale(float windup) {
    const float scale = 0.15f + 0.3f * (0.9f - windup) / (0.9f - 0.4f);
    return std::max(scale, 0.0f);
}

// Counts the evenly spaced trail spheres the sweep has already passed, including the one at the
// start, so f = 0 gives 1. With a half arc of 1 there are 8 steps; at f = 0.2 the sweep is 1
// radian and steps 0 to 4 qualify, giving 5. The bound on k stops the loop at 9 spheres, or 18 for
// wide arcs.
int swingTrailCount(float halfArc, float f) {
    const int m = halfArc > 2.0f ? 17 : 8;
    const float sweep = std::min(2.5f * f, 1.0f) * 2.0f * halfArc;
    int k = 0;
    while (k <= m && 2.0f * halfArc * static_cast<float>(k) / static_cast<float>(m) <= sweep) ++k;
    return k;
}

// Adds to the batches without clearing them, so the caller must empty them first or earlier
// entries remain. It leaves out the weapon effects, beams and pickups of the full pass.
void collectEffectInstances(Game& game, glm::vec2 target) {
    pushBolts(game);
    pushSkulls(game);
    pushSwings(game);
    pushEnemyProjectiles(game);
    pushShooterWindups(game);
    pushGemsAndCoins(game, target);
}

void drawSceneEffects(Game& game, const glm::vec3& eye, glm::vec2 target) {
    const float alpha = game.frameState.renderAlpha;
    game.gpu.shaders.basic.use();
    // The same batch carried the blob shadows earlier in this view; without clearing, they would
    // be drawn again as spheres.
    game.frameState.sphereBatch.clear();
    pushBolts(game);
    drawWeaponEffects(game, alpha);
    pushSkulls(game);
    drawCombatBeams(game);
    pushSwings(game);
    pushEnemyProjectiles(game);
    pushShooterWindups(game);
    pushGemsAndCoins(game, target);
    game.drawPickups(alpha);
    game.drawDownedHeroMarkers();
    // Comes before drawParticles, which takes over the ambient motes and empties their list.
    if (game.sim.world.stage == 2 && game.screen == Screen::InRun) game.drawAmbientParticles(target);

    const engine::Shader& instanced = game.gpu.shaders.instanced;
    // Bound again because the calls above ran with the basic program; the particles that follow
    // the spheres use it too.
    instanced.use();
    if (!game.frameState.sphereBatch.empty()) {
        game.gpu.sphereInstanced.draw(game.frameState.sphereBatch);
        ++game.frameState.drawCalls;
    }
    drawParticles(game);

    // Model batches wait until every push function has run, so each model can go out in one draw.
    drawFxBatches(game);
    drawTornadoes(game, alpha);
    drawBurningEnemiesAndMarks(game, eye, alpha);
    drawSmokeClouds(game, eye);
    game.drawShopIcons(eye);
    // Marked last, so the zone's time covers the heroes, dogs and townsfolk drawn since zone 7 as
    // well as the effects.
    markFrameZone(game, 8);
}

}  // namespace game
