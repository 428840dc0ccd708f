// All fire of a view in one transparent pass of camera-facing quads: flames and sparks on burning
// enemies, the sparks of fire jumping between enemies, flames rising from fresh scorch marks,
// burning ground and lit barrels. Sizes, places and flicker seeds come from hashes of ids and
// positions, so nothing per flame is stored. The pass also ages the arcs and marks on the frame
// clock; it changes no other simulation record.
#include "game/ui/render/fire_pass.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/math/det_math.h"
#include "engine/runner/gl_api.h"
#include "game/combat/enemy_table.h"
#include "game/combat/hash_unit.h"
#include "game/core/enemy_look.h"
#include "game/core/game.h"
#include "game/ui/render/render_helpers.h"

namespace game {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.14159265f;
constexpr std::size_t kFireListReserve = 1600;  // the highest cap: a full frame never grows the lists
constexpr float kDetailRange2 = 45.0f * 45.0f;  // embers and sparks only this close to the camera
const glm::vec4 kWhite(1.0f);
const glm::vec3 kSparkOrange(1.0f, 0.62f, 0.2f);

float u(std::uint32_t v) { return hashUnit(v); }
float frac(float x) { return x - std::floor(x); }
float sine(float x) { return engine::detSinf(x); }
float cosine(float x) { return engine::detCosf(x); }

// The low 32 bits of a value truncated towards zero.
std::uint32_t truncBits(float x) {
    // Going through a signed 64-bit integer keeps negative coordinates well defined, as a direct
    // conversion of a negative float to unsigned is not: -1.5 becomes -1 and then 0xFFFFFFFF.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(x)));
}

// Collects the pieces of one view up to the cap, each tested against the view.
class FireList {
public:
    // Appends straight into the frame's own instance list, so the caller has to clear that list
    // first; whatever it already holds counts towards the cap.
    FireList(Game& game, int cap) : game_(game), list_(game.frameState.fireInstances), cap_(static_cast<std::size_t>(cap)) {}

    bool full() const { return list_.size() >= cap_; }

    // A flame: shape is its vertical stretch; it is tested with a sphere of shape x size.
    void flame(const glm::vec3& at, float size, float seed, float shape) {
        // Pieces too small to see are dropped here, before they can use up a place under the cap.
        if (size <= 0.01f) return;
        add(at, size, glm::vec4(seed, 0.0f, shape, 0.0f), kWhite, shape * size);
    }

    void spark(const glm::vec3& at, float size, float seed, const glm::vec3& colour, float alpha) {
        if (size <= 0.01f || alpha <= 0.01f) return;
        add(at, size, glm::vec4(seed, 1.0f, 1.0f, 0.0f), glm::vec4(colour, alpha), size);
    }

private:
    void add(const glm::vec3& at, float size, const glm::vec4& params, const glm::vec4& colour, float radius) {
        // Once the list is full, further pieces are dropped silently, so callers may keep adding
        // without checking; their own full() tests only save work.
        if (full() || !game_.sphereVisible(at, radius)) return;
        engine::Instance instance;
        // The matrix is used as a parameter block, not a transform. Column 0 holds the position
        // and size, column 1 the seed, the kind (0 flame, 1 spark) and the stretch. The depth sort
        // reads the position back from column 0, so the layout must match there and in the shader.
        instance.model = glm::mat4(glm::vec4(at, size), params, glm::vec4(0.0f), glm::vec4(0.0f));
        instance.extra = colour;
        list_.push_back(instance);
    }

