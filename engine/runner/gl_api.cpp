/*
 * Expands one macro list twice, into the function pointers and into a table of their names and
 * addresses, which loadGlWith() walks to fill each pointer. Until then the pointers are null, so
 * loading must come before any OpenGL call.
 */
#include "engine/runner/gl_api.h"

#include <SDL3/SDL.h>

namespace qvgl {
#define QV_GL_DEFINE(type, name) type name = nullptr;
QV_GL_ENTRY_POINTS(QV_GL_DEFINE)
#undef QV_GL_DEFINE
}  // namespace qvgl

namespace engine {
namespace {

// Ties an entry point's name to the address of its pointer, so one loop can fill pointers of
// different types.
struct EntryPoint {
    const char* name;
    void** slot;
};

#define QV_GL_ENTRY(type, name) {#name, reinterpret_cast<void**>(&qvgl::name)},
const EntryPoint kEntryPoints[] = {QV_GL_ENTRY_POINTS(QV_GL_ENTRY)};
#undef QV_GL_ENTRY

constexpr int kEntryPointCount = int(sizeof(kEntryPoints) / sizeof(kEntryPoints[0]));
// A line added to or removed from the list needs this number changed too.
static_assert(kEntryPointCount == 67, "the renderer loads exactly 67 OpenGL entry points");

void* sdlResolver(const char* name) { return reinterpret_cast<void*>(SDL_GL_GetProcAddress(name)); }

}  // namespace

bool loadGlWith(GlResolver resolve) {
    bool all = true;
    for (const EntryPoint& e : kEntryPoints) {
        *e.slot = resolve(e.name);
        if (*e.slot == nullptr) {
            SDL_LogError(SDL_LOG_CATEGORY_RENDER, "Brak funkcji OpenGL: %s", e.name);
            all = false;
        }
    }
    return all;
}

bool loadGl() { return loadGlWith(sdlResolver); }

int glEntryPointCount() { return kEntryPointCount; }

const char* glEntryPointName(int index) {
    // An index outside the table gives null.
    return index >= 0 && index < kEntryPointCount ? kEntryPoints[index].name : nullptr;
}

const char* glslVersionHeader() { return "#version 330 core\n"; }

}  // namespace engine
