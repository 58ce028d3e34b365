#pragma once
// Binding the texture cache's upload context (a GL context that shares names with the drawing
// one) on the cache's own thread. The context draws nothing, so it is bound without a drawable
// where the platform allows it: EGL refuses a window surface that is current in another thread,
// and the drawing thread holds the window's. Elsewhere the window is bound too, as GLX allows.

#include <SDL.h>

namespace fe::gl {

inline bool bind_upload_context(SDL_Window* window, SDL_GLContext context) {
    if (SDL_GL_MakeCurrent(nullptr, context) == 0) return true;
    return SDL_GL_MakeCurrent(window, context) == 0;
}

inline void release_upload_context() { SDL_GL_MakeCurrent(nullptr, nullptr); }

}  // namespace fe::gl
