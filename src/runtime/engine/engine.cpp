/*
 * Swaps scenes and runs frames for one app. A load first builds the new scene completely through
 * SceneLoader and only then destroys the current one, so a failed load leaves the current scene
 * standing. load_now and load_text_now do this at once; request_load and load_async only fill
 * pending_, which apply_pending_load takes up at the end of a step inside frame. Each load attempt
 * that reaches the loader uses up a serial, and frame compares serials to tell input meant for an
 * earlier scene from input for the current one.
 */
#include "runtime/engine/engine.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "runtime/builtin/builtins.h"
#include "runtime/builtin/button.h"
#include "runtime/core/files.h"
#include "runtime/core/log.h"
#include "runtime/loader/scene_loader.h"
#include "runtime/scene/component.h"
#include "runtime/scene/scene_object.h"
#include "runtime/schema/component_schema.h"

namespace rt {

// The seed and the preferences path are read from config_, not from the parameter, which has been
// moved from by then. This relies on config_ being declared before random_ and prefs_ in the
// class.
Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed), prefs_(config_.prefs_path) {
    add_builtins(registry_);
}

// Members declared after scene_, such as pending_ and pending_ops_, would otherwise be destroyed
// before it, and a component asking for a load from its destructor would write to dead objects.
Engine::~Engine() {
    // Components may reach the engine while they are destroyed; the scene goes first.
    scene_.reset();
}

LoadIssues Engine::read_build_list() {
    const std::string file = "assets/scenes/build.json";
    std::optional<std::string> text =
        read_whole_file(std::filesystem::path(config_.assets_dir) / "scenes" / "build.json");
    if (!text) return {{LoadError::file_not_found, file, "", "no build list"}};
    try {
        nlohmann::json j = nlohmann::json::parse(*text);
        // The list is replaced only once the whole conversion has succeeded; a missing key or an
        // entry that is not a string throws first and leaves the earlier list as it was.
        build_list_ = j.at("scenes").get<std::vector<std::string>>();
    } catch (const std::exception& e) {
        return {{LoadError::parse_error, file, "scenes", e.what()}};
    }
    return {};
}

int Engine::build_index_of(const std::string& name) const {
    for (std::size_t i = 0; i < build_list_.size(); ++i)
        if (build_list_[i] == name) return static_cast<int>(i);
    return -1;
}

LoadIssues Engine::load_scene(const SceneRef& ref) {
    std::string name;
    int index;
    if (std::holds_alternative<int>(ref)) {
        index = std::get<int>(ref);
        if (index < 0 || static_cast<std::size_t>(index) >= build_list_.size())
            return {{LoadError::unknown_scene, "assets/scenes/build.json", "",
                     "no scene at build index " + std::to_string(index)}};
        name = build_list_[static_cast<std::size_t>(index)];
    } else {
        name = std::get<std::string>(ref);
        // A name outside the build list still loads, with -1 as its index; only a load by number
        // is bound to the list.
        index = build_index_of(name);
    }
    SceneLoader loader(registry_, config_.assets_dir);
    LoadResult r = loader.load_file(*this, clock_, name, index, next_serial_++);
    if (!r.scene) return r.issues;
    // The old scene's components and their tasks are destroyed here, without resuming.
    scene_.reset();
    // The reset before this line means scene() answers null while the old components are
    // destroyed; a move alone would already show them the new, unstarted scene. The new scene is
    // in place before it starts, so its components find it through the engine.
    scene_ = std::move(r.scene);
    scene_->awake_and_start();
    return {};
}

LoadIssues Engine::load_now(const std::string& name) { return load_scene(name); }
LoadIssues Engine::load_now(int build_index) { return load_scene(build_index); }

LoadIssues Engine::load_text_now(const std::string& json_text, const std::string& name) {
    SceneLoader loader(registry_, config_.assets_dir);
    LoadResult r = loader.load_text(*this, clock_, json_text, name, name, build_index_of(name), next_serial_++);
    if (!r.scene) return r.issues;
    scene_.reset();
    scene_ = std::move(r.scene);
    scene_->awake_and_start();
    return {};
}

