#pragma once
// Turns the window's pointer and key events into the runtime's input, the same way for every
// source: a click or touch on a button queues a press of it, elsewhere a tap on the collider the
// camera's ray meets; keys are queued by name. On top of that the keyboard reaches the controls:
// Tab / Shift+Tab move a focus over the pressable buttons in scene order and Enter presses the
// focused one; any other key presses the first pressable button whose `keys` list it, or else
// taps the first active object whose box collider's `keys` list it. Each of them queues exactly
// what a click on that control would, and only while the control can be used (active in the
// hierarchy; a button also interactable). While a full-screen ad shows,
// only its close control takes the pointer, and Escape, Enter or Space close it once it may be
// closed. A pointer that goes down and moves up or down by more than a few canvas units drags:
// it scrolls by as much as it moves (as a finger drags a list) and presses nothing on release.
//
// The router also marks what the pointer would reach: each button's `hovered` and `held`, and the
// `hovered` of a box collider that asks for a highlight while its object takes taps. Once a key
// has gone down, it says so (the front-end then labels such boxes with their keys).
//
// The router holds pointers into the current scene only until the scene is replaced: every call
// first drops what belongs to an older scene. Pixel positions are drawable pixels.

#include <cstdint>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "frontend/canvas.h"
#include "frontend/view_camera.h"

namespace platform {
class AdDisplay;
}
namespace rt {
class Engine;
class Scene;
class SceneObject;
}  // namespace rt

namespace fe {

class InputRouter {
public:
    explicit InputRouter(rt::Engine& engine);

    /// The canvas and the 3D view that pointer events are mapped with; set before each frame's
    /// events. Without a camera, pointer events reach buttons only.
    void set_view(const Canvas& canvas, const std::optional<ViewCamera>& camera);
    /// The ads to draw and close, or null (none provided).
    void set_ads(platform::AdDisplay* ads) { ads_ = ads; }

    void pointer_moved(glm::vec2 pixel);
    void pointer_down(glm::vec2 pixel);
    void pointer_up(glm::vec2 pixel);
    /// The pointer left the window: nothing is hovered any more.
    void pointer_left();
    /// A key went down, named as the runtime names keys ("escape", "a", "tab", "return"...).
    void key_down(const std::string& name, bool shift);

    /// Drops state of a replaced scene and writes each button's `hovered` and `held` for this
    /// frame. Call once a frame, before drawing.
    void refresh();

    /// The button with the keyboard focus, or null.
    rt::SceneObject* focused();
    /// Whether any key has gone down since the router was made.
    bool keyboard_used() const { return keyboard_used_; }

    /// The button `key` presses: the first pressable one in scene order whose `keys` list it.
    static rt::SceneObject* button_for_key(const rt::Scene& scene, const std::string& key);
    /// The object `key` taps: the first active one in scene order whose collider lists it.
    static rt::SceneObject* collider_for_key(const rt::Scene& scene, const std::string& key);

private:
    rt::Scene* current_scene();
    bool full_screen_ad_showing() const;
    void move_focus(bool backwards);
    void press(rt::SceneObject* button_object);

    rt::Engine& engine_;
    platform::AdDisplay* ads_ = nullptr;
    Canvas canvas_{{1280, 720}};
    std::optional<ViewCamera> camera_;
    std::uint64_t serial_ = 0;
    std::optional<glm::vec2> pointer_;
    rt::SceneObject* hovered_ = nullptr;
    rt::SceneObject* pressed_ = nullptr;  // the button the pointer went down on
    rt::SceneObject* focused_ = nullptr;
    std::optional<float> drag_from_y_;  // canvas y where the pointer went down, then of the last scroll
    bool dragging_ = false;
    bool keyboard_used_ = false;
};

}  // namespace fe
