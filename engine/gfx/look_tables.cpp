/*
 * Turns the small integers that describe a hero's look into colours, bone scales and a model
 * matrix. The option arrays are private and reach callers through the channel and part tables,
 * whose counts are deduced from the arrays. Lookups by index fall back to black, 99 or 1 when out
 * of range, while slider values are used unclamped. lookBoneScales and lookModelMatrix both act on
 * the leg slider and have to agree on its strength.
 */
#include "engine/gfx/look_tables.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

// A choice is a row index, so a new colour goes at the end or later choices shift; 255 rows is the
// ceiling because 255 means the custom colour.
const LookColourOption kCloth[] = {
    {"Oryginalny", {0.0f, 0.0f, 0.0f}},      {"Szkarłat", {0.5f, 0.05f, 0.06f}},
    {"Leśna zieleń", {0.16f, 0.26f, 0.1f}},  {"Królewski błękit", {0.09f, 0.16f, 0.45f}},
    {"Fiolet", {0.28f, 0.09f, 0.38f}},       {"Złocisty", {0.52f, 0.38f, 0.1f}},
    {"Kość słoniowa", {0.62f, 0.58f, 0.5f}}, {"Czerń", {0.06f, 0.06f, 0.07f}},
    {"Turkus", {0.05f, 0.32f, 0.33f}},       {"Rdza", {0.42f, 0.17f, 0.06f}},
    {"Róż", {0.58f, 0.2f, 0.34f}},           {"Popiel", {0.25f, 0.25f, 0.27f}},
};

const LookColourOption kLeather[] = {
    {"Oryginalne", {0.0f, 0.0f, 0.0f}}, {"Ciemny brąz", {0.2f, 0.12f, 0.07f}}, {"Jasny brąz", {0.5f, 0.34f, 0.2f}},
    {"Czarne", {0.07f, 0.06f, 0.06f}},  {"Szare", {0.32f, 0.31f, 0.3f}},       {"Białe", {0.66f, 0.63f, 0.58f}},
    {"Czerwone", {0.42f, 0.1f, 0.08f}}, {"Zielone", {0.18f, 0.24f, 0.12f}},    {"Granatowe", {0.1f, 0.13f, 0.28f}},
};

// Armour and weapons share their options.
const LookColourOption kMetal[] = {
    {"Oryginalna", {0.0f, 0.0f, 0.0f}}, {"Złota", {0.8f, 0.6f, 0.22f}},     {"Brązowa", {0.55f, 0.36f, 0.2f}},
    {"Czarna", {0.15f, 0.15f, 0.17f}},  {"Srebrna", {0.74f, 0.77f, 0.84f}}, {"Miedziana", {0.7f, 0.34f, 0.2f}},
    {"Krwawa", {0.5f, 0.1f, 0.09f}},    {"Lodowa", {0.48f, 0.68f, 0.82f}},
};

const LookColourOption kHair[] = {
    {"Oryginalne", {0.0f, 0.0f, 0.0f}},   {"Czarne", {0.06f, 0.05f, 0.05f}},  {"Ciemny brąz", {0.22f, 0.13f, 0.07f}},
    {"Kasztanowe", {0.4f, 0.16f, 0.07f}}, {"Rude", {0.78f, 0.3f, 0.07f}},     {"Blond", {0.86f, 0.7f, 0.38f}},
    {"Siwe", {0.62f, 0.62f, 0.64f}},      {"Białe", {0.9f, 0.9f, 0.92f}},     {"Niebieskie", {0.18f, 0.32f, 0.78f}},
    {"Zielone", {0.2f, 0.55f, 0.25f}},    {"Fioletowe", {0.45f, 0.2f, 0.7f}}, {"Różowe", {0.9f, 0.42f, 0.62f}},
};

const LookColourOption kSkin[] = {
    {"Oryginalna", {0.0f, 0.0f, 0.0f}},      {"Bardzo jasna", {0.98f, 0.82f, 0.7f}},
    {"Jasna", {0.94f, 0.72f, 0.54f}},        {"Oliwkowa", {0.78f, 0.58f, 0.38f}},
    {"Śniada", {0.62f, 0.42f, 0.26f}},       {"Ciemna", {0.42f, 0.27f, 0.16f}},
    {"Bardzo ciemna", {0.26f, 0.16f, 0.1f}}, {"Blada (nieumarły)", {0.72f, 0.76f, 0.74f}},
    {"Zielona (ork)", {0.42f, 0.6f, 0.3f}},  {"Niebieska", {0.4f, 0.55f, 0.85f}},
};

