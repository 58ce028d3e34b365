#include "frontend/texture_cache.h"
#include "runtime/data/assets.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "frontend/image_file.h"
#include "frontend/rich_text.h"
#include "runtime/core/log.h"

namespace fe {

TextureCache::TextureCache(std::string assets_dir) : assets_dir_(std::move(assets_dir)) {}

const gl::Texture& TextureCache::white() {
    if (!white_.is_valid()) {
        std::array<std::uint8_t, 4> pixel{255, 255, 255, 255};
        white_ = gl::Texture::rgba(1, 1, pixel.data(), false, gl::Texture::Wrap::repeat);
    }
    return white_;
}

const gl::Texture& TextureCache::placeholder() {
    if (!placeholder_.is_valid()) {
        // A magenta and grey check: plainly not art, so a missing file is noticed.
        std::vector<std::uint8_t> pixels;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                bool odd = ((x / 2) + (y / 2)) % 2 != 0;
                pixels.insert(pixels.end(), {static_cast<std::uint8_t>(odd ? 200 : 90), 60,
                                             static_cast<std::uint8_t>(odd ? 200 : 90), 255});
            }
        placeholder_ = gl::Texture::rgba(8, 8, pixels.data(), false, gl::Texture::Wrap::repeat);
    }
    return placeholder_;
}

const gl::Texture& TextureCache::get(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.is_valid() ? it->second : placeholder();
    gl::Texture texture;
    // Only plain relative paths inside the assets folder are read.
    bool safe = rt::is_asset_path(path);
    std::string error = "not a path under the assets folder";
    RgbaImage image;
    if (safe) image = read_image(assets_dir_ + "/" + path, error);
    if (!image.empty()) {
        // Flip so that v = 0 is the bottom row.
        std::size_t stride = static_cast<std::size_t>(image.width) * 4;
        std::vector<std::uint8_t> row(stride);
        for (int y = 0; y < image.height / 2; ++y) {
            std::uint8_t* a = image.pixels.data() + stride * static_cast<std::size_t>(y);
            std::uint8_t* b = image.pixels.data() + stride * static_cast<std::size_t>(image.height - 1 - y);
            std::copy(a, a + stride, row.data());
            std::copy(b, b + stride, a);
            std::copy(row.data(), row.data() + stride, b);
        }
        texture = gl::Texture::rgba(image.width, image.height, image.pixels.data(), true, gl::Texture::Wrap::repeat);
        texture.set_translucent(image.has_alpha);
    } else {
        rt::log_warning("texture \"" + rt::escape_for_log(path) + "\" is missing: " + error);
    }
    auto [it, inserted] = textures_.emplace(path, std::move(texture));
    return it->second.is_valid() ? it->second : placeholder();
}

const gl::Texture& TextureCache::painted(const std::string& key, int width, int height, const std::uint8_t* rows,
                                         gl::Texture::Wrap wrap) {
    if (auto it = painted_.find(key); it != painted_.end()) return it->second;
    gl::Texture texture = gl::Texture::rgba(width, height, rows, true, wrap);
    // Painted textures with see-through texels say so in their alpha; scan it once.
    for (std::size_t i = 3; rows && i < static_cast<std::size_t>(width) * height * 4; i += 4)
        if (rows[i] != 255) {
            texture.set_translucent(true);
            break;
        }
    auto [it, inserted] = painted_.emplace(key, std::move(texture));
    return it->second;
}

TextureCache::Material TextureCache::material(const std::string& name) {
    if (name.rfind("color:", 0) == 0) {
        auto color = parse_color(std::string_view(name).substr(6));
        return {&white(), color.value_or(glm::vec4(1.0f, 0.0f, 1.0f, 1.0f))};
    }
    if (name.empty()) return {&white(), glm::vec4(1.0f)};
    return {&get(name), glm::vec4(1.0f)};
}

}  // namespace fe
