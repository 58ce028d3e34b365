/*
 * Copies the back buffer into memory as RGBA, makes it opaque and hands it to the PNG writer.
 */
#include "frontend/frame_capture.h"

#include <cstdint>
#include <vector>

#include "frontend/gl/gl_api.h"
#include "frontend/image_file.h"

namespace fe {

bool capture_frame(const std::string& path, glm::ivec2 pixels, std::string& error) {
    if (pixels.x <= 0 || pixels.y <= 0) {
        error = "the window has no area";
        return false;
    }
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(pixels.x) * pixels.y * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    // OpenGL returns the bottom row first, so rgba begins with the lowest line of the frame.
    glReadPixels(0, 0, pixels.x, pixels.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The frame is opaque whatever the blending left in its alpha.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return write_png(path, pixels.x, pixels.y, rgba.data(), true, error);
}

}  // namespace fe
