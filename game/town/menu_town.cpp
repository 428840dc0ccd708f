// The town behind the menus: built as in a run, but only to be looked at. Its islets, portals and
// labels stay inert, nothing in it blocks, and the joined heroes stand in a row before the menu
// camera with their dogs beside them.
#include "game/core/game.h"
#include "game/core/stage_flow.h"
#include "game/town/island/islet_table.h"
#include "game/town/market/town_layout.h"

namespace game {

void Game::setupMenuTownScene() {
    clearStageEntities();
    buildTown();
    sim.menuBackdrop = 1;
    sim.world.teleporterPos = kTeleporterNowhere;
    // Nothing blocks here. The grid is rebuilt empty as well: it names colliders by their index,
    // and a grid left over from the town's build would name colliders that are gone.
    sim.world.propColliders.clear();
    buildColliderGrid(playerIslandIslet(sim.world.terrain) >= 0 ? kIslandGridExtent
                      : sim.world.terrain.isles.empty()        ? kTownGridExtent
                                                               : kIsletsGridExtent);

    for (int i = 0; i < kHeroSlots; ++i) {
        HeroState& hero = sim.heroes[i];
        if (!hero.joined) continue;
        const glm::vec2 at(-1.7f * static_cast<float>(i), 6.0f + 0.6f * static_cast<float>(i));
        const float ground = groundHeight(at);
        hero.position = at;
        hero.prevPosition = at;
        hero.height = ground;
        hero.prevHeight = ground;
        hero.facing = {0.0f, 1.0f};
        frameState.heroCameras[i].focus = glm::vec3(at.x, ground + 1.4f, at.y);
        if (hero.dog.active) {
            const glm::vec2 dogAt = at + glm::vec2(1.3f, 0.5f);
            hero.dog.position = dogAt;
            hero.dog.prevPosition = dogAt;
            hero.dog.facing = {0.0f, 1.0f};
            hero.dog.height = groundHeight(dogAt);
            hero.dog.prevHeight = hero.dog.height;
        }
    }
}

}  // namespace game
