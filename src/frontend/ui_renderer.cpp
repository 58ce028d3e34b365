#include "frontend/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "frontend/ad_layout.h"
#include "frontend/gl/shaders.h"
#include "frontend/rich_text.h"
#include "frontend/text_layout.h"
#include "runtime/builtin/button.h"
#include "runtime/builtin/image.h"
#include "runtime/builtin/text.h"
#include "runtime/builtin/ui_rect.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_object.h"

namespace fe {

namespace {

std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// How a button's own image shows its state.
glm::vec4 button_tint(glm::vec4 color, const rt::Button* button) {
    if (!button || !button->can_press()) return button && !button->interactable ? color * glm::vec4(0.6f, 0.6f, 0.6f, 1.0f) : color;
    if (button->held) return glm::vec4(glm::vec3(color) * 0.78f, color.a);
    if (button->hovered) return glm::vec4(glm::min(glm::vec3(color) * 1.15f + 0.04f, glm::vec3(1.0f)), color.a);
    return color;
}

constexpr glm::vec4 focus_color{1.0f, 0.86f, 0.45f, 0.95f};

}  // namespace

UiRenderer::UiRenderer(std::string assets_dir, TextureCache& textures)
    : assets_dir_(std::move(assets_dir)), textures_(textures) {}

bool UiRenderer::init(std::string& error) {
    program_ = gl::Program::build(gl::ui_vertex_shader(gl::native_dialect),
                                  gl::ui_fragment_shader(gl::native_dialect), error);
    if (!program_.is_valid()) return false;
    if (!fonts_.load(assets_dir_ + "/fonts/DejaVuSans.ttf", assets_dir_ + "/fonts/DejaVuSans-Bold.ttf", error))
        return false;
    vao_ = gl::VertexArray::make();
    vertex_buffer_ = gl::Buffer(GL_ARRAY_BUFFER);
    index_buffer_ = gl::Buffer(GL_ELEMENT_ARRAY_BUFFER);
    vao_.bind();
    vertex_buffer_.bind();
    index_buffer_.bind();
    gl::VertexArray::attribute(0, 2, sizeof(Vertex), offsetof(Vertex, position));
    gl::VertexArray::attribute(1, 2, sizeof(Vertex), offsetof(Vertex, uv));
    gl::VertexArray::attribute(2, 4, sizeof(Vertex), offsetof(Vertex, color), true);
    gl::VertexArray::attribute(3, 4, sizeof(Vertex), offsetof(Vertex, shape));
    gl::VertexArray::attribute(4, 4, sizeof(Vertex), offsetof(Vertex, params));
    glBindVertexArray(0);
    return true;
}

void UiRenderer::quad(glm::vec4 rect, glm::vec4 color, const gl::Texture* texture, glm::vec2 uv_top_left,
                      glm::vec2 uv_bottom_right, float radius, float ring, bool glyphs) {
    if (color.a <= 0.0f || rect.z <= 0.0f || rect.w <= 0.0f) return;
    if (!texture) texture = &textures_.white();
    if (batches_.empty() || batches_.back().texture != texture)
        batches_.push_back({texture, indices_.size(), 0});
    glm::vec2 half(rect.z * 0.5f, rect.w * 0.5f);
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    std::uint8_t c[4] = {to_byte(color.r), to_byte(color.g), to_byte(color.b), to_byte(color.a)};
    auto base = static_cast<unsigned>(vertices_.size());
    const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (glm::vec2 k : corners) {
        Vertex v;
        v.position = {rect.x + rect.z * k.x, rect.y + rect.w * k.y};
        v.uv = glm::mix(uv_top_left, uv_bottom_right, k);
        std::copy(c, c + 4, v.color);
        v.shape = {(k.x - 0.5f) * rect.z, (k.y - 0.5f) * rect.w, half.x, half.y};
        v.params = {radius, ring, glyphs ? 1.0f : 0.0f, 0.0f};
        vertices_.push_back(v);
    }
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    batches_.back().index_count += 6;
}

void UiRenderer::text(const std::string& content, glm::vec4 rect, float size, glm::vec4 color,
                      const std::string& align, const std::string& valign, bool bold, bool rich, bool wrap,
                      const Canvas& canvas) {
    if (content.empty() || color.a <= 0.0f || size <= 0.0f) return;
    fonts_.set_pixel_size(size * canvas.scale());
    std::vector<StyledChar> chars = style_text(content, color, bold, rich);
    TextLayoutResult layout = layout_text(chars, canvas.rect_to_pixels(rect), parse_halign(align),
                                          parse_valign(valign), wrap, fonts_);
    const gl::Texture* atlas = &fonts_.texture();
    for (const PlacedGlyph& g : layout.glyphs) {
        const FontAtlas::Glyph& glyph = fonts_.glyph(g.code, g.bold);
        if (glyph.blank) continue;
        // Snap to whole pixels so that small type stays crisp.
        glm::vec2 top_left = glm::floor(g.pen + glyph.offset + 0.5f);
        quad({top_left.x, top_left.y, glyph.size.x, glyph.size.y}, g.color, atlas, glyph.uv0, glyph.uv1, 0, 0, true);
    }
}

void UiRenderer::image_in(const std::string& path, glm::vec4 canvas_rect, const Canvas& canvas, bool keep_aspect) {
    const gl::Texture& texture = path.empty() ? textures_.white() : textures_.get(path);
    glm::vec4 r = canvas.rect_to_pixels(canvas_rect);
    if (keep_aspect && texture.width() > 0 && texture.height() > 0) {
        float aspect = static_cast<float>(texture.width()) / static_cast<float>(texture.height());
        float w = std::min(r.z, r.w * aspect);
        float h = w / aspect;
        r = {r.x + (r.z - w) * 0.5f, r.y + (r.w - h) * 0.5f, w, h};
    }
    quad(r, glm::vec4(1.0f), &texture, {0, 1}, {1, 0}, 6.0f * canvas.scale());
}

void UiRenderer::draw_ads(const platform::AdDisplay::View& ads, const Canvas& canvas) {
    const AdLayout& layout = ad_layout();
    if (ads.banner_visible && !ads.full_screen) {
        glm::vec4 r = canvas.rect_to_pixels(layout.banner);
        quad(r, {0.06f, 0.04f, 0.08f, 0.92f}, nullptr, {0, 0}, {1, 1}, 4.0f * canvas.scale());
        // The picture above, the line (in the user's language) as a caption under it.
        glm::vec4 picture = layout.banner;
        if (!ads.banner_line.empty()) picture.w -= 26.0f;
        if (!ads.banner_image.empty()) image_in(ads.banner_image, picture, canvas, true);
        if (!ads.banner_line.empty())
            text(ads.banner_line, {layout.banner.x + 10, layout.banner.y + picture.w, layout.banner.z - 20, 26}, 17,
                 {1.0f, 0.93f, 0.78f, 1.0f}, "center", "middle", false, false, false, canvas);
    }
    if (ads.full_screen) {
        glm::vec2 px = glm::vec2(canvas.pixels());
        quad({0, 0, px.x, px.y}, {0.02f, 0.01f, 0.03f, 0.94f}, nullptr, {0, 0}, {1, 1});
        if (!ads.full_screen_image.empty()) image_in(ads.full_screen_image, layout.full_image, canvas, true);
        if (!ads.full_screen_line.empty())
            text(ads.full_screen_line, layout.full_line, 30, {1, 1, 1, 1}, "center", "middle", false, false, true,
                 canvas);
        int seconds = countdown_whole_seconds(ads.seconds_left);
        glm::vec4 close = canvas.rect_to_pixels(layout.close);
        if (seconds > 0) {
            quad(close, {0, 0, 0, 0.6f}, nullptr, {0, 0}, {1, 1}, close.z * 0.5f);
            text(std::to_string(seconds), layout.close, 32, {1, 1, 1, 1}, "center", "middle", true, false, false,
                 canvas);
        }
        if (ads.can_close) {
            quad(close, {0, 0, 0, 0.7f}, nullptr, {0, 0}, {1, 1}, close.z * 0.5f);
            quad(close, {1, 1, 1, 0.9f}, nullptr, {0, 0}, {1, 1}, close.z * 0.5f, 2.0f * canvas.scale());
            text("\u00D7", layout.close, 46, {1, 1, 1, 1}, "center", "middle", true, false, false, canvas);
        }
    }
}

void UiRenderer::draw(const rt::Scene& scene, const Canvas& canvas, const rt::SceneObject* focused,
                      const platform::AdDisplay::View* ads) {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    fonts_.begin_frame();

    for (rt::SceneObject* object : scene.all_objects()) {
        if (!object->active_in_hierarchy()) continue;
        auto* button = object->get_component<rt::Button>();
        bool button_has_image = false;
        for (const auto& component : object->components()) {
            if (auto* image = dynamic_cast<const rt::Image*>(component.get())) {
                glm::vec4 color = button ? button_tint(image->color, button) : image->color;
                const gl::Texture* texture = image->texture.empty() ? nullptr : &textures_.get(image->texture);
                // The region's v runs up from the image's bottom; the quad's corners go top first.
                glm::vec2 uv_top_left(image->region.x, image->region.w);
                glm::vec2 uv_bottom_right(image->region.z, image->region.y);
                quad(canvas.rect_to_pixels(image->rect), color, texture, uv_top_left, uv_bottom_right,
                     image->corner_radius * canvas.scale());
                button_has_image = button_has_image || button != nullptr;
            } else if (auto* t = dynamic_cast<const rt::Text*>(component.get())) {
                text(t->text, t->rect, t->size, t->color, t->align, t->valign, t->bold, t->rich_text, t->wrap, canvas);
            }
        }
        if (button && !button_has_image && button->can_press() && (button->hovered || button->held)) {
            glm::vec4 highlight = button->held ? glm::vec4(0, 0, 0, 0.22f) : glm::vec4(1, 1, 1, 0.12f);
            quad(canvas.rect_to_pixels(button->rect), highlight, nullptr, {0, 0}, {1, 1}, 8.0f * canvas.scale());
        }
    }
    if (focused) {
        if (auto* button = focused->get_component<rt::Button>()) {
            float grow = 4.0f;
            glm::vec4 r = button->rect + glm::vec4(-grow, -grow, 2 * grow, 2 * grow);
            quad(canvas.rect_to_pixels(r), focus_color, nullptr, {0, 0}, {1, 1}, 10.0f * canvas.scale(),
                 std::max(2.0f, 3.0f * canvas.scale()));
        }
    }
    if (ads) draw_ads(*ads, canvas);
    flush(canvas.pixels());
}

void UiRenderer::flush(glm::ivec2 pixels) {
    if (batches_.empty()) return;
    program_.use();
    glUniform2f(program_.uniform("u_screen"), static_cast<float>(pixels.x), static_cast<float>(pixels.y));
    glUniform1i(program_.uniform("u_texture"), 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    vao_.bind();
    vertex_buffer_.upload(vertices_.data(), vertices_.size() * sizeof(Vertex), GL_STREAM_DRAW);
    index_buffer_.upload(indices_.data(), indices_.size() * sizeof(unsigned), GL_STREAM_DRAW);
    for (const Batch& batch : batches_) {
        batch.texture->bind(0);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.index_count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(batch.first_index * sizeof(unsigned)));
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace fe
