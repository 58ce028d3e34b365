#pragma once
// The engine: one running app. It owns the component registry, the build list, the current
// scene, and the shared clock, input, random generator, preferences and services, and it runs
// frames in a fixed order:
//
//   input (keys, taps, presses) -> update of every active component -> resume due tasks ->
//   main-thread queue -> built-ins advance (animations, particles, sound) -> draw (windowed) ->
//   apply a pending scene load
//
// A frame longer than 1/60 s runs all but the drawing in equal steps of at most 1/60 s (the
// frame's input goes to its first step), so timed tasks, waits and glides see the same scene
// times at any frame rate; a 60 fps frame is one step. A scene load requested during a step
// happens at that step's end: the old scene's components
// and their tasks are destroyed (never resumed), the new scene's components get awake and start.
// A scene that fails to load stops the engine with its issues (`failed()`), never half-started.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "runtime/builtin/backdrop.h"
#include "runtime/builtin/ui_rect.h"
#include "runtime/core/clock.h"
#include "runtime/core/input.h"
#include "runtime/core/random.h"
#include "runtime/data/load_issue.h"
#include "runtime/engine/main_thread_queue.h"
#include "runtime/engine/services.h"
#include "runtime/prefs/preferences.h"
#include "runtime/scene/scene.h"
#include "runtime/schema/component_registry.h"
#include "runtime/tasks/task.h"

namespace rt {

struct EngineConfig {
    std::string assets_dir;  // the folder holding scenes/, textures/, texts/...
    std::string prefs_path;  // "" keeps preferences in memory
    std::uint64_t seed = 0;
};

class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;  // scenes and components point back at it
    Engine& operator=(const Engine&) = delete;

    ComponentRegistry& registry() { return registry_; }
    Clock& clock() { return clock_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    Preferences& prefs() { return prefs_; }
    Services& services() { return services_; }
    MainThreadQueue& main_thread() { return main_thread_; }
    /// The backdrops cameras may name; the rooms add theirs at start.
    BackdropLibrary& backdrops() { return backdrops_; }
    const std::string& assets_dir() const { return config_.assets_dir; }

    /// The interface canvas's size in canvas units (runtime/builtin/ui_rect.h) as the window lays
    /// it out now: at least 1000 x 720, the 1280 x 720 reference until a window says otherwise
    /// (headless runs keep it). Screens that reflow to the window's shape read it in `update`.
    glm::vec2 canvas_size() const { return canvas_size_; }
    /// The smallest type (canvas units) the window draws at the size asked; smaller type is
    /// drawn this large, so a layout that sizes boxes for its texts reckons with it.
    float min_type_size() const { return min_type_size_; }
    /// The smallest hit area (canvas units, each way) of a control on a touch screen, 0 without
    /// touch: a smaller control answers over that much about its centre, so layouts that put
    /// controls near each other keep them that far apart.
    float min_touch_size() const { return min_touch_size_; }
    /// Set by the front-end before each frame from the drawable it really has.
    void set_canvas_size(glm::vec2 size, float min_type_size = 0.0f, float min_touch_size = 0.0f) {
        canvas_size_ = size;
        min_type_size_ = min_type_size;
        min_touch_size_ = min_touch_size;
    }

    /// Reads assets/scenes/build.json ({"scenes": ["launch", ...]}); issues on failure.
    LoadIssues read_build_list();
    /// The build index of a scene name, or -1.
    int build_index_of(const std::string& name) const;

    /// Loads and starts a scene now (before the first frame, or from the runner between frames).
    /// On failure the current scene stays and the issues are returned.
    LoadIssues load_now(const std::string& name);
    LoadIssues load_now(int build_index);
    /// Loads and starts a scene from JSON text (tests and tools); `name` is its scene name.
    LoadIssues load_text_now(const std::string& json_text, const std::string& name);

    /// Replaces the current scene at the end of this frame. The last request of a frame wins.
    void request_load(const std::string& name);
    void request_load(int build_index);
    /// Like `request_load`; the returned operation is done once the new scene has started, so a
    /// task may `co_await rt::wait_for_load(op)` (the old scene's tasks never see it finish).
    std::shared_ptr<LoadOperation> load_async(const std::string& name);
    std::shared_ptr<LoadOperation> load_async(int build_index);
    /// Holds requested loads back while `ready` answers false for the scene's name: the request
    /// (and its operations) stays pending and is tried again at the end of each frame, while the
    /// current scene goes on. A page whose assets arrive in parts holds back the scenes that read
    /// files not there yet. An empty function lets every load through (the default).
    void hold_loads_until(std::function<bool(const std::string& scene)> ready) { load_ready_ = std::move(ready); }
    /// True while a requested load is held back.
    bool load_held() const { return pending_.has_value() && !pending_ready(); }

    Scene* scene() const { return scene_.get(); }

    /// Runs one frame of `delta_seconds` (in steps, see above). `draw` runs once, in the draw
    /// phase of the last step (windowed runs).
    void frame(double delta_seconds, const std::function<void()>& draw = {});

    /// Asks the app to quit after this frame.
    void request_quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    /// True after a scene failed to load while running; the issues say why.
    bool failed() const { return !failure_.empty(); }
    const LoadIssues& failure() const { return failure_; }

private:
    using SceneRef = std::variant<std::string, int>;
    LoadIssues load_scene(const SceneRef& ref);
    void apply_pending_load();
    bool pending_ready() const;

    EngineConfig config_;
    ComponentRegistry registry_;
    Clock clock_;
    Input input_;
    Random random_;
    Preferences prefs_;
    Services services_;
    MainThreadQueue main_thread_;
    BackdropLibrary backdrops_;
    std::vector<std::string> build_list_;
    std::unique_ptr<Scene> scene_;
    std::uint64_t next_serial_ = 1;
    std::optional<SceneRef> pending_;
    std::vector<std::shared_ptr<LoadOperation>> pending_ops_;
    std::function<bool(const std::string&)> load_ready_;
    bool quit_requested_ = false;
    LoadIssues failure_;
    glm::vec2 canvas_size_{canvas_width, canvas_height};
    float min_type_size_ = 0.0f;
    float min_touch_size_ = 0.0f;
};

}  // namespace rt
