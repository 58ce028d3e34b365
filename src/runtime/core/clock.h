#pragma once
// Scene time: the clock that timed tasks wait on.
//
// Each step advances the clock once, before anything of that step runs. A frame is one step,
// or several when it is longer than `max_step_seconds`: the engine then runs the scene in equal
// steps of at most that length, so a slow device sees the same scene times as a 60 fps one.
// Time counts from the app's start (it is not reset by a scene load). The headless runner
// advances it by a fixed 1/fps; the window by the measured frame time.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rt {

class Clock {
public:
    /// The longest step the scene is run in: one frame at 60 fps.
    static constexpr double max_step_seconds = 1.0 / 60;

    /// How many equal steps a frame of `frame_seconds` is run in (at least 1). A frame a rounding
    /// error longer than a step is still one step.
    static int steps_for(double frame_seconds) {
        return std::max(1, static_cast<int>(std::ceil(frame_seconds / max_step_seconds - 1e-6)));
    }

    /// Seconds of scene time at the current frame. 0 before the first frame.
    double time() const { return time_; }
    /// Seconds between the previous step and this one.
    float delta() const { return delta_; }
    /// Steps run so far; the current step's number (1 for the first). A wait for the next frame
    /// waits for the next step.
    std::int64_t frame_count() const { return frames_; }

    /// Starts the next step, `delta_seconds` after the previous one.
    void advance(double delta_seconds) {
        ++frames_;
        if (fixed_step_ > 0) {
            // A fixed step is counted in steps, so that 60 steps of 1/60 s are exactly one second
            // whatever the frame rate that ran them.
            delta_ = static_cast<float>(fixed_tick_);
            time_ = static_cast<double>(frames_ - fixed_base_frame_) * fixed_tick_ + fixed_base_time_;
        } else {
            delta_ = static_cast<float>(delta_seconds);
            time_ += delta_seconds;
        }
    }

    /// The fixed frame length in seconds, or 0 when frames follow the real clock.
    double fixed_step() const { return fixed_step_; }

    /// Makes every following frame `frame_seconds` long and the time exact multiples of its steps.
    void use_fixed_step(double frame_seconds) {
        fixed_step_ = frame_seconds;
        fixed_tick_ = frame_seconds / steps_for(frame_seconds);
        fixed_base_frame_ = frames_;
        fixed_base_time_ = time_;
    }

private:
    double time_ = 0;
    float delta_ = 0;
    std::int64_t frames_ = 0;
    double fixed_step_ = 0;
    double fixed_tick_ = 0;
    std::int64_t fixed_base_frame_ = 0;
    double fixed_base_time_ = 0;
};

}  // namespace rt
