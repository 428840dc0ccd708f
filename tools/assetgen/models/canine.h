#pragma once
// The body of a dog-like figure on a quadruped rig: the pet dogs and the hell hound.
#include "tools/assetgen/models/kit.h"
#include "tools/assetgen/models/rig.h"

namespace assetgen::models {

struct Coat {
    glm::vec3 fur{0.55f, 0.36f, 0.2f};
    glm::vec3 light{0.78f, 0.62f, 0.42f};  // muzzle, chest and belly
    glm::vec3 nose{0.08f, 0.06f, 0.06f};
    glm::vec3 eye{0.85f, 0.55f, 0.12f};
    glm::vec3 mouth{0.75f, 0.3f, 0.35f};
    glm::vec3 teeth{0.95f, 0.93f, 0.86f};
    bool zones = false;  // paint into the dog recolour zones (see palette.h)
    bool glowingEyes = false;
    float bulk = 1.0f;   // thickness of body and limbs
    float snout = 1.0f;  // snout length
    bool pointedEars = true;
};

enum class CoatPart { Fur, Light, Nose, Eye, Mouth, Teeth };

Kit& coat(Kit& k, const Coat& c, CoatPart part);

void canineBody(Kit& k, const Quadruped& q, const Coat& c);

}  // namespace assetgen::models
