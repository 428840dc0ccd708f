// The tornado's drawing parameters and the instances around its funnel: a base swirl, debris
// pulled in and carried up, dust skirting the ground, glowing motes and short lightning bolts
// (or, without the tornado program, a spiral of glowing spheres). Also the counts and reaches of
// the hero-bound effects, shared with the tests.
#include <algorithm>
#include <cstdint>

#include "engine/math/det_math.h"
#include "game/combat/hash_unit.h"
#include "game/core/game.h"
#include "game/draw/camera.h"
#include "game/ui/render/render_helpers.h"
#include "game/ui/render/weapon_effects.h"
#include "game/ui/render/weapon_effects_shapes.h"

namespace game {

using namespace weapon_fx;

namespace {

// The funnel's shape at height fraction b: the wandering, leaning centre line and the radius.
struct Funnel {
    TornadoDrawParams p;
    // Ground height under the tornado's centre. Everything around the funnel is placed from this
    // one value, so the pieces stay level with each other on a slope.
    float ground = 0.0f;
    // The shape functions leave this out, so code that places something on the funnel wall must
    // multiply profile by it.
    float widen = 1.0f;  // w: 0.4 while it rises out of the ground, 1 fully up

    // At b = 0 both offsets vanish and the funnel stands exactly on its position. The lean grows
    // with b squared, so the foot barely shifts while the top takes all of it.
    glm::vec2 centre(float b) const {
        const float phi = p.phase;
        return p.position +
               b * 0.22f * p.radius *
                   glm::vec2(engine::detSinf(3.2f * b + 1.7f * phi), engine::detCosf(2.6f * b + 1.3f * phi)) +
               b * b * p.lean;
    }
    // The radius goes from 0.14 R at the foot to 1.09 R at the top, before a ripple of up to 10 %
    // that travels with the phase.
    float profile(float b) const {
        return (0.95f * engine::detPowf(b, 1.3f) + 0.14f) * p.radius *
               (1.0f + 0.1f * engine::detSinf(11.0f * b - 4.0f * p.phase));
    }
};

void pushDebris(Game& game, const Funnel& f, const Tornado& tornado) {
    const TornadoDrawParams& p = f.p;
    const float phi = p.phase;
    const std::int32_t count = tornado.evolved ? 16 : 11;
    for (std::int32_t i = 0; i < count; ++i) {
        const float fi = static_cast<float>(i);
        // Each piece loops through its climb from 0 to 1. Steps of 0.618 spread the pieces along
        // it without storing anything per piece.
        const float climb = fract(0.618f * fi + 0.3f * phi);
        // Squaring makes debris linger near the ground and speed up later: halfway through the
        // climb it is only at b = 0.2375. The top is held to 0.95.
        const float b = 0.95f * climb * climb;
        // Pulled in from 1.9 R during the first 30 % of the climb.
        const float y = smoothstep01(std::clamp(climb / 0.3f, 0.0f, 1.0f));
        // A blend of two distances: y = 0 puts the piece at 1.9 R, outside the funnel, and y = 1
        // puts it at 0.9 of the wall's radius.
        const float distance = f.profile(b) * f.widen * 0.9f * y + 1.9f * p.radius * (1.0f - y);
        const float angle = (4.5f - 2.0f * b) * phi + 2.4f * fi + tornado.heading + 5.0f * climb;
        const glm::vec3 place = at(f.centre(b) + distance * around(angle), f.ground + 0.15f + b * p.height);
        // Size falls to zero over the last sixth of the climb (0.3 at climb 0.95), so a piece has
        // vanished before it wraps back to the ground.
        const float z = std::min(6.0f * (1.0f - climb), 1.0f) * p.visibility;
        const float spin = 6.0f * phi + fi;
        int sort = i % 3;
        // Pieces are shared out in thirds: bone, stone and leaf. If the bone model is not loaded,
        // that third is drawn as stone.
        if (sort == 0) {
            if (model(game, fx_model::BoneShard, place, spin, glm::vec3(0.55f * z), p.colour, 0.0f)) continue;
            sort = 1;
        }
        if (sort == 1) {
            sphere(game, place, spin, {0.22f * z, 0.16f * z, 0.2f * z}, {0.16f, 0.13f, 0.18f}, 0.0f);
        } else {
            const glm::mat4 leaf = glm::rotate(engine::modelMatrix(place, spin, glm::vec3(1.0f)), 1.3f * spin,
                                               glm::vec3(1.0f, 0.0f, 0.0f));
            // The flattening is applied last in the chain, in the leaf's own axes. Scaling before
            // the tumble would shear the leaf as it turns.
            pushSphereInstance(game, glm::scale(leaf, {0.3f * z, 0.04f * z, 0.2f * z}), {0.42f, 0.27f, 0.14f}, 0.0f);
        }
    }
}

void pushDust(Game& game, const Funnel& f) {
    const TornadoDrawParams& p = f.p;
    for (int j = 0; j < 12; ++j) {
        const float fr = fract(0.37f * static_cast<float>(j) + 0.5f * p.phase);
        // Twelve steps of 0.523 close one full ring. The minus sign makes the dust circle the
        // opposite way to the glowing motes.
        const float angle = 0.523f * static_cast<float>(j) - 3.0f * p.phase;
        // The sine is zero at both ends of the cycle, so each puff swells and is gone again before
        // fr wraps. Its peak is 0.16, reached halfway and scaled by the rise.
        const float s = 0.16f * engine::detSinf(3.1415927f * fr) * p.rise;
        sphere(game, at(p.position + (0.65f + 0.45f * fr) * p.radius * around(angle), f.ground + 0.1f + 0.5f * fr),
               angle, {1.5f * s, s, s}, 0.55f * p.colour, 0.5f);
    }
}

void pushGlowMotes(Game& game, const Funnel& f, const Tornado& tornado) {
    const TornadoDrawParams& p = f.p;
    for (int k = 0; k < 6; ++k) {
        // Subtracting from 1 makes the motes sink from the top to the ground while the debris
        // climbs.
        const float b = 1.0f - fract(static_cast<float>(k) / 6.0f + 0.45f * p.phase);
        const float angle = 1.05f * static_cast<float>(k) + tornado.heading + 5.5f * p.phase;
        const glm::vec2 pos = f.centre(b) + 0.7f * f.profile(b) * f.widen * around(angle);
        sphere(game, at(pos, f.ground + b * p.height), (0.07f + 0.05f * b) * p.visibility, 0.4f * p.colour + 0.6f,
               1.0f);
    }
}

// A bolt in some of the time slots: which slots, and where it runs, come from the slot's hash.
void pushLightning(Game& game, const Funnel& f, const Tornado& tornado) {
    const TornadoDrawParams& p = f.p;
    // Time is cut into slots of 1/7 of a phase unit: phase 2.0 is slot 14. All hashes use the slot
    // number, so a bolt keeps its course for the whole slot. Negative phases are held at 0 because
    // converting them to unsigned would go wrong.
    const std::uint32_t s = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::max(7.0f * p.phase, 0.0f)));
    if (hashUnit(s * 0x9E3779B1u) >= (tornado.evolved ? 0.45f : 0.3f)) return;
    const float b0 = 0.25f + 0.5f * hashUnit(40503u * s + 7u);
    // Hash values of 0.5 and 0.4 give a bolt from b0 = 0.5 to b1 = 0.75. The cap keeps its upper
    // end inside the funnel.
    const float b1 = std::min(b0 + 0.15f + 0.25f * hashUnit(9176u * s + 3u), 0.95f);
    const float start = kTwoPi * hashUnit(31337u * s + 1u);
    glm::vec3 points[5];
    for (std::uint32_t l = 0; l < 5; ++l) {
        const float step = static_cast<float>(l) / 4.0f;
        const float b = b0 + (b1 - b0) * step;
        // The bolt sweeps 1.6 radians around the wall, and a small random offset at each point
        // makes it jagged.
        const float angle = 1.6f * step + start + 0.6f * (hashUnit(77u * s + l) - 0.5f);
        points[l] = at(f.centre(b) + 0.85f * f.profile(b) * f.widen * around(angle), f.ground + b * p.height);
    }
    for (int l = 0; l < 4; ++l) {
        // Segments share their end points, so the bolt has no gaps; the thin white pass over the
        // tinted one forms its core.
        drawBeamSegments(game, points[l], points[l + 1], 0.09f, 0.6f * p.colour + 0.4f, 1.0f);
        drawBeamSegments(game, points[l], points[l + 1], 0.035f, glm::vec3(1.0f), 1.0f);
    }
}

