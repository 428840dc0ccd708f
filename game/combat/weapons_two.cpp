// The fire rules of weapons 14 to 27. Not written yet: each routine leaves its slot untouched, so
// the weapon never fires.
#include "game/core/game.h"

namespace game {

void Game::fireIceSpikes(HeroState&, WeaponSlot&) {}
void Game::fireCursedRune(HeroState&, WeaponSlot&) {}
void Game::fireRuneMines(HeroState&, WeaponSlot&) {}
void Game::fireDreadWave(HeroState&, WeaponSlot&) {}
void Game::fireDeathMark(HeroState&, WeaponSlot&) {}
void Game::firePoisonDarts(HeroState&, WeaponSlot&) {}
void Game::fireSmokeBomb(HeroState&, WeaponSlot&) {}
void Game::fireShieldThrow(HeroState&, WeaponSlot&) {}
void Game::fireHammerOfJudgment(HeroState&, WeaponSlot&) {}
void Game::fireConsecratedGround(HeroState&, WeaponSlot&) {}
void Game::fireThrowingAxes(HeroState&, WeaponSlot&) {}
void Game::fireBloodyWhirlwind(HeroState&, WeaponSlot&) {}
void Game::updateOrbitingShields(HeroState&, float) {}
void Game::updateBloodyWhirlwind(HeroState&, float) {}
void Game::fireSpearOfLight(HeroState&, WeaponSlot&, glm::vec2, bool) {}

}  // namespace game
