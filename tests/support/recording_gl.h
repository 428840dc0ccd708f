/*
 * Replaces function pointers with captureless lambdas, which reach the living recorder through a
 * static pointer. Uniform names become locations when queried, and a later setter turns the
 * location back into the name, appends an event and updates the last value. Binding and switch
 * calls update the tracked state, which each draw call then copies into its own record. Tests read
 * the event list for order and the draw list for the state at each draw.
 */
#pragma once
// A stand-in for the OpenGL entry-point table that records what drawing code asks of it, for
// tests without a context. While a RecordingGl lives, every entry point of the table is a fake:
// uniform setters remember their values by name, texture bindings and capability switches are
// tracked, and each draw call keeps a snapshot of the state it was made with. Object creation
// hands out increasing names and compile/link queries report success, so loaders run through.
// The previous table is put back when it goes. One at a time; single-threaded.
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/runner/gl_api.h"

namespace testsupport {

struct GlDraw {
    std::string kind;  // "elements", "instanced" or "arrays"
    GLuint program = 0;
    GLuint vertexArray = 0;
    int count = 0;  // indices or vertices
    int instances = 0;
    // Keyed by name alone, so it can also hold values set while another program was in use.
    std::map<std::string, std::vector<float>> uniforms;  // last value of every uniform so far
    std::map<int, GLuint> textures;                      // by unit
    bool cullFace = true;
};

// One recorded call. The meaning of values depends on what: a texture binding holds unit then
// texture name, a draw holds its count, and a draw puts its kind in name. Depth events leave
// program at 0.
struct GlEvent {
    std::string what;  // "uniform", "use", "activeTexture", "bindTexture", "enable", "disable",
                       // "depthFunc", "depthMask", "draw"
    std::string name;  // uniform name
    std::vector<float> values;
    GLuint program = 0;
};

class RecordingGl {
public:
    RecordingGl() {
// The whole table is saved before the next expansion overwrites it; otherwise the destructor would
// put the fakes back.
#define QV_SAVE(type, name) saved_.name = qvgl::name;
        QV_GL_ENTRY_POINTS(QV_SAVE)
#undef QV_SAVE
#define QV_NOOP(type, name) qvgl::name = &Noop<type>::call;
        QV_GL_ENTRY_POINTS(QV_NOOP)
#undef QV_NOOP
        current() = this;
        qvgl::glGetUniformLocation = [](GLuint, const GLchar* name) -> GLint { return current()->location(name); };
        qvgl::glUniform1f = [](GLint l, GLfloat v) { current()->uniform(l, {v}); };
        // Integers are stored as floats, so a sampler unit 2 reads back as 2.0.
        qvgl::glUniform1i = [](GLint l, GLint v) { current()->uniform(l, {float(v)}); };
        qvgl::glUniform2f = [](GLint l, GLfloat a, GLfloat b) { current()->uniform(l, {a, b}); };
        qvgl::glUniform3fv = [](GLint l, GLsizei n, const GLfloat* v) {
            // n counts vectors, not floats: an array of 2 is kept as one entry of 6 values.
            current()->uniform(l, std::vector<float>(v, v + 3 * n));
        };
        qvgl::glUniform4fv = [](GLint l, GLsizei n, const GLfloat* v) {
            current()->uniform(l, std::vector<float>(v, v + 4 * n));
        };
        // The transpose flag is ignored and the matrix is kept in the order it was passed.
        qvgl::glUniformMatrix4fv = [](GLint l, GLsizei n, GLboolean, const GLfloat* v) {
            current()->uniform(l, std::vector<float>(v, v + 16 * n));
        };
        qvgl::glUseProgram = [](GLuint p) {
            current()->program = p;
            current()->events.push_back({"use", "", {float(p)}, p});
        };
        qvgl::glActiveTexture = [](GLenum unit) {
            // Stored as an offset, so GL_TEXTURE0 + 3 becomes unit 3.
            current()->activeUnit = int(unit - GL_TEXTURE0);
            current()->events.push_back({"activeTexture", "", {float(unit - GL_TEXTURE0)}, current()->program});
        };
        // The target is dropped, so binding a second target on the same unit replaces the first in
        // the record.
        qvgl::glBindTexture = [](GLenum, GLuint t) {
            RecordingGl& gl = *current();
            gl.textures[gl.activeUnit] = t;
            gl.events.push_back({"bindTexture", "", {float(gl.activeUnit), float(t)}, gl.program});
        };
        qvgl::glEnable = [](GLenum cap) {
            // Face culling is the one capability kept as state for draws; the others appear only
            // as events.
            if (cap == GL_CULL_FACE) current()->cullFace = true;
            current()->events.push_back({"enable", "", {float(cap)}, current()->program});
        };
        qvgl::glDisable = [](GLenum cap) {
            if (cap == GL_CULL_FACE) current()->cullFace = false;
            current()->events.push_back({"disable", "", {float(cap)}, current()->program});
        };
        qvgl::glDepthFunc = [](GLenum f) { current()->events.push_back({"depthFunc", "", {float(f)}, 0}); };
        qvgl::glDepthMask = [](GLboolean b) { current()->events.push_back({"depthMask", "", {float(b)}, 0}); };
        qvgl::glBindVertexArray = [](GLuint v) { current()->vertexArray = v; };
        qvgl::glDrawElements = [](GLenum, GLsizei n, GLenum, const void*) { current()->draw("elements", n, 0); };
        qvgl::glDrawElementsInstanced = [](GLenum, GLsizei n, GLenum, const void*, GLsizei k) {
            current()->draw("instanced", n, k);
        };
        qvgl::glDrawArrays = [](GLenum, GLint, GLsizei n) { current()->draw("arrays", n, 0); };
        qvgl::glGenVertexArrays = [](GLsizei n, GLuint* out) { current()->names(n, out); };
        qvgl::glGenBuffers = [](GLsizei n, GLuint* out) { current()->names(n, out); };
        qvgl::glGenTextures = [](GLsizei n, GLuint* out) { current()->names(n, out); };
        qvgl::glGenFramebuffers = [](GLsizei n, GLuint* out) { current()->names(n, out); };
        qvgl::glGenRenderbuffers = [](GLsizei n, GLuint* out) { current()->names(n, out); };
        qvgl::glCreateShader = [](GLenum) -> GLuint { return current()->nextName++; };
        qvgl::glCreateProgram = []() -> GLuint { return current()->nextName++; };
        // Queries other than the status answer 0, an info log length included.
        qvgl::glGetShaderiv = [](GLuint, GLenum what, GLint* out) { *out = what == GL_COMPILE_STATUS ? GL_TRUE : 0; };
        qvgl::glGetProgramiv = [](GLuint, GLenum what, GLint* out) { *out = what == GL_LINK_STATUS ? GL_TRUE : 0; };
        qvgl::glCheckFramebufferStatus = [](GLenum) -> GLenum { return GL_FRAMEBUFFER_COMPLETE; };
    }
    ~RecordingGl() {
#define QV_RESTORE(type, name) qvgl::name = saved_.name;
        QV_GL_ENTRY_POINTS(QV_RESTORE)
#undef QV_RESTORE
        current() = nullptr;
    }
    // A copy would restore the table a second time from its own destructor.
    RecordingGl(const RecordingGl&) = delete;
    RecordingGl& operator=(const RecordingGl&) = delete;

