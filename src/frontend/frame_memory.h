#pragma once
// What a window keeps from one frame to the next so as to draw only what changed: the frame it
// shows (as frame_damage.h describes frames), the buffers that keep it, and whether a buffer swap
// keeps the window's back buffer. The front-end's `draw` reads and updates it.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/frame_damage.h"

namespace fe {

namespace gl {
class FrameTarget;
}

/// Remembers what the window shows, so that an equal frame is not drawn again and a frame that
/// differs in a few places can be drawn only there.
class ShownFrame {
public:
    /// Notes `now` as the frame about to be drawn and says where it differs from the one shown:
    /// nowhere (empty), in these rectangles, or everywhere (none). A forgotten or forced frame
    /// differs everywhere.
    std::optional<std::vector<glm::ivec4>> update(FrameParts now) {
        std::optional<std::vector<glm::ivec4>> rects;
        if (known_ && !forced_) rects = damage_between(shown_, now);
        shown_ = std::move(now);
        known_ = true;
        forced_ = false;
        return rects;
    }
    /// The next frame is drawn whole whatever it shows (the window was exposed, resized, captured).
    void force() { forced_ = true; }
    /// What shows is unknown (nothing of ours was drawn last).
    void forget() { known_ = false; }

private:
    FrameParts shown_;
    bool known_ = false;
    bool forced_ = false;
};

/// What a window keeps from frame to frame to draw only what changed.
struct FrameMemory {
    ShownFrame shown;
    /// Multisampled buffers that keep their frame, drawn into and then resolved to the window's
    /// framebuffer; null (or invalid) draws into the window's framebuffer itself.
    gl::FrameTarget* target = nullptr;
    /// A buffer swap leaves the window's back buffer holding the frame it showed (a swap that
    /// copies, as Mesa's software renderers do under X): only changed rectangles need go there.
    bool back_buffer_kept = false;
    /// Every frame that changed is drawn whole.
    bool whole_frames = false;
    /// Pixels drawn so far (a frame drawn only in places counts those), for the measurements.
    double pixels_drawn = 0;
};

enum class FrameOutcome {
    no_scene,   // only the default colour was cleared to
    drawn,      // the frame is in the back buffer, to be presented
    unchanged,  // the frame equals the one shown: nothing was drawn, nothing is to be presented
};

}  // namespace fe
