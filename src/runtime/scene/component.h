#pragma once
// The base of every component: built-ins (text, image, button...) and the game's own.
//
// A component lives on one scene object and is created by the scene loader from its type name.
// Its scene-settable fields and the messages it answers are declared in the type's static
// `describe(rt::ComponentSchema<T>&)`; member initialisers are the defaults.
//
// Lifecycle: `awake` for every component of a newly loaded scene (in scene order), then `start`
// for every one, then each frame `update` (only while the object is active in the hierarchy).
// The component owns the timed tasks it starts; they die with it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "runtime/tasks/task.h"

namespace rt {

class Engine;
class Scene;
class SceneObject;
class Transform;
struct TypeInfo;

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;  // owned by its object; moved around by pointer only
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;
    /// The name this component was created by ("text", "principal", ...).
    const std::string& type_name() const;
    const TypeInfo& type_info() const { return *type_; }

    /// The first component of type T on the same object, or null.
    template <class T>
    T* get_component() const;

    /// Takes ownership of a task whose first step has already run. A finished task is dropped.
    void start_task(Task task);
    /// Tasks of this component still waiting.
    std::size_t task_count() const { return tasks_.size(); }

    virtual void awake() {}
    virtual void start() {}
    // The base `update` and `advance` do nothing; the first call of either notes that this type
    // keeps it, and the scene then leaves the component out of that frame phase.
    virtual void update();
    /// A tap on this object's collider reached it (input phase of the frame).
    virtual void on_tap() {}
    /// Whether a tap would be taken now (a relay that listens only at times says no otherwise);
    /// the front-end marks a tappable object only while all its components take taps.
    virtual bool takes_taps() const { return true; }
    /// Built-ins advance what they own (animations, particles, sound) after the tasks ran.
    virtual void advance(float delta_seconds);
    /// Adds state that is not a described field to the runner's `dump` ("text", "playing"...).
    virtual void dump_state(nlohmann::json& /*out*/) const {}

private:
    friend class Scene;
    friend class SceneObject;

    struct TaskSlot {
        Task task;
        double began_time;
        std::int64_t began_frame;
    };
    /// Resumes the tasks whose waits are over; tasks started meanwhile wait for a later frame.
    void resume_due_tasks(double now, std::int64_t frame);

    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::vector<TaskSlot> tasks_;
    std::size_t order_index_ = 0;  // place in the scene's component order, set when it is walked
    bool holds_tasks_ = false;     // on the scene's list of components with tasks
    bool updates_ = true;          // false once the base `update` ran: the type has none of its own
    bool advances_ = true;         // the same for `advance`
};

}  // namespace rt

#include "runtime/scene/scene_object.h"

template <class T>
T* rt::Component::get_component() const {
    return object_->get_component<T>();
}