    // The last value set for a uniform (empty when never set).
    std::vector<float> value(const std::string& name) const {
        const auto found = lastValues.find(name);
        return found == lastValues.end() ? std::vector<float>{} : found->second;
    }
    bool wasSet(const std::string& name) const { return lastValues.count(name) != 0; }
    // An unset uniform gives -12345, which keeps it distinct from one set to 0.
    float number(const std::string& name) const {
        const std::vector<float> v = value(name);
        return v.empty() ? -12345.0f : v[0];
    }
    glm::vec3 vec3(const std::string& name) const {
        const std::vector<float> v = value(name);
        // The marker value also comes back when fewer than three floats were set.
        return v.size() >= 3 ? glm::vec3(v[0], v[1], v[2]) : glm::vec3(-12345.0f);
    }
    int eventCount(const std::string& what) const {
        int n = 0;
        for (const GlEvent& e : events) n += e.what == what ? 1 : 0;
        return n;
    }
    // Every value a uniform was given, in order.
    std::vector<std::vector<float>> history(const std::string& name) const {
        std::vector<std::vector<float>> out;
        for (const GlEvent& e : events)
            if (e.what == "uniform" && e.name == name) out.push_back(e.values);
        return out;
    }
    // Forgets the recordings but keeps bindings, the program in use, locations and the name
    // counter, so locations the drawing code has cached stay valid. A draw made afterwards lists
    // only uniforms set since the clear.
    void clear() {
        events.clear();
        draws.clear();
        lastValues.clear();
    }

    std::vector<GlEvent> events;
    std::vector<GlDraw> draws;
    std::map<std::string, std::vector<float>> lastValues;
    std::map<int, GLuint> textures;
    GLuint program = 0;
    GLuint vertexArray = 0;
    int activeUnit = 0;
    bool cullFace = true;
    // Shared by all object kinds, so no two objects get the same name, and none gets 0, which
    // means unbound in OpenGL.
    GLuint nextName = 1000;

private:
    template <typename F>
    struct Noop;
    // Takes the return and parameter types from the entry point's pointer type, so one template
    // fits each signature.
    template <typename R, typename... A>
    struct Noop<R (*)(A...)> {
        static R call(A...) {
            // Non-void entry points without a fake of their own return zero or null.
            if constexpr (!std::is_void_v<R>) return R{};
        }
    };
#define QV_SLOT(type, name) type name = nullptr;
    struct Saved {
        QV_GL_ENTRY_POINTS(QV_SLOT)
    } saved_;
#undef QV_SLOT

    static RecordingGl*& current() {
        static RecordingGl* active = nullptr;
        return active;
    }

    // The index in locations_ is the location, whatever the program: the first name asked for gets
    // 0, the next 1, and asking for the first again gives 0. An unknown name is added, so -1 is
    // never returned.
    GLint location(const char* name) {
        for (size_t i = 0; i < locations_.size(); ++i)
            if (locations_[i] == name) return GLint(i);
        locations_.emplace_back(name);
        return GLint(locations_.size() - 1);
    }
    void uniform(GLint l, std::vector<float> values) {
        // OpenGL silently ignores location -1; here other unknown locations are dropped as well,
        // without an event.
        if (l < 0 || size_t(l) >= locations_.size()) return;
        // The event must copy values before the next line moves them away.
        events.push_back({"uniform", locations_[size_t(l)], values, program});
        lastValues[locations_[size_t(l)]] = std::move(values);
    }
    void draw(const char* kind, int count, int instances) {
        events.push_back({"draw", kind, {float(count)}, program});
        // The initialiser follows the field order of GlDraw, and the maps are copied, so later
        // calls cannot alter an earlier draw.
        draws.push_back({kind, program, vertexArray, count, instances, lastValues, textures, cullFace});
    }
    void names(GLsizei n, GLuint* out) {
        for (GLsizei i = 0; i < n; ++i) out[i] = nextName++;
    }

    std::vector<std::string> locations_;
};

}  // namespace testsupport
