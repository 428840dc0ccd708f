#pragma once
// One OpenGL program made of a vertex and a fragment stage, built from two GLSL assets or from
// two texts in memory. Every stage is compiled with glslVersionHeader() in front of it; asset
// programs get a block of #define lines between the version line and the text (the dog recolour
// zones, then the caller's own).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/runner/gl_api.h"

namespace engine {

// Compiles one stage (GL_VERTEX_SHADER or GL_FRAGMENT_SHADER) with the version line in front
// of src. Answers the shader name, or 0 after logging "Blad kompilacji %s shadera:\n%s".
GLuint compileShaderStage(GLenum stage, std::string_view src);
inline GLuint compileShaderStage(GLenum stage, const char* src, std::size_t len) {
    return compileShaderStage(stage, std::string_view(src, len));
}

// A plain member of its owner, zero-initialised; the owner calls destroy() while the GL
// context is still current. Not to be copied while it holds a program.
struct Shader {
    GLuint program = 0;  // 0 = no program

    // Reads "shaders/..." style assets, puts the dog zone numbers (dogZoneShaderDefines) and then
    // defines (may be empty) in front of both texts and builds them. On any failure answers false and keeps the
    // previous program. A compile error is followed by a line naming the asset of that stage, a link error by one
    // naming both.
    bool load(const char* vertexAsset, const char* fragmentAsset, const std::string& defines);
    // Compiles both stages (both are always compiled, so both logs are reported) and links.
    // The texts need not end in NUL. On success the previous program is replaced; on failure it
    // stays and nothing of the attempt survives.
    bool build(std::string_view vertexSource, std::string_view fragmentSource);
    bool build(const char* vs, std::size_t vsLen, const char* fs, std::size_t fsLen) {
        return build(std::string_view(vs, vsLen), std::string_view(fs, fsLen));
    }

    // Makes the program current (program 0 unbinds).
    void use() const;
    // Deletes the program when there is one and resets the name to 0.
    void destroy();

    // Uniform setters: the location is looked up by name on every call and the value is set on
    // the CURRENT program, so use() must have been called on this shader first. A name the
    // program does not declare changes nothing.
    void setMat4(const char* name, const float* m) const;  // column-major, not transposed
    void setMat4Array(const char* name, const float* m, int count) const;
    void setVec2(const char* name, const float* v) const;
    void setVec3(const char* name, const float* v) const;
    void setVec4(const char* name, const float* v) const;
    void setInt(const char* name, std::int32_t value) const;  // also a sampler's texture unit
    void setFloat(const char* name, float value) const;
};

}  // namespace engine
