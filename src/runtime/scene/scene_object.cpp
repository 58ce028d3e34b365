#include "runtime/scene/scene_object.h"

#include "runtime/scene/component.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/type_info.h"

namespace rt {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    // Components go first, children after: a component's destructor may still look at its
    // object, never at a sibling's.
    components_.clear();
    children_.clear();
}

bool SceneObject::active_in_hierarchy() const {
    // Asked for every updated object in every frame step, while flags change a few times a
    // reading: the parents are walked again only after some object's flag changed.
    const std::uint64_t changes = scene_->active_changes();
    if (active_checked_at_ != changes) {
        active_in_hierarchy_ = true;
        for (const SceneObject* o = this; o; o = o->parent_)
            if (!o->active_) active_in_hierarchy_ = false;
        active_checked_at_ = changes;
    }
    return active_in_hierarchy_;
}

void SceneObject::set_active(bool active) {
    if (active_ == active) return;
    active_ = active;
    scene_->active_changed();
}

SceneObject* SceneObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

SceneObject* SceneObject::find_child(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

SceneObject& SceneObject::add_child(std::string name) {
    auto child = std::make_unique<SceneObject>(*scene_, std::move(name));
    child->parent_ = this;
    children_.push_back(std::move(child));
    scene_->objects_changed();
    return *children_.back();
}

std::string SceneObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

Component* SceneObject::get_component(std::string_view type_name) const {
    for (const auto& c : components_)
        if (c->type_name() == type_name) return c.get();
    return nullptr;
}

Component& SceneObject::add_component(std::unique_ptr<Component> component, const TypeInfo& type) {
    component->object_ = this;
    component->type_ = &type;
    components_.push_back(std::move(component));
    scene_->objects_changed();
    return *components_.back();
}

}  // namespace rt
