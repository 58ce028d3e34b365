/*
 * Keeps the state of a clip blend: which clip plays, which one fades out, and how far the blend
 * has gone. Requests set that state and `advance` moves it on; an empty `previous_` means no blend
 * is running.
 */
#include "runtime/builtin/animator.h"

#include <algorithm>

#include "runtime/core/log.h"

namespace rt {

void Animator::describe(ComponentSchema<Animator>& s) {
    s.field("clips", &Animator::clips);
    s.field("default_clip", &Animator::default_clip);
    s.field("fade_seconds", &Animator::fade_seconds);
    s.field("model", &Animator::model);
    // An empty default is accepted, since `awake` then starts nothing.
    s.check([](const Animator& a, CheckContext& ctx) {
        if (!a.default_clip.empty() && !a.has_clip(a.default_clip))
            ctx.issue(LoadError::bad_content, "animator.default_clip",
                      "\"" + a.default_clip + "\" is not one of its clips");
    });
}

bool Animator::has_clip(const std::string& clip) const {
    return std::find(clips.begin(), clips.end(), clip) != clips.end();
}

void Animator::awake() {
    if (!default_clip.empty()) {
        current_ = default_clip;
        clip_time_ = 0;
    }
}

void Animator::cross_fade(const std::string& clip) {
    if (!has_clip(clip)) {
        log_error("[animator] \"" + escape_for_log(object().path()) + "\" has no clip \"" + escape_for_log(clip) +
                  "\"");
        return;
    }
    // Logged before the same-clip test, so a repeated request still shows in the history.
    history_.push_back("fade:" + clip);
    if (clip == current_) return;  // fading to the clip that plays keeps it playing
    // A fade begun during another drops the older outgoing clip and restarts the blend from 0.
    previous_ = current_;
    previous_time_ = clip_time_;
    current_ = clip;
    clip_time_ = 0;
    blend_ = fade_seconds > 0 && !previous_.empty() ? 0.0f : 1.0f;
    if (blend_ >= 1.0f) previous_.clear();
}

void Animator::play(const std::string& clip) {
    if (!has_clip(clip)) {
        log_error("[animator] \"" + escape_for_log(object().path()) + "\" has no clip \"" + escape_for_log(clip) +
                  "\"");
        return;
    }
    history_.push_back("play:" + clip);
    current_ = clip;
    clip_time_ = 0;
    previous_.clear();
    blend_ = 1.0f;
}

void Animator::advance(float delta_seconds) {
    clip_time_ += delta_seconds;
    if (!previous_.empty()) {
        previous_time_ += delta_seconds;
        // With `fade_seconds` 0.25, steps of 0.1 s give 0.4, 0.8, then 1.2, which is clamped to 1
        // and ends the blend.
        blend_ += fade_seconds > 0 ? delta_seconds / fade_seconds : 1.0f;
        if (blend_ >= 1.0f) {
            blend_ = 1.0f;
            previous_.clear();
        }
    }
}

void Animator::dump_state(nlohmann::json& out) const {
    out["current_clip"] = current_;
    out["previous_clip"] = previous_;
    out["blend"] = blend();
    out["history"] = history_;
}

}  // namespace rt
