#pragma once
// The common body of the human figures (heroes, traders, cultists): legs, hips, torso, arms,
// hands and a face, coloured part by part. Class and trade gear is added on top.
#include "tools/assetgen/models/kit.h"
#include "tools/assetgen/models/rig.h"

namespace assetgen::models {

struct Paint {
    glm::vec3 colour{0.5f};
    int channel = 0;  // recolour channel 1..6, 0 none
};

struct HumanBody {
    Paint skin, shirt, sleeves, pants, boots, gloves;
    float torsoWidth = 0.2f;  // half width of the chest
    float torsoDepth = 0.13f;
    float waistWidth = 0.17f;
    float hipWidth = 0.19f;
    float armRadius = 0.062f;
    float legRadius = 0.085f;
    bool bareForearms = false;
    bool bareUpperArms = false;
    bool bareLegs = false;
};

struct HumanHead {
    glm::vec3 centre{0.0f, 1.74f, -0.02f};
    glm::vec3 radii{0.36f, 0.34f, 0.36f};
    Paint skin;
    Paint brows;  // eyebrows (hair colour)
    glm::vec3 eyes{0.09f, 0.07f, 0.08f};
    glm::vec3 mouth{0.45f, 0.16f, 0.14f};
    bool nose = true;
    bool ears = true;
    bool pointedEars = false;
};

void humanBody(Kit& k, const Biped& b, const HumanBody& body);
void humanHead(Kit& k, const Biped& b, const HumanHead& head);

// A flat-bottomed skirt or robe hanging from the hips (front and back panels follow the legs).
void skirt(Kit& k, const Biped& b, const Paint& paint, float topY, float bottomY, float topRadius, float bottomRadius);

inline Kit& paint(Kit& k, const Paint& p, bool headGear = false) { return k.col(p.colour, p.channel, headGear); }

}  // namespace assetgen::models
