#pragma once
// Keyframed clips. A clip is authored as a pose function of time and baked into linear keys at
// 30 per second (the rate the game samples at), one rotation track per joint that moves and one
// translation track per joint that is shifted.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "tools/assetgen/models/rig.h"

namespace assetgen::models {

// Offsets from the bind pose: per joint an Euler rotation (radians, see `euler`) in the parent's
// frame and a translation.
struct Pose {
    std::vector<glm::vec3> rot;
    std::vector<glm::vec3> move;

    explicit Pose(std::size_t joints = 0) : rot(joints, glm::vec3(0.0f)), move(joints, glm::vec3(0.0f)) {}
};

using PoseFn = std::function<void(float t, Pose& pose)>;

struct ClipDef {
    std::string name;
    float duration = 1.0f;  // seconds; a looping clip's pose at `duration` must equal its pose at 0
    PoseFn pose;
};

struct BakedTrack {
    int joint = 0;
    bool translation = false;   // else rotation
    std::vector<float> values;  // 3 (translation) or 4 (rotation x, y, z, w) per key
};

struct BakedClip {
    std::string name;
    std::vector<float> times;
    std::vector<BakedTrack> tracks;
};

constexpr int kKeysPerSecond = 30;

BakedClip bakeClip(const Rig& rig, const ClipDef& clip);

}  // namespace assetgen::models