// Without the funnel: eight glowing spheres spiral up the tornado.
void pushSpiral(Game& game, const TornadoDrawParams& p, float ground) {
    for (int i = 0; i < 8; ++i) {
        const float f = static_cast<float>(i) / 8.0f;
        // The spheres are spaced along one and a half turns, and the whole spiral rotates at 7
        // radians a second.
        const float angle = 3.0f * 3.1415927f * f + 7.0f * game.frameState.renderTime;
        sphere(game, at(p.position + (0.3f + 0.6f * f) * p.radius * around(angle), ground + 0.3f + 2.2f * f),
               0.22f + 0.1f * f, p.colour, 1.0f);
    }
}

}  // namespace

// Derives everything from the record and the time passed in and stores nothing, so equal inputs
// give equal parameters.
TornadoDrawParams tornadoDrawParams(const Tornado& tornado, float alpha, float renderTime) {
    TornadoDrawParams p;
    p.position = lerp2(tornado.prevPosition, tornado.position, alpha);
    // A velocity of (4, 0) leans the top by (-1.4, 0), so it lags behind the foot.
    p.lean = -0.35f * tornado.velocity;
    p.radius = tornado.radius;
    p.height = 0.9f * tornado.radius + 2.6f;
    const float age = tornado.maxLife - tornado.life;
    p.rise = smoothstep01(std::clamp(age / 0.45f, 0.0f, 1.0f));
    p.visibility = std::min(age * 4.0f, 1.0f) * std::min(1.5f * tornado.life, 1.0f);
    // The heading gives each tornado its own offset in time; a change of 0.1 in it shifts every
    // phase-driven motion by a full unit.
    p.phase = tornado.heading * 10.0f + renderTime;
    return p;
}

