// Building the town world: its terrain, the open exit portal, the goods and where they stand. The
// town is rebuilt from the stage and the run seed on every arrival, inside the deterministic step,
// so all angles go through the deterministic sine and the loot stream's draws keep their order.
#include "game/town/market/town_layout.h"

#include <cstddef>

#include "engine/math/det_math.h"
#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "game/town/market/shop_stock.h"
#include "game/town/town_helpers.h"

namespace game {
namespace {

constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;
constexpr float kSquareGoodFirstDegrees = 200.0f;
constexpr float kSquareGoodStepDegrees = 35.0f;
constexpr float kStallGoodReach = 3.3f;   // the counter before the stall
constexpr float kStallGoodSpread = 1.7f;  // two goods stand this far left and right
constexpr float kPactGoodReach = 3.1f;
constexpr float kPactGoodSpread = 1.2f;

// Sets a terrain flag, bumping the version when it changes.
void setTerrainFlag(Terrain& terrain, std::uint8_t& flag, std::uint8_t value) {
    if (flag == value) return;
    flag = value;
    terrain.version += 1;
}

}  // namespace

StallFrame stallFrame(const TownStall& stall) {
    const float c = engine::detAtan2(-stall.x, -stall.z);
    const float sine = engine::detSinf(c);
    const float cosine = engine::detCosf(c);
    return {{stall.x, stall.z}, {sine, cosine}, {cosine, -sine}};
}

float yawToCentre(glm::vec2 p) { return engine::detAtan2(-p.x, -p.y); }

void placeStallGoods(std::vector<ShopItem>& goods) {
    for (const TownStall& stall : kTownStalls) {
        const StallFrame frame = stallFrame(stall);
        for (std::int32_t k = 0; k < stall.goodCount; ++k) {
            const auto index = static_cast<std::size_t>(stall.firstGood + k);
            if (index >= goods.size()) break;
            const float offset = stall.goodCount == 1 ? 0.0f : (static_cast<float>(k) - 0.5f) * 2.0f * kStallGoodSpread;
            goods[index].position = frame.origin + kStallGoodReach * frame.forward + offset * frame.side;
        }
    }
}

bool Game::isMarketTown() const {
    return sim.world.inTown && worldStyle() == 2 &&
           gpu.propModels[static_cast<std::size_t>(PropKind::BlacksmithStall)].indexCount > 0;
}

void Game::buildTown() {
    sim.world.shrines.clear();
    sim.world.stageGates.clear();
    sim.world.inTown = true;
    applyStagePalette();

    // Every peer derives the same ground from the stage and the run seed (wrapping in 32 bits).
    const std::uint32_t seed = static_cast<std::uint32_t>(sim.world.stage) * kTownSeedFactor + sim.runSeed;
    sim.world.terrain.reset(static_cast<std::int32_t>(seed));
    clearStageObjects();
    setTerrainFlag(sim.world.terrain, sim.world.terrain.flat, 1);
    setTerrainFlag(sim.world.terrain, sim.world.terrain.islandMode, worldStyle() == 2 ? 1 : 0);
    sim.world.terrain.version += 1;
    sim.world.terrain.mainRadius = kTownMainRadius;

    const bool market = isMarketTown();
    if (market) setupIsletIsles(*this);
    buildMapImage();

    clearTeleporter(*this);
    // The portal to the next stage stands open from the start.
    sim.world.teleporterPos = kCampTeleporter;
    sim.world.teleporterState = static_cast<std::uint8_t>(TeleporterState::PortalOpen);
    sim.world.teleporterCharge = 1.0f;
    sim.world.exitPortalPos = kTownExitPortal;

    sim.world.shopItems.clear();
    const std::vector<std::int32_t> heroSlots = joinedHeroSlots(*this);
    const float timeFactor = shopTimeFactor(sim.runTime);
    for (std::int32_t i = 0; i < kSquareGoodCount; ++i) {
        ShopItem good = rollSquareGood(*this, i, heroSlots, timeFactor);
        const float a = (kSquareGoodFirstDegrees + kSquareGoodStepDegrees * static_cast<float>(i)) * kRadiansPerDegree;
        good.position = kSquareGoodRing * glm::vec2(engine::detCosf(a), engine::detSinf(a));
        sim.world.shopItems.push_back(good);
    }
    sim.world.shopItems.push_back(
        makeShopItem(kShopKindHealing, kSquarePlace, kCampSpring, 0, squareHealingPrice(timeFactor)));

    if (market) {
        placeStallGoods(sim.world.shopItems);
        for (ShopItem& good : sim.world.shopItems)
            if (good.kind == kShopKindHealing) good.position = kMarketSpring;
        sim.world.teleporterPos = kTeleporterNowhere;
        for (const TownStall& stall : kTownStalls) {
            if (stall.traderModel != kPactTraderModel) continue;
            const StallFrame frame = stallFrame(stall);
            const glm::vec2 counter = frame.origin + kPactGoodReach * frame.forward;
            const auto index = static_cast<std::size_t>(stall.firstGood);
            if (index < sim.world.shopItems.size())
                sim.world.shopItems[index].position = counter - kPactGoodSpread * frame.side;
            ShopItem pact = rollPactGood(*this, timeFactor);
            pact.position = counter + kPactGoodSpread * frame.side;
            sim.world.shopItems.push_back(pact);
        }
        stockShop(*this);
    }

    setupTownLayout(*this);
    sim.world.groundDirty = true;
    runStats.stepEvents |= kStepTownBuild;
}

}  // namespace game
