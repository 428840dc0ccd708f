#pragma once
// The measures of the stone portal frame model, in model units (x across the frame, y up from its
// foot, z through it), shared by the asset tool that builds the model and the game, which keeps
// cameras and sight lines out of the stone it draws. Both frame models (light and dark) have the
// posts, their footings and the arch; each has its own crest over the keystone, and the dark one
// a buttress outside each post.
namespace engine::portal_frame {

inline constexpr float kInnerX = 2.04f;     // the posts' inner faces
inline constexpr float kOuterX = 2.78f;     // the posts' outer faces
inline constexpr float kArchY = 4.78f;      // the posts' tops and the arch's centre line
inline constexpr float kInnerRise = 2.39f;  // the arch's inner and outer half heights over kArchY
inline constexpr float kOuterRise = 3.26f;
inline constexpr float kDepth = 0.42f;  // half the frame's depth
inline constexpr int kArchBlocks = 9;
inline constexpr float kKeystoneGrow = 0.22f;   // the keystone stands out this much beyond the arch
inline constexpr float kKeystoneDepth = 0.06f;  // ...and this much deeper on each face
inline constexpr float kBlockGap = 0.006f;      // radians between the arch's blocks

// A footing under each post, and the posts' blocks from its top to kArchY.
inline constexpr float kFootingY = 0.17f;
inline constexpr float kFootingHalfY = 0.19f;
inline constexpr float kFootingGrow = 0.15f;    // wider than the post on each side
inline constexpr float kFootingDeeper = 0.12f;  // deeper than the post on each face
inline constexpr float kPostFoot = 0.36f;

// The crests over the keystone: the light frame's sun disc, the dark frame's horns.
inline constexpr float kCrestLift = 0.3f;  // the sun's centre above the arch's top
inline constexpr float kSunRadius = 0.38f;
inline constexpr float kSunRayEnd = 0.7f;
inline constexpr float kHornLift = 0.05f;  // the horns' feet above the arch's top
inline constexpr float kHornX = 0.3f;      // their feet to each side of the centre
inline constexpr float kHornBend = 0.45f;  // the bend, out and up from the foot
inline constexpr float kHornBendUp = 0.5f;
inline constexpr float kHornTipX = 0.5f;  // the tip, out and up from the foot
inline constexpr float kHornTipUp = 1.05f;
inline constexpr float kHornRadius = 0.12f;

// The dark frame's buttress outside each post.
inline constexpr float kButtressX = kOuterX + 0.05f;
inline constexpr float kButtressY = 2.2f;
inline constexpr float kButtressHalfX = 0.16f;
inline constexpr float kButtressHalfY = 1.85f;
inline constexpr float kButtressHalfZ = 0.3f;
inline constexpr float kButtressSpireY = 4.05f;
inline constexpr float kButtressSpireHeight = 0.9f;
inline constexpr float kButtressSpireRadius = 0.26f;

}  // namespace engine::portal_frame
