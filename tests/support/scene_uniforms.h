#pragma once
// Light, fog and sky of the lit test scenes, so that every scene drawn by a window test is lit
// alike: a moonlit night with a violet rim, a warm lantern round the fog centre and a starry
// sky. Each scene may change single values of its own copy.
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/gfx/mesh.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture.h"

namespace testsupport {

struct SceneLight {
    glm::vec3 lightDir = glm::normalize(glm::vec3(-0.4f, -1.0f, -0.3f));  // direction the light travels
    glm::vec3 lightColor{0.75f, 0.72f, 0.85f};
    glm::vec3 ambientTop{0.22f, 0.24f, 0.36f};
    glm::vec3 ambientBottom{0.10f, 0.08f, 0.10f};
    glm::vec3 rimColor{0.45f, 0.3f, 0.8f};
    glm::vec3 warmColor{1.0f, 0.5f, 0.2f};
    glm::vec3 glowColor{0.6f, 0.9f, 1.0f};
    glm::vec3 lanternColor{1.0f, 0.7f, 0.4f};
    float lanternRadius = 9.0f;
    glm::vec3 fogColor{0.08f, 0.09f, 0.16f};
    glm::vec3 fogCenter{0.0f};
    float fogStart = 18.0f;
    float fogFar = 90.0f;
    float fogDensity = 0.05f;
    glm::vec3 mistColor{0.12f, 0.12f, 0.2f};
    glm::vec3 groundFogColor{0.2f, 0.22f, 0.3f};
    float groundFog = 0.25f;
    float groundFogTop = 0.6f;
};

// Binds the program and sets the camera, light, fog and ground uniforms that basic.frag reads.
// Ground textures go on units 3 (heights) to 8, the mask covering [-32, 32] in x and z.
inline void setWorldUniforms(const engine::Shader& s, const glm::mat4& viewProj, const glm::vec3& cam,
                             const SceneLight& light = {}) {
    s.use();
    s.setMat4("uViewProj", glm::value_ptr(viewProj));
    auto v3 = [&](const char* name, glm::vec3 v) { s.setVec3(name, glm::value_ptr(v)); };
    v3("uCameraPos", cam);
    v3("uLightDir", light.lightDir);
    v3("uLightColor", light.lightColor);
    v3("uAmbientTop", light.ambientTop);
    v3("uAmbientBottom", light.ambientBottom);
    v3("uRimColor", light.rimColor);
    v3("uWarmColor", light.warmColor);
    v3("uFogColor", light.fogColor);
    v3("uFogCenter", light.fogCenter);
    v3("uMistColor", light.mistColor);
    v3("uGroundFogColor", light.groundFogColor);
    v3("uLanternColor", light.lanternColor);
    v3("uGlowColor", light.glowColor);
    v3("uGroundInfo", {-32.0f, -32.0f, 1.0f / 64.0f});
    v3("uHeightInfo", {-32.0f, -32.0f, 64.0f});
    const glm::vec4 noZone(0.0f);
    s.setVec4("uCurseZone", glm::value_ptr(noZone));
    s.setVec4("uHole", glm::value_ptr(noZone));
    s.setFloat("uFogStart", light.fogStart);
    s.setFloat("uFogFar", light.fogFar);
    s.setFloat("uFogDensity", light.fogDensity);
    s.setFloat("uGroundFog", light.groundFog);
    s.setFloat("uGroundFogTop", light.groundFogTop);
    s.setFloat("uLanternRadius", light.lanternRadius);
    s.setFloat("uArenaRadius", 500.0f);
    s.setFloat("uAlpha", 1.0f);
    s.setInt("uHeightMap", 3);
    s.setInt("uGroundMap", 4);
    s.setInt("uTexDirt", 5);
    s.setInt("uTexGrass", 6);
    s.setInt("uTexPath", 7);
    s.setInt("uTexMoss", 8);
}

// Binds the sky program and sets its uniforms: a night sky with stars, thin clouds and the moon
// low in the -Z direction. Draw it as one triangle with depth test LEQUAL.
inline void setSkyUniforms(const engine::Shader& sky, const glm::mat4& viewProj, const glm::vec3& cam,
                           const SceneLight& light = {}) {
    sky.use();
    const glm::mat4 inv = glm::inverse(viewProj);
    sky.setMat4("uInvViewProj", glm::value_ptr(inv));
    auto v3 = [&](const char* name, glm::vec3 v) { sky.setVec3(name, glm::value_ptr(v)); };
    v3("uCameraPos", cam);
    v3("uSkyZenith", {0.02f, 0.03f, 0.09f});
    v3("uSkyHorizon", {0.12f, 0.11f, 0.22f});
    v3("uSkyGlow", {0.35f, 0.2f, 0.35f});
    v3("uFogColor", light.fogColor);
    v3("uMoonDir", glm::normalize(glm::vec3(0.3f, 0.35f, -1.0f)));
    v3("uMoonColor", {0.9f, 0.92f, 1.0f});
    v3("uCloudColor", {0.2f, 0.2f, 0.3f});
    v3("uSeaColor", {0.05f, 0.07f, 0.12f});
    sky.setFloat("uMoonSize", 0.0012f);
    sky.setFloat("uStars", 1.0f);
    sky.setFloat("uClouds", 0.5f);
    sky.setFloat("uSea", 0.0f);
    sky.setFloat("uSeaY", -40.0f);
    sky.setFloat("uTime", 3.0f);
}

// A flat ground of n x n quads over [-half, half] in x and z, facing up.
inline void buildFlatGround(engine::Mesh& mesh, int n, float half) {
    std::vector<engine::MeshVertex> v;
    std::vector<uint16_t> idx;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            v.push_back({{-half + 2.0f * half * x / n, 0.0f, -half + 2.0f * half * z / n}, {0, 1, 0}});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const uint16_t a = uint16_t(z * (n + 1) + x), b = uint16_t(a + 1), c = uint16_t(a + n + 1),
                           d = uint16_t(c + 1);
            idx.insert(idx.end(), {a, c, d, a, d, b});  // counter-clockwise seen from above
        }
    mesh.upload(v, idx);
}

// The graveyard ground set, repeat-wrapped; false when one of them cannot be loaded.
inline bool loadGroundTextures(engine::Texture& grass, engine::Texture& dirt, engine::Texture& path,
                               engine::Texture& moss) {
    for (auto [tex, name] : {std::pair{&grass, "textures/ground/grass.png"},
                             {&dirt, "textures/ground/dirt.png"},
                             {&path, "textures/ground/path.png"},
                             {&moss, "textures/ground/moss.png"}}) {
        if (!tex->load(name)) return false;
        tex->setRepeat();
    }
    return true;
}

}  // namespace testsupport
