// Making and stepping the ragdolls. The launch and the jitter draw only from the effects
// generator and the pose from the render clock, so a ragdoll never touches the simulation's state
// or streams: two peers (or a replay) may show a body falling slightly differently.
#include "game/ui/render/ragdolls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/gfx/draw_math.h"
#include "engine/gfx/model.h"
#include "engine/math/det_math.h"
#include "game/combat/elites.h"
#include "game/combat/enemy_table.h"
#include "game/core/enemy_look.h"
#include "game/core/fx_random.h"
#include "game/core/game.h"
#include "game/ui/render/render_helpers.h"
#include "game/ui/render/scene_lists.h"
#include "game/ui/render/scene_pass.h"

namespace game {
namespace {

constexpr float kMinLink = 0.0001f;           // shorter links and child directions are not made
constexpr float kSolveSkip = 0.00001f;        // shorter links are skipped while solving
constexpr float kDamping = 0.992f;            // of the velocity per sub-step
constexpr float kGravityStep = 0.005555556f;  // 20 m/s^2 over one sub-step, squared
constexpr float kGroundClearance = 0.04f;
constexpr float kGroundFriction = 0.55f;  // horizontal velocity kept per sub-step of contact
constexpr int kSolverPasses = 5;
constexpr float kBendLimit = 0.6f;  // a limb folds to no less than this share of its length

// A uniform draw in [a, b) from the effects generator.
float fxUniform(std::uint32_t& state, float a, float b) { return a + fxRandomUnit(state) * (b - a); }

glm::vec3 cross(const glm::vec3& a, const glm::vec3& b) { return glm::cross(a, b); }

// Lifts every point out of the terrain and marks it as touching the ground in this sub-step. The
// last pass also lands every point that touched it in any pass (friction, and no downward speed
// while an upward one is kept): a point lifted in the first pass and left there by the links
// still slides on the ground rather than skating on.
void liftOutOfGround(Ragdoll& r, const Game& game, bool land, bool (&contact)[kRagdollJointSlots]) {
    for (std::int32_t i = 0; i < r.jointCount; ++i) {
        glm::vec3& p = r.points[i];
        const float ground = game.groundHeight({p.x, p.z}) + kGroundClearance;
        if (p.y < ground) {
            p.y = ground;
            contact[i] = true;
        }
        if (!land || !contact[i]) continue;
        glm::vec3& prev = r.prevPoints[i];
        prev.x = p.x - (p.x - prev.x) * kGroundFriction;
        prev.z = p.z - (p.z - prev.z) * kGroundFriction;
        prev.y = std::min(prev.y, ground);
    }
}

void solveLinks(Ragdoll& r) {
    for (const RagdollLink& link : r.links) {
        glm::vec3& a = r.points[link.a];
        glm::vec3& b = r.points[link.b];
        const glm::vec3 ab = b - a;
        const float v = glm::length(ab);
        if (v < kSolveSkip) continue;
        const float target = std::min(std::max(v, link.minLength), link.maxLength);
        if (v == target) continue;
        const glm::vec3 move = ((v - target) / (2.0f * v)) * ab;
        a += move;
        b -= move;
    }
}

}  // namespace

bool ragdollFrame(const glm::vec3& a, const glm::vec3& b, glm::mat3& out) {
    const float la = glm::length(a);
    if (la < 0.00001f) return false;
    const glm::vec3 n = cross(a, b);
    const float ln = glm::length(n);
    if (ln < la * glm::length(b) * 0.000001f + 1e-9f) return false;
    const glm::vec3 x = a / la;
    const glm::vec3 z = n / ln;
    out = glm::mat3(x, cross(z, x), z);
    return true;
}

glm::mat3 rotationOnto(const glm::vec3& a, const glm::vec3& b) {
    const float c = glm::dot(a, b);
    if (c < -0.9999f) {
        glm::vec3 n = cross(a, glm::vec3(1.0f, 0.0f, 0.0f));
        if (glm::dot(n, n) < 0.000001f) n = cross(a, glm::vec3(0.0f, 1.0f, 0.0f));
        n = glm::normalize(n);
        return 2.0f * glm::outerProduct(n, n) - glm::mat3(1.0f);
    }
    const glm::vec3 v = cross(a, b);
    // K x = v x x, written by columns.
    const glm::mat3 k(glm::vec3(0.0f, v.z, -v.y), glm::vec3(-v.z, 0.0f, v.x), glm::vec3(v.y, -v.x, 0.0f));
    return glm::mat3(1.0f) + k + (k * k) / (1.0f + c);
}

void buildRagdollLinks(Ragdoll& r, const std::vector<std::int32_t>& parents) {
    const std::int32_t n = r.jointCount;
    r.links.clear();
    for (std::int32_t i = 0; i < n; ++i) {
        r.firstChild[i] = -1;
        r.secondChild[i] = -1;
        r.restDir[i] = glm::vec3(0.0f);
        r.restFrame[i] = glm::mat3(1.0f);
    }
    const auto link = [&r](std::int32_t a, std::int32_t b, float lo, float hi) {
        r.links.push_back({static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), lo, hi});
    };
    const auto parentOf = [&parents, n](std::int32_t i) {
        const std::int32_t p = parents[static_cast<std::size_t>(i)];
        return p < n ? p : -1;
    };

    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t p = parentOf(i);
        if (p < 0) continue;
        const float d = glm::length(r.points[i] - r.points[p]);
        if (d > kMinLink) {
            link(p, i, d, d);
            glm::mat3 frame;
            if (r.firstChild[p] == -1)
                r.firstChild[p] = i;
            else if (r.secondChild[p] == -1 &&
                     ragdollFrame(r.points[r.firstChild[p]] - r.points[p], r.points[i] - r.points[p], frame))
                r.secondChild[p] = i;
        }
        const std::int32_t g = parentOf(p);
        if (g < 0) continue;
        const float length = glm::length(r.points[p] - r.points[g]) + d;
        if (length > kMinLink) link(g, i, kBendLimit * glm::length(r.points[i] - r.points[g]), length);
    }

    for (std::int32_t i = 0; i < n; ++i) {
        if (r.firstChild[i] >= 0) r.restDir[i] = glm::normalize(r.points[r.firstChild[i]] - r.points[i]);
        if (r.secondChild[i] < 0) continue;
        ragdollFrame(r.points[r.firstChild[i]] - r.points[i], r.points[r.secondChild[i]] - r.points[i], r.restFrame[i]);
        // Hips, shoulders and skull plates keep their shape: every pair of this joint's children.
        for (std::int32_t j = 0; j < n; ++j) {
            if (parentOf(j) != i) continue;
            for (std::int32_t k = j + 1; k < n; ++k) {
                if (parentOf(k) != i) continue;
                const float d = glm::length(r.points[k] - r.points[j]);
                if (d > kMinLink) link(j, k, d, d);
            }
        }
    }
}

