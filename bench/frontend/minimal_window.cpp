// The yardstick for the front-end's measurements: a minimal SDL2 + OpenGL program that opens a
// window the same way the app does (3.3 core, depth and stencil) and only clears it.
//
//   minimal_window first_frame [shader]   presents one frame, prints {"monotonic": T} taken
//                                         after it; with `shader`, that frame first compiles one
//                                         trivial shader and draws a triangle with it (what any
//                                         program pays for its first shader on the driver)
//   minimal_window frames N [WxH]         presents N frames (1280 x 720 unless given), prints
//                                         the cost of one as the app's `frame_time` command does
//                                         (wall, main thread, whole process)

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <SDL.h>
#include <epoxy/gl.h>

#include "frontend/clocks.h"

namespace {

using fe::monotonic_seconds;
using fe::process_cpu_seconds;
using fe::thread_cpu_seconds;

// One trivial program, compiled, linked and used for one triangle.
void draw_with_a_trivial_shader() {
    const char* vertex =
        "#version 330 core\nvoid main() { gl_Position = vec4(float(gl_VertexID % 2), "
        "float(gl_VertexID / 2), 0.0, 1.0); }\n";
    const char* fragment = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    GLuint program = glCreateProgram();
    for (auto [type, source] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glUseProgram(program);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glUseProgram(0);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
}

void frame(SDL_Window* window, bool shader = false) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {}
    glClearColor(0.05f, 0.03f, 0.06f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (shader) draw_with_a_trivial_shader();
    SDL_GL_SwapWindow(window);
}

}  // namespace

int main(int argc, char** argv) {
    bool first_frame = argc >= 2 && std::strcmp(argv[1], "first_frame") == 0;
    bool shader = first_frame && argc == 3 && std::strcmp(argv[2], "shader") == 0;
    long frames = argc >= 3 && std::strcmp(argv[1], "frames") == 0 ? std::atol(argv[2]) : 0;
    int width = 1280, height = 720;
    if (frames > 0 && argc == 4 && std::sscanf(argv[3], "%dx%d", &width, &height) != 2) frames = 0;
    if ((!first_frame && frames <= 0) || (first_frame && argc == 3 && !shader) || argc > 4 || width < 1 || height < 1) {
        std::fprintf(stderr, "usage: minimal_window first_frame [shader] | frames N [WxH]\n");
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
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "minimal_window: %s\n", SDL_GetError());
        return 5;  // as the app when no window can be opened
    }
    SDL_GL_SetSwapInterval(0);
    if (first_frame) {
        frame(window, shader);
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
