/* The baseline for the page's start-up: a WebGL 2 context on the same full-window canvas,
   cleared every animation frame, and nothing else. */
#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

static void frame(void) {
    glClearColor(0.05f, 0.03f, 0.06f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

int main(void) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attrs);
    if (context <= 0) return 1;
    emscripten_webgl_make_context_current(context);
    EM_ASM({ window.orvanthe = {state: 'running'}; });
    emscripten_set_main_loop(frame, 0, 1);
    return 0;
}
