#pragma once
// Reads the frame just drawn (the back buffer, before it is presented) and writes it as a PNG.
// Needs a current GL context.

#include <string>

#include <glm/glm.hpp>

namespace fe {

/// Writes the drawable's current back buffer (`pixels` in size) to `path`; false with the
/// reason in `error`.
bool capture_frame(const std::string& path, glm::ivec2 pixels, std::string& error);

}  // namespace fe
