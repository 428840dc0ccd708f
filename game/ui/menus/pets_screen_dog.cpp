// The saved dog put on player 0's hero, so that the scene behind the menus shows it as saved.
#include "game/combat/pet_dog.h"
#include "game/core/game.h"

namespace game {

void Game::loadDogFromProgress() {
    HeroState& hero = sim.heroes[0];
    HeroDog& dog = hero.dog;
    dog.active = progress.petEnabled;
    dog.level = progress.petLevel;
    for (int part = 0; part < PetRecord::kColourPartCount; ++part) {
        dog.look[part] = cleanPetColourChoice(part, progress.petLook[std::size_t(part)]);
        for (int c = 0; c < 3; ++c)
            dog.look[PetRecord::kColourPartCount + 3 * part + c] = progress.petRgb[std::size_t(part)][std::size_t(c)];
    }
    dog.name = sanitizeName(progress.petName);

    // 1.2 m to the hero's side and 0.6 m behind, facing the hero's way.
    const glm::vec2 f = hero.facing;
    const glm::vec2 at(hero.position.x - 1.2f * f.y - 0.6f * f.x, hero.position.y + 1.2f * f.x - 0.6f * f.y);
    dog.position = at;
    dog.prevPosition = at;
    dog.height = groundHeight(at);
    dog.prevHeight = dog.height;
    dog.facing = f;
}

}  // namespace game
