#pragma once
// The texture cache's upload context: a GL context that shares names with the drawing one and is
// bound on the cache's own thread. The context draws nothing, so it is bound without a drawable
// where the platform allows it (EGL refuses a window surface that is current in another thread,
// and the drawing thread holds the window's); elsewhere the window is bound too, as GLX allows.
//
// A bind counts only once GL answers on the thread: for a bind without a drawable on a driver
// that cannot do one, SDL releases the thread's context and reports success, and every texture
// the thread made then would be name 0. Where neither way works (SDL's offscreen driver, whose
// one surface the drawing thread holds), there is no upload context and the cache uploads on the
// drawing thread.

#include <SDL.h>
#include <epoxy/gl.h>

namespace fe::gl {

/// Whether a GL context is current on the calling thread.
inline bool context_is_current() { return glGetString(GL_VERSION) != nullptr; }

/// A context sharing names with `drawing` (current on the calling thread, and current again on
/// return); null when the platform gives none.
inline SDL_GLContext create_upload_context(SDL_Window* window, SDL_GLContext drawing) {
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    SDL_GL_MakeCurrent(window, drawing);
    return context;
}

/// Binds `context` on the calling thread; false when no way of binding it works.
inline bool bind_upload_context(SDL_Window* window, SDL_GLContext context) {
    if (SDL_GL_MakeCurrent(nullptr, context) == 0 && context_is_current()) return true;
    return SDL_GL_MakeCurrent(window, context) == 0 && context_is_current();
}

inline void release_upload_context() { SDL_GL_MakeCurrent(nullptr, nullptr); }

}  // namespace fe::gl
