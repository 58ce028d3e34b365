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

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/canvas.h"
#include "frontend/font_atlas.h"
#include "frontend/frame_damage.h"
#include "frontend/frame_digest.h"
#include "frontend/gl/gl_resources.h"
#include "frontend/overlays.h"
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

/// How a run of text is drawn.
struct TextStyle {
    using Weight = TextWeight;
    using Markup = TextMarkup;        // rich: the <color=...> and <b> tags apply
    enum class Wrap { none, words };  // none: only "\n" breaks a line

    float size = 24.0f;  // canvas units (never drawn below `Canvas::min_type_pixels`)
    glm::vec4 color{1.0f};
    HAlign halign = HAlign::left;
    VAlign valign = VAlign::top;
    Weight weight = Weight::regular;
    Markup markup = Markup::plain;
    Wrap wrap = Wrap::none;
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

    /// Gathers the scene's interface (on the CPU; glyphs and textures first needed are uploaded):
    /// `focused` gets the focus ring; `ads` may be null. Images that stand in the view (a
    /// `distance` above 0) are left to `prepare_view_panels` while there is a camera; without
    /// one they are plain overlays. `draw` then draws what was gathered over the bound buffer.
    void prepare(const rt::Scene& scene, const Canvas& canvas, const std::optional<ViewCamera>& view,
                 const rt::SceneObject* focused, const platform::AdDisplay::View* ads, const UiOverlays& overlays = {});
    void draw(const Canvas& canvas);
    /// Whether the interface last prepared lays a veil over the whole window (a plain image at
    /// least this opaque, as the deck's and the journal's screens do): what moves behind it
    /// shows at a fraction of its contrast.
    static constexpr float veil_opacity = 0.85f;
    bool veiled() const { return veiled_; }

    /// Gathers the images that stand in the view, with their depth; `draw_view_panels` draws
    /// them so that the 3D scene drawn next skips what they cover and shows only what lies
    /// nearer over them (call it after the buffers are cleared and before the 3D scene is
    /// drawn). They should be opaque: their depth hides the scene behind their see-through
    /// pixels too. A frame without a camera calls `skip_view_panels` instead.
    void prepare_view_panels(const rt::Scene& scene, const Canvas& canvas, const ViewCamera& view);
    void skip_view_panels();
    void draw_view_panels(const Canvas& canvas);

    /// Describes what the last `prepare` and `prepare_view_panels` gathered: `whole` gets what
    /// every pixel depends on, `parts` every quad with its rectangle.
    void add_to(FrameDigest& whole, std::vector<ScreenPart>& parts) const;

    /// `text` laid out on `canvas` as `draw` lays it out (pixels).
    TextLayoutResult lay_out(const rt::Text& text, const Canvas& canvas);

    /// The pixel size of the type of a text element of `size` canvas units on `canvas`, drawn
    /// `zoom` times larger (Canvas::zoom). No type is drawn smaller than the canvas's smallest,
    /// however small the window: a small canvas draws its small texts at that height (wrapping
    /// in the same rects) instead of shrinking them.
    static float type_pixels(float size, const Canvas& canvas, float zoom = 1.0f) {
        return std::max(size * zoom * canvas.scale(), canvas.min_type_pixels());
    }

    /// Where the key help's panel shows on `canvas` (placed canvas units) with `strings`' rows.
    static glm::vec4 help_panel(const InterfaceStrings& strings, const Canvas& canvas);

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
    /// What fills a quad: a colour, optionally times a texture region, with rounded corners, as
    /// a ring of `ring` pixels instead of a filled shape when above 0.
    struct Fill {
        enum class Kind { shape, glyph };  // glyph: the texture's red channel is coverage
        glm::vec4 color{1.0f};
        const gl::Texture* texture = nullptr;  // null: plain colour
        glm::vec2 uv_top_left{0.0f, 0.0f};
        glm::vec2 uv_bottom_right{1.0f, 1.0f};
        float radius = 0.0f;  // pixels
        float ring = 0.0f;    // pixels
        Kind kind = Kind::shape;
        float depth = 0.0f;  // normalised device z, for panels that stand in the view

