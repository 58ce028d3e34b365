// The shaders compile and link in a real GL context, in the desktop dialect the program uses and
// in the GLSL ES 3.00 dialect a phone build would use (checked on the desktop context through
// its ES 3 compatibility). Runs under Xvfb. Its ctest entry sets ORVANTHE_REQUIRE_GL, and there
// a missing context fails the tests; run by hand without a display, they are skipped.

#include <cstdlib>
#include <string>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "frontend/gl/gl_resources.h"
#include "frontend/gl/shaders.h"
#include "gl_context.h"

namespace {

class ShaderBuild : public test::GlContext {
protected:
    static void expect_links(const std::string& vertex, const std::string& fragment, const char* what) {
        std::string error;
        fe::gl::Program program = fe::gl::Program::build(vertex, fragment, error);
        EXPECT_TRUE(program.is_valid()) << what << ": " << error;
    }
};

TEST_F(ShaderBuild, ShadersBuildInBothDialects) {
    using fe::gl::ShaderDialect;
    for (ShaderDialect dialect : {ShaderDialect::desktop_330, ShaderDialect::es_300}) {
        if (dialect == ShaderDialect::es_300 && !epoxy_has_gl_extension("GL_ARB_ES3_compatibility")) continue;
        const char* name = dialect == ShaderDialect::desktop_330 ? "desktop" : "ES 3.00";
        expect_links(fe::gl::scene_vertex_shader(dialect), fe::gl::scene_fragment_shader(dialect, true), name);
        expect_links(fe::gl::scene_vertex_shader(dialect), fe::gl::scene_fragment_shader(dialect, false), name);
        for (auto part : {fe::gl::FigurePart::face, fe::gl::FigurePart::body})
            expect_links(fe::gl::figure_vertex_shader(dialect), fe::gl::figure_fragment_shader(dialect, part), name);
        expect_links(fe::gl::ui_vertex_shader(dialect), fe::gl::ui_fragment_shader(dialect), name);
    }
}

TEST_F(ShaderBuild, ABrokenShaderIsReportedNotFatal) {
    std::string error;
    fe::gl::Program program =
        fe::gl::Program::build("#version 330 core\nvoid main() { nonsense; }\n",
                               fe::gl::ui_fragment_shader(fe::gl::ShaderDialect::desktop_330), error);
    EXPECT_FALSE(program.is_valid());
    EXPECT_NE(error.find("vertex shader"), std::string::npos) << error;
}

}  // namespace
