#pragma once
// Clips of two-legged figures, parameterised by a style so that one motion serves a nimble
// rogue, a plodding skeleton and a hulking brute.
#include "tools/assetgen/models/anim.h"
#include "tools/assetgen/models/rig.h"

namespace assetgen::models {

struct BipedStyle {
    float armOut = 0.12f;          // resting spread of the arms (radians)
    float elbowRest = 0.2f;        // resting bend of the elbows
    float hunch = 0.0f;            // forward bend of the chest
    float stride = 1.0f;           // leg swing
    float armSwing = 1.0f;         // arm swing while moving
    float bounce = 1.0f;           // vertical bob while moving
    float lean = 0.0f;             // extra forward lean while moving
    bool armsForward = false;      // shambling, reaching arms
    int staff = -1;                // side whose hand holds a long staff upright (0 left, 1 right), -1 none
    float grip[2] = {0.0f, 0.0f};  // resting pitch of each hand (what it holds points along +z)
};

// Looping clips.
ClipDef idleClip(const Biped& b, const BipedStyle& s, const char* name = "Idle", float duration = 2.4f);
ClipDef walkClip(const Biped& b, const BipedStyle& s, const char* name = "Walking", float duration = 1.0f);
ClipDef runClip(const Biped& b, const BipedStyle& s, const char* name = "Running", float duration = 0.7f);
ClipDef jumpIdleClip(const Biped& b, const BipedStyle& s);
ClipDef sitFloorClip(const Biped& b, const BipedStyle& s);

// One-shot clips.
ClipDef deathClip(const Biped& b, const BipedStyle& s, const char* name = "Death_A", float duration = 1.2f);
ClipDef spellcastClip(const Biped& b, const BipedStyle& s);  // "Spellcast_Shoot": wind up, thrust

enum class AttackKind { Slash, Crossbow, Cast, Chop, Claw, Stab };
ClipDef attackClip(const Biped& b, const BipedStyle& s, AttackKind kind, const char* name = "Attack",
                   float duration = 0.6f);
ClipDef throwClip(const Biped& b, const BipedStyle& s);
ClipDef waveClip(const Biped& b, const BipedStyle& s);

}  // namespace assetgen::models
