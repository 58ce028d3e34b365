#pragma once
// Animator: plays one of its named clips. `cross_fade` blends from the current clip to the new
// one over `fade_seconds`; `play` switches at once. The clips' keyframes live in the front-end's
// data; the runtime keeps which clip plays, since when, and the blend in progress.

#include <string>
#include <vector>

#include "runtime/schema/component_schema.h"

namespace rt {

class Animator : public Component {
public:
    static void describe(ComponentSchema<Animator>& s);

    std::vector<std::string> clips;  // the names this animator knows
    std::string default_clip;        // played from awake; "" for none
    float fade_seconds = 0.25f;
    /// The model the front-end draws at this object and animates with the clips ("figure" for
    /// the fortune-teller); "" when the animator drives nothing visible.
    std::string model;

    void awake() override;
    /// Blends to `clip` over `fade_seconds`. An unknown name is an error line and changes nothing.
    void cross_fade(const std::string& clip);
    /// Switches to `clip` at once.
    void play(const std::string& clip);

    const std::string& current_clip() const { return current_; }
    /// The clip being faded out ("" when no blend runs) and how far the blend is, 0..1.
    const std::string& previous_clip() const { return previous_; }
    float blend() const { return previous_.empty() ? 1.0f : blend_; }
    /// Seconds since the current clip began, and the outgoing clip's time.
    double clip_seconds() const { return clip_time_; }
    double previous_clip_seconds() const { return previous_time_; }
    /// Every clip change in order, as "fade:NAME" or "play:NAME".
    const std::vector<std::string>& history() const { return history_; }
    bool has_clip(const std::string& clip) const;

    void advance(float delta_seconds) override;
    void dump_state(nlohmann::json& out) const override;

private:
    std::string current_;
    std::string previous_;
    float blend_ = 1.0f;
    double clip_time_ = 0;
    double previous_time_ = 0;
    std::vector<std::string> history_;
};

}  // namespace rt
