/*
 * Builds the interface as textured quads on the CPU and draws them later with OpenGL. `prepare`
 * and `prepare_view_panels` turn scene elements, overlays and ads into calls to `quad`, which
 * appends to one shared queue of vertices, indices, batches and screen parts; `take_layer` then
 * moves that queue into `interface_` or `panels_`. `draw` and `draw_view_panels` pass those
 * finished layers to `flush`, which uploads a layer once and can draw it many times. Helpers share
 * two more pieces of state: `clip_`, which cuts whatever is queued while it is set, and the pixel
 * size currently set in `fonts_`, which each measuring or drawing helper sets for itself. `init`
 * has to succeed before anything is drawn, since it makes the shader program and the buffers.
 */
#include "frontend/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "frontend/ad_layout.h"
#include "frontend/gl/shaders.h"
#include "frontend/image_file.h"
#include "frontend/interface_strings.h"
#include "frontend/picking.h"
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

// How a button's own image shows its state.
glm::vec4 button_tint(glm::vec4 color, const rt::Button* button) {
    // Only a button with `interactable` off is dimmed, to 60% of its colour. One that cannot be
    // pressed for another reason keeps its colour, and so does an image without a button.
    if (!button || !button->can_press())
        return button && !button->interactable ? color * glm::vec4(0.6f, 0.6f, 0.6f, 1.0f) : color;
    // Held is tested before hovered, so a button that is both shows as held. Alpha is left alone
    // in both states.
    if (button->held) return glm::vec4(glm::vec3(color) * 0.78f, color.a);
    // The added 0.04 lets even a black image brighten, and the cap keeps bright channels in range:
    // 0.5 becomes 0.615, while 0.9 would become 1.075 and stops at 1.
    if (button->hovered) return glm::vec4(glm::min(glm::vec3(color) * 1.15f + 0.04f, glm::vec3(1.0f)), color.a);
    return color;
}

// The colours the front-end draws with itself (the scene's elements bring their own).
namespace colours {
constexpr glm::vec4 focus_light{1.0f, 0.86f, 0.45f, 1.0f};
constexpr glm::vec4 focus_dark{0.08f, 0.04f, 0.10f, 1.0f};
constexpr glm::vec4 overlay_panel{0.06f, 0.04f, 0.10f, 0.90f};
constexpr glm::vec4 help_panel{0.03f, 0.02f, 0.06f, 0.94f};
constexpr glm::vec4 ink{1.0f, 0.93f, 0.78f, 1.0f};
constexpr glm::vec4 gold{0.95f, 0.80f, 0.45f, 1.0f};
constexpr glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 banner_panel{0.06f, 0.04f, 0.08f, 0.92f};
constexpr glm::vec4 ad_backdrop{0.02f, 0.01f, 0.03f, 0.94f};
constexpr glm::vec4 badge{0.10f, 0.07f, 0.14f, 1.0f};
constexpr glm::vec4 close_disc{0.0f, 0.0f, 0.0f, 0.7f};
constexpr glm::vec4 close_ring{1.0f, 1.0f, 1.0f, 0.9f};
constexpr glm::vec4 hover_light{1.0f, 1.0f, 1.0f, 0.12f};
constexpr glm::vec4 held_shade{0.0f, 0.0f, 0.0f, 0.22f};
}  // namespace colours

// The key help's panel, in canvas units: centred, one row per key with the keys right-aligned
// in the first column and what they do in the second.
struct HelpLayout {
    // The columns must fit this width: the keys take 24 to 260, and the descriptions run from 290
    // to 636, which leaves them 346 units.
    float width = 660.0f;
    float row_height = 40.0f;
    float title_top = 16.0f;
    float title_height = 44.0f;
    float rows_top = 72.0f;
    float bottom_margin = 24.0f;
    float keys_left = 24.0f;
    float keys_width = 236.0f;
    float does_left = 290.0f;
    float does_right_margin = 24.0f;
    float corner = 18.0f;
    TextStyle title{30, colours::gold, HAlign::center, VAlign::middle, TextStyle::Weight::bold};
    TextStyle keys{21, colours::gold, HAlign::right, VAlign::middle, TextStyle::Weight::bold};
    TextStyle does{21, colours::ink, HAlign::left, VAlign::middle};
};
constexpr HelpLayout help_layout{};

// The full-screen ad's texts.
constexpr TextStyle banner_caption{15, colours::ink, HAlign::center, VAlign::middle};
constexpr TextStyle ad_line{30,
                            colours::white,
                            HAlign::center,
                            VAlign::middle,
                            TextStyle::Weight::regular,
                            TextStyle::Markup::plain,
                            TextStyle::Wrap::words};
