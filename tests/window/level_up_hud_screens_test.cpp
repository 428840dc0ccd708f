// The level-up cards, the weapon strip and the boss health bar in a real window, with the
// interface fonts and whatever UI images the asset folder holds. The pictures go to the
// screenshots folder so that they can be looked at; the checks catch cards, strip or bar drawn
// nowhere near their places.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/screenshot.h"
#include "engine/runner/imgui_glue.h"
#include "game/combat/enemy.h"
#include "game/core/game.h"
#include "game/core/items.h"
#include "game/core/level_up.h"
#include "game/draw/widgets/menu_frame.h"
#include "game/ui/hud/hud_helpers.h"
#include "game/ui/hud/level_up_cards.h"
#include "support/combat_scene.h"
#include "support/interface_screens.h"

namespace {

using game::Game;
namespace lu = game::level_up;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class LevelUpHudScreens : public testsupport::InterfaceScreenTest {
protected:
    // A few frames of the given drawing over a grey stand-in for the world; the last one is
    // read back (rows top to bottom) and written under the given name.
    std::vector<unsigned char> draw(const std::string& name, const std::function<void()>& ui, int frames = 3) {
        const std::vector<unsigned char> bottomUp = drawFrames(name, ui, glm::vec3(0.3f, 0.32f, 0.36f), frames);
        std::vector<unsigned char> topDown(bottomUp.size());
        const std::size_t row = std::size_t(kWidth) * 4;
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(&bottomUp[std::size_t(kHeight - 1 - y) * row], row, &topDown[std::size_t(y) * row]);
        return topDown;
    }

    // Pixels in the rectangle (interface units are window pixels here) that the test predicate
    // accepts.
    static int count(const std::vector<unsigned char>& p, int x0, int y0, int x1, int y1,
                     const std::function<bool(const unsigned char*)>& accept) {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, kHeight); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, kWidth); ++x)
                if (accept(&p[(std::size_t(y) * kWidth + std::size_t(x)) * 4])) ++n;
        return n;
    }
    static bool bright(const unsigned char* c) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2] > 170.0; }
};

