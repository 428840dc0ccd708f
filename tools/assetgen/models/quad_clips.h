#pragma once
// Clips of four-legged figures (the hell hound and the pet dogs).
#include "tools/assetgen/models/anim.h"
#include "tools/assetgen/models/rig.h"

namespace assetgen::models {

struct QuadStyle {
    float stride = 1.0f;
    float tailWag = 1.0f;
    float headCarry = 0.0f;  // constant head pitch (positive: lowered)
};

ClipDef quadIdleClip(const Quadruped& q, const QuadStyle& s, const char* name = "Idle", float duration = 2.0f);
ClipDef quadRunClip(const Quadruped& q, const QuadStyle& s, const char* name = "Run", float duration = 0.5f);
ClipDef quadBiteClip(const Quadruped& q, const QuadStyle& s, const char* name = "Bite", float duration = 0.45f);
ClipDef quadDeathClip(const Quadruped& q, const QuadStyle& s, const char* name = "Death_A", float duration = 1.0f);
// Rear up, then lunge with jaws wide (the hound's attack and howl).
ClipDef quadLungeClip(const Quadruped& q, const QuadStyle& s, const char* name = "Spellcast_Shoot",
                      float duration = 1.25f);

}  // namespace assetgen::models
