/*
 * Keeps a tree of scene objects, finds them by path, delivers named messages to their components
 * and runs the frame phases. The phases share one cached walk of the tree: order_snapshot builds
 * it on demand, and adding a root or calling objects_changed drops it. That walk also numbers the
 * components, and resume_tasks sorts by those numbers so that tasks resume in scene order.
 */
#include "runtime/scene/scene.h"

#include <algorithm>

#include "runtime/core/log.h"
#include "runtime/scene/component.h"
#include "runtime/scene/scene_object.h"
#include "runtime/scene/type_info.h"

namespace rt {
namespace {

void walk(const SceneObject& o, std::vector<SceneObject*>& out) {
    out.push_back(const_cast<SceneObject*>(&o));
    for (const auto& c : o.children()) walk(*c, out);
}

}  // namespace

Scene::Scene(Engine& engine, const Clock& clock, std::string name, int build_index, std::uint64_t serial)
    : engine_(&engine), clock_(&clock), name_(std::move(name)), build_index_(build_index), serial_(serial) {}

Scene::~Scene() = default;

SceneObject& Scene::add_root(std::string name) {
    roots_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    objects_changed();
    return *roots_.back();
}

SceneObject* Scene::find(std::string_view path) const {
    if (path.empty()) return nullptr;
    SceneObject* current = nullptr;
    std::size_t start = 0;
    // Each pass consumes one name: "ui/home" looks up "ui" from start 0, then "home" from start 3,
    // and stops as no slash follows. Because of the <=, "ui/" still gets a second pass, which asks
    // for a child with an empty name.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!current) {
            for (const auto& r : roots_)
                if (r->name() == part) current = r.get();
        } else {
            current = current->find_child(part);
        }
        if (!current) return nullptr;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return current;
}

std::shared_ptr<const Scene::Order> Scene::order_snapshot() const {
    if (!order_) {
        auto out = std::make_shared<Order>();
        for (const auto& r : roots_) walk(*r, out->objects);
        for (SceneObject* o : out->objects) {
            bool updates = false;
            for (const auto& c : o->components()) {
                // Taken before the push_back, so it is the component's position in this walk,
                // counted from 0. It goes stale when the tree changes, until the next rebuild.
                c->order_index_ = out->components.size();
                updates = updates || c->updates_;
                out->components.push_back(c.get());
                if (c->advances_) out->advancing.push_back(c.get());
            }
            if (updates) out->updating.push_back(o);
        }
        order_ = std::move(out);
    }
    return order_;
}

std::vector<SceneObject*> Scene::all_objects() const { return order_snapshot()->objects; }

void Scene::for_each_component(const std::function<void(Component&)>& fn) const {
    const auto order = order_snapshot();
    for (Component* c : order->components) fn(*c);
}

// Activity is not checked, so components on an inactive object answer too.
int Scene::send(SceneObject& target, std::string_view message, std::optional<int> argument) {
    int answered = 0;
    // Index loop: a handler may not add components, but it may start tasks that grow other lists.
    for (std::size_t i = 0; i < target.components().size(); ++i) {
        Component& c = *target.components()[i];
        if (const MessageInfo* m = c.type_info().message(message)) {
            ++answered;
            m->call(c, argument.value_or(0));
        }
    }
    if (answered == 0) {
        log_error("[message] " + name_ + ": no component on \"" + escape_for_log(target.path()) + "\" answers \"" +
                  escape_for_log(message) + "\"");
    }
    return answered;
}

const Mesh* Scene::mesh(std::string_view name) const {
    for (const auto& [n, m] : meshes_)
        if (n == name) return m.get();
    return nullptr;
}

void Scene::add_mesh(std::string name, Mesh mesh) {
    meshes_.emplace_back(std::move(name), std::make_shared<const Mesh>(std::move(mesh)));
}

std::shared_ptr<const Mesh> Scene::shared_mesh(std::string_view name) const {
    for (const auto& [n, m] : meshes_)
        if (n == name) return m;
    return nullptr;
}

void Scene::awake_and_start() {
    std::vector<Component*> all;
    for_each_component([&](Component& c) { all.push_back(&c); });
    // Two full passes, so each awake in the list has run before the first start. A component added
    // meanwhile is not in the list and gets neither call here.
    for (Component* c : all) c->awake();
    for (Component* c : all) c->start();
}

void Scene::update() {
    const auto order = order_snapshot();
    for (SceneObject* o : order->updating) {
        // Asked just before each object's turn, so an object switched off by an earlier update in
        // this pass is skipped.
        if (!o->active_in_hierarchy()) continue;
        const auto& components = o->components();
        for (std::size_t i = 0; i < components.size(); ++i)
            if (components[i]->updates_) components[i]->update();
    }
}

void Scene::resume_tasks(double now, std::int64_t frame) {
    if (task_holders_.empty()) return;
    // Only components that held tasks when the pass began can have one due: a task started
    // during the pass waits for a later frame.
    const auto order = order_snapshot();
    due_ = task_holders_;
    // The comparison reads order_index_, so the snapshot has to be taken first: building it is
    // what renumbers the components after a change.
    std::sort(due_.begin(), due_.end(),
              [](const Component* a, const Component* b) { return a->order_index_ < b->order_index_; });
    for (Component* c : due_) c->resume_due_tasks(now, frame);
    // The live list is pruned only after the pass, and holds_tasks_ is cleared along with the
    // removal so that flag and list agree.
    std::erase_if(task_holders_, [](Component* c) {
        if (!c->tasks_.empty()) return false;
        c->holds_tasks_ = false;
        return true;
    });
}

void Scene::advance(float delta_seconds) {
    const auto order = order_snapshot();
    // Unlike update, this does not filter out inactive objects.
    for (Component* c : order->advancing)
        if (c->advances_) c->advance(delta_seconds);
}

}  // namespace rt
