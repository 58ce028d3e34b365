/*
 * Turns GL faults into log lines and one running count, fed from two sources: a callback the
 * driver calls, and a loop that drains glGetError. Both add to the same counter, so a fault seen
 * by both would count twice. The callback filters by type and severity, while the drain takes
 * whatever it finds.
 */
#include "frontend/gl/debug_output.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include <epoxy/gl.h>

#include "runtime/core/log.h"

namespace fe::gl {

namespace {

std::atomic<int> errors{0};

std::string error_name(GLenum code) {
    switch (code) {
        case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
        default: return "GL error " + std::to_string(code);
    }
}

void GLAPIENTRY on_message(GLenum, GLenum type, GLuint, GLenum severity, GLsizei length, const GLchar* message,
                           const void*) {
    // Performance hints and notes on how the driver handles things are not faults.
    if (type != GL_DEBUG_TYPE_ERROR && type != GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR && severity != GL_DEBUG_SEVERITY_HIGH)
        return;
    ++errors;
    // A negative length marks a null-terminated message; otherwise exactly `length` characters are
    // taken.
    rt::log_error("GL: " +
                  (length < 0 ? std::string(message) : std::string(message, static_cast<std::size_t>(length))));
}

}  // namespace

bool debug_output_wanted() {
#ifndef NDEBUG
    return true;
#else
    const char* value = std::getenv("ORVANTHE_GL_CHECK");
    return value && *value;
#endif
}

bool enable_debug_output() {
    // Debug output is core from GL 4.3; older contexts need the extension.
    if (!epoxy_has_gl_extension("GL_KHR_debug") && epoxy_gl_version() < 43) return false;
    glEnable(GL_DEBUG_OUTPUT);
    // Reported while the call that made the error is still on the stack, on this thread.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(on_message, nullptr);
    // Low severity messages are off by default, so all are switched on here and `on_message` does
    // the sorting.
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    return true;
}

void check_errors(const char* where) {
    // Several error flags can be pending, and each call clears only the one it returns.
    for (GLenum code = glGetError(); code != GL_NO_ERROR; code = glGetError()) {
        ++errors;
        rt::log_error("GL: " + error_name(code) + " after " + where);
    }
}

int error_count() { return errors.load(); }

}  // namespace fe::gl
