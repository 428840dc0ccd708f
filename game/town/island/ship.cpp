// The island's flying ship: its reset at run start, its flight inside the fixed step from the
// pilot's step commands, boarding and leaving, and the camera's pull-back for its pilot.
// Simulation code: f32 arithmetic in a fixed order and the deterministic sine only.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/audio/sound_tables.h"
#include "engine/math/det_math.h"
#include "engine/text/translate.h"
#include "game/core/game.h"
#include "game/town/island/island_place.h"
#include "game/town/island/islet_table.h"
#include "game/town/town_helpers.h"

namespace game {
namespace {

// wrapAngle returns angles in the range from -kPi to kPi; a yaw of 0 looks along +y.
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;
// Beyond this many turns an angle is first brought near the range in one exact step.
constexpr float kDirectWrapLimit = 64.0f * kTwoPi;
// Height above the ground at which the ship is parked, at its pier and where a pilot leaves it. It
// lies above kKeel, so a parked ship does not start below its lowest flying height.
constexpr float kPierLift = 1.6f;
// The two reaches are squares, compared with distance2: boarding works within 4 m, and a pilot
// counts as separated beyond 6 m.
constexpr float kBoardReach2 = 16.0f;
constexpr float kBoardHeight = 4.0f;
constexpr float kPilotReach2 = 36.0f;
constexpr float kSteerAccel = 14.0f;
constexpr float kBrakeAccel = 9.0f;
constexpr float kClimbSpeed = 7.0f;
constexpr float kClimbAccel = 14.0f;
constexpr float kRange = 230.0f;
constexpr float kSeaFloor = -6.0f;
constexpr float kKeel = 1.1f;
constexpr float kCeiling = 48.0f;
constexpr float kTurnRate = 2.5f;
constexpr float kBankFactor = 0.25f;
constexpr float kMostBank = 0.35f;
constexpr float kBankRate = 4.0f;
constexpr float kLeaveHeight = 8.0f;
constexpr float kStepOff = 2.4f;
constexpr float kDeckHeight = 0.32f;
constexpr float kLowNoticeSeconds = 2.0f;
constexpr float kPilotPullback = 6.0f;

// Top speed by the engine's level: 12 at level 0, 20 at level 1, 30 from level 2 up.
float shipSpeed(std::uint8_t engineLevel) { return engineLevel == 0 ? 12.0f : engineLevel == 1 ? 20.0f : 30.0f; }

bool freeToFly(const HeroState& hero) { return hero.joined && !hero.down && !inCloudTravel(hero); }

float distance2(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

}  // namespace

// Brings an angle into the range by whole turns: 3.5 becomes -2.783. Infinity and not-a-number
// give 0.
float wrapAngle(float a) {
    // A yaw from a damaged stream may be huge or not a number: it must still end.
    if (!std::isfinite(a)) return 0.0f;
    // Subtracting one turn from a huge float can leave it unchanged, so the loops below would not
    // end; fmod cuts it to less than one turn first.
    if (std::abs(a) > kDirectWrapLimit) a = std::fmod(a, kTwoPi);
    while (a > kPi) a -= kTwoPi;
    while (a < -kPi) a += kTwoPi;
    return a;
}

void resetShipState(Game& game) {
    // The levels are cleared before the conditions are tested, so a replay or a run without an
    // island does not keep those of the run before.
    std::fill(std::begin(game.sim.islandRun.upgradesInEffect), std::end(game.sim.islandRun.upgradesInEffect),
              std::uint8_t{0});
    game.menus.altarPanelOpen = false;
    game.sim.islandRun.ship = ShipState{};
    if (islandAvailable(game) && !game.replays.replayPlayer.playing) {
        if (!game.island.loaded) loadIsland(game);
        std::copy(std::begin(game.island.upgrades), std::end(game.island.upgrades),
                  game.sim.islandRun.upgradesInEffect);
    }
    const bool any =
        std::any_of(std::begin(game.sim.islandRun.upgradesInEffect), std::end(game.sim.islandRun.upgradesInEffect),
                    [](std::uint8_t level) { return level > 0; });
    // Without a bought upgrade nothing is recorded.
    if (any) recordIslandUpgrades(game, game.sim.islandRun.upgradesInEffect);
}

// Runs the ship for hero k and returns true when it has placed that hero in this step, flying or
// just stepped off. False means the ship left the hero alone. The previous pose is copied only in
// the call for hero 0, so that call has to come before those for the others.
bool Game::updateShip(int k, const InputCommand& command, float dt) {
    ShipState& ship = sim.islandRun.ship;
    if (k == 0 && testHooks.shipStep) testHooks.shipStep(dt);
    if (playerIslandIslet(sim.world.terrain) < 0 || sim.menuBackdrop != 0 || netSession.netMode != NetMode::None ||
        sim.islandRun.upgradesInEffect[0] == 0) {
        // Frees the helm when the ship stops being available, which also ends shipCameraPullback
        // for this hero.
        if (ship.pilot == k) ship.pilot = -1;
        return false;
    }
    // Runs on the first step and again after a separation cleared the flag. The previous pose
    // equals the new one, so the return to the pier shows no motion in between.
    if (!ship.spawned) {
        ship = ShipState{};
        ship.spawned = true;
        ship.position = ship.prevPosition = shipHomePosition();
        ship.height = ship.prevHeight = groundHeight(shipHomePosition()) + kPierLift;
        ship.yaw = ship.prevYaw = shipHomeYaw();
    }
    if (k == 0) {
        ship.prevPosition = ship.position;
        ship.prevHeight = ship.height;
        ship.prevYaw = ship.yaw;
    }
    // A copy, so that the test hook can replace the input without touching the caller's command.
    InputCommand c = command;
    if (k == 0 && testHooks.shipCommand) testHooks.shipCommand(c);
    HeroState& hero = sim.heroes[k];
    const bool use = c.pressed(CommandButton::Use);

    // Marks that this step's Use press was spent on boarding; otherwise the same press would be
    // taken as leaving further down.
    bool boarded = false;
    if (ship.pilot < 0) {
        if (!use || !freeToFly(hero) || distance2(hero.position, ship.position) > kBoardReach2 ||
            std::abs(hero.height - ship.height) > kBoardHeight)
            return false;
        ship.velocity = glm::vec2(0.0f);
        ship.pilot = k;
        ship.climbSpeed = 0.0f;
        playSfxAt(engine::SfxId::Jump, ship.position.x, ship.position.y, 0.6f, 0.08f);
        boarded = true;
    } else {
        if (ship.pilot != k) return false;
        if (!freeToFly(hero) || distance2(hero.position, ship.position) > kPilotReach2) {
            // Separated from the ship (teleported, fallen, downed): it goes back to its pier.
            ship.pilot = -1;
            ship.spawned = false;
            return false;
        }
    }

    // Steering: the stick turned by the camera's yaw, as the hero runs.
    const float v = shipSpeed(sim.islandRun.upgradesInEffect[1]);
    const float s = engine::detSinf(c.aimAngle);
    const float co = engine::detCosf(c.aimAngle);
    const float wx = co * c.moveX + s * c.moveY;
    const float wz = s * c.moveX - co * c.moveY;
    // The stick's length is capped at 1, so a diagonal (1, 1) flies no faster than (1, 0). At v =
    // 20 a half-pushed stick gives 10. The 0.01 threshold also keeps the division by m away from
    // zero.
    const float m = std::sqrt(wx * wx + wz * wz);
    const float w = std::min(m, 1.0f);
    const bool steering = w > 0.01f;
    const glm::vec2 wanted = steering ? glm::vec2(wx, wz) * (w * v / m) : glm::vec2(0.0f);
    const float most = (steering ? kSteerAccel : kBrakeAccel) * dt;
    const glm::vec2 change = wanted - ship.velocity;
    const float changeLength = std::sqrt(change.x * change.x + change.y * change.y);
    // Within one step's reach the wanted velocity is taken exactly: no overshoot, and no division
    // by a zero changeLength. At dt 0.02 the reach is 0.28 when steering and 0.18 when braking.
    if (changeLength <= most)
        ship.velocity = wanted;
    else
        ship.velocity += change * (most / changeLength);

    // Jump wins when both buttons are held.
    const float climbGoal = c.pressed(CommandButton::JumpHeld)    ? kClimbSpeed
                            : c.pressed(CommandButton::SlideHeld) ? -kClimbSpeed
                                                                  : 0.0f;
    ship.climbSpeed += std::clamp(climbGoal - ship.climbSpeed, -kClimbAccel * dt, kClimbAccel * dt);

    ship.position += ship.velocity * dt;
    ship.height += ship.climbSpeed * dt;

    // The ship keeps within the range of the town; the outward part of its motion goes.
    const float r = std::sqrt(ship.position.x * ship.position.x + ship.position.y * ship.position.y);
    if (r > kRange) {
        const glm::vec2 n = ship.position / r;
        ship.position = n * kRange;
        // Only a positive outward speed is removed, so the ship slides along the edge and can turn
        // back. With n = (1, 0), velocity (10, 5) becomes (0, 5), while (-10, 5) stays.
        ship.velocity -= n * std::max(0.0f, n.x * ship.velocity.x + n.y * ship.velocity.y);
    }

    const float g = groundHeight(ship.position);
    // Over deep ground the sea floor counts instead: ground at -20 gives a lowest height of -6 +
    // 1.1 = -4.9.
    const float lowest = std::max(g, kSeaFloor) + kKeel;
    if (ship.height < lowest) {
        ship.height = lowest;
        ship.climbSpeed = std::max(ship.climbSpeed, 0.0f);
    }
    // Tested after the lower limit, so the ceiling wins where the ground leaves no room between
    // them.
    if (ship.height > kCeiling) {
        ship.height = kCeiling;
        ship.climbSpeed = std::min(ship.climbSpeed, 0.0f);
    }

    float turn = 0.0f;
    // Below a speed of about 1.41 the ship keeps its yaw, since a nearly still ship has no steady
    // heading.
    if (ship.velocity.x * ship.velocity.x + ship.velocity.y * ship.velocity.y > 2.0f) {
        // Turns by a fraction of the remaining angle, the short way round: from yaw 3.0 to heading
        // -3.0 the difference is 0.283, not -6.0.
        turn = wrapAngle(engine::detAtan2(ship.velocity.x, ship.velocity.y) - ship.yaw) * std::min(kTurnRate * dt, 1.0f);
        ship.yaw = wrapAngle(ship.yaw + turn);
    }
    // The turn over dt is the yaw rate: 1 rad/s leans the ship by 0.25 the other way, and from 1.4
    // rad/s the limit of 0.35 holds.
    const float bankGoal = std::clamp(-turn / std::max(dt, 0.0001f) * kBankFactor, -kMostBank, kMostBank);
    ship.roll += (bankGoal - ship.roll) * std::min(kBankRate * dt, 1.0f);

    if (use && !boarded) {
        // Leaving needs ground above the sea floor under the ship and less than 8 m between them.
        if (g > kSeaFloor && ship.height - g < kLeaveHeight) {
            ship.pilot = -1;
            ship.velocity = glm::vec2(0.0f);
            ship.roll = 0.0f;
            ship.climbSpeed = 0.0f;
            ship.height = g + kPierLift;
            // The ship faces (sin yaw, cos yaw), so this direction is at right angles to it: the
            // hero steps off over the side.
            const glm::vec2 off(engine::detCosf(ship.yaw), -engine::detSinf(ship.yaw));
            const glm::vec2 at = ship.position + kStepOff * off;
            const float ground = groundHeight(at);
            hero.position = at;
            hero.height = ground;
            hero.floorHeight = ground;
            hero.velocity = glm::vec2(0.0f);
            hero.verticalSpeed = 0.0f;
            hero.grounded = true;
            playSfxAt(engine::SfxId::Land, hero.position.x, hero.position.y, 0.6f, 0.08f);
            return true;
        }
        // Too high or over the sea, the pilot stays aboard and the step goes on as normal flight.
        frameState.noticeText = engine::tr("Zniż lot nad lądem, żeby wysiąść");
        frameState.noticeTimer = kLowNoticeSeconds;
    }

    // The pilot is carried on the deck with no motion of their own. This also renews the closeness
    // that the separation test checks in the next step.
    hero.position = ship.position;
    hero.height = ship.height + kDeckHeight;
    hero.floorHeight = hero.height;
    hero.velocity = glm::vec2(0.0f);
    hero.verticalSpeed = 0.0f;
    hero.grounded = true;
    hero.sliding = false;
    hero.onProp = true;
    hero.facing = {engine::detSinf(ship.yaw), engine::detCosf(ship.yaw)};
    return true;
}

float Game::shipCameraPullback(int hero) const {
    // The first test matters for a hero of -1, which would otherwise match the empty helm.
    return sim.islandRun.ship.pilot >= 0 && sim.islandRun.ship.pilot == hero ? kPilotPullback : 0.0f;
}

}  // namespace game