template <typename T, int N>
constexpr int countOf(const T (&)[N]) {
    return N;
}

const char* const kHeadwearNames[] = {
    "Oryginalne",           "Brak",   "Hełm z nosalem", "Hełm rogaty",     "Kaptur",
    "Kapelusz czarodzieja", "Korona", "Opaska",         "Futrzana czapka", "Hełm z pióropuszem"};
const char* const kHairNames[] = {"Krótkie", "Długie", "Kucyk", "Kok", "Irokez", "Łysy", "Warkocze"};
const char* const kBeardNames[] = {"Oryginalna", "Krótka broda", "Długa broda",
                                   "Wąsy",       "Kozia bródka", "Broda z warkoczami"};

// One height per entry of kHeadwearNames, in that order: option 3 cuts at -0.35, option 6 leaves
// the hair whole. New headwear needs an entry here too, or lookHairClip answers 99 for it.
const float kHairClip[] = {99.0f, 99.0f, 0.05f, -0.35f, 0.3f, 0.2f, 99.0f, 99.0f, 0.0f, 0.0f};

}  // namespace

const LookChannelInfo kLookChannels[kLookChannelCount] = {
    {"Strój", kCloth, countOf(kCloth)},  {"Skóry i futra", kLeather, countOf(kLeather)},
    {"Zbroja", kMetal, countOf(kMetal)}, {"Włosy i broda", kHair, countOf(kHair)},
    {"Karnacja", kSkin, countOf(kSkin)}, {"Broń", kMetal, countOf(kMetal)},
};

const LookSliderInfo kLookSliders[kLookSliderCount] = {
    {"Wzrost", 0.12f},      {"Budowa ciała", 0.22f}, {"Głowa", 0.25f},
    {"Długość rąk", 0.25f}, {"Grubość rąk", 0.35f},  {"Długość nóg", 0.30f},
};

// In each row firstModelOption + modelCount equals the option count. Headwear has 10 options, the
// first two without a model, so option 4 uses model 2.
const LookPartInfo kLookParts[kLookPartRowCount] = {
    {"Nakrycie głowy", "head", kHeadwearNames, countOf(kHeadwearNames), 2, 8},
    {"Fryzura", "hair", kHairNames, countOf(kHairNames), 0, 7},
    {"Broda", "beard", kBeardNames, countOf(kBeardNames), 1, 5},
};

const LookHeadPlacement kLookHeadPlacement[kLookClassCount] = {
    {{0.0f, 1.74f, -0.02f}, {0.39f, 0.37f, 0.39f}, {0.0f, 1.38f, 0.36f}},
    {{0.0f, 1.83f, -0.03f}, {0.39f, 0.37f, 0.40f}, {0.0f, 1.43f, 0.30f}},
    {{0.0f, 1.61f, -0.03f}, {0.38f, 0.36f, 0.38f}, {0.0f, 1.30f, 0.26f}},
    {{0.0f, 1.61f, -0.03f}, {0.38f, 0.36f, 0.38f}, {0.0f, 1.40f, 0.31f}},
};

// Rows are the four classes, then kLookRefBaseHead and kLookRefHeadParts; columns follow
// kLookChannels, so [4][3] is the base head's hair and beard colour.
const glm::vec3 kLookReference[kLookRefSetCount][kLookChannelCount] = {
    {{0.203f, 0.225f, 0.118f},
     {0.372f, 0.238f, 0.138f},
     {0.508f, 0.458f, 0.455f},
     {0.317f, 0.19f, 0.108f},
     {0.94f, 0.678f, 0.452f},
     {0.534f, 0.411f, 0.34f}},
    {{0.463f, 0.071f, 0.09f},
     {0.377f, 0.279f, 0.214f},
     {0.431f, 0.373f, 0.351f},
     {0.305f, 0.184f, 0.103f},
     {0.885f, 0.704f, 0.521f},
     {0.595f, 0.536f, 0.52f}},
    {{0.161f, 0.142f, 0.308f},
     {0.418f, 0.336f, 0.295f},
     {0.521f, 0.484f, 0.507f},
     {0.719f, 0.675f, 0.719f},
     {0.9f, 0.648f, 0.457f},
     {0.442f, 0.379f, 0.36f}},
    {{0.489f, 0.128f, 0.09f},
     {0.402f, 0.235f, 0.149f},
     {0.47f, 0.373f, 0.35f},
     {0.818f, 0.342f, 0.075f},
     {0.897f, 0.622f, 0.405f},
     {0.589f, 0.388f, 0.257f}},
    {{0.5f, 0.5f, 0.5f},
     {0.5f, 0.5f, 0.5f},
     {0.5f, 0.5f, 0.5f},
     {0.285f, 0.115f, 0.054f},
     {0.886f, 0.523f, 0.365f},
     {0.5f, 0.5f, 0.5f}},
    {{0.404f, 0.252f, 0.138f},
     {0.403f, 0.249f, 0.137f},
     {0.397f, 0.246f, 0.135f},
     {0.413f, 0.259f, 0.143f},
     {0.392f, 0.245f, 0.133f},
     {0.5f, 0.5f, 0.5f}},
};

