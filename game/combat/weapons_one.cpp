// The fire rules of weapons 0 to 13. Not written yet: each routine leaves its slot untouched, so
// the weapon never fires.
#include "game/core/game.h"

namespace game {

void Game::fireCrossbow(HeroState&, WeaponSlot&) {}
void Game::firePlagueCircle(HeroState&, WeaponSlot&) {}
void Game::fireStormsWrath(HeroState&, WeaponSlot&) {}
void Game::fireSword(HeroState&, WeaponSlot&) {}
void Game::fireHellfire(HeroState&, WeaponSlot&) {}
void Game::fireDaggers(HeroState&, WeaponSlot&) {}
void Game::fireBoneBoomerang(HeroState&, WeaponSlot&) {}
void Game::fireWillOWisps(HeroState&, WeaponSlot&) {}
void Game::fireSpikedChain(HeroState&, WeaponSlot&) {}
void Game::fireMeteorShower(HeroState&, WeaponSlot&) {}
void Game::fireBoneTotem(HeroState&, WeaponSlot&) {}
void Game::fireShadowTwister(HeroState&, WeaponSlot&) {}
void Game::fireMoonbeam(HeroState&, WeaponSlot&) {}
void Game::updateSpinningSkulls(HeroState&, float) {}
void Game::updateMoonbeam(HeroState&, float) {}

}  // namespace game
