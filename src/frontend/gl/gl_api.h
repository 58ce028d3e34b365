#pragma once
// The OpenGL the front-end draws with, chosen in this one place: OpenGL 3.3 core through epoxy
// on the desktop, OpenGL ES 3.0 (WebGL 2) in the browser build. The renderers keep to the calls
// both share, and build their shaders in `native_dialect`.

#ifdef __EMSCRIPTEN__
// clang-format off
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>   // after gl3.h, whose types it uses
// clang-format on

#include <cstring>
#else
#include <epoxy/gl.h>
#endif

#include "frontend/gl/shaders.h"

namespace fe::gl {

#ifdef __EMSCRIPTEN__
inline constexpr ShaderDialect native_dialect = ShaderDialect::es_300;
#else
inline constexpr ShaderDialect native_dialect = ShaderDialect::desktop_330;
#endif

/// Whether the current context offers the extension `name` ("GL_EXT_texture_filter_anisotropic").
inline bool has_extension(const char* name) {
#ifdef __EMSCRIPTEN__
    // WebGL's extensions are listed with the same "GL_" names once emscripten has enabled them.
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (e && std::strcmp(e, name) == 0) return true;
    }
    return false;
#else
    return epoxy_has_gl_extension(name);
#endif
}

}  // namespace fe::gl
