#pragma once
// `sheet_layout`: the reading sheet laid out for the window's shape, and the face it shows.
//
// On a wide or square canvas the sheet keeps the places the scene gives its parts (the card at
// the left of the parchment, the texts beside it). On an upright canvas (a phone held upright,
// a tall window) it is a layout of its own: the parchment fills the width below the banner, the
// card stands at the top of it, centred, and the texts run below the card down to the next
// control. It lays out again whenever the canvas changes (`rt::Engine::canvas_size`).
//
// The face on the sheet is an interface image, drawn over the scene: the face of the card being
// read on its own (`textures/faces_large/face_NN.png`), sharp at any window size, or the atlas
// cell where the assets have no such file. Only that one face is loaded, when it is shown.
//
// The component sits on the sheet's panel; the table calls `show_face` as it fills the sheet.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/schema/component_schema.h"

namespace game {

class SheetLayout : public rt::Component {
public:
    static void describe(rt::ComponentSchema<SheetLayout>& s);

    /// The parchment (an image that stands in the view), the face image, the texts in their
    /// order down the sheet (title, subtitle, day line, card name, meaning), the next control
    /// and the counter beside it.
    rt::SceneObject* parchment = nullptr;
    rt::SceneObject* face = nullptr;
    std::vector<rt::SceneObject*> texts;
    rt::SceneObject* next = nullptr;
    rt::SceneObject* counter = nullptr;

    /// Shows face `face` (0 to 77) on the sheet; another number leaves the face as it is.
    void show_face(int face);

    void start() override;
    void update() override;
    void dump_state(nlohmann::json& out) const override;

private:
    // One rect of a part (its image, text or button) or of a part's child (a control's label),
    // with the place the scene gives it.
    struct Place {
        rt::SceneObject* part;
        bool of_child;
        glm::vec4* rect;
        glm::vec2* anchor;
        glm::vec4 scene_rect;
        glm::vec2 scene_anchor;
    };
    void follow_canvas();
    void note_all();
    void note_places(rt::SceneObject* part);
    void lay_out(glm::vec2 canvas);
    /// Moves `part` to `rect` (canvas units from the top left); its children keep their places
    /// relative to it.
    void put(rt::SceneObject* part, glm::vec4 rect, glm::vec2 canvas);
    glm::vec4 scene_rect_of(rt::SceneObject* part) const;

    std::vector<Place> scene_places_;  // every part's place as the scene gives it
    bool noted_ = false;
    glm::vec2 laid_out_for_{0.0f};
    float laid_out_type_ = -1.0f;
    bool upright_ = false;
    std::string atlas_texture_;
    int face_ = -1;
};

}  // namespace game
