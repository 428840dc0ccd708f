// The islet portals: the list of gate pairs between the town square and the islets, the crossing
// test of the town's step and the rigid carry from one gate to its partner, and the teleport of a
// hero to a point. The crossings are simulation: every peer carries the same heroes in the same
// step, so all angles go through the deterministic functions and nothing here draws a random number.
#include <algorithm>
#include <cstdio>

#include <SDL3/SDL.h>

#include "engine/audio/sound_tables.h"
#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/town/island/island_place.h"
#include "game/town/island/islet_table.h"
#include "game/town/town_helpers.h"
#include "game/world/props.h"

namespace game {
namespace {

// Carries heroes, with their dogs and cameras, between gates by comparing the last two positions
// of each step with every gate's plane. The gate list is rebuilt each tick and a gate finds its
// partner by index, so the order of entries is part of the contract. A path that goes through an
// opening is handed to one rigid turn and shift, which keeps speed, facing and height above ground
// continuous. The per-hero cooldown is shared by transit, refusal and teleport, and holds back the
// next crossing test. Dogs left behind are fetched after the crossings.
constexpr float kPi = 3.14159265358979f;
constexpr glm::vec3 kLandingColour{1.0f, 0.86f, 0.55f};
constexpr float kOpeningHalfWidth = 1.776f;
constexpr float kOpeningHalfHeight = 3.216f;
constexpr float kOpeningLift = 0.25f;  // the opening's lower edge above the ground
// Both limits are measured from the gate's ground to the hero's interpolated height. They are
// separate from the drawn opening, so changing the half height above does not move them.
constexpr float kLowestCrossing = -1.0f;
constexpr float kHighestCrossing = 6.1f;
constexpr float kTransitCooldown = 0.25f;
constexpr float kRefusedCooldown = 3.0f;
constexpr float kRefusedOffset = 0.05f;
constexpr float kPetFollowReach2 = 16.0f;  // a dog within 4 m goes along
constexpr float kPetStrayLimit = 1.5f;
constexpr float kPetStrayBehind = 1.4f;
constexpr float kTeleportCooldown = 1.2f;
constexpr float kCameraFocusHeight = 1.4f;
// Index into the list from buildIsletPortals, so it holds only while the island pair is appended
// right after the islet pairs.
constexpr std::int32_t kIslandTownGate = 8;

float dot2(glm::vec2 a, glm::vec2 b) { return a.x * b.x + a.y * b.y; }

// The rotation of a transit: (x, z) to (x cos t + z sin t, -x sin t + z cos t).
struct Turn {
    // Applied to (sin a, cos a) this gives (sin(a + t), cos(a + t)), so a turn by t simply adds t
    // to a yaw.
    float c;
    float s;
    glm::vec2 operator()(glm::vec2 v) const { return {v.x * c + v.y * s, -v.x * s + v.y * c}; }
};

bool networkGame(const Game& game) {
    return game.netSession.netMode == NetMode::Host || game.netSession.netMode == NetMode::Client;
}

bool movesFreely(const HeroState& hero) { return hero.joined && !hero.down && !inCloudTravel(hero); }

// The dog's isle follows the hero's: left on another isle for 1.5 s it is put behind him.
void bringStrayPets(Game& game, float dt) {
    const Terrain& terrain = game.sim.world.terrain;
    for (HeroState& hero : game.sim.heroes) {
        if (!hero.joined || !hero.dog.active) {
            hero.petStrayTime = 0.0f;
            continue;
        }
        if (terrain.isleAt(hero.dog.position) == terrain.isleAt(hero.position)) {
            hero.petStrayTime = 0.0f;
            continue;
        }
        // The time must be unbroken: a single step on the same isle, or an inactive dog, sets it
        // back to zero above.
        hero.petStrayTime += dt;
        if (hero.petStrayTime < kPetStrayLimit) continue;
        hero.petStrayTime = 0.0f;
        const glm::vec2 at = hero.position - kPetStrayBehind * hero.facing;
        hero.dog.position = at;
        // Previous and current place are set alike, so the dog shows no movement spanning two
        // isles.
        hero.dog.prevPosition = at;
        hero.dog.height = game.groundHeight(at);
        hero.dog.prevHeight = hero.dog.height;
    }
}

// Everything is moved by the same turn about the gate and shift to its partner, so the hero leaves
// the partner at the offset and speed he entered with. The caller must already have decided that
// he crossed.
void portalTransit(Game& game, int h, const IsletPortal& from, float entryYaw, const IsletPortal& to) {
    HeroState& hero = game.sim.heroes[h];
    // The extra half turn makes walking into one front come out of the other. With both yaws 0,
    // theta is pi: a hero 0.1 behind the entry plane lands 0.1 in front of the partner, his
    // velocity reversed.
    const float theta = to.yaw - entryYaw + kPi;
    const Turn turn{engine::detCosf(theta), engine::detSinf(theta)};
    const auto carry = [&](glm::vec2 p) { return to.position + turn(p - from.position); };
    const float rise = game.groundHeight(to.position) - game.groundHeight(from.position);

    const glm::vec2 oldPosition = hero.position;
    // Taken before the hero moves; afterwards the distance would span both gates and no dog would
    // follow.
    const glm::vec2 dogOffset = hero.dog.position - oldPosition;
    hero.position = carry(hero.position);
    hero.prevPosition = carry(hero.prevPosition);
    hero.velocity = turn(hero.velocity);
    hero.facing = turn(hero.facing);
    // Heights are shifted by the ground difference, not set to the ground, so a jump through the
    // gate goes on in the air.
    hero.height += rise;
    hero.prevHeight += rise;
    hero.floorHeight += rise;
    hero.isletPortalCooldown = kTransitCooldown;

    if (hero.dog.active && dot2(dogOffset, dogOffset) < kPetFollowReach2) {
        hero.dog.position = carry(hero.dog.position);
        hero.dog.prevPosition = carry(hero.dog.prevPosition);
        hero.dog.facing = turn(hero.dog.facing);
        hero.dog.height = game.groundHeight(hero.dog.position);
        hero.dog.prevHeight = hero.dog.height;
    }

    HeroCamera& camera = game.frameState.heroCameras[h];
    const glm::vec2 focus = carry({camera.focus.x, camera.focus.z});
    camera.focus = glm::vec3(focus.x, camera.focus.y + rise, focus.y);
    // A camera yaw looks along (sin yaw, -cos yaw), unlike a gate's yaw, so the direction is
    // turned as a vector and converted back with the same sign.
    const glm::vec2 look = turn({engine::detSinf(camera.yaw), -engine::detCosf(camera.yaw)});
    camera.yaw = engine::detAtan2(look.x, -look.y);

    game.playSfxAt(engine::SfxId::Teleport, hero.position.x, hero.position.y, 0.6f, 0.1f);
    if (game.testSwitches.dummyTest)
        SDL_Log(
            "Portal wysepki: gracz %d przeszedl (%.1f %.1f) -> (%.1f %.1f), ped (%.1f %.1f), kamera yaw %.2f, "
            "brama %.0f -> %.0f",
            h + 1, static_cast<double>(oldPosition.x), static_cast<double>(oldPosition.y),
            static_cast<double>(hero.position.x), static_cast<double>(hero.position.y),
            static_cast<double>(hero.velocity.x), static_cast<double>(hero.velocity.y), static_cast<double>(camera.yaw),
            static_cast<double>(from.position.x), static_cast<double>(to.position.x));
}

}  // namespace

glm::vec2 lateralOf(float yaw) { return {engine::detCosf(yaw), -engine::detSinf(yaw)}; }

bool inCloudTravel(const HeroState& hero) { return hero.cloudRise || hero.cloudLanding; }

// Each islet adds its town gate at an even index and its landing at the next odd one, each naming
// the other as partner. Islet 2 gives entries 4 and 5. A world without isles gives an empty list.
std::vector<IsletPortal> Game::buildIsletPortals() const {
    std::vector<IsletPortal> portals;
    if (sim.world.terrain.isles.empty()) return portals;
    portals.reserve(2 * kIsletCount + 2);
    for (std::int32_t i = 0; i < kIsletCount; ++i) {
        const glm::vec2 d = isletDirection(i);
        IsletPortal town;
        town.position = isletGatePosition(i);
        town.yaw = engine::detAtan2(-d.x, -d.y);
        town.colour = kIslets[static_cast<std::size_t>(i)].colour;
        town.partner = 2 * i + 1;
        portals.push_back(town);
        IsletPortal landing;
        landing.position = isletLandingPosition(i);
        landing.yaw = engine::detAtan2(d.x, d.y);
        landing.colour = kLandingColour;
        landing.partner = 2 * i;
        portals.push_back(landing);
    }
    addIslandPortals(*this, portals);  // entries 8 and 9
    return portals;
}

engine::PortalFrame Game::isletPortalFrame(const IsletPortal& portal) const {
    return engine::makePortalFrame({portal.position.x, groundHeight(portal.position) + kOpeningLift, portal.position.y},
                                   portal.yaw, {kOpeningHalfWidth, kOpeningHalfHeight});
}

void Game::islePortalTick(float dt) {
    if (sim.world.terrain.isles.empty()) return;
    const std::vector<IsletPortal> portals = buildIsletPortals();
    for (int h = 0; h < kHeroSlots; ++h) {
        HeroState& hero = sim.heroes[h];
        // Runs down before the checks below, so it also expires while a hero is down or travelling
        // by cloud.
        hero.isletPortalCooldown = std::max(hero.isletPortalCooldown - dt, 0.0f);
        if (!movesFreely(hero) || hero.isletPortalCooldown > 0.0f || sim.menuBackdrop != 0) continue;
        for (std::size_t j = 0; j < portals.size(); ++j) {
            const IsletPortal& portal = portals[j];
            const glm::vec2 n = propForward(portal.yaw);
            const float before = dot2(hero.prevPosition - portal.position, n);
            const float after = dot2(hero.position - portal.position, n);
            // A distance of exactly zero counts as behind. Past this line the two distances
            // differ, so the division below cannot be by zero.
            if ((before > 0.0f) == (after > 0.0f)) continue;
            // The share of the step walked when the plane was met: from 0.3 to -0.1 gives 0.75.
            // Place and height are both taken there, so a fast hero is judged in the opening, not
            // where he ended.
            const float t = before / (before - after);
            const glm::vec2 crossing = hero.prevPosition + t * (hero.position - hero.prevPosition);
            const float height = hero.prevHeight + t * (hero.height - hero.prevHeight) - groundHeight(portal.position);
            if (std::abs(dot2(crossing - portal.position, lateralOf(portal.yaw))) > kOpeningHalfWidth ||
                height < kLowestCrossing || height > kHighestCrossing)
                continue;

            const bool local = !networkGame(*this) || h == netSession.localSlot;
            if (static_cast<std::int32_t>(j) == kIslandTownGate && !islandAvailable(*this)) {
                // Back to the side he came from, and no second try for a while.
                const float side = before > 0.0f ? kRefusedOffset : -kRefusedOffset;
                // Only the distance along the normal changes. Going from 0.2 to -0.1, he is moved
                // by 0.15 and stands at 0.05 on his old side.
                hero.position += (side - after) * n;
                hero.isletPortalCooldown = kRefusedCooldown;
                if (h == netSession.localSlot)
                    showNotice(
                        "Wyspy w grze z drużyną będą dostępne razem z zaproszeniami. Na razie wejdziesz na "
                        "swoją wyspę w grze solo.");
                break;
            }
            // Entering from behind adds half a turn, so he leaves through the partner's front
            // whichever side he came from.
            const float entryYaw = before > 0.0f ? portal.yaw : portal.yaw + kPi;
            portalTransit(*this, h, portal, entryYaw, portals[static_cast<std::size_t>(portal.partner)]);
            if (local) {
                if (static_cast<std::int32_t>(j) == kIslandTownGate) {
                    showNotice("Twoja wyspa");
                    countIslandVisit(*this);
                } else if (j % 2 == 0 && j < 2 * kIsletCount) {
                    // Even entries below the island pair are town gates, so half the index is the
                    // islet. Return trips show no name.
                    showNotice(isletName(static_cast<std::int32_t>(j / 2)));
                }
            }
            // One gate per hero and step: after a carry his positions belong to the partner's side
            // and must not be tested again.
            break;
        }
    }
    // Runs after the crossings, so a dog carried with its hero is already on his isle when the two
    // are compared.
    bringStrayPets(*this, dt);
    updateTrainingIslet(dt);
}

// Puts a hero at rest on the ground at the point; a slot out of range is ignored. Previous and
// current positions become equal, so the jump itself is not taken for a walk through a gate.
void teleportHero(Game& game, int h, glm::vec2 point, float yaw) {
    if (h < 0 || h >= kHeroSlots) return;
    HeroState& hero = game.sim.heroes[h];
    // Must come before the position is overwritten, as this burst marks the place he leaves.
    game.spawnParticles({hero.position.x, hero.height + 1.0f, hero.position.y}, 26, {1.0f, 0.9f, 0.6f}, 6.0f, 0.22f);
    const float ground = game.groundHeight(point);
    hero.position = point;
    hero.prevPosition = point;
    hero.height = ground;
    hero.prevHeight = ground;
    hero.floorHeight = ground;
    hero.velocity = glm::vec2(0.0f);
    hero.verticalSpeed = 0.0f;
    hero.grounded = true;
    hero.sliding = false;
    hero.isletPortalCooldown = kTeleportCooldown;
    hero.facing = propForward(yaw);

    HeroCamera& camera = game.frameState.heroCameras[h];
    camera.focus = glm::vec3(point.x, ground + kCameraFocusHeight, point.y);
    camera.yaw = engine::detAtan2(hero.facing.x, -hero.facing.y);

    if (hero.dog.active) {
        const glm::vec2 at = point - 1.2f * hero.facing + 0.8f * lateralOf(yaw);
        hero.dog.position = at;
        hero.dog.prevPosition = at;
        hero.dog.height = game.groundHeight(at);
        hero.dog.prevHeight = hero.dog.height;
    }

    game.spawnParticles({point.x, ground + 1.0f, point.y}, 34, {1.0f, 0.92f, 0.7f}, 7.0f, 0.24f);
    game.playSfxAt(engine::SfxId::Teleport, point.x, point.y, 0.8f, 0.0f);
    game.frameState.teleportFlash[h] = 1.0f;
}

}  // namespace game
