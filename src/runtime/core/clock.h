#pragma once
// Scene time: the clock that timed tasks wait on.
//
// Each frame advances the clock once, before anything of that frame runs. Time counts from the
// app's start (it is not reset by a scene load). The headless runner advances it by a fixed
// 1/fps; the window by the measured frame time.

#include <cstdint>

namespace rt {

class Clock {
public:
    /// Seconds of scene time at the current frame. 0 before the first frame.
    double time() const { return time_; }
    /// Seconds between the previous frame and this one.
    float delta() const { return delta_; }
    /// Frames run so far; the current frame's number (1 for the first frame).
    std::int64_t frame_count() const { return frames_; }

    /// Starts the next frame, `delta_seconds` after the previous one.
    void advance(double delta_seconds) {
        ++frames_;
        delta_ = static_cast<float>(delta_seconds);
        if (fixed_step_ > 0) {
            // A fixed step is counted in frames, so that 60 frames at 60 fps are exactly one second.
            time_ = static_cast<double>(frames_ - fixed_base_frame_) * fixed_step_ + fixed_base_time_;
        } else {
            time_ += delta_seconds;
        }
    }

    /// Makes every following frame `step_seconds` long and the time exact multiples of it.
    void use_fixed_step(double step_seconds) {
        fixed_step_ = step_seconds;
        fixed_base_frame_ = frames_;
        fixed_base_time_ = time_;
    }

private:
    double time_ = 0;
    float delta_ = 0;
    std::int64_t frames_ = 0;
    double fixed_step_ = 0;
    std::int64_t fixed_base_frame_ = 0;
    double fixed_base_time_ = 0;
};

}  // namespace rt
