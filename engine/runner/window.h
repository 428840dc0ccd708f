#pragma once
#include <SDL3/SDL.h>

namespace engine {

struct Options;

// The one application window with its OpenGL 3.3 core context.
struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    bool create(const Options& options);
    // Safe on a window that was never, or only partly, created.
    void destroy();
    void drawableSize(int& width, int& height) const;
    void swap();
};

}  // namespace engine