constexpr TextStyle countdown_seconds{44, colours::gold, HAlign::center, VAlign::middle, TextStyle::Weight::bold};
constexpr TextStyle countdown_words{22,
                                    colours::ink,
                                    HAlign::left,
                                    VAlign::middle,
                                    TextStyle::Weight::regular,
                                    TextStyle::Markup::plain,
                                    TextStyle::Wrap::words};
constexpr TextStyle close_cross{46, colours::white, HAlign::center, VAlign::middle, TextStyle::Weight::bold};
constexpr TextStyle tooltip_words{18, colours::ink, HAlign::center, VAlign::middle};
constexpr TextStyle key_hint_words{20, colours::gold, HAlign::center, VAlign::middle, TextStyle::Weight::bold};
constexpr TextStyle note_words{22, colours::ink, HAlign::center, VAlign::middle};

// The overlap of two pixel rects, or none when they do not meet.
std::optional<glm::vec4> intersect(glm::vec4 a, glm::vec4 b) {
    // Rects are (x, y, w, h), so the far corners are computed first: (0, 0, 10, 10) and (6, 4, 10,
    // 10) meet in (6, 4, 4, 6).
    glm::vec2 lo = glm::max(glm::vec2(a), glm::vec2(b));
    glm::vec2 hi = glm::min(glm::vec2(a) + glm::vec2(a.z, a.w), glm::vec2(b) + glm::vec2(b.z, b.w));
    // Rects that only touch along an edge count as not meeting, so a returned rect has a width and
    // height above zero.
    if (hi.x <= lo.x || hi.y <= lo.y) return std::nullopt;
    return glm::vec4(lo, hi - lo);
}

}  // namespace

UiRenderer::UiRenderer(std::string assets_dir, TextureCache& textures)
    : assets_dir_(std::move(assets_dir)), textures_(textures) {}

// Stops at the first failure, before any buffers are made. `font_failed_` is set only on the font
// branch, which lets the caller tell a bad font from a shader that did not build.
bool UiRenderer::init(std::string& error) {
    program_ =
        gl::Program::build(gl::ui_vertex_shader(gl::native_dialect), gl::ui_fragment_shader(gl::native_dialect), error);
    if (!program_.is_valid()) return false;
    if (!fonts_.load(assets_dir_ + "/fonts/DejaVuSans.ttf", assets_dir_ + "/fonts/DejaVuSans-Bold.ttf", error)) {
        font_failed_ = true;
        return false;
    }
    for (LayerBuffers* buffers : {&panel_buffers_, &interface_buffers_}) {
        buffers->vao = gl::VertexArray::make();
        buffers->vertices = gl::Buffer(GL_ARRAY_BUFFER);
        buffers->indices = gl::Buffer(GL_ELEMENT_ARRAY_BUFFER);
        // The vertex array is bound first because it records the index buffer binding and, for
        // each attribute, the vertex buffer bound when that attribute is set. Bound later, it
        // would miss both.
        buffers->vao.bind();
        buffers->vertices.bind();
        buffers->indices.bind();
        // Component counts and offsets mirror `Vertex`; a change to that struct needs the same
        // change here.
        gl::VertexArray::attribute(0, 2, sizeof(Vertex), offsetof(Vertex, position));
        gl::VertexArray::attribute(1, 2, sizeof(Vertex), offsetof(Vertex, uv));
        gl::VertexArray::attribute(2, 4, sizeof(Vertex), offsetof(Vertex, color), true);
        gl::VertexArray::attribute(3, 4, sizeof(Vertex), offsetof(Vertex, shape));
        gl::VertexArray::attribute(4, 4, sizeof(Vertex), offsetof(Vertex, params));
    }
    // Unbinds the last vertex array so that a later index buffer binding elsewhere cannot alter
    // it.
    glBindVertexArray(0);
    return true;
}

