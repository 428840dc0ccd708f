// The party in the town: arriving with or without a portal, lining the heroes up, the town's part
// of the fixed step (the goods' timers, the cloud jumps and the purchases by the use button) and
// the run reset's undo of the town. The run clock stands still here (the step does not advance it
// while the party is in the town).
#include <algorithm>
#include <cstdint>

#include "engine/audio/sound_tables.h"
#include "engine/math/vec2_math.h"
#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/town/market/shop_purchase.h"
#include "game/town/town_helpers.h"

namespace game {
namespace {

constexpr glm::vec2 kTownLineUp{0.0f, 6.0f};  // where the party stands after entering the town
constexpr float kLineUpSpacing = 1.5f;
constexpr float kReviveHealth = 0.3f;  // of the maximum, for a downed hero lined up
constexpr float kLineUpShield = 2.0f;  // seconds of invulnerability after the line-up
constexpr float kCameraFocusHeight = 1.4f;
constexpr float kTownMusicFade = 3.0f;
constexpr int kFinalMusicCategory = 4;

// The common tail of both arrivals: counters, the notice, the sound and the town's music, and the
// next stage's track loaded ahead of time.
void announceTownArrival(Game& game) {
    game.online.requestReconnect();
    game.telemetry.stageStart();
    game.sim.travel.townVisits += 1;
    if (game.testSwitches.autotest) game.runStats.shopVisits += 1;

    const bool marketTown = game.isMarketTown();
    if (game.sim.startedInTown) {
        game.showNotice("Miasto: handlarze czekają, portal obok zabierze cię na wyprawę");
    } else if (marketTown) {
        game.showNotice("Miasto: czas wyprawy stoi, potwory tu nie wejdą");
    } else {
        game.showNotice("Sklep wędrowca: czas stoi, potwory tu nie wejdą");
    }
    game.playSfx(engine::SfxId::Teleport, 1.0f, 1.0f);
    game.requestMusic(engine::kMusicTown, kTownMusicFade);
    game.requestMusicLoad(std::clamp(game.sim.world.stage + 1, 1, kFinalMusicCategory));
}

// The unsold good nearest to the point within reach; among equal distances the later one. -1 when
// none is in reach.
int nearestGoodInReach(const std::vector<ShopItem>& goods, glm::vec2 point) {
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < static_cast<int>(goods.size()); ++i) {
        const ShopItem& good = goods[static_cast<std::size_t>(i)];
        if (good.sold) continue;
        const glm::vec2 d = good.position - point;
        const float squared = engine::dot2d(d, d);
        if (squared > kShopReachSquared) continue;
        if (best < 0 || squared <= bestDistance) {
            best = i;
            bestDistance = squared;
        }
    }
    return best;
}

}  // namespace

void Game::enterTown() {
    // Crystals and coins still lying go to the nearest joined hero who stands; with none they are
    // lost.
    collectLeftoverPickups();
    clearStageEntities();
    resetWorldEvents();
    resetPortalTransition();
    buildTown();
    lineUpHeroes(kTownLineUp);
    for (HeroCamera& camera : frameState.heroCameras) camera.yaw = 0.0f;
    announceTownArrival(*this);
}

void onArrivedInTown(Game& game) { announceTownArrival(game); }

void Game::lineUpHeroes(glm::vec2 origin) {
    for (int i = 0; i < kHeroSlots; ++i) {
        HeroState& h = sim.heroes[i];
        if (!mayBeStoodUp(h)) continue;
        if (h.down) {
            h.down = false;
            h.hp = kReviveHealth * h.maxHp;
            h.downTime = 0.0f;
        }
        const glm::vec2 at(origin.x + kLineUpSpacing * static_cast<float>(i), origin.y);
        const float ground = groundHeight(at);
        h.position = at;
        h.prevPosition = at;
        h.height = ground;
        h.prevHeight = ground;
        h.velocity = glm::vec2(0.0f);
        h.verticalSpeed = 0.0f;
        h.grounded = true;
        h.invulnerable = kLineUpShield;
        frameState.heroCameras[i].focus = glm::vec3(at.x, ground + kCameraFocusHeight, at.y);
    }
}

void clearTownState(Game& game) {
    game.sim.world.inTown = false;
    game.sim.world.shopItems.clear();
    if (game.sim.world.terrain.flat != 0) {
        game.sim.world.terrain.flat = 0;
        game.sim.world.terrain.version += 1;
    }
    if (game.sim.world.terrain.islandMode != 0) {
        game.sim.world.terrain.islandMode = 0;
        game.sim.world.terrain.version += 1;
    }
    game.sim.world.terrain.isles.clear();
    game.sim.world.terrain.version += 1;
    game.clearWeaponObjects();
}

void Game::townTick(float dt) {
    for (ShopItem& good : sim.world.shopItems) {
        good.flash = std::max(0.0f, good.flash - dt);
        good.pactTimer = std::max(0.0f, good.pactTimer - dt);
        if (good.pactTimer == 0.0f) good.warnedHero = -1;
    }

    rescueFallenFromIsland(*this);
    if (checkCloudJump(*this)) return;  // the party left the town
    islePortalTick(dt);

    // Heroes buy in slot order, so of two heroes at one good in one step the lower slot gets it.
    for (int p = 0; p < kHeroSlots; ++p) {
        const HeroState& h = sim.heroes[p];
        if (!h.joined || h.down || !sim.stepInputs[p].pressed(CommandButton::Use)) continue;
        const int good = nearestGoodInReach(sim.world.shopItems, h.position);
        if (good >= 0) buyShopItem(sim.world.shopItems[static_cast<std::size_t>(good)], p);
    }
}

}  // namespace game
