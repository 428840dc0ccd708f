// The hero class table and the filling of a hero slot at the start of a run.
#include <algorithm>

#include <SDL3/SDL.h>

#include "game/core/core_helpers.h"
#include "game/core/game.h"
#include "game/records/progress_keys.h"

namespace game {

static_assert(kHeroClassCount == kHeroClassCount, "one class row per hero model");

const HeroClassInfo kHeroClassTable[kHeroClassCount] = {
    {"Łotrzyk",
     "Szybki strzelec z kuszą, jako jedyny ma podwójny skok",
     "models/player_rogue.glb",
     100.0f,
     1.0f,
     0.0f,
     0,
     0,
     "Unik",
     "Błyskawiczny skok w kierunku ruchu i chwila nietykalności",
     4.0f,
     {1.0f, 1.0f, 1.0f},
     1},
    {"Rycerz",
     "Wytrzymały wojownik z mieczem i tarczą",
     "models/player_knight.glb",
     140.0f,
     0.92f,
     25.0f,
     4,
     1,
     "Uderzenie tarczą",
     "Odrzuca i rani wrogów wokół",
     6.0f,
     {1.0f, 1.0f, 1.0f},
     0},
    {"Mag",
     "Krucha, ale potężna czarodziejka burzy",
     "models/player_mage.glb",
     80.0f,
     1.0f,
     0.0f,
     3,
     2,
     "Nova mrozu",
     "Zamraża i rani wrogów w dużym kręgu",
     9.0f,
     {1.0f, 1.0f, 1.0f},
     0},
    {"Barbarzyńca",
     "Dziki wojownik z toporem, który nie zna strachu",
     "models/player_barbarian.glb",
     120.0f,
     1.05f,
     10.0f,
     26,
     3,
     "Furia",
     "Przez 5 s szybsze ataki i ruch, leczy 15% zdrowia",
     12.0f,
     {1.0f, 1.0f, 1.0f},
     0},
};

const HeroClassInfo& heroClassInfo(std::uint8_t heroClass) {
    return kHeroClassTable[heroClass < kHeroClassCount ? heroClass : 0];
}

namespace {

constexpr float kJoinOffset = 1.5f;  // a later joiner stands this far along +x from a living hero
constexpr float kCameraFocusHeight = 1.4f;

}  // namespace

void Game::spawnHero(int slot) {
    if (slot < 0 || slot >= kHeroSlots) return;
    if (sim.heroes[slot].joined) return;

    // The hero it will stand beside is looked for before the slot joins: a joined slot would find
    // itself at the origin and a hero joining in the middle of a run would stand there alone.
    const std::int32_t nearest = nearestHero({0.0f, 0.0f}, true);
    const bool besideOther = nearest >= 0 && nearest != slot;

    recordHeroJoin(slot);
    sim.heroes[slot] = HeroState{};
    HeroState& hero = sim.heroes[slot];
    hero.joined = true;
    // The class comes from the menus, a peer or a replay header; a value outside the table would
    // index every per-class list out of range, so it falls back to the first class on every peer.
    std::uint8_t heroClass = sim.heroClasses[slot];
    if (heroClass >= kHeroClassCount) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Bohater %d: nieznana klasa %d", slot, heroClass);
        heroClass = 0;
    }
    hero.heroClass = heroClass;
    const HeroClassInfo& info = heroClassInfo(heroClass);

    // Talent levels arrive as sent by peers and replay headers: each is held to its table maximum,
    // the same way on every peer, so no slot starts with more than the talents can give.
    std::int32_t level[Progress::kTalentCount];
    for (int i = 0; i < Progress::kTalentCount; ++i) {
        const std::int32_t raw = netSession.netMode != NetMode::None ? netSession.netTalents[slot][i] : progress.talents[i];
        level[i] = std::clamp(raw, 0, progress_keys::kTalentMaxLevels[i]);
    }
    const auto f = [&level](int i) { return static_cast<float>(level[i]); };
    hero.maxHp = f(0) * 10.0f + info.baseHealth;
    hero.hp = hero.maxHp;
    hero.damageMult = 1.0f + 0.06f * f(1);
    hero.speedMult = 1.0f + 0.04f * f(2);
    hero.gold = 15 * level[3];
    hero.xpMult = 1.0f + 0.06f * f(4);
    hero.items[item::PhoenixHeart] = level[5];

    hero.weapons[info.startWeapon] = WeaponSlot{1, false, 0.5f};

    if (besideOther) hero.position = sim.heroes[nearest].position + glm::vec2(kJoinOffset, 0.0f);
    hero.prevPosition = hero.position;
    hero.height = groundHeight(hero.position);
    hero.prevHeight = hero.height;

    HeroCamera& camera = frameState.heroCameras[slot];
    if (besideOther) {
        camera.yaw = frameState.heroCameras[nearest].yaw;
        camera.topView = frameState.heroCameras[nearest].topView;
    }
    camera.focus = glm::vec3(hero.position.x, hero.height + kCameraFocusHeight, hero.position.y);
    // The hero's dog and its perks' bonuses come last.
    resetPet(*this, slot);
}

}  // namespace game