// Every visible thing ends up here. One call appends four vertices, six indices and one screen
// part, and either extends the last batch or opens a new one.
void UiRenderer::quad(glm::vec4 rect, const Fill& fill) {
    // Besides saving work, this keeps zero sizes away from the division by the rect's width and
    // height below.
    if (fill.color.a <= 0.0f || rect.z <= 0.0f || rect.w <= 0.0f) return;
    // A clipped quad keeps its shape: its corners move in, the texture coordinates and the
    // distances to the whole rect's centre (which round the corners) follow them.
    glm::vec4 shown = rect;
    if (clip_) {
        auto cut = intersect(rect, *clip_);
        if (!cut) return;
        shown = *cut;
    }
    // A plain colour is drawn with the white texture, so shapes and pictures go through the same
    // shader, and neighbouring plain quads can share a batch.
    const gl::Texture* texture = fill.texture ? fill.texture : &textures_.white();
    // Only the last batch is compared, because merging with an earlier one would change what lies
    // over what: textures A, B, A give three batches. The batch keeps a bare pointer, so the
    // texture must outlive every draw of the layer.
    if (batches_.empty() || batches_.back().texture != texture) batches_.push_back({texture, indices_.size(), 0});
    glm::vec2 half(rect.z * 0.5f, rect.w * 0.5f);
    // A radius cannot exceed half the shorter side: a 40 by 20 quad asked for 15 gets 10, which
    // makes its short ends round.
    float radius = std::clamp(fill.radius, 0.0f, std::min(half.x, half.y));
    std::uint8_t c[4] = {to_byte(fill.color.r), to_byte(fill.color.g), to_byte(fill.color.b), to_byte(fill.color.a)};
    // Taken before the vertices are pushed, so the indices count from the start of the whole queue
    // and not from the start of the batch.
    auto base = static_cast<unsigned>(vertices_.size());
    const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (glm::vec2 k : corners) {
        Vertex v;
        v.position = {shown.x + shown.z * k.x, shown.y + shown.w * k.y};
        // Measured against the uncut rect, so a cut quad shows the matching part of its texture.
        // With x = 100 and width 200, a left edge cut to 150 gives 0.25, and a `shape` x of -50
        // from the centre.
        glm::vec2 along = (v.position - glm::vec2(rect)) / glm::vec2(rect.z, rect.w);  // 0..1 over the whole rect
        v.uv = glm::mix(fill.uv_top_left, fill.uv_bottom_right, along);
        std::copy(c, c + 4, v.color);
        v.shape = {(along.x - 0.5f) * rect.z, (along.y - 0.5f) * rect.w, half.x, half.y};
        v.params = {radius, fill.ring, fill.kind == Fill::Kind::glyph ? 1.0f : 0.0f, fill.depth};
        vertices_.push_back(v);
    }
    // Two triangles sharing the diagonal from the top left to the bottom right corner.
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    batches_.back().index_count += 6;
    // Identifies the quad by its texture and its finished vertices, so a change of place, colour,
    // region or depth changes the value. The vertices go in as raw bytes; padding in `Vertex`
    // would bring unset values with it.
    FrameDigest digest;
    digest.add(texture);
    digest.add_bytes(&vertices_[base], 4 * sizeof(Vertex));
    // A part holds its two corners rather than a corner and a size, and covers only what the clip
    // left visible.
    parts_.push_back({digest.value(), {shown.x, shown.y, shown.x + shown.z, shown.y + shown.w}});
}

void UiRenderer::text(const std::string& content, glm::vec4 pixel_rect, const TextStyle& style, const Canvas& canvas) {
    if (content.empty() || style.color.a <= 0.0f || style.size <= 0.0f) return;
    // Must come before the layout and the glyph lookups, which both work at the size set last.
    fonts_.set_pixel_size(type_pixels(style.size, canvas));
    std::vector<StyledChar> chars = style_text(content, style.color, style.weight, style.markup);
    TextLayoutResult layout =
        layout_text(chars, pixel_rect, style.halign, style.valign, style.wrap == TextStyle::Wrap::words, fonts_);
    const gl::Texture* atlas = &fonts_.texture();
    for (const PlacedGlyph& g : layout.glyphs) {
        const FontAtlas::Glyph& glyph = fonts_.glyph(g.code, g.bold);
        // Characters without a picture have already moved the pen during layout and need no quad.
        if (glyph.blank) continue;
        // Snap to whole pixels so that small type stays crisp.
        glm::vec2 top_left = glm::floor(g.pen + glyph.offset + 0.5f);
        quad({top_left.x, top_left.y, glyph.size.x, glyph.size.y},
             Fill::of(g.color).textured(atlas, glyph.uv0, glyph.uv1).glyph());
    }
}

// Splits a text into runs with their own rect, size and weight. `prepare` and `lay_out` both go
// through it, so measured and drawn text agree. The sizes returned already include the zoom, so
// callers must not apply it again.
std::vector<UiRenderer::TextPiece> UiRenderer::pieces_of(const rt::Text& t, const Canvas& canvas) {
    glm::vec4 r = canvas.rect_to_pixels(t.rect, t.anchor);
    const float zoom = canvas.zoom(t.anchor);  // type grows with a rect drawn larger
    auto lead = t.lead();
    if (!lead) return {{t.text, r, t.size * zoom, t.bold}};
    // The headline takes a line of its own at the top; the rest fills the rect below it.
    float line = type_pixels(t.lead_size * zoom, canvas) * 1.3f;
    // The headline is bold whatever the element says. If its line is taller than the rect, the
    // rest gets a height of zero rather than a negative one.
    return {{lead->word, {r.x, r.y, r.z, line}, t.lead_size * zoom, true},
            {lead->rest, {r.x, r.y + line, r.z, std::max(0.0f, r.w - line)}, t.size * zoom, t.bold}};
}

