// The blob shadows and ground decals of one view, built as plain lists from the game's records.
// Presentation only: the render clock drives every pulse.
#include "game/ui/render/scene_lists.h"

#include <algorithm>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/det_math.h"
#include "game/combat/enemy_table.h"
#include "game/combat/weapon_table.h"
#include "game/core/game.h"
#include "game/ui/render/ragdolls.h"
#include "game/ui/render/render_helpers.h"

namespace game {
namespace {

// Fixed height of the disc in its model matrix; the terrain height under the caster is not added
// here.
constexpr float kShadowHeight = 0.02f;
constexpr float kShadowScale = 2.6f;  // a caster's disc spans 2.6 x its radius
constexpr float kDogShadowScale = 1.17f;
// Squared, so the prop loop can compare it without a square root: 62 x 62 = 3844.
constexpr float kPropShadowRange2 = 3844.0f;  // 62 units around the target
constexpr float kCorpseShrinkTime = 1.4f;

constexpr std::uint8_t kTeleporterCharging = 1;

// Swings between -1 and 1, so each caller scales and offsets it to keep its radius or opacity
// positive.
float pulse(float x) { return engine::detSinf(x); }

// Linear blend between two simulation steps: with alpha 0.25, a move from x = 10 to 14 draws at
// 11.
glm::vec2 drawnPosition(glm::vec2 previous, glm::vec2 current, float alpha) {
    return previous + alpha * (current - previous);
}

// A caster in the frustum: the sphere of twice its radius around its foot point.
bool casterVisible(const Game& game, glm::vec2 at, float radius) {
    return game.sphereVisible({at.x, game.groundHeight(at), at.y}, 2.0f * radius);
}

}  // namespace

engine::Instance blobShadow(glm::vec2 position, float scale) {
    engine::Instance instance;
    // The scale applies before the translation, so it widens the disc without moving it.
    instance.model = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(position.x, kShadowHeight, position.y)),
                                glm::vec3(scale, 1.0f, scale));
    instance.extra = glm::vec4(0.0f);
    return instance;
}

void drawBlobShadows(Game& game, const std::vector<engine::Instance>& shadows) {
    if (shadows.empty()) return;
    const engine::Shader& instanced = game.gpu.shaders.instanced;
    instanced.use();
    // These uniforms stay set on the shared instanced program, so they are put back after the
    // draw; otherwise later instanced draws would still use the shadow values.
    instanced.setFloat("uShadow", 1.0f);
    instanced.setFloat("uAlpha", 0.55f);
    instanced.setFloat("uConform", 0.04f);
    game.gpu.discInstanced.draw(shadows);
    ++game.frameState.drawCalls;
    instanced.setFloat("uConform", 0.0f);
    instanced.setFloat("uShadow", 0.0f);
    instanced.setFloat("uAlpha", 1.0f);
}

void collectBlobShadows(const Game& game, glm::vec2 target, bool reduced, std::vector<engine::Instance>& out) {
    // Cleared before the settings test, so switching shadows off yields an empty list rather than
    // the previous one.
    out.clear();
    if (!game.progress.settings.shadows || reduced) return;
    const float alpha = game.frameState.renderAlpha;
    for (int i = 0; i < kHeroSlots; ++i) {
        const HeroState& hero = game.sim.heroes[i];
        // Heroes and their dogs skip the frustum test; the loops below apply one, or a range test
        // for props.
        if (hero.joined) out.push_back(blobShadow(game.frameState.heroDrawPos[i], kShadowScale * hero.radius));
    }
    for (const HeroState& hero : game.sim.heroes) {
        if (!hero.joined || !hero.dog.active) continue;
        out.push_back(blobShadow(drawnPosition(hero.dog.prevPosition, hero.dog.position, alpha), kDogShadowScale));
    }
    for (const EnemyState& enemy : game.sim.enemies) {
        const float r = enemyKindInfo(enemy.kind).radius;
        const glm::vec2 at = drawnPosition(enemy.prevPosition, enemy.position, alpha);
        if (casterVisible(game, at, r)) out.push_back(blobShadow(at, kShadowScale * r));
    }
    for (const Ragdoll& ragdoll : game.sim.ragdolls) {
        const glm::vec3 root = ragdollRoot(game, ragdoll);
        // The disc shrinks linearly with age: at 0.55 s of the 2.2 s life it keeps 75% of its
        // radius. The clamp stops a negative size.
        const float r = enemyKindInfo(ragdoll.kind).radius * std::max(1.0f - ragdoll.age / kRagdollLife, 0.0f);
        if (casterVisible(game, {root.x, root.z}, r)) out.push_back(blobShadow({root.x, root.z}, kShadowScale * r));
    }
    for (const Corpse& corpse : game.sim.corpses) {
        // The ragdoll loop has already given this body a disc that follows its root, so a second
        // one would stay where it died.
        if (hasRagdoll(game, corpse.enemyId)) continue;
        const float r = enemyKindInfo(corpse.kind).radius * std::max(1.0f - corpse.age / kCorpseShrinkTime, 0.0f);
        if (casterVisible(game, corpse.position, r)) out.push_back(blobShadow(corpse.position, kShadowScale * r));
    }
    for (const PropInstance& prop : game.sim.world.props) {
        const float r = propFootprintRadius(prop);
        const glm::vec2 d = prop.position - target;
        // Props are chosen by distance from the view's target alone, and those without a footprint
        // cast nothing.
        if (r > 0.0f && d.x * d.x + d.y * d.y < kPropShadowRange2)
            out.push_back(blobShadow(prop.position, kShadowScale * r));
    }
}