    Game& game_;
    std::vector<engine::Instance>& list_;
    std::size_t cap_;
};

void addBurningEnemy(Game& game, FireList& fire, const EnemyState& enemy, const glm::vec3& eye, float alpha,
                     int quality) {
    const EnemyKindInfo& values = enemyKindInfo(enemy.kind < kEnemyKindCount ? enemy.kind : 0);
    const glm::vec2 p = enemy.prevPosition + alpha * (enemy.position - enemy.prevPosition);
    const float base = game.groundHeight(p) + enemy.prevHeight + alpha * (enemy.height - enemy.prevHeight) +
                       game.enemyRiseOffset(enemy);
    const EnemyLook look = game.enemyLookVariation(static_cast<EnemyKind>(enemy.kind), enemy.id);
    const float h = values.height * look.size * (enemy.elite != 0 ? 1.3f : 1.0f);
    const float r = values.radius;
    // One test for the whole enemy saves the height, hash and sine work of all its pieces when it
    // is out of view.
    if (!game.sphereVisible({p.x, base + 0.6f * h, p.y}, h + r)) return;
    // Flames keep full size until the last 0.4 s of burning, then shrink to nothing: with 0.2 s
    // left the factor is 0.5.
    const float f = std::min(2.5f * enemy.burnTime, 1.0f);

    // The flame stands a little towards the camera, so it is not swallowed by the body.
    const glm::vec2 toEye(eye.x - p.x, eye.z - p.y);
    const float eyeDistance = std::sqrt(toEye.x * toEye.x + toEye.y * toEye.y);
    // The shift is 0.35 of the body radius along the ground. The distance check avoids dividing by
    // zero when the camera is directly above the enemy.
    const glm::vec2 q = eyeDistance > 0.001f ? p + (0.35f * r / eyeDistance) * toEye : p;

    const auto id = static_cast<std::uint32_t>(enemy.id);
    // The seed depends only on the id, so the flicker does not jump between frames. The remainder
    // keeps it below 169, where a float still has fine steps.
    const float mainSeed = static_cast<float>(id % 977u) * 0.173f;
    fire.flame({q.x, base + 0.78f * h, q.y}, 0.38f * h * f, mainSeed, 1.5f);
    if (eyeDistance * eyeDistance > kDetailRange2) return;

    for (int k = 0; k < kFireEmberCounts[quality]; ++k) {
        // Unsigned arithmetic wraps by design here. The hash input depends only on the ember's
        // number and the enemy's id, so each ember keeps its angle, distance and size from frame
        // to frame; s to s + 3 give four separate draws.
        const std::uint32_t s = static_cast<std::uint32_t>(k) * 2246822507u - id * 1640531527u;
        const float angle = kTwoPi * u(s);
        const float size = (0.2f + 0.1f * u(s + 3u)) * h * f;
        const float distance = (0.45f + 0.3f * u(s + 1u)) * r;
        const glm::vec3 at(q.x + distance * cosine(angle), base + (0.45f + 0.45f * u(s + 2u)) * h,
                           q.y + distance * sine(angle));
        fire.flame(at, size, static_cast<float>(k + 1) * 3.7f + mainSeed, 1.7f);
    }
    for (int k = 0; k < kFireSparkCounts[quality]; ++k) {
        const std::uint32_t s = static_cast<std::uint32_t>(k) * 374761393u + id * 668265263u;
        // Each spark repeats a cycle from 0 to 1 with its own period and starting offset, so they
        // do not rise in step. With u between 0 and 1 the period lies between 0.8 and 1.4 s.
        const float c = frac(game.frameState.renderTime / (0.8f + 0.6f * u(s)) + u(s + 1u));
        const float angle = kTwoPi * u(s + 2u) + 2.0f * c;
        // The sine is 0 at both ends of the cycle, which hides the jump when a spark returns from
        // the top to its starting place.
        const float fade = sine(kPi * c) * f;
        const float size = 0.07f + 0.04f * u(s + 3u);
        const float distance = (0.3f + 0.9f * c) * r;
        const glm::vec3 at(p.x + distance * cosine(angle), base + (0.5f + 1.6f * c) * h, p.y + distance * sine(angle));
        fire.spark(at, size, mainSeed, kSparkOrange, fade);
    }
}

void addArc(FireList& fire, const FireJumpArc& arc) {
    const float c = arc.age / kFireArcLife;
    // The leading spark runs 1.4 times faster than the arc ages, so it lands at about 71% of the
    // life. The fifth trails by 0.32 and lands at about 94%, so the whole tail arrives before the
    // arc is removed.
    const float a = 1.4f * c;
    for (int i = 0; i < 5; ++i) {
        const float t = std::clamp(a - 0.08f * static_cast<float>(i), 0.0f, 1.0f);
        glm::vec3 at = arc.from + t * (arc.to - arc.from);
        // Lifts the straight path into an arch: nothing at either end and 0.9 at the middle.
        at.y += 0.9f * sine(kPi * t);
        fire.spark(at, 0.13f - 0.015f * static_cast<float>(i), static_cast<float>(i), glm::vec3(1.0f, 0.75f, 0.3f),
                   1.0f - 0.6f * c);
    }
}

void addMarkFlames(Game& game, FireList& fire, const GroundMark& mark) {
    if (mark.flames == 0 || mark.age > 0.6f) return;
    const float a = mark.age / 0.6f;
    // Flames shrink slowly at first and then quickly. At age 0.3, a is 0.5 and g is 0.75, so a
    // mark of size 2 gets flames of 0.35 x 2 x 0.75 = 0.525; at 0.6 the size reaches 0 and flame()
    // drops them.
    const float g = 1.0f - a * a;
    const int n = mark.size > 2.0f ? 9 : 4;
    const glm::vec2 c = mark.position;
    // The position serves as the seed, so a mark needs no stored one. It has to stay the same
    // while the mark lives, or its flames would jump to new angles.
    const std::uint32_t key = (truncBits(c.y * 977.0f) * 2654435769u) ^ truncBits(c.x * 131.0f);
    for (int i = 0; i < n; ++i) {
        const std::uint32_t s = key + static_cast<std::uint32_t>(i);
        // Each flame has its own slice of the circle and the hash moves it within that slice, so
        // the ring looks irregular without large gaps. Flame 0 stays at the centre while the
        // others spread outwards.
        const float angle = (u(s) + static_cast<float>(i)) * kTwoPi / static_cast<float>(n);
        const float size = (0.45f - 0.2f * a) * mark.size * g;
        const float distance = i == 0 ? 0.0f : (0.6f * a + 0.15f) * mark.size;
        const glm::vec2 at(c.x + distance * cosine(angle), c.y + distance * sine(angle));
        fire.flame({at.x, game.groundHeight(at) + 1.1f * size + 0.8f * a, at.y}, size,
                   static_cast<float>(i) * 1.9f + c.x, 1.4f);
    }
}

void addBurningGround(Game& game, FireList& fire, const FireZone& zone, int quality) {
    const glm::vec2 c = zone.position;
    const float radius = zone.radius;
    if (!game.sphereVisible({c.x, game.groundHeight(c) + 0.5f, c.y}, radius + 1.0f)) return;
    // The count grows with the area and the quality setting, within 3 to 18. Radius 3 gives 9
    // flames at quality 2, but 3.6, cut to 3, at quality 0; radius 5 at quality 2 would give 25
    // and is held at 18.
    const int n = std::clamp(static_cast<int>((0.3f * static_cast<float>(quality) + 0.4f) * radius * radius), 3, 18);
    // Here life is the time left: flames grow in over the first sixth of a second and die down
    // over the last half second.
    const float w = std::min((zone.maxLife - zone.life) * 6.0f, 1.0f) * std::min(2.0f * zone.life, 1.0f);
    const std::uint32_t key = (truncBits(c.x * 97.0f) * 2654435769u) ^ truncBits(c.y * 89.0f);
    for (int i = 0; i < n; ++i) {
        // Each flame reads s - 2, s - 1 and s, so a stride of 3 keeps neighbours from sharing a
        // hash input.
        const std::uint32_t s = key + 2u + 3u * static_cast<std::uint32_t>(i);
        // The square root spreads flames evenly over the area; without it they would crowd at the
        // centre. The factor 0.85 keeps their centres inside the edge.
        const float distance = std::sqrt(u(s - 1u)) * 0.85f * radius;
        const float angle = kTwoPi * u(s - 2u);
        const float size = (0.35f + 0.25f * u(s)) * w;
        const glm::vec2 at(c.x + distance * cosine(angle), c.y + distance * sine(angle));
        fire.flame({at.x, game.groundHeight(at) + 1.2f * size, at.y}, size, 20.0f * u(s - 2u), 1.5f);
    }
}

void addBarrel(Game& game, FireList& fire, const Barrel& barrel) {
    // A negative fuse marks a barrel that is not lit.
    if (barrel.exploded != 0 || barrel.fuse < 0.0f) return;
    const float x = barrel.position.x;
    const float z = barrel.position.y;
    const float ground = game.groundHeight(barrel.position);
    // q falls from 1 to 0 over the last 1.6 s of the fuse, and the flame grows and rises as it
    // does: at 0.8 s left, q is 0.5, the size 0.525 and the height 1.4 above the ground.
    const float q = std::clamp(barrel.fuse / 1.6f, 0.0f, 1.0f);
    fire.flame({x, ground + 1.25f + 0.3f * (1.0f - q), z}, 0.35f + 0.35f * (1.0f - q), 3.1f * x, 1.6f);
    for (int i = 0; i < 3; ++i) {
        const float fi = static_cast<float>(i);
        // The three sparks share one cycle of about 0.77 s, a third apart, so they leave the
        // barrel in turn.
        const float c = frac(fi / 3.0f + 1.3f * game.frameState.renderTime);
        const glm::vec3 at(x + 0.25f * sine(2.0f * fi + 7.0f * c), ground + 1.4f + 1.6f * c,
                           z + 0.25f * cosine(5.0f * c + fi));
        fire.spark(at, 0.08f, fi, kSparkOrange, sine(kPi * c));
    }
}

// Removes the expired entries of a list and keeps the order of the rest.
template <class T>
void ageList(std::vector<T>& list, float step, float life) {
    for (T& entry : list) entry.age += step;
    // Removing entries past their life also keeps the age ratio in addArc from going above 1.
    list.erase(std::remove_if(list.begin(), list.end(), [life](const T& entry) { return entry.age > life; }),
               list.end());
}

}  // namespace