// Size and weight come from the piece, since a headline differs there from the rest of its
// element; everything else comes from the element.
TextStyle UiRenderer::style_of(const rt::Text& t, const TextPiece& piece) {
    TextStyle style;
    style.size = piece.size;
    style.color = t.color;
    style.halign = parse_halign(t.align);
    style.valign = parse_valign(t.valign);
    style.weight = piece.bold ? TextStyle::Weight::bold : TextStyle::Weight::regular;
    style.markup = t.rich_text ? TextStyle::Markup::rich : TextStyle::Markup::plain;
    style.wrap = t.wrap ? TextStyle::Wrap::words : TextStyle::Wrap::none;
    return style;
}

// Follows the same steps as drawing but queues nothing. It does change the pixel size set in
// `fonts_`. An empty text or a size of zero or less gives a result with no lines.
TextLayoutResult UiRenderer::lay_out(const rt::Text& t, const Canvas& canvas) {
    TextLayoutResult all;
    if (t.text.empty() || t.size <= 0.0f) return all;
    for (const TextPiece& piece : pieces_of(t, canvas)) {
        if (piece.content.empty()) continue;
        const TextStyle style = style_of(t, piece);
        fonts_.set_pixel_size(type_pixels(piece.size, canvas));
        TextLayoutResult one = layout_text(
            style_text(piece.content, style.color, piece.bold ? TextWeight::bold : TextWeight::regular, style.markup),
            piece.pixel_rect, style.halign, style.valign, style.wrap == TextStyle::Wrap::words, fonts_);
        // While no lines are counted, the bounds are taken over as they are; joining them with the
        // initial empty rect could stretch them to the origin.
        if (all.line_count == 0) {
            all.bounds = one.bounds;
        } else {
            // Joins the two rects through their corners: (10, 10, 50, 20) and (10, 40, 80, 30)
            // give (10, 10, 80, 60).
            glm::vec2 lo = glm::min(glm::vec2(all.bounds), glm::vec2(one.bounds));
            glm::vec2 hi = glm::max(glm::vec2(all.bounds) + glm::vec2(all.bounds.z, all.bounds.w),
                                    glm::vec2(one.bounds) + glm::vec2(one.bounds.z, one.bounds.w));
            all.bounds = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
        }
        all.line_count += one.line_count;
        all.glyphs.insert(all.glyphs.end(), one.glyphs.begin(), one.glyphs.end());
    }
    return all;
}

void UiRenderer::image_in(const std::string& path, glm::vec4 pixel_rect, const Canvas& canvas, Fit fit,
                          StripFrame strip) {
    const gl::Texture& texture = path.empty() ? textures_.white() : textures_.get(path);
    // A count of zero or less is treated as a single picture and the index is held inside the
    // strip, so the texture coordinates stay between 0 and 1.
    const int frames = std::max(strip.count, 1);
    const int frame = std::clamp(strip.index, 0, frames - 1);
    glm::vec4 r = pixel_rect;
    if (fit == Fit::keep_aspect && texture.width() > 0 && texture.height() > 0) {
        // The aspect is that of one picture, not of the strip: a 400 by 100 texture holding four
        // pictures has an aspect of 1.
        float aspect =
            static_cast<float>(texture.width()) / static_cast<float>(frames) / static_cast<float>(texture.height());
        // Takes the full width unless the height would then overflow. An aspect of 1 in a 200 by
        // 100 rect gives 100 by 100, moved 50 to the right to centre it.
        float w = std::min(r.z, r.w * aspect);
        float h = w / aspect;
        r = {r.x + (r.z - w) * 0.5f, r.y + (r.w - h) * 0.5f, w, h};
    }
    // Picture 1 of 4 covers u from 0.25 to 0.5.
    const float u0 = static_cast<float>(frame) / static_cast<float>(frames);
    const float u1 = static_cast<float>(frame + 1) / static_cast<float>(frames);
    // The v coordinates run from 1 to 0 because the quad starts at the top while v = 0 is the
    // image's bottom.
    quad(r, Fill::of(colours::white).textured(&texture, {u0, 1}, {u1, 0}).rounded(6.0f * canvas.scale()));
}

// Adds up the advances as one unbroken line, without wrapping. It leaves `fonts_` at this size,
// which is harmless to `text` because that sets its own.
float UiRenderer::text_width(const std::string& words, float size, const Canvas& canvas) {
    fonts_.set_pixel_size(type_pixels(size, canvas));
    float width = 0;
    for (const StyledChar& c : style_text(words, glm::vec4(1.0f), TextWeight::regular, TextMarkup::plain))
        width += fonts_.advance(c.code, false);
    return width;
}

