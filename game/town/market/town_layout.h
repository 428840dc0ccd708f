#pragma once
// The town's layout: the market square's stall table and the fixed places of the town. The town is
// never stored: Game::buildTown lays it out again from the stage and the run seed on every visit,
// so every peer and every replay stands in the same town.
#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "game/town/travel/travel.h"
#include "game/world/props.h"

namespace game {

// One stall of the market square: where it stands, its model, its trader and the goods it shows
// (a run of Game::shopItems).
struct TownStall {
    float x;
    float z;
    std::uint8_t stallProp;    // PropKind
    std::uint8_t traderModel;  // one of the four trader figures
    std::int32_t firstGood;
    std::int32_t goodCount;
};

inline constexpr int kTownStallCount = 4;
inline constexpr std::array<TownStall, kTownStallCount> kTownStalls = {{
    {-10.5f, -4.5f, static_cast<std::uint8_t>(PropKind::BlacksmithStall), 0, 0, 2},
    {10.5f, -4.5f, static_cast<std::uint8_t>(PropKind::WizardStall), 2, 4, 1},
    {-10.5f, 6.5f, static_cast<std::uint8_t>(PropKind::AlchemistStall), 1, 2, 1},
    {10.5f, 6.5f, static_cast<std::uint8_t>(PropKind::FoodStall), 3, 3, 1},
}};
// The stall of this trader also sells the pact.
inline constexpr std::uint8_t kPactTraderModel = 2;

// Fixed places of the town.
inline constexpr std::uint32_t kTownSeedFactor = 104729u;
inline constexpr float kTownMainRadius = 28.0f;
inline constexpr glm::vec2 kTownExitPortal{0.0f, -11.5f};
inline constexpr glm::vec2 kCampTeleporter{0.0f, -17.0f};
inline constexpr float kSquareGoodRing = 8.0f;  // the square's goods before the stalls take them
inline constexpr glm::vec2 kCampSpring{-8.5f, 2.5f};
inline constexpr glm::vec2 kMarketSpring{0.0f, 2.6f};
// Collider grid half extents: the camp or square alone, with the islets, with the player's island.
inline constexpr float kTownGridExtent = 28.0f;
inline constexpr float kIsletsGridExtent = 123.0f;
inline constexpr float kIslandGridExtent = 188.0f;

// A stall's frame: its front f (towards the centre) and its side s, turned right of the front.
struct StallFrame {
    glm::vec2 origin;
    glm::vec2 forward;
    glm::vec2 side;
};
StallFrame stallFrame(const TownStall& stall);

// The yaw that turns something standing at p to face the town centre.
float yawToCentre(glm::vec2 p);

// Moves the square's goods from their ring to the stalls' counters: every stall's run of goods,
// stopping at the end of the list (a short list leaves the later stalls empty).
void placeStallGoods(std::vector<ShopItem>& goods);

}  // namespace game
