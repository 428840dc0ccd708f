// The world pass of one view, second half: every enemy and corpse in one GPU-skinned instanced
// draw per model set and kind (zone 7), then the heroes with their looks and see-through
// silhouettes and the dogs (zone 8), before the effects (scene_pass_effects.cpp). Enemies are never posed on the CPU:
// each copy names a row of its kind's baked animation texture.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/gtc/type_ptr.hpp>

#include "engine/math/det_math.h"
#include "engine/runner/gl_api.h"
#include "game/combat/elites.h"
#include "game/combat/enemy_table.h"
#include "game/core/enemy_look.h"
#include "game/core/game.h"
#include "game/draw/camera.h"
#include "game/draw/frame_zones.h"
#include "game/town/market/town_drawing.h"
#include "game/ui/render/render_helpers.h"
#include "game/ui/render/scene_lists.h"
#include "game/ui/render/scene_pass.h"
#include "game/ui/render/scene_pass_effects.h"

namespace game {

// Turns the enemies, corpses and heroes of one view into draws. collectEnemyInstances runs first:
// it empties the per-view lists in frameState, then addEnemy and addCorpse cull, pose and tint
// each body and append one packed instance per model set and kind, plus a copy for a worn head
// part. drawEnemies then issues one instanced draw per list that has entries. Heroes are drawn one
// by one through drawHero, first as silhouettes and then as solid bodies. drawSceneCharacters
// fixes that order, which matters because the silhouettes compare against depth already written.
static_assert(kEnemyModelKindCount == kEnemyKindCount, "the drawing keeps one list per enemy kind");

namespace {

// Compared with a squared distance, so 576 stands for 24 * 24 and no root is needed to choose the
// set. Only x and z count: the height of the eye plays no part.
constexpr float kNearRange2 = 576.0f;  // the near set within 24 units of the eye
// Beyond this distance a body is enlarged by (d - 55) / 220, capped at 0.45: at 110 units it is
// 1.25 times its size, and from 154 units on 1.45 times.
constexpr float kPartRange = 55.0f;    // parts and the far growth start here
constexpr float kCorpseSinkStart = 0.84f;
// These three mirror the values of EnemyState::dashState that the pose and tint choices in
// addEnemy test; any other value is treated as not dashing.
constexpr std::uint8_t kDashWindUp = 1;
constexpr std::uint8_t kDashDash = 2;
constexpr std::uint8_t kDashRecover = 3;

float wave(float x) { return engine::detSinf(x); }

// The kind's part list when the look wears a part the kind's head can carry.
std::vector<engine::SkinnedInstance>* partList(Game& game, int set, std::uint8_t kind, const EnemyLook& look) {
    // The bounds test must come before the ready test, because headPart indexes arrays of 8 and a
    // negative value means no usable part.
    if (look.headPart < 0 || look.headPart >= 8) return nullptr;
    // Readiness is kept per set, so a part available in one set can be absent in the other; the
    // body is then drawn bare.
    if (!game.gpu.enemyModelSets[set].heads[kind].headPartReady[look.headPart]) return nullptr;
    return &game.frameState.enemyDrawLists[set][kind][look.headPart];
}

// Packs the four vectors of an instance: position with yaw; size, animation row and glow; tint
// with flash; then the two look variations and the look's turn. Bodies and head parts take the
// same layout, so a reordering here changes both.
engine::SkinnedInstance packInstance(const glm::vec3& at, float yaw, float size, float row, float glow,
                                     const glm::vec3& tint, float flash, const EnemyLook& look) {
    return engine::SkinnedInstance(glm::vec4(at, yaw), glm::vec4(size, row, glow, 0.0f), glm::vec4(tint, flash),
                                   glm::vec4(look.vary0, look.vary1, look.turn, 0.0f));
}

// Facing, else toward the nearest living hero (the target point without one), else yaw 0. During
// its intro the boss turns to the camera's chosen side.
float enemyYaw(const Game& game, const EnemyState& enemy, glm::vec2 at, glm::vec2 target) {
    // A boss id of 0 stands for no boss, so it is ruled out before the ids are compared. This case
    // comes first and overrides the boss's own facing.
    if (game.sim.boss.bossIntro.active && game.sim.boss.bossIntro.viewChosen && game.sim.boss.bossId != 0 &&
        enemy.id == game.sim.boss.bossId)
        return facingYaw(game.sim.boss.bossIntro.viewDir);
    // The squared length is tested, so a facing shorter than 0.01 counts as none and its direction
    // is not used.
    if (enemy.facing.x * enemy.facing.x + enemy.facing.y * enemy.facing.y > 0.0001f) return facingYaw(enemy.facing);
    const std::int32_t hero = game.nearestHero(at, true);
    const glm::vec2 toward = (hero >= 0 ? game.frameState.heroDrawPos[hero] : target) - at;
    return facingYaw(toward);
}

// Works in a fixed order: place, cull, choose the set, choose the pose, tint, append. The early
// returns leave the lists untouched. Both set indexes come from the caller, since they are the
// same for the whole view.
void addEnemy(Game& game, const EnemyState& enemy, const glm::vec3& eye, glm::vec2 target, int nearSet, int farSet) {
    const float alpha = game.frameState.renderAlpha;
    const float t = game.frameState.renderTime;
    // An out-of-range kind is drawn as kind 0, because the value indexes the info table, the model
    // sets and the instance lists below.
    const std::uint8_t kind = enemy.kind < kEnemyKindCount ? enemy.kind : 0;
    const EnemyKindInfo& values = enemyKindInfo(kind);
    // Blends the last two simulation steps by renderAlpha, so movement stays smooth when frames
    // and steps do not line up. The height above ground is blended the same way.
    const glm::vec2 at = enemy.prevPosition + alpha * (enemy.position - enemy.prevPosition);
    const float lift = enemy.prevHeight + alpha * (enemy.height - enemy.prevHeight);
    float y = game.groundHeight(at) + lift;

    const EnemyLook look = game.enemyLookVariation(static_cast<EnemyKind>(kind), enemy.id);
    float size = values.scale * (enemy.elite != 0 ? 1.3f : 1.0f) * look.size;
    // Size relative to the table's scale, which stretches the culling sphere along with the body:
    // an elite with look size 1 gives 1.3. The floor of 0.01 keeps a zero scale from dividing by
    // zero.
    const float rel = size / std::max(values.scale, 0.01f);
    if (!game.sphereVisible({at.x, y + 0.5f * values.height * rel, at.y},
                            (0.75f * values.height + values.radius) * rel))
        return;
    // The boss intro clears the camera's line of sight of every enemy but the boss.
    if (game.sim.boss.bossIntro.active && game.frameState.occlusionFadeOn && enemy.id != game.sim.boss.bossId &&
        game.nearCameraSightline(at, values.radius * rel))
        return;

    const float dx = at.x - eye.x;
    const float dz = at.y - eye.z;
    const float d2 = dx * dx + dz * dz;
    // The set is chosen per enemy, so one kind can have entries in both sets in the same view and
    // then takes a draw for each.
    const int set = d2 > kNearRange2 ? farSet : nearSet;
    const float d = std::sqrt(d2);
    const bool withParts = d <= kPartRange;
    // Applied after the culling test, which uses the size without this distance growth.
    if (!withParts) size *= 1.0f + std::min((d - kPartRange) / 220.0f, 0.45f);

    const float yaw = enemyYaw(game, enemy, at, target);

    const EnemyModelSet& models = game.gpu.enemyModelSets[set];
    const engine::SkinnedInstancer& instancer = models.instancers[kind];
    const std::int32_t walk = models.walkClip[kind];
    const std::int32_t attack = models.attackClip[kind];
    // The first matching case wins: the boss's intro pose, an attack wind-up, a standing pose,
    // then walking. The attack cases also need a clip, since a negative index means the kind has
    // none. In the intro the attack starts at 1.7 s and holds its time at 1.21 from 2.91 s on. In
    // a wind-up the clip time grows as windup falls: 0.9 gives 0 and 0.4 gives 0.7. The id shifts
    // the walk's time so a crowd does not step in unison, and the unsigned cast keeps that shift
    // from going negative.
    float row;
    if (game.sim.boss.bossIntro.active && enemy.id == game.sim.boss.bossId && game.sim.boss.bossIntro.time > 1.7f &&
        attack >= 0)
        row = instancer.frameRow(attack, std::min(game.sim.boss.bossIntro.time - 1.7f, 1.21f), false);
    else if (enemy.windup > 0.0f && attack >= 0)
        row = instancer.frameRow(attack, (0.9f - enemy.windup) * 1.4f, false);
    else if (enemy.dashState == kDashWindUp || enemy.dashState == kDashRecover || enemy.idle)
        row = instancer.frameRow(walk, 0.0f, true);
    else
        row = instancer.frameRow(walk,
                                 values.animRate * t * (enemy.dashState == kDashDash ? 2.5f : 1.0f) +
                                     static_cast<float>(static_cast<std::uint32_t>(enemy.id) % 97u) * 0.37f,
                                 true);

    // Bosses flash more weakly on a hit than other enemies.
    const float flash = enemy.hitFlash > 0.0f ? (isBossKind(kind) ? 0.3f : 0.8f) : 0.0f;
    glm::vec3 tint = tableColour(eliteInfo(enemy.elite).tint) * tableColour(values.tint) * look.tint;
    float glow = 0.0f;
    const bool stunned = enemy.stunTime > 0.0f;
    // Stun replaces the tint instead of multiplying it, so elite, kind and look colours vanish
    // meanwhile. It also overrides whichever pose was chosen above with the first walk frame.
    if (stunned) {
        tint = glm::vec3(0.55f, 0.85f, 1.4f);
        row = instancer.frameRow(walk, 0.0f, true);
    }
    // The factor p swings between 0.2 and 1, so the warning pulses from a faint red of (1.18,
    // 0.89, 0.87) to a strong one of (1.9, 0.45, 0.35). It multiplies the tint, so it also shows
    // on a stunned enemy.
    if (enemy.dashState == kDashWindUp) {
        const float p = 0.6f + 0.4f * wave(30.0f * t);
        tint *= glm::vec3(1.0f - p + 1.9f * p, 1.0f - p + 0.45f * p, 1.0f - p + 0.35f * p);
    }
    if (!stunned) {
        // Burning hides poison when both run. The glow fades over the last 0.4 s of the burn: with
        // 0.2 s left it is half strength, before the flicker of 0.7 to 1. The x position in the
        // flicker keeps neighbours from pulsing together.
        if (enemy.burnTime > 0.0f) {
            tint *= glm::vec3(1.15f, 0.85f, 0.7f);
            glow = std::min(2.5f * enemy.burnTime, 1.0f) * (0.85f + 0.15f * wave(11.0f * t + 3.0f * at.x));
        } else if (enemy.poisonTime > 0.0f) {
            tint *= glm::vec3(0.75f, 1.35f, 0.6f);
        }
    }
    // Outside the stun test, so a stunned enemy shows this tint as well.
    if (enemy.vulnerableTime > 0.0f) tint *= glm::vec3(1.35f, 0.6f, 0.75f);
    y += game.enemyRiseOffset(enemy);

    // Body and head part receive the very same instance, which keeps the part on the body's pose,
    // size and tint.
    const engine::SkinnedInstance instance = packInstance({at.x, y, at.y}, yaw, size, row, glow, tint, flash, look);
    game.frameState.enemyInstances[set][kind].push_back(instance);
    if (withParts)
        if (std::vector<engine::SkinnedInstance>* parts = partList(game, set, kind, look)) parts->push_back(instance);
}

// Unlike addEnemy it makes no distance choice: each corpse goes to the far set, keeps its head
// part and is never enlarged.
void addCorpse(Game& game, const Corpse& corpse, int farSet) {
    const std::uint8_t kind = corpse.kind < kEnemyKindCount ? corpse.kind : 0;
    const EnemyKindInfo& values = enemyKindInfo(kind);
    // Clamped at 0 so that a corpse younger than the start age is not lifted off the ground.
    const float sink = std::max(corpse.age - kCorpseSinkStart, 0.0f) * 1.2f;
    const float y = game.groundHeight(corpse.position) + corpse.heightOffset - sink;
    if (!game.sphereVisible({corpse.position.x, y + 0.4f * values.height, corpse.position.y},
                            0.8f * values.height + values.radius))
        return;
    const EnemyModelSet& models = game.gpu.enemyModelSets[farSet];
    const float row = models.instancers[kind].frameRow(models.deathClip[kind], corpse.age * 1.3f, false);
    // Asked with the dead enemy's id and the same kind limit as in addEnemy, so the body keeps the
    // look it had alive.
    const EnemyLook look = game.enemyLookVariation(static_cast<EnemyKind>(kind), corpse.enemyId);
    // A burned corpse starts at glow 1 and cools to a lasting 0.25 after about 4.2 s; at age 2 it
    // is 0.64.
    const float glow = corpse.burned ? std::max(0.75f - 0.18f * corpse.age, 0.0f) + 0.25f : 0.0f;
    const float darkening = corpse.burned ? 0.45f : 1.0f;
    const engine::SkinnedInstance instance =
        packInstance({corpse.position.x, y, corpse.position.y}, corpse.yaw, look.size * values.scale, row, glow,
                     look.tint * tableColour(values.tint) * darkening, 0.0f, look);
    game.frameState.enemyInstances[farSet][kind].push_back(instance);
    if (std::vector<engine::SkinnedInstance>* parts = partList(game, farSet, kind, look)) parts->push_back(instance);
}

// Adds one call however many copies the list holds, while triangles scale with it: 40 copies of
// 900 indices add 12000.
void countInstances(Game& game, const std::vector<engine::SkinnedInstance>& list, std::int32_t indexCount) {
    ++game.frameState.drawCalls;
    game.frameState.trianglesDrawn += static_cast<double>(list.size()) * static_cast<double>(indexCount) / 3.0;
}

// Needs the lists collectEnemyInstances has just filled for this view.
void drawEnemies(Game& game) {
    const engine::Shader& program = game.gpu.shaders.skinnedInstanced;
    program.use();
    program.setFloat("uUseTexture", 1.0f);
    program.setInt("uAlbedo", 0);
    // The animation texture sits on unit 1, the number also passed to each draw below; unit 0
    // stays free for the colour texture.
    program.setInt("uAnimTex", 1);
    for (int set = 0; set < 2; ++set) {
        EnemyModelSet& models = game.gpu.enemyModelSets[set];
        for (int kind = 0; kind < kEnemyKindCount; ++kind) {
            const std::vector<engine::SkinnedInstance>& list = game.frameState.enemyInstances[set][kind];
            if (list.empty()) continue;
            const EnemyKindHead& head = models.heads[kind];
            const glm::vec3 glowColour = isBossKind(static_cast<std::uint8_t>(kind))
                                             ? game.sim.world.lighting.bossGlowColor
                                             : game.sim.world.lighting.skeletonEyeColor;
            program.setVec3("uGlowColor", glm::value_ptr(glowColour));
            program.setFloat("uHeadBone", static_cast<float>(head.headNode));
            program.setVec3("uHeadPivot", glm::value_ptr(head.headPosition));
            // Set back for each kind, because the parts of the kind before it leave their head
            // bone here. A value of -1 marks an ordinary skinned body.
            program.setFloat("uRigidBone", -1.0f);
            models.models[kind].texture.bind(0);
            models.instancers[kind].draw(list, 1);
            countInstances(game, list, models.instancers[kind].indexCount);
            for (int part = 0; part < 8; ++part) {
                const std::vector<engine::SkinnedInstance>& parts = game.frameState.enemyDrawLists[set][kind][part];
                if (parts.empty()) continue;
                // A head part hangs rigidly on the head node, and uPieceFit fits it to this kind's
                // head.
                program.setFloat("uRigidBone", static_cast<float>(head.headNode));
                program.setMat4("uPieceFit", glm::value_ptr(head.headBox));
                const std::vector<engine::Model>& headwear = game.gpu.lookPartModels[engine::kLookRowHeadwear];
                // Without a matching headwear model the texture bound last stays in use.
                if (static_cast<std::size_t>(part) < headwear.size())
                    headwear[static_cast<std::size_t>(part)].texture.bind(0);
                head.headParts[part].draw(parts, 1);
                countInstances(game, parts, head.headParts[part].indexCount);
            }
        }
    }
    // Later users of this program get the rigid bone and the glow colour back at their general
    // values, not those of the last kind drawn.
    program.setFloat("uRigidBone", -1.0f);
    program.setVec3("uGlowColor", glm::value_ptr(game.sim.world.lighting.glowColor));
    // The animation texture uses unit 1, so unit 0 is made active again before the ragdolls bind
    // theirs.
    glActiveTexture(GL_TEXTURE0);
    drawRagdolls(game);
}

glm::vec3 drawnFeet(const Game& game, int slot) {
    const glm::vec2 at = game.frameState.heroDrawPos[slot];
    return {at.x, heroDrawHeight(game.sim.heroes[slot], game.frameState.renderAlpha), at.y};
}

// Shared by both hero passes; the caller binds the look-cut program and sets its switches first.
// Body and worn pieces get one matrix and one set of bones, so they cannot drift apart.
void drawHero(Game& game, int slot, const glm::vec3& colour, float flash, bool silhouette, float yaw) {
    const HeroState& hero = game.sim.heroes[slot];
    const glm::mat4 model = playerModelMatrix(game, slot, drawnFeet(game, slot), yaw);
    setLookUniforms(game, hero.heroClass, playerLook(game, slot));
    game.drawSkinned(heroModelSet(game, hero.heroClass).model, model, game.frameState.heroBones[slot], colour, flash);
    drawPlayerLook(game, slot, model, colour, flash, silhouette);
}

// Heroes hidden behind walls and props show through as a flat colour of their player.
void drawSilhouettes(Game& game) {
    // Returns before touching any GL state, so nothing needs restoring on this path.
    if (game.screen != Screen::InRun || !game.progress.settings.outline) return;
    const engine::Shader& program = game.gpu.shaders.skinnedLookCut;
    program.use();
    program.setFloat("uSolid", 1.0f);
    program.setFloat("uAlpha", 0.3f);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    // Only fragments behind depth already written pass, which includes the enemies drawn before.
    // The heroes must not be in the depth buffer yet, or their own far sides would show through
    // them; that is why this runs before drawHeroes, and with depth writes off.
    glDepthFunc(GL_GREATER);
    for (int slot = 0; slot < kHeroSlots; ++slot) {
        const HeroState& hero = game.sim.heroes[slot];
        if (!hero.joined || hero.down) continue;
        const glm::vec3 colour = slot == 0 ? glm::vec3(0.4f, 0.84f, 0.65f) : glm::vec3(0.89f, 0.71f, 1.0f);
        drawHero(game, slot, colour, 0.0f, true, facingYaw(hero.facing));
    }
    // Depth, blending and the solid switch are all put back, because drawHeroes continues with the
    // same program and needs opaque, depth-writing draws.
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    program.setFloat("uAlpha", 1.0f);
    program.setFloat("uSolid", 0.0f);
}

void drawHeroes(Game& game) {
    const engine::Shader& program = game.gpu.shaders.skinnedLookCut;
    program.use();
    program.setFloat("uUseTexture", 1.0f);
    program.setInt("uAlbedo", 0);
    const float t = game.frameState.renderTime;
    for (int slot = 0; slot < kHeroSlots; ++slot) {
        const HeroState& hero = game.sim.heroes[slot];
        if (!hero.joined) continue;
        // Blinks while invulnerable: the sine is positive half of the time, giving a little over
        // six flashes a second.
        const float flash = hero.invulnerable > 0.0f && wave(40.0f * t) > 0.0f ? 0.6f : 0.0f;
        // The bloody whirlwind spins its hero with it.
        float yaw = facingYaw(hero.facing);
        // About 2.4 turns a second, wrapped to one turn so the angle stays small however long the
        // game runs.
        if (hero.whirlTime > 0.0f && !hero.down) yaw += std::fmod(15.0f * t, 6.2831855f);
        drawHero(game, slot, heroTint(game, slot), flash, false, yaw);
        // Clears the look switches after each hero, so the next one and later draws with this
        // program do not inherit them.
        program.setFloat("uRecolor", 0.0f);
        program.setFloat("uLookCut", 0.0f);
    }
}

}  // namespace

glm::vec3 heroTint(const Game& game, int slot) {
    const HeroState* heroes = game.sim.heroes;
    glm::vec3 tint(1.0f);
    // Two heroes of one class: the second player's is told apart by a warm tint.
    if (slot == 1 && heroes[0].joined && heroes[1].joined && heroes[0].heroClass == heroes[1].heroClass)
        tint = glm::vec3(1.25f, 0.75f, 0.55f);
    // Multiplies the tint so far, so the second player's warm tint survives in part: both together
    // give about (1.75, 0.6, 0.39).
    if (heroes[slot].furyTime > 0.0f) tint *= glm::vec3(1.4f, 0.8f, 0.7f);
    return tint;
}

// Set 1 is the low one. Without it the answer is 0 whatever the setting, so a set that failed to
// load is never picked.
int nearEnemySet(const Game& game) {
    return !game.progress.settings.enemyDetail && game.gpu.enemyModelsLoaded[1] ? 1 : 0;
}

int farEnemySet(const Game& game) { return game.gpu.enemyModelsLoaded[1] ? 1 : 0; }

void collectEnemyInstances(Game& game, const glm::vec3& eye, glm::vec2 target) {
    for (int set = 0; set < 2; ++set)
        for (int kind = 0; kind < kEnemyKindCount; ++kind) {
            // The lists live in frameState and outlast the view, so without clearing, the enemies
            // of an earlier view would be drawn again. Both sets are emptied, even one this view
            // does not use.
            game.frameState.enemyInstances[set][kind].clear();
            for (std::vector<engine::SkinnedInstance>& parts : game.frameState.enemyDrawLists[set][kind]) parts.clear();
        }
    const int nearSet = nearEnemySet(game);
    const int farSet = farEnemySet(game);
    for (const EnemyState& enemy : game.sim.enemies) addEnemy(game, enemy, eye, target, nearSet, farSet);
    // A corpse whose ragdoll exists is drawn as the ragdoll instead.
    for (const Corpse& corpse : game.sim.corpses)
        if (!hasRagdoll(game, corpse.enemyId)) addCorpse(game, corpse, farSet);
}

void drawSceneCharacters(Game& game, const glm::vec3& eye, glm::vec2 target) {
    collectEnemyInstances(game, eye, target);
    drawEnemies(game);
    markFrameZone(game, 7);

    WorldShaders& shaders = game.gpu.shaders;
    // Hero drawing goes through the look-cut program. The pointer must return to the plain one
    // before the dogs and townsfolk, which are drawn with that.
    shaders.activeSkinned = &shaders.skinnedLookCut;
    drawSilhouettes(game);
    drawHeroes(game);
    shaders.activeSkinned = &shaders.skinned;
    const engine::Shader& skinned = shaders.skinned;
    skinned.use();
    skinned.setFloat("uUseTexture", 1.0f);
    skinned.setInt("uAlbedo", 0);
    drawPets(game, game.frameState.renderAlpha);
    drawTownPlayers(game);
    drawTownNpcs(game);
    drawSceneEffects(game, eye, target);
}

}  // namespace game