void UiRenderer::draw_ads(const platform::AdDisplay::View& ads, const Canvas& canvas) {
    const AdLayout& layout = ad_layout();
    // The banner gives way entirely while a full-screen ad shows.
    if (ads.banner_visible && !ads.full_screen) {
        glm::vec4 r = canvas.rect_to_pixels(layout.banner);
        quad(r, Fill::of(colours::banner_panel).rounded(4.0f * canvas.scale()));
        // The picture above, the line (in the user's language) as a caption under it unless a
        // small screen draws it too large for the banner's width.
        const float line_width =
            ads.banner_line.empty() ? 0.0f : text_width(ads.banner_line, banner_caption.size, canvas);
        // Passes the caption's height both as drawn, with the smallest type size applied, and as
        // the scale alone would give it, so the layout can tell when the caption has outgrown its
        // design.
        const BannerParts parts = banner_parts(r, canvas.scale(), line_width, type_pixels(banner_caption.size, canvas),
                                               banner_caption.size * canvas.scale());
        if (!ads.banner_image.empty()) image_in(ads.banner_image, parts.picture, canvas, Fit::keep_aspect);
        if (parts.caption) text(ads.banner_line, *parts.caption, banner_caption, canvas);
    }
    // Queue order is stacking order here: the backdrop over the whole window first, then picture,
    // line, countdown and finally the close control.
    if (ads.full_screen) {
        glm::vec2 px = glm::vec2(canvas.pixels());
        quad({0, 0, px.x, px.y}, Fill::of(colours::ad_backdrop));
        if (!ads.full_screen_image.empty())
            image_in(ads.full_screen_image, canvas.rect_to_pixels(layout.full_image), canvas, Fit::keep_aspect,
                     {ads.full_screen_frames, ads.full_screen_frame});
        if (!ads.full_screen_line.empty())
            text(ads.full_screen_line, canvas.rect_to_pixels(layout.full_line), ad_line, canvas);
        draw_countdown(ads, canvas);
        glm::vec4 close = canvas.rect_to_pixels(layout.close);
        // The close control is queued only once closing is allowed. Half its width as radius makes
        // the disc and the ring round.
        if (ads.can_close) {
            quad(close, Fill::of(colours::close_disc).rounded(close.z * 0.5f));
            quad(close, Fill::of(colours::close_ring).rounded(close.z * 0.5f).ring_of(2.0f * canvas.scale()));
            text("\u00D7", close, close_cross, canvas);
        }
    }
}

void UiRenderer::draw_countdown(const platform::AdDisplay::View& ads, const Canvas& canvas) {
    // The countdown has a line of its own under the ad's, clear of the close control: a badge
    // with the seconds left, and beside it what closing early means; once it has run out, the
    // badge shows a tick and the line says that closing brings the reward.
    int seconds = countdown_whole_seconds(ads.seconds_left);
    const std::string& note = seconds > 0 ? ads.countdown_note : ads.earned_note;
    // After the countdown has run out, a tick with no words beside it would say nothing, so the
    // whole line is left out.
    if (seconds <= 0 && note.empty()) return;
    glm::vec4 line = canvas.rect_to_pixels(ad_layout().countdown);
    // The badge is a square as high as the line, which becomes a disc through its corner radius.
    const float badge = line.w;
    const float gap = 14.0f * canvas.scale();
    glm::vec4 disc{line.x, line.y, badge, badge};
    glm::vec4 words{line.x + badge + gap, line.y, line.z - badge - gap, line.w};
    if (!note.empty()) {
        // Centre the badge and the note together; a long note takes the whole width.
        const float note_width = std::min(words.z, text_width(note, countdown_words.size, canvas));
        const float shift = (words.z - note_width) * 0.5f;
        disc.x += shift;
        words.x += shift;
        words.z = note_width;
    } else {
        disc.x = line.x + (line.z - badge) * 0.5f;
    }
    quad(disc, Fill::of(colours::badge).rounded(badge * 0.5f));
    quad(disc, Fill::of(colours::gold).rounded(badge * 0.5f).ring_of(std::max(2.0f, 3.0f * canvas.scale())));
    text(seconds > 0 ? std::to_string(seconds) : std::string("\u2713"), disc, countdown_seconds, canvas);
    if (!note.empty()) text(note, words, countdown_words, canvas);
}

namespace {

// The normalised device depth of a point `distance` metres straight ahead of the camera. An
// upright view looks far down below its centre, where the near edge of the table and its cloth
// come closer than a panel's distance: there the panel stands at half of it, still behind the
// card that comes up to the sheet.
float depth_at(const ViewCamera& view, float distance) {
    if (view.pixels().x < view.pixels().y) distance *= 0.5f;
    // The camera looks along negative z in its own space, so a point ahead has z = -distance.
    glm::vec4 clip = view.projection() * glm::vec4(0.0f, 0.0f, -distance, 1.0f);
    // Dividing by w is only meaningful in front of the camera; otherwise 0 stands in. The clamp
    // keeps a panel nearer than the near plane or beyond the far one inside the depth range.
    return clip.w > 0.0f ? std::clamp(clip.z / clip.w, -1.0f, 1.0f) : 0.0f;
}

// Shared by `prepare` and `view_panels`, so that with a camera an image is gathered by exactly one
// of them.
bool stands_in_view(const rt::Image& image) { return image.distance > 0.0f; }

}  // namespace