// One test for every picture: Dear ImGui's OpenGL backend loads its entry points once per
// process, so a second window and context in the same process would find them stale.
TEST_F(LevelUpHudScreens, CardsStripAndBossBar) {
    game::HeroState& hero = game->sim.heroes[0];
    hero.joined = true;
    hero.heroClass = 1;  // the knight
    hero.level = 9;
    hero.pendingLevelUps = 2;
    hero.weapons[0].level = 5;
    hero.weapons[4].level = 4;
    hero.stats[2] = 1;
    game::LevelUpOffers& offers = game->sim.levelUp.levelUpOffers[0];
    offers.open = true;
    offers.count = 3;
    offers.offers[0] = {lu::Evolution, 0};
    offers.offers[1] = {lu::WeaponLevel, 4};
    offers.offers[2] = {lu::StatUpgrade, 2};
    game->sim.levelUp.levelUpCursor[0] = 1;

    const game::CardLayout l = game::levelUpCardLayout(kWidth, kHeight, game->gpu.uiAtlases.cardAspect());
    const auto card = [&](int i) {
        return std::array<int, 4>{int(l.cardLeft(i)), int(l.cardTop), int(l.cardLeft(i) + l.cardWidth),
                                  int(l.cardTop + l.cardHeight)};
    };
    std::vector<unsigned char> p = draw("karty_awansu.png", [&] { game->drawLevelUpCards(0); });
    // Text on every card and in the title band; nothing right of the third card.
    for (int i = 0; i < 3; ++i) {
        const auto r = card(i);
        EXPECT_GT(count(p, r[0], r[1], r[2], r[3], bright), 300) << "card " << i;
    }
    EXPECT_GT(count(p, 300, int(l.blockTop), 980, int(l.cardTop), bright), 800) << "title and subtitle";
    const int right = int(l.cardLeft(2) + l.cardWidth) + 20;
    EXPECT_EQ(count(p, right, 0, kWidth, kHeight, bright), 0);

    // Four offers, a pact first, in a game of two: the pink pact title, and the fourth card where
    // a fourth slot of the row would be.
    game->sim.heroes[1].joined = true;
    offers.count = 4;
    offers.offers[0] = {lu::PassiveItem, 22};
    offers.offers[1] = {lu::NewWeapon, 9};
    offers.offers[2] = {lu::Union, 3};
    offers.offers[3] = {lu::StatUpgrade, 6};
    game->sim.levelUp.levelUpCursor[0] = 0;
    p = draw("karty_awansu_pakt.png", [&] { game->drawLevelUpCards(0); });
    const auto pink = [](const unsigned char* c) { return c[2] > 200 && c[0] > 150 && c[1] > 100 && c[1] < 170; };
    EXPECT_GT(count(p, 300, int(l.blockTop), 980, int(l.cardTop), pink), 300) << "the pact title";
    const int fourth = int(l.cardLeft(3));
    EXPECT_GT(count(p, fourth, int(l.cardTop), std::min(kWidth, fourth + int(l.cardWidth)),
                    int(l.cardTop + l.cardHeight), bright),
              300);

    // The strip and the boss bar mid-fight: the ability cooling down, weapons in their sweeps
    // (one just fired), an evolved weapon, combat items; the boss enraged below 40 % with the
    // trail of a fresh hit.
    game->sim.heroes[1].joined = false;
    offers = game::LevelUpOffers{};
    hero.abilityCooldown = 4.2f;
    hero.weapons[0].evolved = true;
    const int weapons[] = {0, 4, 7, 12, 20};
    for (const int w : weapons) hero.weapons[w].level = std::max(hero.weapons[w].level, 2);
    hero.items[game::item::WolfFang] = 2;
    hero.items[game::item::EyeOfTheStorm] = 1;
    hero.items[game::item::Ember] = 1;
    hero.stormTimer = 1.6f;
    const int boss = testsupport::placeEnemy(*game, game::EnemyKind::LordOfAshes, {0.0f, 0.0f}, 6000.0f);
    game->sim.boss.bossId = game->sim.enemies[std::size_t(boss)].id;
    game->sim.boss.bossMaxHp = 10000.0f;
    game->sim.boss.bossRaged = true;
    game->frameState.renderTime = 0.2f;
    int frame = 0;
    p = draw(
        "pasek_broni_boss.png",
        [&] {
            // Frame 0 sees each weapon fire (its cool-down jumps), the later ones see it run down,
            // and weapon 20 fires again in the last; the boss takes a heavy hit after frame 0.
            const float cooldowns[] = {1.6f, 2.0f, 1.2f, 3.0f, 0.9f};
            for (int i = 0; i < 5; ++i)
                hero.weapons[weapons[i]].cooldown = cooldowns[i] * (frame == 0 ? 1.0f : 0.55f - 0.1f * float(i));
            if (frame == 4) hero.weapons[20].cooldown = 2.5f;
            if (frame == 1) game->sim.enemies[std::size_t(boss)].hp = 3600.0f;
            // The HUD frame draws both under the body font.
            const bool body = game::pushInterfaceFont(game->gpu.fontBody);
            game->drawFuryAndHealth(64.0f);
            game->drawWeaponSlots();
            if (body) ImGui::PopFont();
            ++frame;
        },
        5);
    // The bar: the health's crimson left of 36 % of its width, the pale trail beyond it.
    const float barLeft = kWidth / 2.0f - std::min(kWidth / 2.0f, 760.0f) / 2.0f;
    const float barWidth = std::min(kWidth / 2.0f, 760.0f);
    const auto crimson = [](const unsigned char* c) { return c[0] > 120 && c[1] < 80 && c[2] < 130 && c[2] > 40; };
    EXPECT_GT(count(p, int(barLeft), 60, int(barLeft + 0.34f * barWidth), 140, crimson), 500);
    EXPECT_EQ(count(p, int(barLeft + 0.38f * barWidth), 60, int(barLeft + barWidth), 140, crimson), 0);
    // The strip: bright icons and numbers in the bottom band, centred.
    EXPECT_GT(count(p, 400, kHeight - 80, 880, kHeight, bright), 300);
    EXPECT_EQ(count(p, 0, kHeight - 80, 300, kHeight, bright), 0);
    EXPECT_GT(game->frameState.weaponFlash[0][20], 0.5f);
    EXPECT_LT(game->frameState.bossBarTrail, 0.6f);
    EXPECT_GT(game->frameState.bossBarTrail, 0.36f);

    // The notice while another player chooses.
    game->sim.heroes[2].joined = true;
    game->sim.heroes[2].pendingLevelUps = 3;
    game->sim.levelUp.levelUpOffers[2].open = true;
    game->sim.levelUp.levelUpOffers[2].count = 3;
    p = draw("karty_awansu_czekanie.png", [&] {
        const bool body = game::pushInterfaceFont(game->gpu.fontBody);
        drawLevelUpWait(*game, 0);
        if (body) ImGui::PopFont();
    });
    EXPECT_GT(count(p, 300, int(0.62f * kHeight) - 50, 980, int(0.62f * kHeight) + 50, bright), 300);
}

}  // namespace
