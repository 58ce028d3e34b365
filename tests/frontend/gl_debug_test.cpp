// GL errors are counted, whether the driver reports them through the debug callback or only
// through glGetError. Runs under Xvfb, in a real context.

#include "frontend/gl/debug_output.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "gl_context.h"

namespace {

class GlErrors : public test::GlContext {};

// Binding a name that was never made is an error in a core profile.
void make_an_error() { glBindTexture(GL_TEXTURE_2D, 0x7fffff00u); }

TEST_F(GlErrors, AreCountedThroughTheCallbackAndThroughGlGetError) {
    ASSERT_TRUE(fe::gl::enable_debug_output()) << "Mesa's contexts have KHR_debug";
    int before = fe::gl::error_count();
    make_an_error();
    EXPECT_EQ(fe::gl::error_count(), before + 1) << "the callback reports the error at once";
    while (glGetError() != GL_NO_ERROR) {}

    glDisable(GL_DEBUG_OUTPUT);
    before = fe::gl::error_count();
    make_an_error();
    EXPECT_EQ(fe::gl::error_count(), before) << "without debug output nothing is reported by itself";
    fe::gl::check_errors("a test");
    EXPECT_EQ(fe::gl::error_count(), before + 1);
    fe::gl::check_errors("a test");
    EXPECT_EQ(fe::gl::error_count(), before + 1) << "an error is counted once";

    glEnable(GL_DEBUG_OUTPUT);
    before = fe::gl::error_count();
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(fe::gl::error_count(), before) << "a valid call is no error";
}

}  // namespace
