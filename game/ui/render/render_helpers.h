#pragma once

// The render folder's own helpers: functions of the game that only this folder
// (and its tests) call, each defined in the file its heading names.

#include "game/core/game.h"

namespace game {

// ---- character_models.cpp ----
// The record a hero class is drawn and posed with: the low-detail one only when the hero
// detail setting is off and those models are loaded.
const HeroModelSet& heroModelSet(const Game& game, int heroClass);

// ---- dog_drawing.cpp ----
// The model of the level's armour tier, else the next lower loaded one, else any; null none.
const DogModel* petModelForLevel(const Game& game, std::int32_t level);
// The dogs' animation clocks, blends and bone palettes of the frame.
void animatePets(Game& game, float dt);
void drawPets(Game& game, float alpha);

// ---- fire_pass.cpp ----
// Ages the fire-jump arcs and ground marks once per frame, then draws all fire of the view
// in one depth-sorted, blended draw (nothing without the fire program).
void drawBurningEnemiesAndMarks(Game& game, const glm::vec3& cameraPosition, float alpha);

// ---- frame_render.cpp ----
// Camera, portal views, world pass and portal surfaces of one view; target is the ground
// point the top view centres on.
void drawWorld(Game& game, const engine::FrameInfo& frame, int viewHero, glm::vec2 target, float aspect);

// ---- glow_decals.cpp ----
// The ground glows of shrines and elites, then the other owners' (the pass's decal step).
void drawGlowDecals(Game& game);

// ---- hero_look.cpp ----
void findHeadNodes(Game& game, int set);
void attachLookParts(Game& game, int set);
Look playerLook(const Game& game, int slot);
void applyBodySliders(const Game& game, int slot, std::vector<glm::mat4>& bones);
glm::mat4 playerModelMatrix(const Game& game, int slot, const glm::vec3& position, float yaw);
void setLookUniforms(Game& game, int heroClass, const Look& look);
void drawPlayerLook(Game& game, int slot, const glm::mat4& model, const glm::vec3& colour, float flash, bool plain);

// ---- hero_poses.cpp ----
// Poses every joined hero into its palette of Game::heroBones, once per frame.
void poseHeroes(Game& game, float dt);

// ---- ragdolls.cpp ----
// Steps the ragdolls in 1/60 s sub-steps on the frame's time (at most four per frame).
void updateRagdolls(Game& game, float frameTime);
bool hasRagdoll(const Game& game, std::int32_t enemyId);

// ---- ragdolls_drawing.cpp ----
void drawRagdolls(Game& game);

// ---- smoke_tornado.cpp ----
// The soft puffs of every smoke zone, far to near; nothing without the smoke program.
void drawSmokeClouds(Game& game, const glm::vec3& cameraPosition);
// The dark and bright funnel layers of every tornado; nothing without the tornado program.
void drawTornadoes(Game& game, float alpha);

// ---- weapon_effects.cpp ----
// Turns the weapon state into effect-model, sphere and beam instances of this frame, then
// calls drawWeaponProjectiles for the rest; draws nothing itself.
void drawWeaponEffects(Game& game, float alpha);
// One sphere stretched into a spindle from a to b; nothing for a zero length or width.
void drawBeamSegments(Game& game, const glm::vec3& a, const glm::vec3& b, float width, const glm::vec3& colour,
                      float glow);

// ---- weapon_effects_second.cpp ----
// Darts, shields and axes in flight, orbiting shields, hammers, consecrated motes, smoke puffs
// without the smoke program and the whirlwind axes.
void drawWeaponProjectiles(Game& game, float alpha);

// ---- town_players_drawing.cpp ----
void drawTownPlayers(Game& game);


}  // namespace game
