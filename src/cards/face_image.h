#pragma once
// A card's face on an interface image: its cell of the 13 x 6 face atlas, or the face's own
// large picture where a view shows it big enough to need one.

#include <string>

#include <glm/glm.hpp>

namespace rt {
class Image;
}

namespace game {

/// The texture region (u0, v0, u1, v1) of face `face` in the face atlas: face 0 is the top-left
/// cell, and v runs up from the image's bottom.
glm::vec4 face_region(int face);

/// Shows face `face` on `image`: the face's own large picture when the assets in `assets_dir`
/// have one, else its cell of `atlas` (the atlas texture the scene gave the image).
void show_face(rt::Image& image, int face, const std::string& assets_dir, const std::string& atlas);

}  // namespace game
