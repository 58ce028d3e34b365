#pragma once
// A loaded scene: its objects, and the delivery of scene messages.
//
// Scenes are made by the `SceneLoader` from JSON and owned by the `Engine`, which replaces the
// current scene on a load. Objects are kept in file order; "scene order" everywhere means a
// depth-first walk in that order (parents before children).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/data/assets.h"

namespace rt {

class Clock;
class Component;
class Engine;
class SceneObject;

class Scene {
public:
    /// `clock` is the engine's: tasks started in this scene take their start time from it.
    Scene(Engine& engine, const Clock& clock, std::string name, int build_index, std::uint64_t serial);
    ~Scene();
    Scene(const Scene&) = delete;  // components point back at their scene
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *engine_; }
    const Clock& clock() const { return *clock_; }
    const std::string& name() const { return name_; }
    /// Index in the build list, or -1 for a scene loaded by name that is not in it.
    int build_index() const { return build_index_; }
    /// Unique per loaded scene within a run; queued input for an older scene is dropped by it.
    std::uint64_t serial() const { return serial_; }

    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    SceneObject& add_root(std::string name);

    /// The object at a path of names joined by "/" ("table", "ui/home/cross"), or null.
    SceneObject* find(std::string_view path) const;
    /// Every object in scene order.
    std::vector<SceneObject*> all_objects() const;
    /// Calls `fn` for every component of every object in scene order.
    void for_each_component(const std::function<void(Component&)>& fn) const;
    /// Called when an object gains a child or a component, or a component turns out to have no
    /// `update` or `advance` of its own: the next frame phase walks the scene again.
    void objects_changed() { order_.reset(); }
    /// How many times an object's active flag has changed in this scene.
    std::uint64_t active_changes() const { return active_changes_; }
    void active_changed() { ++active_changes_; }

    /// Delivers a scene message to every component on `target` that answers `message`, in
    /// component order. A handler that is a timed task starts it. A handler that takes an
    /// integer gets `argument` (0 when none is given); one that takes none ignores it. When no
    /// component answers, an error line is logged. Returns how many components answered.
    int send(SceneObject& target, std::string_view message, std::optional<int> argument = std::nullopt);

    /// Meshes defined by the scene file, by name.
    const Mesh* mesh(std::string_view name) const;
    void add_mesh(std::string name, Mesh mesh);
    std::shared_ptr<const Mesh> shared_mesh(std::string_view name) const;

    // Frame phases, run by the engine.
    void awake_and_start();
    void update();
    void resume_tasks(double now, std::int64_t frame);
    void advance(float delta_seconds);

private:
    friend class Component;

    Engine* engine_;
    const Clock* clock_;
    std::string name_;
    int build_index_;
    // What the frame phases walk, in scene order, made again only after `objects_changed`. A
    // phase holds its own reference, so an object added while it runs waits for the next phase.
    struct Order {
        std::vector<SceneObject*> objects;
        std::vector<SceneObject*> updating;  // objects with a component that has its own `update`
        std::vector<Component*> components;  // every component
        std::vector<Component*> advancing;   // components that have their own `advance`
    };
    mutable std::shared_ptr<const Order> order_;
    // The components holding tasks, in no order; the task pass sorts a copy into scene order.
    std::vector<Component*> task_holders_;
    std::vector<Component*> due_;  // that copy, kept to spare an allocation each frame step
    std::shared_ptr<const Order> order_snapshot() const;
    std::uint64_t serial_;
    std::uint64_t active_changes_ = 0;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<std::pair<std::string, std::shared_ptr<const Mesh>>> meshes_;
};

}  // namespace rt
