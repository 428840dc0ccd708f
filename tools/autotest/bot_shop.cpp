// The bot's shop choice, its blacklist and its way through a transition portal.
#include "tools/autotest/bot.h"

#include <cmath>

#include "engine/math/det_math.h"
#include "engine/math/vec2_math.h"
#include "game/core/game.h"
#include "tools/autotest/test_tools.h"

namespace game::Bot {

bool isBlacklisted(const TestTools& tools, int slot, glm::vec2 point) {
    if (slot < 0 || slot >= kAutotestBotSlots) return false;
    for (const glm::vec2 q : tools.autotest.blacklists[slot]) {
        if (engine::distance2d(q, point) < 2.0f) return true;
    }
    return false;
}

const PlayStyle& currentStyle(const TestTools& tools) {
    const std::int32_t s = tools.autotest.playStyle;
    return playStyleTable[s >= 0 && s < kPlayStyleCount ? s : 0];
}

std::int32_t chooseShopPurchase(const TestTools& tools, int slot) {
    const Game& game = tools.game;
    if (slot < 0 || slot >= kHeroSlots) return -1;
    const HeroState& hero = game.sim.heroes[slot];
    if (!hero.joined || hero.down) return -1;
    // A hero that gave up on this many places buys nothing more: the town is not working for it.
    if (tools.autotest.blacklists[slot].size() > 20) return -1;
    const bool aggressive = currentStyle(tools).aggressive != 0;
    std::int32_t best = -1;
    std::int32_t bestPrice = 0;
    for (std::size_t i = 0; i < game.sim.world.shopItems.size(); ++i) {
        const ShopItem& good = game.sim.world.shopItems[i];
        if (good.sold) continue;
        const std::int32_t price = game.shopPrice(good, slot);
        if (price > hero.gold) continue;
        if (good.place < 128) continue;  // on an islet, not on the town square
        if (isBlacklisted(tools, slot, good.position)) continue;
        if (good.kind == 1) continue;                                     // healing
        if (good.item >= 22 && good.item <= 27 && !aggressive) continue;  // the cursed pacts
        if (best < 0 || price < bestPrice) {
            best = static_cast<std::int32_t>(i);
            bestPrice = price;
        }
    }
    return best;
}

glm::vec2 portalApproachPoint(glm::vec2 position, float yaw, glm::vec2 hero) {
    const glm::vec2 f{engine::detSinf(yaw), engine::detCosf(yaw)};
    const glm::vec2 side{engine::detCosf(yaw), -engine::detSinf(yaw)};
    const glm::vec2 rel = hero - position;
    const float depth = engine::dot2d(rel, f);
    const float offset = engine::dot2d(rel, side);
    const float sigma = depth >= 0.0f ? 1.0f : -1.0f;
    // In line with the opening: walk on through to 4 m beyond it; else line up 3 m in front.
    if (std::fabs(offset) < 0.9f && std::fabs(depth) < 3.6f) return position - (4.0f * sigma) * f;
    return position + (3.0f * sigma) * f;
}

glm::vec2 portalApproachPoint(const TestTools& tools, const HeroState& hero) {
    const Game& game = tools.game;
    return portalApproachPoint(game.sim.travel.portalTransition.position, game.sim.travel.portalTransition.yaw,
                               hero.position);
}

}  // namespace game::Bot
