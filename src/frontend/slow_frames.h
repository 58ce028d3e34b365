#pragma once
// Tells when a screen's drawn frames are slower than it can keep up with: a running mean of the
// intervals between animation frames, counting only those that follow a drawn frame. A page that
// draws nothing while its picture stands still gets its animation frames at the display's rate
// whatever drawing costs, so those quick intervals say nothing about the frames it does draw.
// No GL, no browser: the page's frame loop feeds it.

namespace fe {

class SlowFrames {
public:
    /// Frames are slow once at least `frames_needed` drawn frames were watched and their mean
    /// interval is above `slow_seconds`; an interval of `ignored_seconds` or more (a hidden
    /// page's pause, a stall) is left out.
    SlowFrames(double slow_seconds, double ignored_seconds, int frames_needed = 60)
        : slow_seconds_(slow_seconds), ignored_seconds_(ignored_seconds), frames_needed_(frames_needed) {}

    /// The interval before this animation frame, and whether the frame before it drew. True once
    /// the drawn frames are slow (and from then on).
    bool watch(double seconds, bool after_drawn_frame) {
        if (!after_drawn_frame || seconds <= 0 || seconds >= ignored_seconds_) return slow();
        mean_seconds_ = watched_ > 0 ? mean_seconds_ * 0.95 + seconds * 0.05 : seconds;
        ++watched_;
        if (watched_ >= frames_needed_ && mean_seconds_ > slow_seconds_) slow_ = true;
        return slow();
    }
    bool slow() const { return slow_; }
    /// The mean interval of the drawn frames watched so far.
    double mean_seconds() const { return mean_seconds_; }

private:
    double slow_seconds_;
    double ignored_seconds_;
    int frames_needed_;
    double mean_seconds_ = 0;
    int watched_ = 0;
    bool slow_ = false;
};

}  // namespace fe