void UiRenderer::view_panels(const rt::Scene& scene, const Canvas& canvas, const ViewCamera& view) {
    for (rt::SceneObject* object : scene.all_objects()) {
        if (!object->active_in_hierarchy()) continue;
        for (const auto& component : object->components()) {
            auto* image = dynamic_cast<const rt::Image*>(component.get());
            if (!image || !stands_in_view(*image)) continue;
            const gl::Texture* texture = image->texture.empty() ? nullptr : &textures_.get(image->texture);
            // The canvas alone decides place and size; `distance` only goes into the depth, so a
            // farther panel is not drawn smaller.
            quad(canvas.rect_to_pixels(image->rect, image->anchor),
                 Fill::of(image->color)
                     .textured(texture, {image->region.x, image->region.w}, {image->region.z, image->region.y})
                     .rounded(image->corner_radius * canvas.scale())
                     .at_depth(depth_at(view, image->distance)));
        }
    }
}

void UiRenderer::draw_overlays(const UiOverlays& overlays, const rt::SceneObject* tooltip_for, const Canvas& canvas) {
    // Overlays are laid out in placed canvas units (the whole canvas, whatever its shape).
    const glm::vec2 size = canvas.size();
    auto px = [&](glm::vec4 r) { return canvas.placed_to_pixels(r); };
    const float thin_ring = std::max(1.5f, 2.0f * canvas.scale());
    // A named control's tooltip sits just above it (below it when there is no room above), as
    // wide as its words need.
    if (overlays.strings && tooltip_for) {
        const auto* button = tooltip_for->get_component<rt::Button>();
        const std::string& words = overlays.strings->get(button->name_key);
        // The measured width is in pixels and is turned back into canvas units, plus 14 units of
        // margin on each side: 120 pixels at scale 2 give 60 + 28 = 88.
        const float width = text_width(words, tooltip_words.size, canvas) / canvas.scale() + 28.0f;
        const glm::vec4 control = canvas.place(button->rect, button->anchor);
        // The box is 34 high and starts 42 above the control, which leaves a gap of 8; the place
        // below uses the same gap.
        glm::vec4 r{control.x + control.z * 0.5f - width * 0.5f, control.y - 42.0f, width, 34.0f};
        if (r.y < 4.0f) r.y = control.y + control.w + 8.0f;
        // The inner maximum keeps the upper limit from falling below the lower one, which
        // `std::clamp` does not allow. A tooltip wider than the canvas therefore starts at the
        // left margin.
        r.x = std::clamp(r.x, 4.0f, std::max(4.0f, size.x - 4.0f - width));
        quad(px(r), Fill::of(colours::overlay_panel).rounded(8.0f * canvas.scale()));
        text(words, px(r), tooltip_words, canvas);
    }
    for (const UiOverlays::KeyHint& hint : overlays.key_hints) {
        // Hints arrive in pixels, so they are converted to canvas units first and the 30-unit box
        // around the point scales with the window.
        glm::vec2 at = canvas.to_canvas(hint.pixel);
        glm::vec4 r = px({at.x - 15.0f, at.y - 15.0f, 30.0f, 30.0f});
        quad(r, Fill::of(colours::overlay_panel).rounded(6.0f * canvas.scale()));
        quad(r, Fill::of(colours::gold).rounded(6.0f * canvas.scale()).ring_of(thin_ring));
        text(hint.key, r, key_hint_words, canvas);
    }
    if (!overlays.note.empty() && overlays.note_opacity > 0.0f) {
        glm::vec4 r = px({size.x * 0.5f - 170.0f, size.y - 86.0f, 340.0f, 48.0f});
        // Works on copies of the panel colour and the text style so that both fade together: at an
        // opacity of 0.5 the panel's alpha goes from 0.90 to 0.45.
        glm::vec4 panel = colours::overlay_panel;
        TextStyle words = note_words;
        panel.a *= overlays.note_opacity;
        words.color.a *= overlays.note_opacity;
        quad(r, Fill::of(panel).rounded(24.0f * canvas.scale()));
        text(overlays.note, r, words, canvas);
    }
    // Queued last among the overlays, so the help covers the tooltip, the key hints and the note.
    if (overlays.help && overlays.strings) draw_help(*overlays.strings, canvas);
}

// The height grows with the number of rows: ten rows need 72 + 24 + 400 = 496 units, which on a
// canvas 720 high puts the top at 112. `draw_help` uses this same rect, so the reported and the
// drawn panel cannot drift apart.
glm::vec4 UiRenderer::help_panel(const InterfaceStrings& strings, const Canvas& canvas) {
    const HelpLayout& l = help_layout;
    const glm::vec2 size = canvas.size();
    const float h = l.rows_top + l.bottom_margin + l.row_height * static_cast<float>(strings.help().size());
    return {size.x * 0.5f - l.width * 0.5f, size.y * 0.5f - h * 0.5f, l.width, h};
}

