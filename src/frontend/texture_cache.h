#pragma once
// Textures by their path under the assets folder ("textures/faces.png"), decoded on first use
// and kept for the run, so that a scene whose interface never shows an image never pays for
// it. Images are stored so that texture coordinate v = 0 is the image's bottom row, the
// convention of the scenes' meshes. A file that cannot be read gives a visible placeholder and
// one log line, never a failure. Needs a current GL context.

#include <map>
#include <string>

#include <glm/glm.hpp>

#include "frontend/gl/gl_resources.h"

namespace fe {

class TextureCache {
public:
    explicit TextureCache(std::string assets_dir);

    /// The texture at `path` under the assets folder, or the placeholder.
    const gl::Texture& get(const std::string& path);
    /// A texture from pixels the front-end painted itself, cached under `key`.
    const gl::Texture& painted(const std::string& key, int width, int height, const std::uint8_t* rows,
                               gl::Texture::Wrap wrap);
    bool has_painted(const std::string& key) const { return painted_.count(key) != 0; }
    const gl::Texture& white();
    const gl::Texture& placeholder();

    /// A material as scenes write it: "color:#rrggbb" is the white texture tinted, anything
    /// else a texture path with no tint.
    struct Material {
        const gl::Texture* texture;
        glm::vec4 tint;
    };
    Material material(const std::string& name);

private:
    std::string assets_dir_;
    std::map<std::string, gl::Texture, std::less<>> textures_;
    std::map<std::string, gl::Texture, std::less<>> painted_;
    gl::Texture white_;
    gl::Texture placeholder_;
};

}  // namespace fe
