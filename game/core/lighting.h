#pragma once
// The light of one world: sun, sky, fog, lantern and the colours the world shaders and effects
// take from it. The live world has one (Game::lighting), the world set aside behind a portal
// another. The stage palette restores these defaults and then overwrites values per stage, by
// their position in the record (1 to 77), so the fields are 77 floats in a fixed order.
#include <glm/vec3.hpp>

namespace game {

struct Lighting {
    glm::vec3 sunDirection{-0.45f, -1.0f, -0.35f};     // 1-3
    glm::vec3 lightColor{0.74f, 0.8f, 1.04f};          // 4-6 "Swiatlo"
    glm::vec3 ambientTop{0.44f, 0.4f, 0.6f};           // 7-9 "Ambient gora"
    glm::vec3 ambientBottom{0.16f, 0.14f, 0.15f};      // 10-12 "Ambient dol"
    glm::vec3 rimColor{0.55f, 0.32f, 0.85f};           // 13-15 "Poswiata krawedzi"
    glm::vec3 fogColor{0.055f, 0.05f, 0.095f};         // 16-18 "Kolor mgly", also the scene's clear colour
    float fogStart = 13.0f;                            // 19 "Mgla: start"
    float fogDensity = 0.06f;                          // 20 "Mgla: gestosc"
    glm::vec3 lanternColor{0.85f, 0.58f, 0.34f};       // 21-23 "Latarnia"
    float lanternRadius = 13.0f;                       // 24 "Zasieg latarni"
    glm::vec3 groundColor{1.0f, 1.0f, 1.0f};           // 25-27 "Ziemia": tint of the terrain patches
    glm::vec3 warmColor{1.25f, 0.68f, 0.3f};           // 28-30 "Swiatlo latarni na mapie" ("uWarmColor")
    glm::vec3 groundFogColor{0.17f, 0.17f, 0.27f};     // 31-33 "Mgla przy brzegu"
    glm::vec3 glowColor{1.0f, 0.62f, 0.18f};           // 34-36 default "uGlowColor"
    glm::vec3 skeletonEyeColor{0.45f, 0.95f, 1.0f};    // 37-39 "Oczy szkieletow": glow of enemy models
    glm::vec3 bossGlowColor{1.0f, 0.3f, 0.85f};        // 40-42
    glm::vec3 bossAttackColor{1.0f, 0.25f, 0.55f};     // 43-45 enemy projectiles and boss telegraphs
    glm::vec3 smallCrystalColor{0.35f, 0.95f, 0.85f};  // 46-48
    glm::vec3 largeCrystalColor{1.0f, 0.8f, 0.3f};     // 49-51
    glm::vec3 mistColor{0.1f, 0.09f, 0.17f};           // 52-54 also the sea under the town
    glm::vec3 skyZenith{0.012f, 0.014f, 0.045f};       // 55-57
    glm::vec3 skyHorizon{0.1f, 0.09f, 0.16f};          // 58-60
    glm::vec3 moonDirection{-0.22f, 0.2f, 0.95f};      // 61-63
    glm::vec3 moonColor{0.92f, 0.94f, 1.0f};           // 64-66
    float moonSize = 0.0011f;                          // 67
    float groundFog = 1.0f;                            // 68 amount of the low fog
    glm::vec3 cloudColor{0.12f, 0.11f, 0.17f};         // 69-71
    float clouds = 0.6f;                               // 72 cloud cover
    glm::vec3 skyGlow{0.11f, 0.11f, 0.17f};            // 73-75
    float stars = 0.4f;                                // 76
    float groundFogTop = 0.8f;                         // 77 height the low fog reaches
};

inline constexpr int kLightingValueCount = 77;
static_assert(sizeof(Lighting) == kLightingValueCount * sizeof(float), "Lighting is 77 floats in order");

}  // namespace game
