#pragma once
// `GDPR`: the consent screen. It fills its texts in Spanish on a Spanish device and in English on
// every other, stores the answer in two preferences and moves on to the splash scene.
//
//   onYesClick    "result_gdpr" = 1, "result_gdpr_sdk" = 1, then the splash scene
//   onNoClick     "result_gdpr" = 1, "result_gdpr_sdk" = 0, then the splash scene
//   onCloseClick  the splash scene; nothing stored, so the question stays open
//   onPLClick     opens the privacy page; the screen stays
//
// The screen is reached from the launch router and again from the table's privacy control, so a
// later answer overwrites the earlier one. The privacy address is the app's setting
// (`platform::settings`), by default the page shipped in assets/.

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/schema/component_schema.h"

namespace game {

/// The texts of the consent screen in one language.
struct ConsentTexts {
    std::string_view heading;
    std::string_view body;  // the seven pieces joined, rich-text markup included
    std::string_view yes_label;
    std::string_view no_label;
};

class GDPR : public rt::Component {
public:
    static void describe(rt::ComponentSchema<GDPR>& s);

    // The screen's elements, set in the scene (objects with an image or a text component).
    rt::SceneObject* mainPanel = nullptr;
    rt::SceneObject* yesPanel = nullptr;
    rt::SceneObject* noPanel = nullptr;
    rt::SceneObject* titulo = nullptr;
    rt::SceneObject* mainText = nullptr;
    rt::SceneObject* mainText2 = nullptr;
    rt::SceneObject* tex_yex = nullptr;
    rt::SceneObject* tex_no = nullptr;

    /// Spanish texts for the language code "es", English for any other ("" included).
    static const ConsentTexts& texts_for(std::string_view language);

    /// Fills the heading, the body and the two labels, and lays the screen out (see `update`).
    void start() override;
    /// Lays the screen out again whenever the canvas, its smallest type or the touch size of its
    /// controls change: the scene's own layout where neither type nor touch asks for more (the
    /// desktop); on a touch screen the yes and no controls spaced so that no two controls' touch
    /// areas meet; on an upright canvas with enlarged type everything stacked in a taller panel.
    void update() override;

    void onYesClick();
    void onNoClick();
    void onCloseClick();
    void onPLClick();

private:
    void answer(int personalised);
    void lay_out();

    // Every rect of the screen's elements as the scene places them, kept at the first layout.
    struct Placed {
        glm::vec4* rect;
        glm::vec2* anchor;
        glm::vec4 scene_rect;
        glm::vec2 scene_anchor;
    };
    std::vector<Placed> placed_;
    glm::vec4 laid_out_for_{0.0f};  // canvas width and height, smallest type, touch size
};

}  // namespace game