void stepRagdoll(Ragdoll& r, const Game& game) {
    r.age += kRagdollSubStep;
    for (std::int32_t i = 0; i < r.jointCount; ++i) {
        const glm::vec3 p = r.points[i];
        glm::vec3 next = p + (p - r.prevPoints[i]) * kDamping;
        next.y -= kGravityStep;
        r.prevPoints[i] = p;
        r.points[i] = next;
    }
    bool contact[kRagdollJointSlots] = {};
    for (int pass = 0; pass < kSolverPasses; ++pass) {
        solveLinks(r);
        liftOutOfGround(r, game, pass == kSolverPasses - 1, contact);
    }
}

glm::vec3 ragdollRoot(const Game& game, const Ragdoll& r) {
    if (r.modelSet < 0 || r.modelSet > 1 || r.kind >= kEnemyKindCount) return r.points[0];
    const engine::Model& model = game.gpu.enemyModelSets[r.modelSet].models[r.kind];
    if (model.jointOrder.empty()) return r.points[0];
    const std::int32_t root = model.jointOrder.front();
    return root >= 0 && root < r.jointCount ? r.points[root] : r.points[0];
}

void clearRagdollList(std::vector<Ragdoll>& list) { list.clear(); }

void Game::spawnRagdoll(const EnemyState& e) {
    if (testSwitches.autotestHeadless || !progress.settings.ragdolls || sim.ragdolls.size() >= kRagdollCap) return;
    if (e.kind >= kEnemyKindCount || isBossKind(e.kind)) return;
    const std::int32_t nearest = nearestHero(e.position, false);
    if (nearest < 0) return;
    const glm::vec2 toHero = sim.heroes[nearest].position - e.position;
    if (toHero.x * toHero.x + toHero.y * toHero.y > kRagdollReach2) return;

    const std::int32_t set = nearEnemySet(*this);
    const engine::Model& model = gpu.enemyModelSets[set].models[e.kind];
    const auto jointCount = static_cast<std::int32_t>(model.jointParents.size());
    if (jointCount < kRagdollMinJoints || jointCount > kRagdollMaxJoints) return;

    const EnemyKindInfo& info = enemyKindInfo(e.kind);
    const EnemyLook look = enemyLookVariation(static_cast<EnemyKind>(e.kind), e.id);
    Ragdoll r;
    r.enemyId = e.id;
    r.kind = e.kind;
    r.modelSet = set;
    r.jointCount = jointCount;
    r.tint = tableColour(info.tint) * tableColour(eliteInfo(e.elite).tint) * look.tint;
    r.hueShift = look.turn;
    r.lookPart = look.headPart;

    // Thrown away from the hero who struck last (else the nearest), a little off line.
    const bool hitterJoined = e.lastHitter >= 0 && e.lastHitter < kHeroSlots && sim.heroes[e.lastHitter].joined;
    const glm::vec2 origin = sim.heroes[hitterJoined ? e.lastHitter : nearest].position;
    glm::vec2 d = e.position - origin;
    if (d.x * d.x + d.y * d.y < 0.0001f) {
        d.y = fxUniform(frameState.fxRandom, -1.0f, 1.0f);
        d.x = fxUniform(frameState.fxRandom, -1.0f, 1.0f);
    }
    d.y += fxUniform(frameState.fxRandom, -1.0f, 1.0f) * 0.25f;
    d.x += fxUniform(frameState.fxRandom, -1.0f, 1.0f) * 0.25f;
    const float dLength = std::sqrt(d.x * d.x + d.y * d.y);
    const glm::vec2 dir = dLength > 0.0f ? d / dLength : glm::vec2(0.0f, 1.0f);

    const glm::vec2 facing = e.facing.x * e.facing.x + e.facing.y * e.facing.y > 0.0001f ? e.facing : -dir;
    const float yaw = engine::detAtan2(facing.x, facing.y);
    const float s = info.scale * (e.elite != 0 ? 1.3f : 1.0f) * look.size;
    r.deathTransform =
        engine::modelMatrix({e.position.x, groundHeight(e.position) + e.height, e.position.y}, yaw, glm::vec3(s));

    // The pose it was drawn in: the kind's looping clip on the render clock.
    const float clipTime =
        info.animRate * frameState.renderTime + static_cast<float>(static_cast<std::uint32_t>(e.id) % 97u) * 0.37f;
    std::vector<glm::mat4> pose;
    model.samplePose(gpu.enemyModelSets[set].walkClip[e.kind], clipTime, true, pose);
    for (std::int32_t i = 0; i < jointCount; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        const glm::mat4 bind = at < model.bindGlobal.size() ? model.bindGlobal[at] : glm::mat4(1.0f);
        const glm::mat4 joint = at < pose.size() ? pose[at] : glm::mat4(1.0f);
        const glm::mat4 world = r.deathTransform * joint * bind;
        r.points[i] = glm::vec3(world[3]);
        r.restRot[i] = glm::mat3(world);
    }
    buildRagdollLinks(r, model.jointParents);

    // Launch: higher parts of the body fly faster and tumble more; heavy kinds fly less.
    const float u1 = fxRandomUnit(frameState.fxRandom);
    const float u2 = fxRandomUnit(frameState.fxRandom);
    const float u3 = fxRandomUnit(frameState.fxRandom);
    const float u4 = fxRandomUnit(frameState.fxRandom);
    const float u5 = fxRandomUnit(frameState.fxRandom);
    const bool heavy = enemyRole(e.kind) == kRoleHeavy;
    const float sideways = (5.0f + 3.0f * u1) * (heavy ? 0.6f : 1.0f);
    const float up = (3.5f + 2.0f * u2) * (heavy ? 0.65f : 1.0f);
    const float tz = 2.0f * u3 - 1.0f;
    const float ty = (2.0f * u4 - 1.0f) * 0.5f;
    const float tx = 2.0f * u5 - 1.0f;
    const std::int32_t root = model.jointOrder.empty() ? 0 : model.jointOrder.front();
    const float rootHeight = r.points[root].y;
    for (std::int32_t i = 0; i < jointCount; ++i) {
        const float h = std::max(r.points[i].y - rootHeight, 0.0f);
        const float speed = 2.0f * h + sideways;
        const glm::vec3 velocity(speed * dir.x + 1.5f * h * tx, up + 1.5f * h * ty, speed * dir.y + 1.5f * h * tz);
        r.prevPoints[i] = r.points[i] - velocity / 60.0f;
    }
    sim.ragdolls.push_back(std::move(r));
}

void updateRagdolls(Game& game, float frameTime) {
    if (game.sim.ragdolls.empty()) return;
    game.sim.ragdollClock = std::min(game.sim.ragdollClock + frameTime, kRagdollClockCap);
    while (game.sim.ragdollClock >= kRagdollSubStep) {
        game.sim.ragdollClock -= kRagdollSubStep;
        for (Ragdoll& r : game.sim.ragdolls) stepRagdoll(r, game);
        for (std::size_t i = 0; i < game.sim.ragdolls.size();) {
            if (game.sim.ragdolls[i].age <= kRagdollLife) {
                ++i;
                continue;
            }
            if (i + 1 < game.sim.ragdolls.size()) game.sim.ragdolls[i] = std::move(game.sim.ragdolls.back());
            game.sim.ragdolls.pop_back();
        }
    }
}

bool hasRagdoll(const Game& game, std::int32_t enemyId) {
    for (const Ragdoll& r : game.sim.ragdolls)
        if (r.enemyId == enemyId) return true;
    return false;
}

}  // namespace game
