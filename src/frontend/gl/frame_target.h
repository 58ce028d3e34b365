#pragma once
// The multisampled buffers a window's frames are drawn into before they go to the window: colour
// (RGBA) and depth with stencil, `samples` per pixel. They keep what was drawn from one frame to
// the next (the window's own back buffer need not), so a frame can be drawn only where it
// changed, and only those rectangles resolved to the window's single-sampled buffer: the
// resolve of a whole multisampled frame is itself a full-screen pass on a software renderer.
// Move-only; create and destroy it while its GL context is current.

#include <vector>

#include <glm/glm.hpp>

#include "frontend/gl/gl_api.h"

namespace fe::gl {

class FrameTarget {
public:
    FrameTarget() = default;
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;  // one owner per GL name
    FrameTarget& operator=(const FrameTarget&) = delete;

    /// Makes the buffers `size` pixels with `samples` a pixel, unless they are so already; false
    /// (and no buffers) when `samples` is below 2 or the driver refuses them. New buffers hold
    /// nothing yet: the frame drawn next must be drawn whole (`is_fresh`). The colour's format
    /// must be the window's own for the resolve to go there (GL_RGB8 for a canvas without alpha).
    bool ensure(glm::ivec2 size, int samples, GLenum color_format = GL_RGBA8);
    bool is_valid() const { return framebuffer_ != 0; }
    /// True from making the buffers until the first `resolve`.
    bool is_fresh() const { return fresh_; }
    int samples() const { return samples_; }
    /// Binds the buffers for drawing (and reading).
    void bind() const;
    /// Copies `rects` (drawable pixels, y down, as frame_damage.h has them), or the whole frame
    /// when null, to the window's framebuffer, and leaves that bound.
    void resolve(const std::vector<glm::ivec4>* rects);

    /// Whether the context copies between buffers without drawing (`copy_to` works).
    static bool can_copy();
    /// Copies `rect` of these buffers (their pixels, y down), every sample of colour, depth and
    /// stencil, to `into`'s buffers with its top left corner at `to`; both must have the same
    /// samples, and `rect` must lie in both. A plain copy, not a draw: no shading, no scissor.
    void copy_to(const FrameTarget& into, glm::ivec4 rect, glm::ivec2 to) const;
    glm::ivec2 size() const { return size_; }
    GLenum color_format() const { return color_format_; }

private:
    void release();

    GLuint framebuffer_ = 0;
    GLuint color_ = 0;
    GLuint depth_ = 0;
    glm::ivec2 size_{0};
    int samples_ = 0;
    int asked_samples_ = 0;
    GLenum color_format_ = GL_RGBA8;
    bool fresh_ = false;
};

}  // namespace fe::gl
