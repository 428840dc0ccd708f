// Hero movement for one fixed step: running, air control, sliding, jumping, gravity, the speed
// limits, prop collision and following the ground. Simulation code: f32 arithmetic in a fixed
// order and the deterministic sine only, so every peer and replay moves heroes to the same bits.
#include <algorithm>
#include <cmath>

#include "engine/math/det_math.h"
#include "engine/math/vec2_math.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"

namespace game {
namespace {

constexpr int kStatRunSpeed = 4;

constexpr float kBaseRunSpeed = 6.0f;
constexpr int kAirJumpCap = 4;
constexpr float kSlideCooldown = 0.5f;
constexpr float kSlideStopSpeed = 1.5f;
constexpr float kPropFloorMargin = 0.3f;  // a floor this far above the terrain counts as a prop top

// Scales v from its speed s (> 0) to the speed target.
void scaleTo(glm::vec2& v, float s, float target) { v = v * (target / s); }

}  // namespace

float heroRunSpeed(const HeroState& hero) {
    float s = 1.0f + 0.1f * static_cast<float>(hero.stats[kStatRunSpeed]);
    s = s + 0.08f * static_cast<float>(hero.items[item::WanderersBoots]);
    s = s + 0.3f * static_cast<float>(hero.items[item::GalePact]);
    s = s * (kBaseRunSpeed * heroClassInfo(hero.heroClass).speedFactor);
    s = s / (1.0f + 0.25f * static_cast<float>(hero.items[item::BonePact]));
    s = s * (hero.furyTime > 0.0f ? 1.3f : 1.0f);
    s = s * hero.speedMult;
    s = s * (hero.slowTime > 0.0f ? 0.6f : 1.0f);
    return s;
}

void clampHorizontalSpeed(HeroState& hero, float softLimit, float limit) {
    const float s = engine::length2d(hero.velocity);
    if (s < 0.01f) return;
    scaleTo(hero.velocity, s, std::min(std::max(s, softLimit), limit));
}

float Game::groundHeight(glm::vec2 point) const { return sim.world.terrain.height(point, false); }

void Game::moveHero(int index, const InputCommand& command, float dt) {
    if (index < 0 || index >= kHeroSlots) return;
    HeroState& h = sim.heroes[index];
    const MovementTuning& tune = sim.movement;

    h.prevPosition = h.position;
    h.prevHeight = h.height;
    h.invulnerable = std::max(h.invulnerable - dt, 0.0f);
    h.dashTime = std::max(h.dashTime - dt, 0.0f);
    h.slideCooldown = std::max(h.slideCooldown - dt, 0.0f);

    // The island's flying ship carries a hero who boards or pilots it instead of his own legs.
    if (updateShip(index, command, dt)) return;

    // Lifted into the clouds: the hero drifts to a stop and falls back without any ground logic.
    if (h.cloudRise) {
        h.cloudTime += dt;
        const float k = std::max(1.0f - 2.0f * dt, 0.0f);
        h.velocity = h.velocity * k;
        h.position = h.position + h.velocity * dt;
        h.grounded = false;
        h.verticalSpeed = std::max(h.verticalSpeed - dt * tune.gravity, -30.0f);
        h.height = std::max(h.height + h.verticalSpeed * dt, -85.0f);
        return;
    }

    // A downed hero lies still but settles on whatever floor is under it.
    if (h.down) {
        h.velocity = glm::vec2(0.0f);
        h.verticalSpeed = 0.0f;
        h.sliding = false;
        const PropContact contact = collideProps(h.position, h.radius, h.height);
        const float g = groundHeight(h.position);
        h.height = std::max(contact.standTop, g);
        h.floorHeight = h.height;
        h.onProp = h.height > g + kPropFloorMargin;
        return;
    }

    // The stick turned by the aim angle into a ground direction.
    const float cs = engine::detCosf(command.aimAngle);
    const float sn = engine::detSinf(command.aimAngle);
    const float mx = command.moveX;
    const float my = command.moveY;
    const float wx = mx * cs + my * sn;
    const float wz = mx * sn - my * cs;
    const float wanted = engine::length2d({wx, wz});
    const float strength = std::min(wanted, 1.0f);
    const bool steering = strength > 0.01f;
    const glm::vec2 d = steering ? glm::vec2(wx / wanted, wz / wanted) : glm::vec2(0.0f);

    const bool jumpPressed = command.pressed(CommandButton::JumpPressed);
    const bool jumpHeld = command.pressed(CommandButton::JumpHeld);
    const bool slideHeld = command.pressed(CommandButton::SlideHeld);

    const float run = heroRunSpeed(h);
    const float startSpeed = engine::length2d(h.velocity);
    const float soft = run * tune.softLimit;

    h.jumpBuffer = jumpPressed ? tune.jumpBuffer : std::max(h.jumpBuffer - dt, 0.0f);

    if (h.grounded) {
        h.coyoteTime = tune.coyoteTime;
        h.airJumps = std::min(heroClassInfo(h.heroClass).airJumps + h.items[item::RavenFeather], kAirJumpCap) +
                     tune.extraAirJumps;
    } else {
        h.coyoteTime = std::max(h.coyoteTime - dt, 0.0f);
    }

    if (slideHeld && h.grounded && !h.sliding && startSpeed > tune.slideMinSpeed && h.slideCooldown <= 0.0f) {
        h.sliding = true;
        clampHorizontalSpeed(h, soft, startSpeed + tune.slideKick);
        h.slideCooldown = kSlideCooldown;
        playSfxAt(engine::SfxId::Slide, h.position.x, h.position.y, 0.5f, 0.08f);
    }
    if (h.sliding && (!slideHeld || engine::length2d(h.velocity) < kSlideStopSpeed)) h.sliding = false;

    // Horizontal velocity.
    if (h.grounded && h.sliding) {
        const float k = std::max(1.0f - dt * tune.slideFriction, 0.0f);
        h.velocity = h.velocity * k;
        // The slope pulls the slide downhill.
        const glm::vec3 n = sim.world.terrain.normal(h.position);
        h.velocity.x += n.x * tune.gravity * dt;
        h.velocity.y += n.z * tune.gravity * dt;
        const float q = tune.airControl * 0.3f * dt;
        h.velocity = h.velocity + d * q;
    } else if (h.grounded && steering) {
        const glm::vec2 target = d * (strength * run);
        if (run >= startSpeed) {
            const glm::vec2 e = target - h.velocity;
            const float m = dt * tune.acceleration;
            const float el = engine::length2d(e);
            if (m >= el) {
                h.velocity = target;
            } else {
                h.velocity = h.velocity + e / el * m;
            }
        } else {
            // Faster than running: turn towards the stick and shed the excess gradually.
            const float k = std::min(6.0f * dt, 1.0f);
            float speed = startSpeed - (startSpeed - run) * tune.excessDrag * dt - tune.friction * 0.1f * dt;
            speed = std::max(speed, run);
            const glm::vec2 u = (h.velocity / startSpeed) * (1.0f - k) + d * k;
            const float ul = engine::length2d(u);
            // u vanishes only when the stick points straight back with k = 0.5 (a 1/12 s step).
            h.velocity = ul > 0.0f ? (u / ul) * speed : d * speed;
        }
    } else if (h.grounded) {
        const float drop = std::max(2.0f, startSpeed) * tune.friction * dt;
        if (startSpeed > drop) {
            h.velocity = h.velocity * ((startSpeed - drop) / startSpeed);
        } else {
            h.velocity = glm::vec2(0.0f);
        }
    } else if (steering) {
        const float along = engine::dot2d(d, h.velocity);
        const float add = strength * run - along;
        const float m = std::clamp(add, 0.0f, dt * tune.airControl);
        h.velocity = h.velocity + d * m;
    }

    // Jumping: a ground jump (also just after leaving the ground), otherwise an air jump.
    if (h.jumpBuffer > 0.0f) {
        if (h.grounded || h.coyoteTime > 0.0f) {
            if (h.sliding) {
                const float s = engine::length2d(h.velocity);
                if (s >= 0.01f) scaleTo(h.velocity, s, std::min(std::max(soft, s), s * tune.slideJumpFactor));
            }
            h.verticalSpeed = (h.grounded ? std::max(h.verticalSpeed, 0.0f) * 0.6f : 0.0f) + tune.jumpSpeed;
            playSfxAt(engine::SfxId::Jump, h.position.x, h.position.y, 0.5f, 0.08f);
            h.grounded = false;
            h.sliding = false;
            h.coyoteTime = 0.0f;
            h.jumpBuffer = 0.0f;
        } else if (h.airJumps > 0) {
            h.verticalSpeed = tune.jumpSpeed * 0.9f;
            playSfxAt(engine::SfxId::Jump, h.position.x, h.position.y, 0.45f, 0.0f);
            h.airJumps -= 1;
            h.jumpBuffer = 0.0f;
            // The air jump turns the motion 60 % towards the stick at unchanged speed.
            const float s = engine::length2d(h.velocity);
            if (steering && s > 0.01f) {
                const glm::vec2 u = (h.velocity / s) * 0.4f + d * 0.6f;
                h.velocity = (u / engine::length2d(u)) * s;
            }
        }
    }

    // Gravity; letting go of jump while rising cuts the jump short.
    if (!h.grounded) {
        float g = tune.gravity;
        if (h.verticalSpeed > 0.0f && !jumpHeld) g = g * 1.8f;
        h.verticalSpeed -= g * dt;
    }

    // Speed limits: above the hard limit the hero cannot speed up and loses the excess at 8/s
    // (not while dashing); nobody ever exceeds the absolute limit.
    float speed = engine::length2d(h.velocity);
    const float hard = run * tune.hardLimit;
    if (speed > hard && h.dashTime <= 0.0f) {
        const float k = std::min(8.0f * dt, 1.0f);
        float limited = std::min(std::max(hard, startSpeed), speed);
        limited = limited - (limited - hard) * k;
        limited = std::max(limited, hard);
        scaleTo(h.velocity, speed, limited);
        speed = limited;
    }
    if (speed > tune.absoluteLimit) scaleTo(h.velocity, speed, tune.absoluteLimit);

    const float groundBefore = groundHeight(h.position);
    h.position = h.position + h.velocity * dt;
    h.height += h.verticalSpeed * dt;

    // Props push the hero out and take away the part of the velocity that went into them.
    const glm::vec2 unpushed = h.position;
    const PropContact contact = collideProps(h.position, h.radius, h.height);
    if (contact.pushed) {
        const glm::vec2 w = h.position - unpushed;
        const float w2 = engine::dot2d(w, w);
        if (w2 > 1e-8f) {
            const glm::vec2 n = w / std::sqrt(w2);
            const float into = std::min(engine::dot2d(n, h.velocity), 0.0f);
            h.velocity = h.velocity - n * into;
        }
    }

    const float g = groundHeight(h.position);
    const float top = contact.standTop;
    const float floor = std::max(top, g);
    h.floorHeight = floor;
    h.onProp = top > g + kPropFloorMargin;

    if (h.grounded) {
        const float slope = top > g ? 0.0f : std::clamp((g - groundBefore) / dt, -25.0f, 20.0f);
        const bool liftOff = h.verticalSpeed > 2.5f && g >= top && h.verticalSpeed - slope > tune.gravity * dt * 1.15f;
        const float gap = h.height - floor;
        if ((gap > 0.05f && h.verticalSpeed > 2.5f) || liftOff) {
            h.grounded = false;  // leaves the ground with its speed, e.g. over a crest
        } else if (gap > 0.6f) {
            h.grounded = false;  // walked off a ledge
            h.verticalSpeed = std::min(h.verticalSpeed, 0.0f);
        } else {
            h.verticalSpeed = slope;
            h.height = floor;
        }
    } else if (g >= h.height || (h.verticalSpeed <= 0.0f && floor >= h.height)) {
        if (h.verticalSpeed < -7.0f) {
            playSfxAt(engine::SfxId::Land, h.position.x, h.position.y, std::min(-h.verticalSpeed / 20.0f, 1.0f), 0.08f);
        }
        if (h.cloudLanding) cloudLandingEffect(*this, index);
        h.verticalSpeed = 0.0f;
        h.grounded = true;
        h.height = floor;
    }

    const float moving = engine::length2d(h.velocity);
    if (moving > 0.01f) h.facing = h.velocity / moving;
}

}  // namespace game