void Engine::request_load(const std::string& name) { pending_ = name; }
void Engine::request_load(int build_index) { pending_ = build_index; }

std::shared_ptr<LoadOperation> Engine::load_async(const std::string& name) {
    request_load(name);
    pending_ops_.push_back(std::make_shared<LoadOperation>());
    return pending_ops_.back();
}

std::shared_ptr<LoadOperation> Engine::load_async(int build_index) {
    request_load(build_index);
    pending_ops_.push_back(std::make_shared<LoadOperation>());
    return pending_ops_.back();
}

bool Engine::pending_ready() const {
    if (!pending_ || !load_ready_) return true;
    if (const int* index = std::get_if<int>(&*pending_)) {
        // An index out of the list is let through, to fail as it would unheld.
        if (*index < 0 || static_cast<std::size_t>(*index) >= build_list_.size()) return true;
        return load_ready_(build_list_[static_cast<std::size_t>(*index)]);
    }
    return load_ready_(std::get<std::string>(*pending_));
}

void Engine::apply_pending_load() {
    if (!pending_ || !pending_ready()) return;
    // The request and its operations are taken out before loading, because components may ask for
    // another load while they awake or start. That new request lands in the emptied pending_ and
    // waits for a later call instead of being wiped here.
    SceneRef ref = std::move(*pending_);
    pending_.reset();
    auto ops = std::move(pending_ops_);
    pending_ops_.clear();
    LoadIssues issues = load_scene(ref);
    if (!issues.empty()) {
        for (const auto& i : issues) log_error(format_issue(i));
        failure_ = std::move(issues);
        return;
    }
    // Operations of requests that were replaced are finished too: after load_async of "a" and then
    // "b" in one step, both are done once "b" has started. A failed load returned above and leaves
    // them undone.
    for (auto& op : ops) op->done = true;
}

void Engine::frame(double delta_seconds, const std::function<void()>& draw) {
    if (failed()) return;
    // A long frame runs the scene in several short steps, each a whole pass of what a frame does
    // but drawing, so that waits, glides and loads land at the times a 60 fps frame sees.
    const int steps = Clock::steps_for(delta_seconds);
    const double step_seconds = delta_seconds / steps;

    std::vector<Input::Target> taps, presses;
    input_.begin_frame(taps, presses);
    for (int step = 0; step < steps; ++step) {
        clock_.advance(step_seconds);
        const double now = clock_.time();
        const std::int64_t frame_number = clock_.frame_count();
        // The frame's input belongs to its first step; the later steps see no key and no scroll.
        if (step == 1) input_.hold_frame();
        if (scene_) {
            if (step == 0) {
                for (const auto& t : taps) {
                    // A tap queued for a scene that is gone, or on an object hidden meanwhile, is dropped.
                    if (t.scene_serial != scene_->serial() || !t.object->active_in_hierarchy()) continue;
                    for (std::size_t i = 0; i < t.object->components().size(); ++i) t.object->components()[i]->on_tap();
                }
                for (const auto& p : presses) {
                    if (p.scene_serial != scene_->serial()) continue;
                    if (auto* b = p.object->get_component<Button>()) b->press();
                }
            }
            scene_->update();
            scene_->resume_tasks(now, frame_number);
        }
        main_thread_.run();
        if (scene_) scene_->advance(static_cast<float>(clock_.delta()));
        if (step + 1 < steps) {
            if (quit_requested_) break;
            apply_pending_load();
            if (failed()) break;
        }
    }
    if (steps > 1) input_.release_frame();
    if (draw && !failed()) draw();
    // The last step's load comes after drawing, so this frame shows the old scene and the new one
    // gets its first update in the next frame.
    apply_pending_load();
}

}  // namespace rt
