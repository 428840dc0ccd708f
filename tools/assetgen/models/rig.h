#pragma once
// Skeletons. Every joint's bind pose is unrotated (its axes are the model's: y up, +z forward,
// +x to the figure's left), so a limb's length runs along its local y axis, which is what the
// body sliders scale, and a pose is just a rotation per joint in its parent's frame.
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace assetgen::models {

struct Joint {
    std::string name;
    int parent = -1;
    glm::vec3 position{0.0f};  // bind-pose position in model space
};

struct Rig {
    std::vector<Joint> joints;

    int add(const std::string& name, int parent, const glm::vec3& position);
    int find(const std::string& name) const;  // -1 when missing
    glm::vec3 pos(int joint) const { return joints[std::size_t(joint)].position; }
    // Position relative to the parent joint (the node translation).
    glm::vec3 local(int joint) const;
};

// Proportions of a standing biped; heights in model units above the ground.
struct BipedSpec {
    float hipY = 0.82f;  // "hips" joint
    float legX = 0.12f;  // sideways offset of the legs
    float kneeY = 0.44f;
    float ankleY = 0.1f;
    float toeZ = 0.14f;
    float spineY = 0.98f;
    float chestY = 1.12f;
    float neckY = 1.3f;
    float headY = 1.38f;  // "head" joint (the neck top, the head's pivot)
    float shoulderX = 0.28f;
    float shoulderY = 1.27f;
    float elbowY = 1.0f;
    float wristY = 0.76f;
    float handLength = 0.12f;  // wrist to the middle of the grip
    float shoulderZ = 0.0f;
};

// Joint indices of a biped; arrays by side, 0 = left (".l", +x), 1 = right (".r", -x).
struct Biped {
    Rig rig;
    int hips = -1, spine = -1, chest = -1, neck = -1, head = -1;
    int upperarm[2]{}, lowerarm[2]{}, wrist[2]{}, hand[2]{}, handslot[2]{};
    int upperleg[2]{}, lowerleg[2]{}, foot[2]{}, toes[2]{};
    BipedSpec spec;
};

Biped makeBiped(const BipedSpec& spec);

// Proportions of a four-legged animal facing +z.
struct QuadrupedSpec {
    float hipY = 0.5f, hipZ = -0.3f;  // pelvis
    float chestY = 0.55f, chestZ = 0.25f;
    float neckY = 0.7f, neckZ = 0.42f;
    float headY = 0.82f, headZ = 0.5f;
    float legX = 0.12f;
    float kneeDrop = 0.22f;  // upper leg length (down)
    float pawY = 0.06f;
    float tailY = 0.58f, tailZ = -0.42f;
    float tailLength = 0.4f;
    float headSize = 1.0f;  // head and jaw scale
};

struct Quadruped {
    Rig rig;
    int hips = -1, spine = -1, chest = -1, neck = -1, head = -1, jaw = -1;
    int tail[3]{};
    // Legs by index: 0 front left, 1 front right, 2 back left, 3 back right.
    int upper[4]{}, lower[4]{}, paw[4]{};
    QuadrupedSpec spec;
};

Quadruped makeQuadruped(const QuadrupedSpec& spec);

}  // namespace assetgen::models
