/*
 * Keeps the help switch and the timed note between frames, and builds from them what to draw at a
 * given moment. Keys change the help through key_down(), and show_note() restarts the note.
 * frame() changes nothing and works out the fade and key labels afresh.
 */
#include "frontend/overlays.h"

#include <algorithm>

#include "frontend/picking.h"
#include "runtime/builtin/box_collider.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_object.h"

namespace fe {
namespace {

// A box's key label sits this far beyond the box's far side (metres), clear of the prompt below.
constexpr float key_hint_offset = 0.05f;

}  // namespace

bool OverlayState::key_down(std::string_view name, bool shift) {
    // "?" is Shift and the slash key on many layouts; a window may name either.
    const bool question = name == "?" || (name == "/" && shift);
    if (name == "f1" || question) {
        help_shown_ = !help_shown_;
        return true;
    }
    // Escape is taken only while the help is open; otherwise it goes on to the game.
    if (help_shown_ && name == "escape") {
        help_shown_ = false;
        return true;
    }
    return false;
}

void OverlayState::show_note(std::string text, double now) {
    note_ = std::move(text);
    note_since_ = now;
}

UiOverlays OverlayState::frame(const InterfaceStrings& strings, const rt::Scene* scene,
                               const std::optional<ViewCamera>& view, bool keyboard_used, double now) const {
    UiOverlays o;
    o.strings = &strings;
    o.help = help_shown_;
    if (note_since_ >= 0.0) {
        const double age = now - note_since_;
        if (age >= 0.0 && age < note_seconds) {
            o.note = note_;
            // Clamping holds the note at full opacity until age 2.0; at 2.25 it is (2.5 - 2.25) /
            // 0.5 = 0.5.
            o.note_opacity = static_cast<float>(std::clamp((note_seconds - age) / note_fade_seconds, 0.0, 1.0));
        }
    }
    if (!scene || !view || !keyboard_used) return o;
    for (rt::SceneObject* object : scene->all_objects()) {
        auto* box = object->get_component<rt::BoxCollider>();
        if (!box || !box->highlight || box->keys.empty() || !object->active_in_hierarchy() || !takes_taps(*object))
            continue;
        const glm::mat4 world = object->transform().local_to_world();
        // The offset is applied in the box's own space, so the label turns with the object. A
        // depth of 0.4 puts it 0.2 + 0.05 = 0.25 from the centre along negative z.
        const glm::vec3 at = glm::vec3(
            world * glm::vec4(box->center - glm::vec3(0.0f, 0.0f, box->size.z * 0.5f + key_hint_offset), 1.0f));
        if (auto pixel = view->project(at)) o.key_hints.push_back({*pixel, box->keys.front()});
    }
    return o;
}

}  // namespace fe
