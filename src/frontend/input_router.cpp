/*
 * Turns pointer and key events into presses, taps, scrolls and key names queued on the engine's
 * input, and marks buttons and box colliders for drawing. Positions are mapped with the canvas and
 * camera last given to set_view, so that call comes before a frame's events. A pointer going down
 * remembers a button, a vertical move may turn that into a drag, and the pointer coming up queues
 * the press if the button is still remembered. Object pointers are kept between calls, so
 * current_scene() runs before one is dereferenced.
 */
#include "frontend/input_router.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/ad_layout.h"
#include "frontend/picking.h"
#include "platform/ad_display.h"
#include "runtime/builtin/box_collider.h"
#include "runtime/builtin/button.h"
#include "runtime/engine/engine.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_object.h"

namespace fe {

namespace {

// Accepts null, so callers can pass a focus or press that has been dropped without testing it
// first.
bool pressable(rt::SceneObject* object) {
    if (!object || !object->active_in_hierarchy()) return false;
    auto* button = object->get_component<rt::Button>();
    return button && button->can_press();
}

bool lists(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// How far (canvas units) a held pointer moves up or down before it drags instead of clicking.
constexpr float drag_threshold = 12.0f;

}  // namespace

InputRouter::InputRouter(rt::Engine& engine) : engine_(engine) {}

// Compares serials rather than addresses, since a new scene may be allocated where the old one
// was. No scene counts as serial 0, so losing the scene also clears the three pointers.
rt::Scene* InputRouter::current_scene() {
    rt::Scene* scene = engine_.scene();
    std::uint64_t serial = scene ? scene->serial() : 0;
    if (serial != serial_) {
        // Everything we point at belonged to the scene that was replaced.
        serial_ = serial;
        hovered_ = pressed_ = focused_ = nullptr;
    }
    return scene;
}

void InputRouter::set_view(const Canvas& canvas, const std::optional<ViewCamera>& camera) {
    canvas_ = canvas;
    camera_ = camera;
}

// Without an ad display no ad can be showing, so null reads as false.
bool InputRouter::full_screen_ad_showing() const { return ads_ && ads_->view().full_screen; }

void InputRouter::pointer_moved(glm::vec2 pixel) {
    pointer_ = pixel;
    if (drag_from_y_ && !full_screen_ad_showing()) {
        float y = canvas_.to_canvas(pixel).y;
        // Only the vertical distance from the press point counts. Pressed at canvas y 300, a move
        // to 292 is 8 units and still a click; a move to 287 is 13, which starts the drag and
        // scrolls by 13.
        if (!dragging_ && std::abs(y - *drag_from_y_) > drag_threshold) {
            dragging_ = true;
            pressed_ = nullptr;  // a drag is not a click
        }
        if (dragging_) {
            // Moving the finger up moves the content up: a positive scroll.
            engine_.input().queue_scroll(*drag_from_y_ - y);
            // The origin follows the pointer, so each move scrolls only by its own distance: after
            // 300 to 287, going on to 282 adds 5, not 18.
            drag_from_y_ = y;
        }
    }
    refresh();
}

// The pressed button is kept, so a pointer that leaves and returns to it before release still
// presses it.
void InputRouter::pointer_left() {
    pointer_.reset();
    refresh();
}

void InputRouter::pointer_down(glm::vec2 pixel) {
    pointer_ = pixel;
    rt::Scene* scene = current_scene();
    glm::vec2 canvas_point = canvas_.to_canvas(pixel);
    if (ads_) {
        platform::AdDisplay::View view = ads_->view();
        if (view.full_screen) {
            // The ad covers everything: only its close control answers.
            if (view.can_close && rect_contains(canvas_.place(ad_layout().close), canvas_point))
                ads_->close_full_screen();
            // Leaves before the drag origin is set, so a pointer that goes down on an ad starts
            // neither a drag nor a press.
            return;
        }
    }
    if (!scene) return;
    // Recorded even over a button, so that a drag can begin on one.
    drag_from_y_ = canvas_point.y;
    dragging_ = false;
    // Buttons are tried first, so one lying over a collider keeps the tap from reaching it.
    if (rt::SceneObject* button = button_at(*scene, canvas_, canvas_point)) {
        pressed_ = button;
        refresh();
        return;
    }
    if (camera_) {
        // Unlike a button's press, a tap is queued as the pointer goes down, without waiting for
        // its release.
        if (rt::SceneObject* hit = collider_hit(*scene, camera_->ray_through(pixel)))
            engine_.input().queue_tap(scene->serial(), hit);
    }
}

void InputRouter::pointer_up(glm::vec2 pixel) {
    pointer_ = pixel;
    rt::Scene* scene = current_scene();
    // Read only after current_scene(), which has nulled it if the scene was replaced while the
    // pointer was down. The member is then cleared whether or not the press counts.
    rt::SceneObject* started_on = pressed_;
    pressed_ = nullptr;
    drag_from_y_.reset();
    dragging_ = false;
    // A press counts when the pointer comes up over the button it went down on, as buttons do.
    if (scene && started_on && !full_screen_ad_showing() &&
        button_at(*scene, canvas_, canvas_.to_canvas(pixel)) == started_on)
        press(started_on);
    refresh();
}

void InputRouter::press(rt::SceneObject* button_object) {
    rt::Scene* scene = current_scene();
    // Checked again here because the button may have stopped being pressable since it was pressed.
    if (scene && pressable(button_object)) engine_.input().queue_press(scene->serial(), button_object);
}

void InputRouter::key_down(const std::string& name, bool shift) {
    keyboard_used_ = true;
    rt::Scene* scene = current_scene();
    // The back key closes a full-screen ad instead of reaching the game; other keys reach the
    // game but not the buttons under the ad.
    if (platform::full_screen_ad_takes_key(ads_, name)) return;
    if (full_screen_ad_showing()) {
        engine_.input().queue_key(name);
        return;
    }
    // Queued before the scene test and the control lookup, so the key's name is passed on whether
    // or not a control also answers to it.
    engine_.input().queue_key(name);
    if (!scene) return;

    if (name == "tab") {
        move_focus(shift);
    } else if (name == "return" || name == "keypad_enter") {
        // These branches come before the lookups, so Tab and Enter do not reach a button or box
        // through its `keys`.
        if (pressable(focused_)) press(focused_);
    } else if (rt::SceneObject* button = button_for_key(*scene, name)) {
        press(button);
    } else if (rt::SceneObject* tapped = collider_for_key(*scene, name)) {
        engine_.input().queue_tap(scene->serial(), tapped);
    }
}

void InputRouter::move_focus(bool backwards) {
    rt::Scene* scene = current_scene();
    if (!scene) return;
    std::vector<rt::SceneObject*> candidates;
    for (rt::SceneObject* object : scene->all_objects())
        if (object->get_component<rt::Button>() && pressable(object)) candidates.push_back(object);
    if (candidates.empty()) {
        focused_ = nullptr;
        return;
    }
    // An index equal to the size means the focus is not among the candidates: never set, or no
    // longer pressable.
    std::size_t at = candidates.size();
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i] == focused_) at = i;
    std::size_t n = candidates.size();
    if (at == n) {
        focused_ = backwards ? candidates.back() : candidates.front();
    } else {
        // Wraps at both ends. With three candidates, backwards from 0 gives (0 + 3 - 1) % 3 = 2
        // and forwards from 2 gives 0. Adding n first keeps the unsigned index from going below
        // zero.
        focused_ = candidates[backwards ? (at + n - 1) % n : (at + 1) % n];
    }
}

