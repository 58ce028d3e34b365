// The yardstick for the front-end's measurements: a minimal SDL2 + OpenGL program that opens a
// 1280 x 720 window the same way the app does (3.3 core, depth and stencil) and only clears it.
//
//   minimal_window first_frame    presents one frame, prints {"monotonic": T} taken after it
//   minimal_window frames N       presents N frames, prints the cost of one as the app's
//                                 `frame_time` command does (wall, main thread, whole process)

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <epoxy/gl.h>

#include "frontend/clocks.h"

namespace {

using fe::monotonic_seconds;
using fe::process_cpu_seconds;
using fe::thread_cpu_seconds;

void frame(SDL_Window* window) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {}
    glClearColor(0.05f, 0.03f, 0.06f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
}

}  // namespace

int main(int argc, char** argv) {
    bool first_frame = argc == 2 && std::strcmp(argv[1], "first_frame") == 0;
    long frames = argc == 3 && std::strcmp(argv[1], "frames") == 0 ? std::atol(argv[2]) : 0;
    if (!first_frame && frames <= 0) {
        std::fprintf(stderr, "usage: minimal_window first_frame | frames N\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "minimal_window: %s\n", SDL_GetError());
        return 5;  // as the app when no window can be opened
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "minimal_window: %s\n", SDL_GetError());
        return 5;  // as the app when no window can be opened
    }
    SDL_GL_SetSwapInterval(0);
    if (first_frame) {
        frame(window);
        std::printf("{\"monotonic\":%.6f}\n", monotonic_seconds());
    } else {
        for (int i = 0; i < 10; ++i) frame(window);  // settle, as the app's measurement does
        glFinish();
        double wall0 = monotonic_seconds(), thread0 = thread_cpu_seconds(), process0 = process_cpu_seconds();
        for (long i = 0; i < frames; ++i) {
            frame(window);
            glFinish();
        }
        double n = static_cast<double>(frames);
        std::printf("{\"frames\":%ld,\"wall_ms\":%.4f,\"main_thread_cpu_ms\":%.4f,\"process_cpu_ms\":%.4f}\n", frames,
                    (monotonic_seconds() - wall0) * 1000.0 / n, (thread_cpu_seconds() - thread0) * 1000.0 / n,
                    (process_cpu_seconds() - process0) * 1000.0 / n);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
