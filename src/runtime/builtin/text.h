#pragma once
// Text element: UTF-8 text drawn in a rect of the canvas, wrapped at word boundaries, with the
// rich-text tags <color=NAME or #RRGGBB[AA]>...</color> and <b>...</b> when `rich_text` is set.

#include <string>

#include "runtime/builtin/ui_rect.h"
#include "runtime/schema/component_schema.h"

namespace rt {

class Text : public Component {
public:
    static void describe(ComponentSchema<Text>& s);

    std::string text;
    float size = 24.0f;                     // canvas units per line of type
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string align = "left";             // "left", "center" or "right"
    std::string valign = "top";             // "top", "middle" or "bottom"
    bool bold = false;
    bool rich_text = true;
    bool wrap = true;
    glm::vec4 rect{0.0f, 0.0f, 200.0f, 40.0f};
    glm::vec2 anchor = default_anchor;     // where in the window the rect keeps its place (ui_rect.h)

    /// The text with the rich-text tags removed (what a reader sees).
    std::string plain_text() const;
    void dump_state(nlohmann::json& out) const override;
};

}  // namespace rt
