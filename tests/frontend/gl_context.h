#pragma once
// A hidden window with a GL 3.3 core context, shared by a test suite. Runs under Xvfb; without a
// display each test is skipped, as there is nothing to test, unless ORVANTHE_REQUIRE_GL is set
// (as the Xvfb ctest entries set it): there a missing context is a failure.

#include <cstdlib>

#include <SDL.h>
#include <gtest/gtest.h>

namespace test {

class GlContext : public testing::Test {
protected:
    // One window and context for the whole test program, never closed before it ends: closing
    // the last X connection makes Xvfb reset, and a suite connecting during that reset would
    // find no X server and end up on SDL's offscreen driver.
    static void SetUpTestSuite() {
        if (window_) return;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window_ = SDL_CreateWindow("shaders", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_) context_ = SDL_GL_CreateContext(window_);
    }
    void SetUp() override {
        if (context_) return;
        const char* required = std::getenv("ORVANTHE_REQUIRE_GL");
        if (required && *required) FAIL() << "no GL context, and this run needs one: " << SDL_GetError();
        GTEST_SKIP() << "no GL context here: " << SDL_GetError();
    }

    static inline SDL_Window* window_ = nullptr;
    static inline SDL_GLContext context_ = nullptr;
};

}  // namespace test
