#pragma once
// Records of the world drawing services of the game object (world_draw.cpp).
#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/gfx/shader.h"

namespace game {

class Game;

// The programs of the world passes. The skinned passes draw with activeSkinned, which points at
// skinned or skinnedLookCut.
struct WorldShaders {
    engine::Shader basic;
    engine::Shader skinned;
    engine::Shader skinnedLookCut;
    engine::Shader* activeSkinned = nullptr;
    engine::Shader instanced;
    engine::Shader skinnedInstanced;
    engine::Shader instancedModel;
    engine::Shader sky;
    engine::Shader islandCut;
    engine::Shader tornado;  // the effect programs; each may be missing
    engine::Shader smoke;
    engine::Shader fire;
};

// What the view-distance setting gives the camera and the fog.
struct FogParams {
    float clear = 0.0f;        // how much of the fog is lifted near the camera
    float fogFar = 0.0f;       // fog end distance
    float farPlane = 0.0f;     // far clipping distance of the camera
    float detailRange = 0.0f;  // distance up to which small details are drawn
};

// The 24 effect models, "models/fx/" + name + ".glb", by effect index.
inline constexpr int kFxModelCount = 24;
const char* fxModelName(int index);

// One model per prop kind; the world's prop kinds match this count.
inline constexpr int kPropModelCount = 26;

// Releases the programs, the effect models with their instancing, the shape meshes and the empty
// vertex array; needs the GL context.
void releaseWorldDrawing(Game& game);

void pushSphereInstance(Game& game, const glm::mat4& model, const glm::vec3& colour, float value);
void drawFxBatches(Game& game);
// Draws a gate frame model (0 the light one, 1 the dark one) in its rest pose as drawSkinned does,
// without the pieces a mask leaves out (a bit for each, in the order of
// engine/gfx/portal_frame_pieces.h); where its pieces are not known, whole or not at all.
void drawGateFrameModel(Game& game, int which, const glm::mat4& matrix, std::uint32_t leftOut);
void drawSky(Game& game, const glm::vec3& cameraPos, const glm::mat4& viewProj);
void updateFrustum(Game& game, const glm::mat4& viewProj);

}  // namespace game