rt::SceneObject* InputRouter::focused() {
    // Called for its side effect: it drops a focus that belongs to a replaced scene.
    current_scene();
    return pressable(focused_) ? focused_ : nullptr;
}

void InputRouter::refresh() {
    rt::Scene* scene = current_scene();
    if (!scene) return;
    bool blocked = full_screen_ad_showing();
    hovered_ = (pointer_ && !blocked) ? button_at(*scene, canvas_, canvas_.to_canvas(*pointer_)) : nullptr;
    // Forgets the press, so a release after the ad has closed does not click the button beneath.
    if (blocked) pressed_ = nullptr;
    // A box is marked only where a click would reach it: no button over it and no ad in front.
    rt::SceneObject* box_hovered = nullptr;
    if (pointer_ && !blocked && !hovered_ && camera_) {
        rt::SceneObject* hit = collider_hit(*scene, camera_->ray_through(*pointer_));
        auto* box = hit ? hit->get_component<rt::BoxCollider>() : nullptr;
        if (box && box->highlight && takes_taps(*hit)) box_hovered = hit;
    }
    // Visits every object, so marks left from the last frame are cleared as well as new ones set.
    for (rt::SceneObject* object : scene->all_objects()) {
        if (auto* box = object->get_component<rt::BoxCollider>()) box->hovered = object == box_hovered;
        auto* button = object->get_component<rt::Button>();
        if (!button) continue;
        button->hovered = object == hovered_;
        // Sliding off a pressed button shows it released, and sliding back shows it held again.
        button->held = object == pressed_ && object == hovered_;
    }
}

rt::SceneObject* InputRouter::button_for_key(const rt::Scene& scene, const std::string& key) {
    for (rt::SceneObject* object : scene.all_objects()) {
        auto* button = object->get_component<rt::Button>();
        // An unpressable button is passed over, so a later one listing the same key can answer.
        if (button && lists(button->keys, key) && pressable(object)) return object;
    }
    return nullptr;
}

rt::SceneObject* InputRouter::collider_for_key(const rt::Scene& scene, const std::string& key) {
    for (rt::SceneObject* object : scene.all_objects()) {
        auto* collider = object->get_component<rt::BoxCollider>();
        if (collider && lists(collider->keys, key) && object->active_in_hierarchy()) return object;
    }
    return nullptr;
}

}  // namespace fe
