#include "reading/sheet_layout.h"

#include <algorithm>

#include "cards/face_image.h"
#include "runtime/builtin/button.h"
#include "runtime/builtin/image.h"
#include "runtime/builtin/text.h"
#include "runtime/builtin/ui_rect.h"
#include "runtime/engine/engine.h"
#include "runtime/scene/scene_object.h"

namespace game {
namespace {

// Where a rect of the reference canvas with its anchor lands on a canvas of `canvas` units.
glm::vec4 placed(glm::vec4 rect, glm::vec2 anchor, glm::vec2 canvas) {
    const glm::vec2 shift = anchor * (canvas - glm::vec2(rt::canvas_width, rt::canvas_height));
    return {rect.x + shift.x, rect.y + shift.y, rect.z, rect.w};
}

}  // namespace

void SheetLayout::describe(rt::ComponentSchema<SheetLayout>& s) {
    s.field("parchment", &SheetLayout::parchment).with_component("image");
    s.field("face", &SheetLayout::face).with_component("image");
    s.field("texts", &SheetLayout::texts).exactly(5).with_component("text");
    s.field("next", &SheetLayout::next).with_component("button");
    s.field("counter", &SheetLayout::counter).with_component("text");
}

void SheetLayout::start() { follow_canvas(); }

void SheetLayout::follow_canvas() {
    // The places the scene gives are noted once, before the first layout changes them; the
    // panel may be filled before it ever shows, so this runs from either end.
    if (!noted_) {
        noted_ = true;
        note_all();
    }
    const glm::vec2 canvas = engine().canvas_size();
    if (canvas != laid_out_for_ || engine().min_type_size() != laid_out_type_) lay_out(canvas);
}

void SheetLayout::note_all() {
    note_places(parchment);
    note_places(face);
    for (rt::SceneObject* t : texts) note_places(t);
    note_places(next);
    note_places(counter);
}

void SheetLayout::note_places(rt::SceneObject* part) {
    if (!part) return;
    auto note = [&](rt::SceneObject* o, bool of_child) {
        for (const auto& component : o->components()) {
            glm::vec4* rect = nullptr;
            glm::vec2* anchor = nullptr;
            if (auto* image = dynamic_cast<rt::Image*>(component.get())) {
                rect = &image->rect;
                anchor = &image->anchor;
            } else if (auto* text = dynamic_cast<rt::Text*>(component.get())) {
                rect = &text->rect;
                anchor = &text->anchor;
            } else if (auto* button = dynamic_cast<rt::Button*>(component.get())) {
                rect = &button->rect;
                anchor = &button->anchor;
            }
            if (rect) scene_places_.push_back({part, of_child, rect, anchor, *rect, *anchor});
        }
    };
    note(part, false);
    for (const auto& child : part->children()) note(child.get(), true);
}

void SheetLayout::update() { follow_canvas(); }

glm::vec4 SheetLayout::scene_rect_of(rt::SceneObject* part) const {
    for (const Place& p : scene_places_)
        if (p.part == part && !p.of_child) return p.scene_rect;
    return {};
}

void SheetLayout::put(rt::SceneObject* part, glm::vec4 rect, glm::vec2 canvas) {
    glm::vec2 moved{0.0f};
    for (const Place& p : scene_places_) {
        if (p.part != part || p.of_child) continue;
        moved = glm::vec2(rect) - glm::vec2(placed(p.scene_rect, p.scene_anchor, canvas));
        break;
    }
    for (const Place& p : scene_places_) {
        if (p.part != part) continue;
        if (p.of_child) {
            const glm::vec4 was = placed(p.scene_rect, p.scene_anchor, canvas);
            *p.rect = {was.x + moved.x, was.y + moved.y, was.z, was.w};
        } else {
            *p.rect = rect;
        }
        *p.anchor = glm::vec2(0.0f);
    }
}

void SheetLayout::lay_out(glm::vec2 canvas) {
    laid_out_for_ = canvas;
    laid_out_type_ = engine().min_type_size();
    upright_ = canvas.y > canvas.x;
    if (!upright_) {
        for (const Place& p : scene_places_) {
            *p.rect = p.scene_rect;
            *p.anchor = p.scene_anchor;
        }
        return;
    }
    // Below the banner's strip (as on a wide window), the width's margins as at the sides.
    constexpr float margin = 20.0f, top = 104.0f, inset = 40.0f, card_top = 28.0f, card_gap = 24.0f;
    const glm::vec4 sheet{margin, top, canvas.x - 2 * margin, canvas.y - top - margin};
    put(parchment, sheet, canvas);

    const glm::vec4 scene_face = scene_rect_of(face);
    const float aspect = scene_face.w > 0.0f ? scene_face.z / scene_face.w : 0.6f;
    const float card_h = std::clamp(sheet.w * 0.4f, 200.0f, 600.0f);
    const float card_w = card_h * aspect;
    const glm::vec4 card{canvas.x * 0.5f - card_w * 0.5f, sheet.y + card_top, card_w, card_h};
    put(face, card, canvas);

    // The next control in the parchment's lower right corner, as on a wide window, the counter
    // beside it.
    const glm::vec4 scene_next = scene_rect_of(next);
    const glm::vec4 next_at{sheet.x + sheet.z - 30.0f - scene_next.z, sheet.y + sheet.w - 18.0f - scene_next.w,
                            scene_next.z, scene_next.w};
    put(next, next_at, canvas);
    const glm::vec4 scene_counter = scene_rect_of(counter);
    put(counter, {next_at.x - 10.0f - scene_counter.z, next_at.y, scene_counter.z, scene_counter.w}, canvas);

    // The texts under the card, as far apart as the scene has them, the meaning down to the
    // next control.
    if (texts.empty()) return;
    const float text_x = sheet.x + inset, text_w = sheet.z - 2 * inset;
    // Where the screen draws small type larger (a phone's physical size), the lines spread
    // apart as much as their type grows; the sheet's smallest type is 18 units.
    constexpr float smallest_type = 18.0f;
    const float growth = std::clamp(engine().min_type_size() / smallest_type, 1.0f, 2.5f);
    const float first_y = scene_rect_of(texts.front()).y;
    const float y0 = card.y + card.w + card_gap;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const glm::vec4 r = scene_rect_of(texts[i]);
        const float y = y0 + (r.y - first_y) * growth;
        const bool last = i + 1 == texts.size();
        put(texts[i], {text_x, y, text_w, last ? std::max(0.0f, next_at.y - 8.0f - y) : r.w * growth}, canvas);
    }
}

void SheetLayout::show_face(int shown) {
    // The table fills the sheet just before it shows: its first frame is laid out already.
    follow_canvas();
    if (shown < 0 || shown > 77 || !face) return;
    auto* image = face->get_component<rt::Image>();
    if (!image) return;
    face_ = shown;
    if (atlas_texture_.empty()) atlas_texture_ = image->texture;
    game::show_face(*image, shown, engine().assets_dir(), atlas_texture_);
}

void SheetLayout::dump_state(nlohmann::json& out) const {
    out["upright"] = upright_;
    out["face"] = face_;
}

}  // namespace game