void UiRenderer::draw_help(const InterfaceStrings& strings, const Canvas& canvas) {
    const HelpLayout& l = help_layout;
    auto px = [&](glm::vec4 r) { return canvas.placed_to_pixels(r); };
    const auto& rows = strings.help();
    const glm::vec4 r = help_panel(strings, canvas);
    const float corner = l.corner * canvas.scale();
    quad(px(r), Fill::of(colours::help_panel).rounded(corner));
    quad(px(r), Fill::of(colours::gold).rounded(corner).ring_of(std::max(1.5f, 2.0f * canvas.scale())));
    text(strings.get("help_title"), px({r.x, r.y + l.title_top, r.z, l.title_height}), l.title, canvas);
    float y = r.y + l.rows_top;
    for (const auto& [keys, does] : rows) {
        text(keys, px({r.x + l.keys_left, y, l.keys_width, l.row_height}), l.keys, canvas);
        // Measured from the panel's right edge, so the description column follows a change of the
        // panel's width.
        text(does, px({r.x + l.does_left, y, r.z - l.does_left - l.does_right_margin, l.row_height}), l.does, canvas);
        y += l.row_height;
    }
}

// Also drops the clip, so one left over from an earlier pass cannot cut the next.
void UiRenderer::clear_batches() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    parts_.clear();
    clip_.reset();
}

// Uses the same queue as `prepare`, so the result is moved out at once. Either may run first,
// since both start by clearing the queue.
void UiRenderer::prepare_view_panels(const rt::Scene& scene, const Canvas& canvas, const ViewCamera& view) {
    clear_batches();
    view_panels(scene, canvas, view);
    panels_ = take_layer();
}

void UiRenderer::draw_view_panels(const Canvas& canvas) {
    if (panels_.batches.empty()) return;
    // Colour and depth at once: the 3D scene drawn next leaves what lies beyond the panels
    // unshaded, and only what comes nearer (the card at the sheet) shows over them.
    glEnable(GL_DEPTH_TEST);
    // OpenGL writes depth only while the depth test is enabled, so the test is on but always
    // passes. Where panels overlap, the later one sets both colour and depth.
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    flush(panels_, panel_buffers_, canvas.pixels());
    // The depth function remains `GL_ALWAYS` here, so whatever tests depth next has to choose its
    // own.
    glDisable(GL_DEPTH_TEST);
}

// With an empty layer, `draw_view_panels` returns at once and `add_to` lists no panel parts.
void UiRenderer::skip_view_panels() { panels_ = Layer{}; }

UiRenderer::Layer UiRenderer::take_layer() {
    // `uploaded` starts out false in the new layer, which makes the next `flush` send the fresh
    // data.
    Layer layer{std::move(vertices_), std::move(indices_), std::move(batches_), std::move(parts_)};
    // Moved-from vectors have no guaranteed content, so they are cleared before being filled
    // again.
    clear_batches();
    return layer;
}

void UiRenderer::add_to(FrameDigest& whole, std::vector<ScreenPart>& parts) const {
    // Glyphs drawn before the font texture started over may have moved in it.
    whole.add(fonts_.generation());
    // Panels come before the interface, the order in which they are drawn.
    for (const Layer* layer : {&panels_, &interface_})
        parts.insert(parts.end(), layer->parts.begin(), layer->parts.end());
}

void UiRenderer::draw(const Canvas& canvas) {
    // Without a depth test, queue order alone decides what lies on top, and the 3D scene's depths
    // cannot hide the interface.
    glDisable(GL_DEPTH_TEST);
    flush(interface_, interface_buffers_, canvas.pixels());
}

