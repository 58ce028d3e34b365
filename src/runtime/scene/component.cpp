#include "runtime/scene/component.h"

#include "runtime/core/clock.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_object.h"
#include "runtime/scene/type_info.h"

namespace rt {
namespace {

// Scene time is a sum of frame steps; a wait of exactly k steps must not miss its frame by a
// rounding error.
constexpr double time_tolerance = 1e-9;

bool is_due(const Wait& wait, double waited_seconds) {
    switch (wait.kind) {
        case Wait::Kind::seconds: return waited_seconds + time_tolerance >= wait.seconds;
        case Wait::Kind::load: return wait.load && wait.load->done;
        case Wait::Kind::frame:
        case Wait::Kind::none: return true;
    }
    return true;
}

}  // namespace

Component::~Component() = default;  // tasks_ destroys every waiting coroutine without resuming it

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }
Engine& Component::engine() const { return object_->scene().engine(); }
const std::string& Component::type_name() const { return type_->name; }

void Component::update() {
    updates_ = false;
    if (object_) object_->scene().objects_changed();
}

void Component::advance(float /*delta_seconds*/) {
    advances_ = false;
    if (object_) object_->scene().objects_changed();
}

void Component::start_task(Task task) {
    if (task.done()) return;
    const Clock& clock = scene().clock();
    tasks_.push_back({std::move(task), clock.time(), clock.frame_count()});
    if (!holds_tasks_) {
        holds_tasks_ = true;
        scene().task_holders_.push_back(this);
    }
}

void Component::resume_due_tasks(double now, std::int64_t frame) {
    for (std::size_t i = 0; i < tasks_.size();) {
        // A wait never ends in the frame in which it began; tasks started during this pass
        // (appended behind us) therefore wait for a later frame.
        if (tasks_[i].began_frame >= frame || !is_due(tasks_[i].task.wait(), now - tasks_[i].began_time)) {
            ++i;
            continue;
        }
        Task::Handle h = tasks_[i].task.handle();
        h.promise().wait = {};
        h.resume();
        if (h.done()) {
            tasks_.erase(tasks_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            tasks_[i].began_time = now;
            tasks_[i].began_frame = frame;
            ++i;
        }
    }
}

}  // namespace rt
