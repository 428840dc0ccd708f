#include "engine/gfx/shader.h"

#include <algorithm>
#include <climits>
#include <vector>

#include <SDL3/SDL_log.h>

#include "engine/files/assets.h"
#include "engine/gfx/dog_zones.h"

namespace engine {
namespace {

// The driver's info log of a shader or program, read into a zeroed buffer of at least one byte
// so that an empty log still gives a valid text.
template <typename GetIv, typename GetLog>
std::vector<char> infoLog(GLuint object, GetIv getIv, GetLog getLog) {
    GLint length = 0;
    getIv(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<size_t>(std::max(length, 1)), '\0');
    getLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
    text.back() = '\0';
    return text;
}

// Compiles one stage; when it fails and the text came from a file, a line of its own names
// that file after the driver's report (the report alone does not say which asset it was).
GLuint compileStageOf(GLenum stage, std::string_view src, const char* file) {
    const GLuint shader = compileShaderStage(stage, src);
    if (shader == 0 && file) SDL_LogError(SDL_LOG_CATEGORY_RENDER, "Blad w pliku shadera %s", file);
    return shader;
}

// Shader::build, with the names of the files the texts came from (null for texts in memory).
bool buildProgram(GLuint& program, std::string_view vertexSource, std::string_view fragmentSource,
                  const char* vertexFile, const char* fragmentFile) {
    // Both stages are compiled even when the first fails, so one attempt reports every error.
    const GLuint vs = compileStageOf(GL_VERTEX_SHADER, vertexSource, vertexFile);
    const GLuint fs = compileStageOf(GL_FRAGMENT_SHADER, fragmentSource, fragmentFile);
    if (vs == 0 || fs == 0) {
        if (vs != 0) glDeleteShader(vs);
        if (fs != 0) glDeleteShader(fs);
        return false;
    }

    const GLuint linked = glCreateProgram();
    glAttachShader(linked, vs);
    glAttachShader(linked, fs);
    glLinkProgram(linked);
    // The stage objects live on inside the program until it is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);

    GLint ok = GL_FALSE;
    glGetProgramiv(linked, GL_LINK_STATUS, &ok);
    if (ok) {
        if (program != 0) glDeleteProgram(program);
        program = linked;
        return true;
    }

    const std::vector<char> log = infoLog(linked, glGetProgramiv, glGetProgramInfoLog);
    SDL_LogError(SDL_LOG_CATEGORY_RENDER, "Blad linkowania shadera:\n%s", log.data());
    if (vertexFile && fragmentFile)
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "Blad linkowania plikow shadera %s i %s", vertexFile, fragmentFile);
    glDeleteProgram(linked);
    return false;
}

}  // namespace

GLuint compileShaderStage(GLenum stage, std::string_view src) {
    const char* stageName = stage == GL_VERTEX_SHADER ? "vertex" : "fragment";
    if (src.size() > static_cast<size_t>(INT_MAX)) {
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "Blad kompilacji %s shadera:\n%s", stageName, "source too long");
        return 0;
    }
    GLuint shader = glCreateShader(stage);
    if (shader == 0) {
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "Blad kompilacji %s shadera:\n%s", stageName, "");
        return 0;
    }
    // The version line must come first; whatever the caller put in front of the text (defines)
    // follows it. The text itself is passed with its length, so it need not end in NUL.
    const GLchar* strings[2] = {glslVersionHeader(), src.empty() ? "" : src.data()};
    const GLint lengths[2] = {-1, static_cast<GLint>(src.size())};
    glShaderSource(shader, 2, strings, lengths);
    glCompileShader(shader);

    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;

    const std::vector<char> log = infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    SDL_LogError(SDL_LOG_CATEGORY_RENDER, "Blad kompilacji %s shadera:\n%s", stageName, log.data());
    glDeleteShader(shader);
    return 0;
}

bool Shader::load(const char* vertexAsset, const char* fragmentAsset, const std::string& defines) {
    std::string vertex;
    std::string fragment;
    if (!readAssetText(vertexAsset, vertex) || !readAssetText(fragmentAsset, fragment)) return false;
    // The dog recolour zones come first, from the table the asset tool paints the dogs with.
    // "#line 2" after them keeps the compiler's line numbers those of the file (after the
    // version line), so an error names the line the author wrote.
    const std::string block = dogZoneShaderDefines() + defines + "#line 2\n";
    vertex.insert(0, block);
    fragment.insert(0, block);
    return buildProgram(program, vertex, fragment, vertexAsset, fragmentAsset);
}

bool Shader::build(std::string_view vertexSource, std::string_view fragmentSource) {
    return buildProgram(program, vertexSource, fragmentSource, nullptr, nullptr);
}

void Shader::use() const { glUseProgram(program); }

void Shader::destroy() {
    if (program != 0) glDeleteProgram(program);
    // A released name may be handed out again to another object; never keep it.
    program = 0;
}

// A location of -1 (a name this program does not declare) is ignored by OpenGL, which is what
// lets callers push one uniform set to programs that use only part of it.
void Shader::setMat4(const char* name, const float* m) const {
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, m);
}

void Shader::setMat4Array(const char* name, const float* m, int count) const {
    glUniformMatrix4fv(glGetUniformLocation(program, name), count, GL_FALSE, m);
}

void Shader::setVec2(const char* name, const float* v) const {
    glUniform2f(glGetUniformLocation(program, name), v[0], v[1]);
}

void Shader::setVec3(const char* name, const float* v) const {
    glUniform3fv(glGetUniformLocation(program, name), 1, v);
}

void Shader::setVec4(const char* name, const float* v) const {
    glUniform4fv(glGetUniformLocation(program, name), 1, v);
}

void Shader::setInt(const char* name, std::int32_t value) const {
    glUniform1i(glGetUniformLocation(program, name), value);
}

void Shader::setFloat(const char* name, float value) const { glUniform1f(glGetUniformLocation(program, name), value); }

}  // namespace engine