void ageFireVisuals(Game& game) {
    // The clamp makes a clock that jumped back age nothing and a long stall age at most 0.1 s. As
    // the stored clock is then brought fully up to date, the rest of a stall is not made up later.
    const float step = std::clamp(game.frameState.renderTime - game.frameState.fireClock, 0.0f, 0.1f);
    game.frameState.fireClock = game.frameState.renderTime;
    ageList(game.frameState.fireJumpArcs, step, kFireArcLife);
    ageList(game.frameState.groundMarks, step, kGroundMarkLife);
}

// The order of the loops sets who gets flames when the cap is reached: burning enemies first, then
// arcs, marks, burning ground and, last, barrels.
void buildFireInstances(Game& game, const glm::vec3& cameraPosition, float alpha) {
    game.frameState.fireInstances.clear();
    // The clamped setting indexes the cap, ember and spark tables, so a value outside 0 to 2
    // cannot read past them.
    const int quality = std::clamp(game.progress.settings.particles, 0, 2);
    FireList fire(game, kFireInstanceCaps[quality]);
    for (const EnemyState& enemy : game.sim.enemies) {
        if (fire.full()) return;
        // A stunned enemy shows no flames even while its burn time is still running.
        if (enemy.burnTime > 0.0f && enemy.stunTime <= 0.0f)
            addBurningEnemy(game, fire, enemy, cameraPosition, alpha, quality);
    }
    for (const FireJumpArc& arc : game.frameState.fireJumpArcs) addArc(fire, arc);
    for (const GroundMark& mark : game.frameState.groundMarks) addMarkFlames(game, fire, mark);
    for (const FireZone& zone : game.sim.fireZones) {
        if (fire.full()) return;
        addBurningGround(game, fire, zone, quality);
    }
    for (const Barrel& barrel : game.sim.world.barrels) addBarrel(game, fire, barrel);
}

