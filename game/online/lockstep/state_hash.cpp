// The digest of the simulation state that lockstep peers exchange, replays record and the run
// save checks on resume. It samples the state rather than digesting all of it: of the enemies
// only the count and every 17th record take part, of the heroes the listed fields, so its cost
// stays small with thousands of enemies.
#include <cstddef>
#include <cstdint>

#include "game/core/game.h"
#include "game/online/lockstep/state_hash.h"

namespace game {

std::uint32_t Game::stateHash() const {
    Fnv1a32 hash;
    hash.addWord(netSession.lockstepStep);
    hash.addInt(sim.kills);
    hash.addInt(static_cast<std::int32_t>(sim.enemies.size()));
    hash.addInt(static_cast<std::int32_t>(sim.xpGems.size()));
    hash.addInt(static_cast<std::int32_t>(sim.pickups.size()));
    hash.addInt(sim.nextEnemyId);
    hash.addFloat(sim.runTime);
    hash.addInt(sim.world.stage);
    hash.addWord(portalStateWord(sim.travel.portalTransitions, sim.travel.portalTransition.phase));
    hash.addWord(townVisitStateWord(sim.travel.gateTownVisits, sim.travel.runWaiting != 0));
    hash.addWord(0u);  // reserved

    // Every slot takes part, joined or not.
    for (const HeroState& hero : sim.heroes) {
        hash.addFloat(hero.position.x);
        hash.addFloat(hero.position.y);
        hash.addFloat(hero.hp);
        hash.addWord(heroStateWord(hero.down, hero.level, hero.gold, hero.lives, hero.xp));
        hash.addFloat(hero.dog.position.x);
        hash.addWord(dogStateWord(hero.dog.level, hero.dog.xp));
    }

    for (std::size_t i = 0; i < sim.enemies.size(); i += kStateHashEnemyStride) {
        hash.addFloat(sim.enemies[i].position.x);
        hash.addFloat(sim.enemies[i].hp);
    }
    return hash.value;
}

}  // namespace game
