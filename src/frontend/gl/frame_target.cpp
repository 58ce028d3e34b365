/*
 * Owns a multisampled colour and depth-stencil pair behind one framebuffer, and moves pixels out
 * of it. A frame goes through `ensure`, `bind`, the drawing, then `resolve`, which blits to
 * framebuffer 0 and ends the fresh state. Rectangles hold left, top, right and bottom with y down,
 * and are flipped to GL's bottom-up rows just before each GL call.
 */
#include "frontend/gl/frame_target.h"

#include <algorithm>

namespace fe::gl {

FrameTarget::~FrameTarget() { release(); }

// Zeroing the names makes a second call harmless and turns `is_valid` false.
void FrameTarget::release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = color_ = depth_ = 0;
    size_ = glm::ivec2(0);
    samples_ = 0;
}

bool FrameTarget::ensure(glm::ivec2 size, int samples, GLenum color_format) {
    // Compared with what was asked, not what the driver gave: a driver with fewer samples than
    // asked must not get new buffers every frame.
    if (framebuffer_ && size == size_ && samples == asked_samples_ && color_format == color_format_) return true;
    release();
    // Kept before the clamp: asking for 8 where the driver's limit is 4 stores 8 here and 4 in
    // `samples_`, so the next request for 8 matches.
    asked_samples_ = samples;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples = std::min(samples, static_cast<int>(most));
    if (samples < 2 || size.x < 1 || size.y < 1) return false;
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, color_format, size.x, size.y);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Unbound before the result is acted on, so success and failure both leave framebuffer 0
    // bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        release();
        return false;
    }
    size_ = size;
    samples_ = samples;
    color_format_ = color_format;
    fresh_ = true;
    return true;
}

bool FrameTarget::can_copy() {
#ifdef __EMSCRIPTEN__
    return false;  // WebGL 2 has no copy between renderbuffers
#else
    // Asked once, on the first call, which therefore needs a current context; the answer is kept
    // for the whole run.
    static const bool supported = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_copy_image");
    return supported;
#endif
}

void FrameTarget::copy_to(const FrameTarget& into, glm::ivec4 rect, glm::ivec2 to) const {
#ifndef __EMSCRIPTEN__
    const int width = rect.z - rect.x, height = rect.w - rect.y;
    if (width <= 0 || height <= 0) return;
    // GL counts rows from the bottom.
    const int from_y = size_.y - rect.w, to_y = into.size_.y - (to.y + height);
    // In buffers 600 high, a rect from y 20 to 70 starts at GL row 530; copied to the top of an
    // equal target, it lands at row 550.
    glCopyImageSubData(color_, GL_RENDERBUFFER, 0, rect.x, from_y, 0, into.color_, GL_RENDERBUFFER, 0, to.x, to_y, 0,
                       width, height, 1);
    // Depth and stencil share one renderbuffer, so this copy carries both.
    glCopyImageSubData(depth_, GL_RENDERBUFFER, 0, rect.x, from_y, 0, into.depth_, GL_RENDERBUFFER, 0, to.x, to_y, 0,
                       width, height, 1);
#else
    (void)into, (void)rect, (void)to;
#endif
}

void FrameTarget::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

void FrameTarget::resolve(const std::vector<glm::ivec4>* rects) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    auto blit = [this](glm::ivec4 r) {
        // GL counts rows from the bottom.
        const int y0 = size_.y - r.w, y1 = size_.y - r.y;
        // Source and destination are the same rectangle because a multisampled blit cannot scale,
        // and ES also forbids moving it.
        glBlitFramebuffer(r.x, y0, r.z, y1, r.x, y0, r.z, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    };
    if (rects) {
        for (const glm::ivec4& r : *rects) blit(r);
    } else {
        blit({0, 0, size_.x, size_.y});
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    fresh_ = false;
}

}  // namespace fe::gl
