// The island's place in the town: its geometry, its isle, its portal pair and the props around
// them. Built with the town inside the deterministic step, so every angle goes through the
// deterministic sine.
#include "game/town/island/island_place.h"

#include <algorithm>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/town/island/islet_table.h"
#include "game/town/town_helpers.h"
#include "game/world/props.h"

namespace game {
namespace {

// 300 degrees in radians, rounded to single precision; the deterministic sine takes it as a double.
constexpr float kIslandAngle = 5.235987663269043f;
// Distances along the island's direction are counted from its centre: the landing point, 28 before
// it, lies 150 - 28 = 122 from the town's centre and still within the radius of 34.
constexpr float kIslandDistance = 150.0f;
constexpr float kIslandRadius = 34.0f;
constexpr float kLandingBefore = 28.0f;
constexpr float kAltarBack = 22.0f;
constexpr float kAltarSide = 6.0f;
constexpr float kPierBeyond = 25.0f;
constexpr float kGardenSide = 22.5f;
constexpr glm::vec3 kTownPortalColour{1.0f, 0.78f, 0.42f};
constexpr glm::vec3 kLandingColour{1.0f, 0.86f, 0.55f};
constexpr float kPostSide = 2.65f;
constexpr float kPostRadius = 0.55f;
constexpr int kRimTreeSlots = 10;
constexpr float kDegree = 0.017453292f;  // single precision, as the rim's slots are laid out
constexpr float kTreeInsideCoast = 4.2f;
constexpr float kTreeMostOut = 27.5f;
constexpr float kLanternCorner = 17.2f;
constexpr float kLanternScale = 0.8f;

glm::vec2 along(float a) { return {engine::detCosf(a), engine::detSinf(a)}; }

}  // namespace

glm::vec2 islandDirection() { return along(kIslandAngle); }

// The island's direction turned by a quarter: at 300 degrees the direction is about (0.5, -0.866)
// and this is (0.866, 0.5).
glm::vec2 islandSideDirection() { return {-engine::detSinf(kIslandAngle), engine::detCosf(kIslandAngle)}; }

glm::vec2 islandCentre() { return kIslandDistance * islandDirection(); }

glm::vec2 islandLandingPoint() { return islandCentre() - kLandingBefore * islandDirection(); }

glm::vec2 altarPosition() { return islandCentre() - kAltarBack * islandDirection() + kAltarSide * islandSideDirection(); }

glm::vec2 shipHomePosition() { return islandCentre() + kPierBeyond * islandDirection(); }

float shipHomeYaw() {
    const glm::vec2 s = islandSideDirection();
    // x goes first because yaw 0 faces world +z, which a glm::vec2 holds in y. For the side
    // direction this gives about 60 degrees.
    return engine::detAtan2(s.x, s.y);
}

glm::vec2 gardenPosition() { return islandCentre() + kGardenSide * islandSideDirection(); }

glm::vec2 shrinePosition() { return islandCentre() - kGardenSide * islandSideDirection(); }

float islandOutwardYaw() {
    const glm::vec2 d = islandDirection();
    return engine::detAtan2(d.x, d.y);
}

float islandInwardYaw() {
    const glm::vec2 d = islandDirection();
    return engine::detAtan2(-d.x, -d.y);
}

// The isle is appended, so it must be added when the list's next index is kPlayerIslandIsle; the
// lookups by that constant depend on it.
void addPlayerIslandIsle(std::vector<Isle>& isles) {
    const glm::vec2 c = islandCentre();
    isles.push_back({c.x, c.y, kIslandRadius, 0.0f});
}

bool heroOnIsland(const Game& game, int hero) {
    // Tested before the number indexes the heroes; a bad slot counts as not on the island.
    if (hero < 0 || hero >= kHeroSlots) return false;
    const Terrain& terrain = game.sim.world.terrain;
    if (playerIslandIslet(terrain) < 0) return false;
    const HeroState& h = game.sim.heroes[hero];
    if (!h.joined || h.cloudRise || h.cloudLanding) return false;
    return terrain.isleAt(h.position) == kPlayerIslandIsle;
}

void addIslandPortals(const Game& game, std::vector<IsletPortal>& portals) {
    if (playerIslandIslet(game.sim.world.terrain) < 0) return;
    // Partners are list indices, taken before the first push: with four portals present the pair
    // becomes 4 and 5, each naming the other. Inserting or sorting entries afterwards would break
    // the links.
    const std::int32_t n = static_cast<std::int32_t>(portals.size());
    IsletPortal town;
    town.position = townIslandPortalPosition();
    town.yaw = islandInwardYaw();
    town.colour = kTownPortalColour;
    town.partner = n + 1;
    portals.push_back(town);
    IsletPortal landing;
    landing.position = islandLandingPoint();
    landing.yaw = islandOutwardYaw();
    landing.colour = kLandingColour;
    landing.partner = n;
    portals.push_back(landing);
}

void addPortalPostColliders(Game& game, glm::vec2 p, float yaw) {
    // With centres 2.65 to each side and a radius of 0.55, the passage between the posts is 4.2
    // wide.
    for (const float k : {-1.0f, 1.0f}) addTallCollider(game, p + k * kPostSide * lateralOf(yaw), kPostRadius);
}

void placeIslandPortalProps(Game& game, const PropPlacer& placer) {
    const Terrain& terrain = game.sim.world.terrain;
    if (playerIslandIslet(terrain) < 0) return;
    addPortalPostColliders(game, townIslandPortalPosition(), islandInwardYaw());
    addPortalPostColliders(game, islandLandingPoint(), islandOutwardYaw());

    // Trees round the rim, leaving open the side that faces the town and its portal.
    const glm::vec2 c = islandCentre();
    // The angle from the island's centre back to the town: 300 - 180 = 120 degrees.
    const float g = engine::detAtan2(-engine::detSinf(kIslandAngle), -engine::detCosf(kIslandAngle));
    for (int i = 0; i < kRimTreeSlots; ++i) {
        const float offset = static_cast<float>(36 * i + 18);
        // Slots lie at 18, 54 and so on up to 342 degrees from the town's side. Dropping the first
        // and last leaves eight trees and an opening of 108 degrees.
        if (offset < 30.0f || offset > 330.0f) continue;
        const float h = g + offset * kDegree;
        const glm::vec2 rim = c + kIslandRadius * along(h);
        // Trees follow an uneven coast but never stand beyond 27.5: a coast at 34 gives 29.8, cut
        // to 27.5, while one at 30 gives 25.8.
        const float r = std::min(terrain.isleCoastRadius(kPlayerIslandIsle, rim) - kTreeInsideCoast, kTreeMostOut);
        // Yaw and scale derive from the slot alone, so the trees vary yet come out the same in
        // every build; scales cycle through 0.85, 0.93 and 1.01.
        placer(PropKind::TownTree, c + r * along(h), 1.7f * h, 0.85f + 0.08f * static_cast<float>(i % 3));
    }

    // The corners follow the world's axes, like the plot's border, and at 17.2 stand just outside
    // its edge at 16.
    for (const glm::vec2 corner : {glm::vec2(-kLanternCorner, -kLanternCorner), glm::vec2(kLanternCorner, -kLanternCorner),
                                   glm::vec2(-kLanternCorner, kLanternCorner), glm::vec2(kLanternCorner, kLanternCorner)}) {
        const glm::vec2 p = c + corner;
        placer(PropKind::LanternPost, p, yawToward(p, c), kLanternScale);
    }
}

}  // namespace game