void UiRenderer::prepare(const rt::Scene& scene, const Canvas& canvas, const std::optional<ViewCamera>& view,
                         const rt::SceneObject* focused, const platform::AdDisplay::View* ads,
                         const UiOverlays& overlays) {
    // Comes before any glyph is requested for this frame.
    fonts_.begin_frame();
    clear_batches();
    veiled_ = false;

    const rt::SceneObject* tooltip_for = nullptr;
    for (rt::SceneObject* object : scene.all_objects()) {
        if (!object->active_in_hierarchy()) continue;
        auto* button = object->get_component<rt::Button>();
        // Later objects overwrite earlier ones, so if one control has the focus and another is
        // hovered, the one later in scene order gets the tooltip.
        if (button && !button->name_key.empty() && button->can_press() && (button->hovered || object == focused))
            tooltip_for = object;
        bool button_has_image = false;
        // The clip belongs to one object. Without this reset, an object with no clip area would
        // inherit its predecessor's.
        clip_.reset();
        if (auto area = clip_area(*object, canvas)) {
            if (area->z <= 0.0f || area->w <= 0.0f) continue;  // clipped away whole
            clip_ = canvas.placed_to_pixels(*area);
        }
        for (const auto& component : object->components()) {
            if (auto* image = dynamic_cast<const rt::Image*>(component.get())) {
                if (view && stands_in_view(*image)) continue;
                glm::vec4 color = button ? button_tint(image->color, button) : image->color;
                const std::string& shown = image->shown_texture();
                const gl::Texture* texture = shown.empty() ? nullptr : &textures_.get(shown);
                const glm::vec4 pixels = canvas.rect_to_pixels(image->rect, image->anchor);
                const glm::vec2 size(canvas.pixels());
                // Only an unclipped, untextured image over the whole window counts, because a
                // texture might have see-through pixels. Once one is found, the flag holds for the
                // rest of the pass.
                veiled_ =
                    veiled_ || (!clip_ && !texture && color.a >= veil_opacity && pixels.x <= 0.0f && pixels.y <= 0.0f &&
                                pixels.x + pixels.z >= size.x && pixels.y + pixels.w >= size.y);
                // The region's v runs up from the image's bottom; the quad's corners go top first.
                quad(pixels,
                     Fill::of(color)
                         .textured(texture, {image->region.x, image->region.w}, {image->region.z, image->region.y})
                         .rounded(image->corner_radius * canvas.scale()));
                button_has_image = button_has_image || button != nullptr;
            } else if (auto* t = dynamic_cast<const rt::Text*>(component.get())) {
                for (const TextPiece& piece : pieces_of(*t, canvas))
                    text(piece.content, piece.pixel_rect, style_of(*t, piece), canvas);
            }
        }
        // Runs after the object's components, so the highlight lies over the button's text, and
        // still under the object's clip.
        if (button && !button_has_image && button->can_press() && (button->hovered || button->held)) {
            quad(canvas.rect_to_pixels(button->rect, button->anchor),
                 Fill::of(button->held ? colours::held_shade : colours::hover_light).rounded(8.0f * canvas.scale()));
        }
    }
    // The focus ring and all that follows are not part of a clipped area and must show whole.
    clip_.reset();
    if (focused) {
        if (auto* button = focused->get_component<rt::Button>()) {
            // Two bands, light inside dark, so that one of them stands out against any
            // background: the light one on the dark table, the dark one on a pale panel.
            float band = std::max(2.0f, 3.0f * canvas.scale());
            glm::vec4 r = canvas.rect_to_pixels(button->rect, button->anchor);
            // At scale 1 the gap is 1 and the band 3, so the dark ring's outer edge lies 7 pixels
            // outside the button and the light one's 4, exactly one band apart. The corner radii
            // grow by the same step to keep the curves parallel.
            auto grown = [&](float by) { return r + glm::vec4(-by, -by, 2 * by, 2 * by); };
            float gap = 1.0f * canvas.scale();
            float corner = 10.0f * canvas.scale();
            quad(grown(gap + 2 * band), Fill::of(colours::focus_dark).rounded(corner + 2 * band).ring_of(band));
            quad(grown(gap + band), Fill::of(colours::focus_light).rounded(corner + band).ring_of(band));
        }
    }
    // No tooltip is shown during a full-screen ad, as the control it names is covered.
    draw_overlays(overlays, ads && ads->full_screen ? nullptr : tooltip_for, canvas);
    if (ads) draw_ads(*ads, canvas);
    // The layer is complete here; anything queued later would not be part of it.
    interface_ = take_layer();
}

void UiRenderer::flush(Layer& layer, LayerBuffers& buffers, glm::ivec2 pixels) {
    if (layer.batches.empty()) return;
    program_.use();
    // Vertices are stored in pixels, so the shader needs the window's size to place them.
    glUniform2f(program_.uniform("u_screen"), static_cast<float>(pixels.x), static_cast<float>(pixels.y));
    glUniform1i(program_.uniform("u_texture"), 0);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that drawing over an opaque buffer keeps it opaque:
    // half-transparent over 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5
    // = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Bound before the uploads, because binding an index buffer changes whichever vertex array is
    // current.
    buffers.vao.bind();
    if (!layer.uploaded) {
        buffers.vertices.upload(layer.vertices.data(), layer.vertices.size() * sizeof(Vertex), GL_STREAM_DRAW);
        buffers.indices.upload(layer.indices.data(), layer.indices.size() * sizeof(unsigned), GL_STREAM_DRAW);
        layer.uploaded = true;
    }
    for (const Batch& batch : layer.batches) {
        batch.texture->bind(0);
        // The offset is in bytes: with 4-byte indices, a batch starting at index 12 begins at byte
        // 48. No vertex offset is needed, since the indices already count from the layer's first
        // vertex.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.index_count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(batch.first_index * sizeof(unsigned)));
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace fe
