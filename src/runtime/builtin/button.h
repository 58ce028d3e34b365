#pragma once
// Button: a rect of the canvas that, when pressed, runs its one bound call (a scene message with
// at most one integer). A press only counts while the button's object is active in the hierarchy
// and `interactable` is set. Its look (hover, pressed) is the front-end's business; the front-end
// writes `hovered` and `held` so that `dump` shows them.

#include <string>
#include <vector>

#include "runtime/builtin/ui_rect.h"
#include "runtime/schema/component_schema.h"

namespace rt {

class Button : public Component {
public:
    static void describe(ComponentSchema<Button>& s);

    glm::vec4 rect{0.0f, 0.0f, 160.0f, 48.0f};
    glm::vec2 anchor = default_anchor;  // where in the window the rect keeps its place (ui_rect.h)
    Binding on_press;
    bool interactable = true;
    /// Key names (as the runtime names keys: "space"...) that press this button while it can be
    /// pressed; the first such button in scene order takes the key.
    std::vector<std::string> keys;
    /// The key of the control's name among the interface strings (what it does, in the user's
    /// language): the front-end shows it as a tooltip while the control is hovered or focused
    /// and reports it as the control's accessible name. "" for a control its label names.
    std::string name_key;

    bool hovered = false;
    bool held = false;

    /// Whether a press would be taken now.
    bool can_press() const;
    /// Runs the binding if the button can be pressed; returns whether it ran.
    bool press();
    void dump_state(nlohmann::json& out) const override;

private:
    int presses_ = 0;
};

}  // namespace rt
