#pragma once
// The fixed tables of a hero's look (colour channels and their options, body sliders, head
// part rows, hair clip heights, head placement per class and the reference colours that the
// recolour masks mark) and the pure helpers that turn look values into bone scales and the
// hero's model matrix. Nothing here touches OpenGL; the look editor reads the same tables.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

inline constexpr int kLookChannelCount = 6;
inline constexpr int kLookSliderCount = 6;
inline constexpr int kLookPartRowCount = 3;
inline constexpr int kLookClassCount = 4;
inline constexpr std::uint8_t kLookCustomColour = 255;  // colour choice: the look's own RGB

// Head part rows (the order of the look's parts bytes).
inline constexpr int kLookRowHeadwear = 0;
inline constexpr int kLookRowHair = 1;
inline constexpr int kLookRowBeard = 2;

// One colour option: its name and colour. Option 0 of every channel keeps the hero's own
// colour; its colour (0, 0, 0) is never used for the body.
struct LookColourOption {
    const char* name;
    glm::vec3 colour;
};

struct LookChannelInfo {
    const char* name;
    const LookColourOption* options;
    int optionCount;
};

// A slider value s gives the factor 1 + s * strength / 10.
struct LookSliderInfo {
    const char* name;
    float strength;
};

// Option o of a row uses model o - firstModelOption; options below it have no model.
struct LookPartInfo {
    const char* label;
    const char* fileStem;  // models are "models/look/<stem>_<n>.glb"
    const char* const* options;
    int optionCount;
    int firstModelOption;
    int modelCount;
};

// Where the head parts sit on a hero class's model (bind space).
struct LookHeadPlacement {
    glm::vec3 headOffset;
    glm::vec3 headScale;
    glm::vec3 beardOffset;
};

extern const LookChannelInfo kLookChannels[kLookChannelCount];
extern const LookSliderInfo kLookSliders[kLookSliderCount];
extern const LookPartInfo kLookParts[kLookPartRowCount];
extern const LookHeadPlacement kLookHeadPlacement[kLookClassCount];

// Sets of reference colours: the four hero classes, then the base head and the head parts.
inline constexpr int kLookRefBaseHead = 4;
inline constexpr int kLookRefHeadParts = 5;
inline constexpr int kLookRefSetCount = 6;
extern const glm::vec3 kLookReference[kLookRefSetCount][kLookChannelCount];

// The colour of an option of a channel; (0, 0, 0) for option 0 and for anything out of range.
glm::vec3 lookOptionColour(int channel, int option);
// The colour a choice stands for: the custom bytes / 255 for the custom choice, else the
// option's colour.
glm::vec3 lookChoiceColour(int channel, std::uint8_t choice, const std::uint8_t custom[3]);
// Height in the head frame above which hair is cut away under a headwear option; 99 = nothing.
float lookHairClip(int headwear);

// 1 + value * strength / 10 for slider 0..5 (1 for any other slider).
float lookSliderFactor(int slider, int value);

// Bone indices of a hero class model that the body sliders scale (-1 = absent).
struct LookBodyBones {
    std::int32_t head = -1;
    std::int32_t torso[3] = {-1, -1, -1};
    std::int32_t arms[4] = {-1, -1, -1, -1};
    std::int32_t legs[4] = {-1, -1, -1, -1};
};

// Per-joint scales of the body sliders for a model of jointCount joints (scales gets
// jointCount entries). False, leaving scales alone, when every slider is 0 or the joint count
// is 0 or above 48: then the pose stays as it is. The height slider scales no bone.
bool lookBoneScales(const std::int8_t sliders[kLookSliderCount], const LookBodyBones& bones, int jointCount,
                    std::vector<glm::vec3>& scales);

// translate(position) * rotateY(yaw) * scale(g) * translate(0, h, 0) with
// g = (1 + height * 0.012) * 0.8 and h = legLength * 0.03 * legHeight.
glm::mat4 lookModelMatrix(const glm::vec3& position, float yaw, int heightSlider, int legSlider, float legHeight);

}  // namespace engine
