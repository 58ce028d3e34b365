#pragma once
// `carta`: one of the 78 card objects of the main scene.
//
// At scene start it paints its face by pointing the first four texture coordinates of its own
// mesh instance at one cell of the 13 x 6 face atlas, and from then on it glides, frame by frame,
// toward the pose the table hands it through `ubica`, with the particle effect on its second
// child running while it travels. The table never moves a card directly except to stack the
// deck once at start-up.
//
// The card object needs a `mesh_holder` whose mesh has at least four texture coordinates (the
// face corners bottom-left, bottom-right, top-left, top-right) and a child at index 1 carrying a
// `particle_effect`; the scene check refuses a card without them.

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "runtime/schema/component_schema.h"

namespace game {

class carta : public rt::Component {
public:
    static void describe(rt::ComponentSchema<carta>& s);

    /// Face index 0..77: the atlas cell of this card's face, set by the scene. Also the card's
    /// identity on the reading sheet and for the gesture of card 69.
    int num = 0;
    /// The card's slot in the deck array at start-up (written by the table); picks its text line.
    int num2 = 0;
    /// The card's own mesh instance, taken at start-up.
    rt::Mesh* mesh = nullptr;
    /// The copy of the mesh's texture coordinates that the face mapping edits and writes back.
    std::vector<glm::vec2> uvs;
    /// Target position, world space.
    glm::vec3 mipos{0.0f};
    /// Target rotation, world space.
    glm::quat mirot{1.0f, 0.0f, 0.0f, 0.0f};
    /// True while the card glides toward the target.
    bool dale = false;
    /// Child index 1, which carries the travel particle effect.
    rt::Transform* fx = nullptr;

    /// Sets the glide target (world position and rotation) and starts or redirects the glide;
    /// the card moves from its next frame update on.
    void ubica(glm::vec3 a, glm::quat b);
    /// Applies the face for `num` to the card's own mesh instance.
    void set_carta();

    void start() override;
    /// One glide step while `dale` is set; nothing otherwise.
    void update() override;

    /// Atlas cell geometry: cell width 1/13 and the cell height as the decimal 0.1666667.
    static constexpr float cell_width = 0.07692308f;
    static constexpr float cell_height = 0.1666667f;

private:
    void stop_effect();
};

}  // namespace game
