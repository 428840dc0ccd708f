#pragma once
// Shared parts of the enemy models. Every enemy carries its walk clip (as the enemy table names
// it), "Death_A" and "Spellcast_Shoot", a joint named "head" that owns the whole head (so the
// game can find the head box and fit head gear to it), glowing eyes in the "Glow" material, and a
// low-detail copy "<file>_lod.glb" with the same skeleton and clips.
#include "tools/assetgen/models/biped_clips.h"
#include "tools/assetgen/models/character.h"
#include "tools/assetgen/models/gear.h"
#include "tools/assetgen/models/humanoid.h"

namespace assetgen::models {

bool buildUndead(const Context& ctx);
bool buildDemons(const Context& ctx);

// Enemy death clips are a little quicker than the heroes': corpses start sinking 0.84 s after
// death and play the clip at 1.3 times its speed.
constexpr float kEnemyDeath = 1.0f;

}  // namespace assetgen::models
