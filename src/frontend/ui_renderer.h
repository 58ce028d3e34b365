#pragma once
// Draws the interface over the 3D scene, in scene order: image elements (colour with alpha, an
// optional texture region, rounded corners), text elements (through the font atlas and the text
// layout) and buttons (an image on a button's object brightens while hovered and darkens while
// held; a button without an image gets a soft highlight instead), then the keyboard focus ring,
// then the front-end's own overlays (a control's name as a tooltip, the pile keys, a short note,
// the key help), then the ad network's banner and full-screen ad over everything. Needs a current
// GL context.
//
// Texture regions are (u0, v0, u1, v1) with v = 0 at the image's bottom, as for meshes.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include <optional>

#include "frontend/canvas.h"
#include "frontend/font_atlas.h"
#include "frontend/gl/gl_resources.h"
#include "frontend/text_layout.h"
#include "frontend/texture_cache.h"
#include "frontend/view_camera.h"
#include "platform/ad_display.h"

namespace rt {
class Scene;
class SceneObject;
class Text;
}  // namespace rt

namespace fe {

class InterfaceStrings;

/// What the front-end itself shows over the scene's interface.
struct UiOverlays {
    /// Names controls (a button's `name_key`) as tooltips and words the help; null: neither.
    const InterfaceStrings* strings = nullptr;
    /// Key labels at points of the view (drawable pixels), such as the piles' numbers.
    struct KeyHint {
        glm::vec2 pixel;
        std::string key;
    };
    std::vector<KeyHint> key_hints;
    /// A short note near the bottom of the screen ("Screenshot saved"), at this opacity.
    std::string note;
    float note_opacity = 0.0f;
    /// The key help, drawn over the middle of the screen while set.
    bool help = false;
};

class UiRenderer {
public:
    UiRenderer(std::string assets_dir, TextureCache& textures);
    UiRenderer(const UiRenderer&) = delete;  // owns GL objects
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Compiles the shader and opens the fonts; false with the reason in `error`.
    bool init(std::string& error);
    /// After `init` failed: true when the reason is a font of the assets that cannot be read
    /// (a damaged file), not the GL side.
    bool font_failed() const { return font_failed_; }

    /// Draws the scene's interface; `focused` gets the focus ring; `ads` may be null. Images that
    /// stand in the view (a `distance` above 0) are left to `draw_view_panels` while there is a
    /// camera; without one they are plain overlays.
    void draw(const rt::Scene& scene, const Canvas& canvas, const std::optional<ViewCamera>& view,
              const rt::SceneObject* focused, const platform::AdDisplay::View* ads, const UiOverlays& overlays = {});

    /// Draws the images that stand in the view, with their depth, so that the 3D scene drawn
    /// next skips what they cover and shows only what lies nearer over them. Call after the
    /// buffers are cleared and before the 3D scene is drawn. They should be opaque: their
    /// depth hides the scene behind their see-through pixels too.
    void draw_view_panels(const rt::Scene& scene, const Canvas& canvas, const ViewCamera& view);

    /// `text` laid out on `canvas` as `draw` lays it out (pixels).
    TextLayoutResult lay_out(const rt::Text& text, const Canvas& canvas);

    /// The pixel size of the type of a text element of `size` canvas units on `canvas`.
    static float type_pixels(float size, const Canvas& canvas) { return size * canvas.scale(); }

    FontAtlas& fonts() { return fonts_; }

private:
    bool font_failed_ = false;
    struct Vertex {
        glm::vec2 position;
        glm::vec2 uv;
        std::uint8_t color[4];
        glm::vec4 shape;   // position from the rect's centre, half size (pixels)
        glm::vec4 params;  // corner radius, ring width, texture mode, depth (normalised device z)
    };
    /// One run of a text element drawn in its own rect: the whole text, or its headline and
    /// the rest (rt::Text::lead).
    struct TextPiece {
        std::string content;
        glm::vec4 pixel_rect;
        float size;
        bool bold;
    };
    static std::vector<TextPiece> pieces_of(const rt::Text& text, const Canvas& canvas);

    struct Batch {
        const gl::Texture* texture;
        std::size_t first_index;
        std::size_t index_count;
    };

    /// A rect in pixels (x, y, w, h) with a texture region given as its top-left and
    /// bottom-right texture coordinates.
    void quad(glm::vec4 rect, glm::vec4 color, const gl::Texture* texture, glm::vec2 uv_top_left,
              glm::vec2 uv_bottom_right, float radius = 0, float ring = 0, bool glyphs = false, float depth = 0);
    /// `pixel_rect` is where the text goes, in pixels.
    void text(const std::string& content, glm::vec4 pixel_rect, float size, glm::vec4 color, const std::string& align,
              const std::string& valign, bool bold, bool rich, bool wrap, const Canvas& canvas);
    void draw_overlays(const UiOverlays& overlays, const rt::SceneObject* tooltip_for, const Canvas& canvas);
    void draw_ads(const platform::AdDisplay::View& ads, const Canvas& canvas);
    /// The width in pixels of `words` (plain, regular) at `size` canvas units.
    float text_width(const std::string& words, float size, const Canvas& canvas);
    void image_in(const std::string& path, glm::vec4 pixel_rect, const Canvas& canvas, bool keep_aspect);
    /// Queues the quads of the images that stand in the view.
    void view_panels(const rt::Scene& scene, const Canvas& canvas, const ViewCamera& view);
    void flush(glm::ivec2 pixels);
    void clear_batches();

    std::string assets_dir_;
    TextureCache& textures_;
    FontAtlas fonts_;
    gl::Program program_;
    gl::VertexArray vao_;
    gl::Buffer vertex_buffer_;
    gl::Buffer index_buffer_;
    std::vector<Vertex> vertices_;
    std::vector<unsigned> indices_;
    std::vector<Batch> batches_;
};

}  // namespace fe