        // Built by name: Fill::of(colour).rounded(8).ring_of(2), and so on.
        static constexpr Fill of(glm::vec4 c) {
            Fill f;
            f.color = c;
            return f;
        }
        /// Times `t`'s region from `top_left` to `bottom_right` (uv); a null `t` stays plain.
        constexpr Fill textured(const gl::Texture* t, glm::vec2 top_left = {0.0f, 0.0f},
                                glm::vec2 bottom_right = {1.0f, 1.0f}) const {
            Fill f = *this;
            f.texture = t;
            f.uv_top_left = top_left;
            f.uv_bottom_right = bottom_right;
            return f;
        }
        constexpr Fill rounded(float corner_pixels) const {
            Fill f = *this;
            f.radius = corner_pixels;
            return f;
        }
        constexpr Fill ring_of(float width_pixels) const {
            Fill f = *this;
            f.ring = width_pixels;
            return f;
        }
        /// The texture's red channel is the coverage of a glyph.
        constexpr Fill glyph() const {
            Fill f = *this;
            f.kind = Kind::glyph;
            return f;
        }
        constexpr Fill at_depth(float z) const {
            Fill f = *this;
            f.depth = z;
            return f;
        }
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
    static TextStyle style_of(const rt::Text& text, const TextPiece& piece);

    struct Batch {
        const gl::Texture* texture;
        std::size_t first_index;
        std::size_t index_count;
    };

    /// A rect in pixels (x, y, w, h), cut to the current clip.
    void quad(glm::vec4 rect, const Fill& fill);
    /// `pixel_rect` is where the text goes, in pixels.
    void text(const std::string& content, glm::vec4 pixel_rect, const TextStyle& style, const Canvas& canvas);
    void draw_overlays(const UiOverlays& overlays, const rt::SceneObject* tooltip_for, const Canvas& canvas);
    void draw_help(const InterfaceStrings& strings, const Canvas& canvas);
    void draw_ads(const platform::AdDisplay::View& ads, const Canvas& canvas);
    void draw_countdown(const platform::AdDisplay::View& ads, const Canvas& canvas);
    /// The width in pixels of `words` (plain, regular) at `size` canvas units.
    float text_width(const std::string& words, float size, const Canvas& canvas);
    /// How an image meets its rect: stretched over it, or as large as fits with its aspect kept.
    enum class Fit { stretch, keep_aspect };
    /// Which picture of an image that holds `count` of them side by side (an animated ad).
    struct StripFrame {
        int count;
        int index;
    };
    /// The image at `path` (its `frame` picture) fitted into `pixel_rect` as `fit` says.
    void image_in(const std::string& path, glm::vec4 pixel_rect, const Canvas& canvas, Fit fit,
                  StripFrame frame = {1, 0});
    /// Queues the quads of the images that stand in the view.
    void view_panels(const rt::Scene& scene, const Canvas& canvas, const ViewCamera& view);
    /// What one flush draws: quads in batches of one texture each.
    struct Layer {
        std::vector<Vertex> vertices;
        std::vector<unsigned> indices;
        std::vector<Batch> batches;
        std::vector<ScreenPart> parts;
        bool uploaded = false;  // in its buffers: a frame drawn in several places uploads it once
    };
    /// Each layer has buffers of its own. A software renderer waits for every draw still to be
    /// done before it writes into a buffer that one of them reads, even with the old contents
    /// given up: uploading a layer again for each place a frame is drawn in costs a wait each.
    struct LayerBuffers {  // made by `init`
        gl::VertexArray vao;
        gl::Buffer vertices;
        gl::Buffer indices;
    };
    void flush(Layer& layer, LayerBuffers& buffers, glm::ivec2 pixels);
    void clear_batches();
    /// Moves what is queued now into a layer of its own and starts an empty queue.
    Layer take_layer();

    std::string assets_dir_;
    TextureCache& textures_;
    FontAtlas fonts_;
    gl::Program program_;
    LayerBuffers panel_buffers_, interface_buffers_;
    bool veiled_ = false;
    std::vector<Vertex> vertices_;
    std::vector<unsigned> indices_;
    std::vector<Batch> batches_;
    std::vector<ScreenPart> parts_;
    Layer panels_;                   // the images that stand in the view, as last prepared
    Layer interface_;                // the rest of the interface, as last prepared
    std::optional<glm::vec4> clip_;  // pixels; what is queued now shows only inside it
};

}  // namespace fe
