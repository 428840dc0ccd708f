#pragma once

// The core folder's own helpers: functions of the game that only this folder
// (and its tests) call, each defined in the file its heading names.

#include <random>

#include "game/core/game.h"

namespace game {

// ---- class_abilities.cpp ----
void useClassAbility(Game& game, int slot);

// ---- experience.cpp ----
void addHeroXp(Game& game, int hero, std::int32_t amount);
void updateXpGems(Game& game, float dt);

// ---- game/combat/spawn_director.cpp ----
// The "Horda!" event: a ring of enemies around every living hero, and the graves.
void spawnHordeRing(Game& game);

// ---- game_audio.cpp ----
void initAudio(Game& game);
// The music id of a track of the category (or of its fallbacks) that loads; -1 when none does.
std::int32_t musicForCategory(Game& game, int category);
std::int32_t loadMusicTrack(Game& game, int row);
int pickMusicTrack(Game& game, int category);
// Plays or loads, in order, the music the steps asked for since the last call.
void serveMusicRequests(Game& game);

// ---- game_init.cpp ----
// The shared shape meshes and their instanced batches; needs the GL context.
void createShapeMeshes(Game& game);

// ---- hero_damage.cpp ----
glm::vec2 respawnPoint(const Game& game, int slot);
void respawnHero(Game& game, int slot);

// ---- hero_queries.cpp ----
InputCommand takeHeroInput(Game& game, int slot);

// ---- level_up.cpp ----
void maybeOpenLevelUpChoice(Game& game, float dt);
inline constexpr float kLevelUpWaitLimit = 60.0f;  // seconds a pending level waits for the others at most
// What holds the party's pending levels back: the choice opens once a level is pending and no
// living hero of the party is without one (holders, bit p for slot p), or once a level waits no
// longer (urgent: more than two pending, or kLevelUpWaitLimit waited).
struct LevelUpWait {
    bool pending = false;
    bool urgent = false;
    std::uint32_t holders = 0;
    float secondsLeft = kLevelUpWaitLimit;  // until the longest-waiting level waits no longer
};
LevelUpWait levelUpWait(const Game& game);
void buildLevelUpOffers(Game& game, std::int32_t player);
// The player of the hero left the run: his open cards close, his pending levels heal as when
// nothing is left to offer, and a world that stood still for his choice goes on once nobody
// else chooses.
void withdrawFromLevelUp(Game& game, int player);

// ---- loot.cpp ----
// The thorn armour's burst around a hero that was hit.
void retaliationNova(Game& game, int hero);

// ---- party_departure.cpp ----
// Marks the heroes whose command of this step is the first to carry their player's departure
// (InputCommand::kPlayerLeft), and lets the party go on without them.
void takeDepartures(Game& game);

// ---- passives.cpp ----
void updateHeroPassives(Game& game, float dt);

// ---- pet_progress.cpp ----
// The dog block of slot's hero from its record at run start, with the perks' hero bonuses.
void resetPet(Game& game, int slot);
// The local dog's level and experience back into the progress at the run's end.
void storePetProgress(Game& game);

// ---- pickups.cpp ----
// The extra-life schedule: at the first call of a run, one or two lives owed per joined hero and
// the clock value of the first; then each owed life falls due in turn.
void updateExtraLives(PickupDrops& drops, const HeroState (&heroes)[kHeroSlots], std::mt19937& lifeRng);
void updatePickups(Game& game, float dt);

// ---- pickups_apply.cpp ----
void applyPickup(Game& game, const Pickup& pickup, int slot);

// ---- stage_flow.cpp ----
// The new stage's ground, teleporter sites, light and setup, from the spawn stream.
void buildStageLayout(Game& game);

// ---- stage_flow_teleporter.cpp ----
void updateTeleporter(Game& game, float dt);
void revealTeleporter(Game& game, float dt);
void placeExitPortal(Game& game);

// ---- world_events.cpp ----
void startWorldEvent(Game& game, std::int32_t kind);

// ---- game/town/town_services.cpp ----
void clearTownState(Game& game);

// ---- game/town/travel/cloud_travel.cpp ----
void cloudLandingEffect(Game& game, int hero);

// ---- game/town/travel/portal_transition.cpp ----
// Takes the party through; hero is the crossing slot, -1 the whole party without one.
void executePortalTransition(Game& game, int hero);

// ---- game/town/market/fountain_input.cpp ----
// Once per frame, before the frame's presses are latched for the step.
void fountainPanelInput(Game& game);

// ---- game/town/island/house_builder.cpp ----
// Once per frame before the frame's presses are latched: enters, leaves and steers build mode.
void houseBuildInput(Game& game, float dt);

// ---- game/ui/render/character_models.cpp ----
// Loads the low-detail sets once when the detail settings first ask for them.
void loadLodModels(Game& game);

}  // namespace game
