// The dog at play in the town: it follows, strolls, walks off, sniffs, circles its owner, pounces,
// rolls over and chases its tail. The choices come from the dog's own generator, so they are part
// of the simulation but never touch the run's streams.
#include <algorithm>

#include "engine/math/det_math.h"
#include "engine/math/vec2_math.h"
#include "game/combat/combat_helpers.h"
#include "game/combat/pet_dog.h"
#include "game/core/game.h"

namespace game {
namespace {

// Steers a dog in town by picking a behaviour and turning it into a goal, a stop distance and a
// speed. updatePets calls updatePetIdle with those three already set for following the owner, and
// then does the actual move itself. Each step first checks the distance to the owner, then handles
// an expired timer, which may pick a new behaviour, and last writes the goal. The behaviour, its
// timer, wanderTarget, circleAngle and the generator state live in HeroDog and carry over between
// steps.
constexpr float kTwoPi = 6.28318530718f;
constexpr float kMovingSpeed = 1.2f;  // m/s above which the owner counts as moving
constexpr float kPortalKeepOut = 3.5f;
constexpr int kWanderTries = 6;

float u(HeroDog& dog) { return petRandomUnit(dog.rng); }

glm::vec2 along(float angle) { return glm::vec2(engine::detCosf(angle), engine::detSinf(angle)); }

}  // namespace

// Draws an angle and then a distance around the owner, so each attempt advances the generator by
// two draws. Reordering or adding draws changes every later choice of this dog.
glm::vec2 pickPetWanderPoint(Game& game, int slot, float minDistance, float maxDistance) {
    HeroDog& dog = game.sim.heroes[slot].dog;
    const glm::vec2 owner = game.sim.heroes[slot].position;
    for (int attempt = 0; attempt < kWanderTries; ++attempt) {
        const float angle = kTwoPi * u(dog);
        const float distance = minDistance + (maxDistance - minDistance) * u(dog);
        glm::vec2 point = owner + along(angle) * distance;
        game.keepInWalkable(point, 5.0f);
        // Tested after keepInWalkable so that it judges the point that would be returned. With
        // phase 0 the first attempt is taken; six rejected points fall back to the owner's
        // position.
        const bool nearPortal = game.sim.travel.portalTransition.phase != 0 &&
                                engine::distance2d(point, game.sim.travel.portalTransition.position) < kPortalKeepOut;
        if (!nearPortal) return point;
    }
    return owner;
}

void choosePetIdleBehaviour(Game& game, int slot) {
    using namespace pet_behaviour;
    const HeroState& owner = game.sim.heroes[slot];
    HeroDog& dog = game.sim.heroes[slot].dog;
    const bool moving = engine::length2d(owner.velocity) > kMovingSpeed;
    // A moving owner narrows the roll to about 0.6 to 0.82, which favours Circle and Pounce: a
    // draw of 0.25 gives 0.655, Circle, and 0.75 gives 0.765, Pounce. For a resting owner the full
    // range applies, with Stroll taking 28% of it and Walk 15%.
    const float x = moving ? u(dog) * 0.22f + 0.6f : u(dog);
    std::uint8_t b = ChaseTail;
    if (x < 0.28f)
        b = Stroll;
    else if (x < 0.43f)
        b = Walk;
    else if (x < 0.6f)
        b = Sniff;
    else if (x < 0.71f)
        b = Circle;
    else if (x < 0.82f)
        b = Pounce;
    else if (x < 0.91f)
        b = RollOver;
    dog.behaviour = b;
    // Cleared for every behaviour because Pounce reads zero as "not leapt yet" and ChaseTail
    // starts its turn from it.
    dog.circleAngle = 0.0f;
    switch (b) {
        case Stroll:
            dog.wanderTarget = pickPetWanderPoint(game, slot, 2.0f, 6.0f);
            dog.behaviourTimer = 6.0f;
            break;
        case Walk:
            if (game.testSwitches.autotest) game.runStats.dogTownTrips += 1;
            dog.wanderTarget = pickPetWanderPoint(game, slot, 8.0f, 14.0f);
            dog.behaviourTimer = 9.0f;
            break;
        case Sniff:
            dog.wanderTarget = dog.position;
            dog.behaviourTimer = 1.5f + 2.0f * u(dog);
            break;
        case Circle:
            // Starts from the dog's present bearing, so the goal does not jump to the far side of
            // the owner.
            dog.circleAngle = engine::detAtan2(dog.position.y - owner.position.y, dog.position.x - owner.position.x);
            dog.behaviourTimer = 2.5f;
            break;
        case Pounce:
            dog.wanderTarget = pickPetWanderPoint(game, slot, 1.5f, 4.0f);
            dog.behaviourTimer = 2.2f;
            break;
        case RollOver:
            dog.wanderTarget = dog.position;
            dog.behaviourTimer = 1.3f;
            break;
        default:
            dog.wanderTarget = dog.position;
            dog.behaviourTimer = 1.6f;
            break;
    }
    if (game.testSwitches.autotest && dog.behaviour >= 4 && dog.behaviour <= 7) game.runStats.dogTownPlays += 1;
}

void updatePetIdle(Game& game, int slot, float dt, glm::vec2& goal, float& stop, float& speed) {
    using namespace pet_behaviour;
    const HeroState& owner = game.sim.heroes[slot];
    HeroDog& dog = game.sim.heroes[slot].dog;
    const float ownerDistance = engine::distance2d(dog.position, owner.position);
    // Compares distance moved with speed times dt, which needs no division and gives false for a
    // step of zero length.
    const bool moving = engine::distance2d(owner.prevPosition, owner.position) > kMovingSpeed * dt;

    dog.behaviourTimer -= dt;
    // A leap of 0.9 sinks back to the ground in 0.3 s; updatePets adds hop to the ground height.
    dog.hop = std::max(dog.hop - 3.0f * dt, 0.0f);

    if (dog.behaviour != Follow) {
        // Walk targets lie up to 14 m from the owner and Stroll targets up to 6 m, so each limit
        // leaves a metre to spare. Once the owner moves, 4.5 m ends either one.
        const float limit = dog.behaviour == Walk ? 15.0f : 7.0f;
        if (ownerDistance > limit || (moving && ownerDistance > 4.5f)) {
            dog.behaviour = Follow;
            dog.behaviourTimer = 1.5f + 2.0f * u(dog);
            // Leaves goal, stop and speed untouched, so the caller's follow values apply in this
            // same step.
            return;
        }
    }

    // An ended Walk becomes a Sniff on the spot. Other play returns to Follow 35% of the time and
    // otherwise rolls again, while Follow starts play only within 3 m of the owner and else
    // retries in half a second.
    if (dog.behaviourTimer <= 0.0f) {
        if (dog.behaviour == Walk) {
            dog.behaviour = Sniff;
            dog.wanderTarget = dog.position;
            dog.behaviourTimer = 1.5f + u(dog);
        } else if (dog.behaviour != Follow) {
            if (u(dog) < 0.35f) {
                dog.behaviour = Follow;
                dog.behaviourTimer = 1.5f + 2.5f * u(dog);
            } else {
                choosePetIdleBehaviour(game, slot);
            }
        } else if (ownerDistance > 3.0f) {
            dog.behaviourTimer = 0.5f;
        } else {
            choosePetIdleBehaviour(game, slot);
        }
    }

    // Measured after the timer block, since that may have just set a new wanderTarget.
    const float toTarget = engine::distance2d(dog.position, dog.wanderTarget);
    switch (dog.behaviour) {
        case Stroll:
            goal = dog.wanderTarget;
            stop = 0.2f;
            speed = 2.59f;
            if (toTarget <= 0.3f) dog.behaviourTimer = std::min(dog.behaviourTimer, 0.6f);
            break;
        case Walk:
            goal = dog.wanderTarget;
            stop = 0.2f;
            // The zero takes effect at the next step's timer check, where Walk turns into Sniff.
            // Walk keeps the caller's speed, including any catch-up speed.
            if (toTarget <= 0.4f) dog.behaviourTimer = 0.0f;
            break;
        case Circle:
            // The goal runs at 2.6 x 3.2 = 8.32 m/s, below the dog's 9.25, so it can keep up
            // around a standing owner. In 2.5 s it covers 6.5 rad, just over a full turn.
            dog.circleAngle += 2.6f * dt;
            goal = owner.position + along(dog.circleAngle) * 3.2f;
            stop = 0.0f;
            speed = 9.25f;
            break;
        case Pounce:
            goal = dog.wanderTarget;
            stop = 0.6f;
            speed = 2.22f;
            // The leap comes once, a second in; circleAngle marks it taken (the pose plays the bite).
            if (2.2f - dog.behaviourTimer > 1.0f && dog.circleAngle == 0.0f) {
                // The 2.2 in the test must match the timer choosePetIdleBehaviour gives Pounce, or
                // the leap shifts in time.
                dog.circleAngle = 1.0f;
                dog.hop = 0.9f;
                dog.sinceBite = 0.0f;
            }
            if (dog.circleAngle > 0.0f) {
                speed = 6.66f;
                stop = 0.0f;
            }
            break;
        case ChaseTail:
            dog.circleAngle += 9.0f * dt;
            goal = dog.wanderTarget + along(dog.circleAngle) * 0.45f;
            stop = 0.0f;
            speed = 4.44f;
            break;
        case Sniff:
        case RollOver:
            goal = dog.wanderTarget;
            stop = 0.05f;
            speed = 2.22f;
            break;
        // Follow lands here and keeps the goal, stop and speed from updatePets.
        default: break;
    }
}

}  // namespace game