void Game::loadFireShader() {
    // The smoke's quad (loaded just before): corners at +-1 facing +z, turned to the camera by
    // the program.
    gpu.fireInstanced.create(gpu.effectQuad);
    gpu.fireShaderLoaded = gpu.shaders.fire.load("shaders/fire.vert", "shaders/fire.frag", "");
    if (!gpu.fireShaderLoaded) SDL_Log("Brak shadera ognia: podpaleni tylko sie zarza");
    frameState.fireInstances.reserve(kFireListReserve);
    frameState.fireSortKeys.reserve(kFireListReserve);
    frameState.fireSorted.reserve(kFireListReserve);
}

void drawBurningEnemiesAndMarks(Game& game, const glm::vec3& cameraPosition, float alpha) {
    // Ageing comes before the shader check, so arcs and marks still expire when the fire shader
    // could not be loaded.
    ageFireVisuals(game);
    if (!game.gpu.fireShaderLoaded) return;
    buildFireInstances(game, cameraPosition, alpha);
    if (game.frameState.fireInstances.empty()) return;

    // Farthest first, so nearer fire blends over farther fire.
    game.frameState.fireSortKeys.clear();
    for (std::uint32_t i = 0; i < game.frameState.fireInstances.size(); ++i) {
        const glm::vec3 d = glm::vec3(game.frameState.fireInstances[i].model[0]) - cameraPosition;
        // Squared distance gives the same order as distance and saves the root. The index stored
        // with it finds the instance again after sorting.
        game.frameState.fireSortKeys.emplace_back(d.x * d.x + d.y * d.y + d.z * d.z, i);
    }
    // Equal distances are settled by index, since std::sort does not keep the order of equal items
    // and overlapping quads could otherwise swap between frames.
    std::sort(
        game.frameState.fireSortKeys.begin(), game.frameState.fireSortKeys.end(),
        [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
    game.frameState.fireSorted.clear();
    for (const auto& key : game.frameState.fireSortKeys)
        game.frameState.fireSorted.push_back(game.frameState.fireInstances[key.second]);

    game.gpu.shaders.fire.use();
    glEnable(GL_BLEND);
    // With depth writes on, even the transparent corners of a quad could hide fire drawn after it
    // at nearly the same depth.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied alpha
    game.gpu.fireInstanced.draw(game.frameState.fireSorted);
    ++game.frameState.drawCalls;
    // Puts back fixed values rather than those found on entry: whatever is drawn next starts with
    // culling and depth writes on and blending off.
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace game
