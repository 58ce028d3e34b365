#pragma once
// Text element: UTF-8 text drawn in a rect of the canvas, wrapped at word boundaries, with the
// rich-text tags <color=NAME or #RRGGBB[AA]>...</color> and <b>...</b> when `rich_text` is set.

#include <optional>
#include <string>

#include "runtime/builtin/ui_rect.h"
#include "runtime/schema/component_schema.h"

namespace rt {

class Text : public Component {
public:
    static void describe(ComponentSchema<Text>& s);

    std::string text;
    float size = 24.0f;  // canvas units per line of type
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string align = "left";  // "left", "center" or "right"
    std::string valign = "top";  // "top", "middle" or "bottom"
    bool bold = false;
    bool rich_text = true;
    bool wrap = true;
    glm::vec4 rect{0.0f, 0.0f, 200.0f, 40.0f};
    glm::vec2 anchor = default_anchor;  // where in the window the rect keeps its place (ui_rect.h)

    /// Above 0: the first word is a headline, drawn bold at this size on a line of its own above
    /// the rest (a yes/no answer that opens its paragraph). The text itself is unchanged.
    float lead_size = 0.0f;
    /// When set, the headline shows only while this object's text element is empty (a sheet
    /// without a title of its own); null shows it whenever `lead_size` asks for one.
    SceneObject* lead_unless = nullptr;

    /// The text with the rich-text tags removed (what a reader sees).
    std::string plain_text() const;

    struct Lead {
        std::string word;  // the headline
        std::string rest;  // what follows it, its leading blanks dropped
    };
    /// The headline and the rest when one shows now: `lead_size` is set, `lead_unless` (if any)
    /// holds an empty text, and the text opens with a word that is not markup.
    std::optional<Lead> lead() const;
    void dump_state(nlohmann::json& out) const override;
};

}  // namespace rt