// Appends without clearing, as do the other decal collectors here, so they can share one list that
// the caller empties.
void collectHeroDecals(const Game& game, std::vector<GroundDecal>& out) {
    const float t = game.frameState.renderTime;
    for (int i = 0; i < kHeroSlots; ++i) {
        const HeroState& hero = game.sim.heroes[i];
        const WeaponSlot& plague = hero.weapons[weapon::PlagueCircle];
        // In the town the aura shows only on the training islet, where the weapons work.
        if (hero.joined && !hero.down && plague.level > 0 && (!game.sim.world.inTown || game.onTrainingIslet(hero))) {
            // At level 3 with an area factor of 1 the base is 2.3 + 0.6 = 2.9, or 4.06 once
            // evolved; the pulse then varies it by 4% either way.
            const float radius = areaFactor(hero) * (2.3f + 0.3f * static_cast<float>(plague.level - 1)) *
                                 (plague.evolved ? 1.4f : 1.0f) * (1.0f + 0.04f * pulse(3.0f * t));
            const float alpha = 0.22f + 0.25f * hero.auraPulse;  // brightens on each hit of the circle
            out.push_back({game.frameState.heroDrawPos[i], radius, {0.55f, 0.85f, 0.25f}, alpha, 1.0f});
        }
        if (hero.joined && hero.down && hero.lives > 0 && game.screen == Screen::InRun) {
            // Maps the sine to 0..1, so the radius runs from 2.2 to 2.4 and the opacity from 0.35
            // to 0.65 together.
            const float p = 0.5f + 0.5f * pulse(4.0f * t);
            const glm::vec3 colour = i == 0 ? glm::vec3(0.4f, 0.84f, 0.65f) : glm::vec3(0.89f, 0.71f, 1.0f);
            out.push_back({hero.respawnPoint, 2.2f + 0.2f * p, colour, 0.35f + 0.3f * p, 1.0f});
        }
    }
    if (game.sim.world.teleporterState == kTeleporterCharging)
        out.push_back({game.sim.world.teleporterPos, 14.0f, {0.7f, 0.35f, 1.0f}, 0.12f + 0.06f * pulse(3.0f * t), 1.0f});
}

void collectFireZoneDecals(const Game& game, std::vector<GroundDecal>& out) {
    const float t = game.frameState.renderTime;
    for (const FireZone& zone : game.sim.fireZones) {
        // Ranges from 0.7 to 1; the x position shifts the phase, so zones at different x need not
        // flicker in step.
        const float flicker = 0.85f + 0.15f * pulse(3.0f * zone.position.x + 17.0f * t);
        // Fades in over the first sixth of a second and out over the last half second: with 0.25 s
        // left, an established zone has half its usual opacity.
        const float alpha =
            flicker * std::min(2.0f * zone.life, 1.0f) * std::min(6.0f * (zone.maxLife - zone.life), 1.0f) * 0.75f;
        out.push_back({zone.position, zone.radius, {1.0f, 0.45f, 0.12f}, alpha, 0.3f});
    }
}

void collectCombatEffectDecals(const Game& game, std::vector<GroundDecal>& out) {
    for (const CombatEffect& effect : game.sim.combatEffects) {
        if (effect.kind != combat_effect::LightningBolt && effect.kind != combat_effect::Ring) continue;
        // Also guards the division below; the negated test rejects NaN too.
        if (!(effect.life > 0.0f)) continue;  // a lifeless effect has nothing left to show
        // Share of the life elapsed: the disc widens as it fades. A bolt of size 2 grows from
        // radius 1.2 to 2.4.
        const float f = effect.age / effect.life;
        const float s = effect.size;
        if (effect.kind == combat_effect::LightningBolt)
            out.push_back({effect.from, (0.6f + 0.6f * f) * s, {0.45f, 0.65f, 1.0f}, 0.8f * (1.0f - f), 0.6f});
        else
            out.push_back({effect.from, (0.4f + 0.8f * f) * s, {1.0f, 0.75f, 0.3f}, 0.9f * (1.0f - f), 0.8f});
    }
}

void drawGroundDecals(Game& game, const std::vector<GroundDecal>& decals) {
    // List order is draw order, so the order in which the collectors ran decides which decal is
    // drawn later.
    for (const GroundDecal& d : decals)
        game.drawGroundDisc(d.position.x, d.position.y, d.radius, d.colour, d.alpha, d.ring);
}

}  // namespace game
