#pragma once
// Records of the world drawing services of the game object (world_draw.cpp).

namespace game {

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

}  // namespace game
