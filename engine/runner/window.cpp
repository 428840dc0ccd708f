/*
 * Creates the SDL window with its OpenGL context, and wraps buffer swaps, size queries and
 * teardown. The steps of create depend on each other: attributes, window, context, then the GL
 * functions. A failed step returns false and leaves what was already made in the members for
 * destroy to release.
 */
#include "engine/runner/window.h"

#include <vector>

#include "engine/files/assets.h"
#include "engine/files/image_decode.h"
#include "engine/runner/app.h"
#include "engine/runner/gl_api.h"

namespace engine {
namespace {

// A missing or broken icon leaves the window without one; it never stops the start.
void setWindowIcon(SDL_Window* window) {
    std::vector<unsigned char> bytes;
    if (!readAsset("ui/ikona.png", bytes)) return;
    const RgbaImage icon = decodeRgbaImage(bytes.data(), int32_t(bytes.size()));
    if (!icon) return;
    // The surface borrows the decoded pixels instead of copying them, so icon must outlive it. The
    // last argument is the row length in bytes, four per pixel.
    if (SDL_Surface* surface =
            SDL_CreateSurfaceFrom(icon.width, icon.height, SDL_PIXELFORMAT_RGBA32, icon.pixels.get(), icon.width * 4)) {
        SDL_SetWindowIcon(window, surface);
        SDL_DestroySurface(surface);
    }
}

}  // namespace

bool Window::create(const Options& options) {
    // SDL applies these attributes when the window and context are created, so they have to be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    SDL_WindowFlags flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY;
    if (options.hiddenWindow) flags |= SDL_WINDOW_HIDDEN;
    window = SDL_CreateWindow(options.title, options.width, options.height, flags);
    if (!window) {
        SDL_LogError(SDL_LOG_CATEGORY_VIDEO, "SDL_CreateWindow: %s", SDL_GetError());
        return false;
    }

    setWindowIcon(window);

    context = SDL_GL_CreateContext(window);
    if (!context) {
        SDL_LogError(SDL_LOG_CATEGORY_VIDEO, "SDL_GL_CreateContext: %s", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);

    // Loading comes after the context is current, and glGetString below relies on it.
    if (!loadGl()) return false;

    SDL_Log("OpenGL: %s | %s | %s", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
            reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    return true;
}

void Window::destroy() {
    // The context goes before the window it was created for; nulling both allows a repeated call.
    if (context) SDL_GL_DestroyContext(context);
    if (window) SDL_DestroyWindow(window);
    context = nullptr;
    window = nullptr;
}

void Window::drawableSize(int& width, int& height) const {
    // Without a window the caller gets 0 by 0 rather than stale values.
    width = 0;
    height = 0;
    if (window) SDL_GetWindowSizeInPixels(window, &width, &height);
}

void Window::swap() {
    if (window) SDL_GL_SwapWindow(window);
}

}  // namespace engine