std::int32_t moonbeamCount(std::int32_t multitude, bool evolved) { return multitude + 1 + (evolved ? 1 : 0); }

// Area factor 1, level 3, evolved: (5 + 0.8) x 1.3 = 7.54.
float moonbeamReach(float areaFactor, std::int32_t level, bool evolved) {
    const float reach = areaFactor * (5.0f + 0.4f * static_cast<float>(level - 1));
    return evolved ? reach * 1.3f : reach;
}

std::int32_t orbitShieldCount(std::int32_t multitude, std::int32_t level, bool evolved) {
    return multitude + 2 + (evolved ? 1 : 0) + (level > 2 ? 1 : 0) + (level > 4 ? 1 : 0);
}

// Area factor 1 at level 5 gives 2.4 + 0.6 = 3.0, or 3.6 evolved.
float orbitShieldRadius(float areaFactor, std::int32_t level, bool evolved) {
    const float radius = areaFactor * (2.4f + 0.15f * static_cast<float>(level - 1));
    return evolved ? radius * 1.2f : radius;
}

std::int32_t whirlAxeCount(std::int32_t multitude) { return multitude + 2; }

float whirlReach(float areaFactor, std::int32_t level, bool evolved) {
    const float reach = areaFactor * (2.2f + 0.12f * static_cast<float>(level - 1));
    return evolved ? reach * 1.25f : reach;
}

void pushTornadoDebris(Game& game, float alpha) {
    for (const Tornado& tornado : game.sim.tornadoes) {
        Funnel f;
        f.p = tornadoDrawParams(tornado, alpha, game.frameState.renderTime);
        f.ground = game.groundHeight(f.p.position);
        // The spiral replaces all the other pieces for this tornado, so the loop moves on without
        // pushing debris or lightning.
        if (!game.gpu.tornadoLoaded) {
            pushSpiral(game, f.p, f.ground);
            continue;
        }
        // Must be set before the helpers below run, as they read it from the funnel. Half risen it
        // is 0.2 + 0.5 = 0.7.
        f.widen = 0.4f * (1.0f - f.p.rise) + f.p.rise;
        const float g = 0.8f + 0.2f * engine::detSinf(9.0f * f.p.phase);
        const float swirl = g * f.p.rise;
        sphere(game, at(f.centre(0.04f), f.ground + 0.2f), 0.0f, {0.36f * swirl, 0.2f * swirl, 0.36f * swirl},
               0.7f * f.p.colour + 0.3f, 1.0f);
        pushDebris(game, f, tornado);
        pushDust(game, f);
        pushGlowMotes(game, f, tornado);
        pushLightning(game, f, tornado);
    }
}

}  // namespace game
