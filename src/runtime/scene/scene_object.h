#pragma once
// A scene object: a name, an active flag, a parent, ordered children, a transform and components.
//
// Objects are owned by their parent (or by the scene at the root) and live exactly as long as
// their scene: nothing in the game destroys single objects, so pointers to objects, transforms
// and components of the current scene stay valid until the next scene load. Across a load, hold
// nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/scene/transform.h"

namespace rt {

class Component;
class Scene;

class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;  // identity matters: references point at it
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    Scene& scene() const { return *scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    /// The object's own flag.
    bool active_self() const { return active_; }
    /// True when this object and all its parents are active: only then it is shown and updated.
    bool active_in_hierarchy() const;
    void set_active(bool active);

    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    /// Child `index`, or null when there is none.
    SceneObject* child(std::size_t index) const;
    /// The direct child with that name, or null.
    SceneObject* find_child(std::string_view name) const;
    SceneObject& add_child(std::string name);

    /// Names from the root joined by "/".
    std::string path() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// The first component of type T, or null.
    template <class T>
    T* get_component() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    /// The first component created by that type name, or null.
    Component* get_component(std::string_view type_name) const;

    Component& add_component(std::unique_ptr<Component> component, const struct TypeInfo& type);

private:
    Scene* scene_;
    std::string name_;
    bool active_ = true;
    // `active_in_hierarchy` as last found, and the scene's count of active flags changed then.
    mutable bool active_in_hierarchy_ = true;
    mutable std::uint64_t active_checked_at_ = ~std::uint64_t{0};
    SceneObject* parent_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace rt