glm::vec3 lookOptionColour(int channel, int option) {
    if (channel < 0 || channel >= kLookChannelCount) return glm::vec3(0.0f);
    const LookChannelInfo& info = kLookChannels[channel];
    if (option <= 0 || option >= info.optionCount) return glm::vec3(0.0f);
    return info.options[option].colour;
}

glm::vec3 lookChoiceColour(int channel, std::uint8_t choice, const std::uint8_t custom[3]) {
    // Tested before the lookup, so channel plays no part in a custom colour; bytes (255, 51, 0)
    // become (1, 0.2, 0).
    if (choice == kLookCustomColour)
        return glm::vec3(float(custom[0]) / 255.0f, float(custom[1]) / 255.0f, float(custom[2]) / 255.0f);
    return lookOptionColour(channel, choice);
}

float lookHairClip(int headwear) {
    if (headwear < 0 || headwear >= countOf(kHairClip)) return 99.0f;
    return kHairClip[headwear];
}

float lookSliderFactor(int slider, int value) {
    if (slider < 0 || slider >= kLookSliderCount) return 1.0f;
    // Slider 1 at 5 gives 1 + 5 * 0.22 / 10 = 1.11; a negative value shrinks.
    return 1.0f + float(value) * kLookSliders[slider].strength / 10.0f;
}

bool lookBoneScales(const std::int8_t sliders[kLookSliderCount], const LookBodyBones& bones, int jointCount,
                    std::vector<glm::vec3>& scales) {
    bool any = false;
    for (int i = 0; i < kLookSliderCount; ++i) any = any || sliders[i] != 0;
    if (!any || jointCount <= 0 || jointCount > 48) return false;

    float f[kLookSliderCount];
    for (int i = 0; i < kLookSliderCount; ++i) f[i] = lookSliderFactor(i, sliders[i]);
    // Limbs take only the square root of the build factor, so they change less than the torso: at
    // 1.21 the torso widens by 21 percent, the limbs by 10.
    const float build = std::sqrt(f[1]);

    scales.assign(size_t(jointCount), glm::vec3(1.0f));
    // Absent bones (-1) and indices beyond the model are skipped; a bone listed twice gets both
    // factors multiplied.
    auto scale = [&](std::int32_t bone, const glm::vec3& by) {
        if (bone < 0 || bone >= jointCount) return;
        scales[size_t(bone)] *= by;
    };
    for (const std::int32_t b : bones.torso) scale(b, {f[1], 1.0f, f[1]});
    scale(bones.head, glm::vec3(f[2]));
    // y carries the length factor, x and z the thickness, so the two arm sliders act
    // independently.
    for (const std::int32_t b : bones.arms) scale(b, {build * f[4], f[3], build * f[4]});
    for (const std::int32_t b : bones.legs) scale(b, {build, f[5], build});
    return true;
}

glm::mat4 lookModelMatrix(const glm::vec3& position, float yaw, int heightSlider, int legSlider, float legHeight) {
    // 0.012 and 0.03 are the height and leg strengths of kLookSliders divided by 10, so a change
    // there must be repeated here. The leg bones lengthen by the same 0.03 per step, and h is what
    // a leg of legHeight gains: slider 5 with height 0.9 gives 0.135.
    const float g = (1.0f + float(heightSlider) * 0.012f) * 0.8f;
    const float h = float(legSlider) * 0.03f * legHeight;
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
    m = glm::rotate(m, yaw, glm::vec3(0.0f, 1.0f, 0.0f));
    m = glm::scale(m, glm::vec3(g));
    // Applied innermost, so h is in model units and is scaled by g too: with g = 0.8, 0.135 lifts
    // the hero by 0.108.
    return glm::translate(m, glm::vec3(0.0f, h, 0.0f));
}

}  // namespace engine
