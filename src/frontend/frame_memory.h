#pragma once
// What a window keeps from one frame to the next so as to draw only what changed: the frame it
// shows (as frame_damage.h describes frames), the buffers that keep it, and whether a buffer swap
// keeps the window's back buffer. The front-end's `draw` reads and updates it.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
    /// Slow parts are drawn again at most this often (scene seconds) while nothing else changes;
    /// behind a veil over the whole window (UiRenderer::veiled), at most this often.
    static constexpr double slow_parts_period = 1.0 / 30.0;
    static constexpr double veiled_slow_parts_period = 1.0 / 10.0;

    /// Notes `now` as the frame about to be drawn and says where it differs from the one shown:
    /// nowhere (empty), in these rectangles, or everywhere (none). A forgotten or forced frame
    /// differs everywhere. Given the scene time `seconds`, within `period` of the last
    /// frame that drew slow parts, their changes wait: the frame is drawn only
    /// where other parts changed, as long as none of those places meets a slow part (so no place
    /// shows a slow part half old, half new), and the slow parts shown stay noted as they were.
    /// A frame at the scene time of one that held changes back draws them (a paused clock).
    std::optional<std::vector<glm::ivec4>> update(FrameParts now, std::optional<double> seconds = std::nullopt,
                                                  double period = slow_parts_period) {
        std::optional<std::vector<glm::ivec4>> rects;
        // A window's buffers may change size a frame after the window does: Mesa's software
        // renderer under X can make a new, empty back buffer at the swap that follows the first
        // frame at the new size. The frame after that is drawn whole too.
        const bool resized = known_ && now.drawable != shown_.drawable;
        if (resized) settling_ = true;
        else if (settling_) {
            settling_ = false;
            forced_ = true;
        }
        if (known_ && !forced_) {
            // A little under the period, so that 60 frames a second draw them every other frame.
            // Held changes wait only while the scene time moves on: a paused clock draws them.
            if (seconds && slow_seconds_ && *seconds >= *slow_seconds_ && *seconds - *slow_seconds_ < period * 0.9 &&
                !(holding_ && *seconds <= held_seconds_)) {
                rects = damage_between(shown_, now, 2, 0.6f, true);
                if (rects && apart_from_slow_parts(*rects, now)) {
                    holding_ = holding_ || has_slow_changes(now);
                    held_seconds_ = *seconds;
                    keep_slow_parts(now);
                    shown_ = std::move(now);
                    return rects;
                }
            }
            rects = damage_between(shown_, now);
        }
        if (!rects || !rects->empty()) slow_seconds_ = seconds;
        holding_ = false;
        shown_ = std::move(now);
        known_ = true;
        forced_ = false;
        return rects;
    }
    /// Whether some slow change noted is not shown yet.
    bool holding() const { return holding_; }
    /// The next frame is drawn whole whatever it shows (the window was exposed, resized, captured).
    void force() { forced_ = true; }
    /// What shows is unknown (nothing of ours was drawn last).
    void forget() { known_ = false; }

private:
    static bool meets(const glm::ivec4& r, const glm::vec4& part) {
        return part.x < static_cast<float>(r.z) && static_cast<float>(r.x) < part.z &&
               part.y < static_cast<float>(r.w) && static_cast<float>(r.y) < part.w;
    }
    bool apart_from_slow_parts(const std::vector<glm::ivec4>& rects, const FrameParts& now) const {
        for (const glm::ivec4& r : rects)
            for (const FrameParts* frame : {&shown_, &now})
                for (const ScreenPart& part : frame->parts)
                    if (part.slow && meets(r, part.rect)) return false;
        return true;
    }
    /// Whether `now`'s slow parts differ from those shown.
    bool has_slow_changes(const FrameParts& now) const {
        std::vector<ScreenPart> a, b;
        for (const ScreenPart& p : shown_.parts)
            if (p.slow) a.push_back(p);
        for (const ScreenPart& p : now.parts)
            if (p.slow) b.push_back(p);
        auto order = [](const ScreenPart& x, const ScreenPart& y) {
            return x.digest != y.digest ? x.digest < y.digest : x.rect.x < y.rect.x;
        };
        std::sort(a.begin(), a.end(), order);
        std::sort(b.begin(), b.end(), order);
        return !std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ScreenPart& x, const ScreenPart& y) {
            return x.digest == y.digest && x.rect == y.rect;
        });
    }
    /// `now`'s slow parts give way to those shown, which stay on screen.
    void keep_slow_parts(FrameParts& now) const {
        std::erase_if(now.parts, [](const ScreenPart& p) { return p.slow; });
        for (const ScreenPart& part : shown_.parts)
            if (part.slow) now.parts.push_back(part);
    }

    FrameParts shown_;
    std::optional<double> slow_seconds_;  // the scene time of the last frame that drew slow parts
    bool holding_ = false;                // slow changes wait
    double held_seconds_ = 0;             // the scene time of the last frame that held them
    bool known_ = false;
    bool forced_ = false;
    bool settling_ = false;  // the frame before was the first at a new size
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
    /// The still room may be kept in buffers of its own and copied in (scene_renderer.h).
    bool keep_room = true;
    /// Pixels drawn so far (a frame drawn only in places counts those), for the measurements.
    double pixels_drawn = 0;
};

enum class FrameOutcome {
    no_scene,   // only the default colour was cleared to
    drawn,      // the frame is in the back buffer, to be presented
    unchanged,  // the frame equals the one shown: nothing was drawn, nothing is to be presented
};

}  // namespace fe
