/*
 * Chooses between a face's own picture file and its cell in the shared atlas, setting texture and
 * region together so that neither is left over from an earlier face.
 */
#include "cards/face_image.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "runtime/builtin/image.h"

namespace game {

glm::vec4 face_region(int face) {
    constexpr float cell_width = 1.0f / 13.0f;
    constexpr float cell_height = 1.0f / 6.0f;
    const float u = static_cast<float>(face % 13) * cell_width;
    // Rows count down from the top: face 14 is column 1, row 4, so v starts at 4/6.
    const float v = static_cast<float>(5 - face / 13) * cell_height;
    return {u, v, u + cell_width, v + cell_height};
}

void show_face(rt::Image& image, int face, const std::string& assets_dir, const std::string& atlas) {
    char large[64];
    std::snprintf(large, sizeof large, "textures/faces_large/face_%02d.png", face);
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::path(assets_dir) / large, ec)) {
        image.texture = large;
        image.region = {0.0f, 0.0f, 1.0f, 1.0f};
    } else {
        image.texture = atlas;
        image.region = face_region(face);
    }
}

}  // namespace game
