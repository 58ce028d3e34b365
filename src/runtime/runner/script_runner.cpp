#include "runtime/runner/script_runner.h"

#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "runtime/builtin/box_collider.h"
#include "runtime/core/json_text.h"
#include "runtime/builtin/button.h"
#include "runtime/core/log.h"
#include "runtime/engine/engine.h"
#include "runtime/scene/component.h"
#include "runtime/scene/scene_object.h"
#include "runtime/schema/component_schema.h"

namespace rt {

using nlohmann::json;

namespace {

std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

bool parse_number(const std::string& s, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

bool parse_int(const std::string& s, long long& out) {
    try {
        std::size_t used = 0;
        out = std::stoll(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

json vec(glm::vec3 v) { return {v.x, v.y, v.z}; }
json quat(glm::quat q) { return {q.x, q.y, q.z, q.w}; }

}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, std::function<void()> run_frame, std::ostream& out)
    : engine_(engine), run_frame_(std::move(run_frame)), out_(out) {}

void ScriptRunner::add_command(std::string name, Command command) { commands_[std::move(name)] = std::move(command); }

void ScriptRunner::add_commands(const CommandList& commands) {
    for (const auto& [name, command] : commands) add_command(name, command);
}

bool ScriptRunner::stopped() const { return engine_.quit_requested() || engine_.failed(); }

bool ScriptRunner::run_frames_for(double seconds) {
    const double until = engine_.clock().time() + seconds;
    while (!stopped() && engine_.clock().time() + 1e-9 < until) run_frame_();
    return true;
}

json ScriptRunner::dump(const SceneObject& o) {
    const Transform& t = o.transform();
    json j;
    j["path"] = o.path();
    j["active_self"] = o.active_self();
    j["active"] = o.active_in_hierarchy();
    j["position"] = vec(t.position());
    j["local_position"] = vec(t.local_position());
    j["rotation"] = quat(t.rotation());
    j["euler"] = vec(t.euler());
    j["local_rotation"] = quat(t.local_rotation());
    j["local_euler"] = vec(t.local_euler());
    j["scale"] = vec(t.local_scale());
    json components = json::object();
    for (const auto& c : o.components()) {
        json fields = json::object();
        for (const auto& f : c->type_info().fields) fields[f.name] = f.get(*c);
        c->dump_state(fields);
        std::string key = c->type_name();
        for (int n = 2; components.contains(key); ++n) key = c->type_name() + "#" + std::to_string(n);
        components[key] = std::move(fields);
    }
    j["components"] = std::move(components);
    return j;
}

bool ScriptRunner::run_line(const std::string& raw) {
    ++line_number_;
    std::string line = raw.substr(0, raw.find('#'));
    std::vector<std::string> w = words_of(line);
    if (w.empty()) return true;
    const std::string& cmd = w[0];
    auto bad = [&](const std::string& why) {
        log_error("[script] line " + std::to_string(line_number_) + ": " + why);
        return false;
    };
    Scene* scene = engine_.scene();
    auto object_at = [&](const std::string& path) -> SceneObject* { return scene ? scene->find(path) : nullptr; };
    // Paths may hold blanks ("cards/card 07"): the path is every word after the command.
    auto rest = [&](std::size_t from) {
        std::string s;
        for (std::size_t i = from; i < w.size(); ++i) s += (i > from ? " " : "") + w[i];
        return s;
    };

    if (cmd == "wait") {
        double s;
        if (w.size() != 2 || !parse_number(w[1], s) || s < 0) return bad("usage: wait SECONDS");
        return run_frames_for(s);
    }
    if (cmd == "frames") {
        long long n;
        if (w.size() != 2 || !parse_int(w[1], n) || n < 0) return bad("usage: frames N");
        for (long long i = 0; i < n && !stopped(); ++i) run_frame_();
        return true;
    }
    if (cmd == "press" || cmd == "tap" || cmd == "dump") {
        if (w.size() < 2) return bad("usage: " + cmd + " PATH");
        std::string path = rest(1);
        SceneObject* o = object_at(path);
        if (!o) return bad("no object at \"" + path + "\"");
        if (cmd == "dump") {
            out_ << json_text(dump(*o)) << '\n';
            out_.flush();
            return true;
        }
        if (cmd == "press") {
            auto* b = o->get_component<Button>();
            if (!b) return bad("\"" + path + "\" has no button");
            if (!b->can_press()) return bad("the button \"" + path + "\" is hidden or not interactable");
            engine_.input().queue_press(scene->serial(), o);
            return true;
        }
        if (!o->get_component<BoxCollider>()) return bad("\"" + path + "\" has no collider to tap");
        if (!o->active_in_hierarchy()) return bad("\"" + path + "\" is hidden");
        engine_.input().queue_tap(scene->serial(), o);
        return true;
    }
    if (cmd == "key") {
        if (w.size() != 2) return bad("usage: key NAME");
        engine_.input().queue_key(w[1]);
        return true;
    }
    if (cmd == "send") {
        if (w.size() < 3) return bad("usage: send PATH MESSAGE [INT]");
        // The message is the last word, or the last but one when an integer follows it.
        long long arg = 0;
        bool has_arg = w.size() >= 4 && parse_int(w.back(), arg);
        std::size_t msg_at = has_arg ? w.size() - 2 : w.size() - 1;
        std::string path;
        for (std::size_t i = 1; i < msg_at; ++i) path += (i > 1 ? " " : "") + w[i];
        SceneObject* o = object_at(path);
        if (!o) return bad("no object at \"" + path + "\"");
        if (has_arg && (arg < INT32_MIN || arg > INT32_MAX)) return bad("the integer does not fit 32 bits");
        if (has_arg) {
            scene->send(*o, w[msg_at], static_cast<int>(arg));
        } else {
            scene->send(*o, w[msg_at]);
        }
        return true;
    }
    if (cmd == "list") {
        if (w.size() != 1) return bad("usage: list");
        if (!scene) return true;
        for (SceneObject* o : scene->all_objects()) {
            out_ << o->path();
            for (const auto& c : o->components()) out_ << ' ' << c->type_name();
            out_ << '\n';
        }
        out_.flush();
        return true;
    }
    if (cmd == "prefs") {
        if (w.size() != 1) return bad("usage: prefs");
        json j = json::object();
        for (const auto& [k, v] : engine_.prefs().values()) j[k] = v;
        out_ << json_text(j) << '\n';
        out_.flush();
        return true;
    }
    if (cmd == "scene") {
        if (w.size() != 1) return bad("usage: scene");
        json j{{"name", scene ? scene->name() : ""}, {"build_index", scene ? scene->build_index() : -1}};
        out_ << json_text(j) << '\n';
        out_.flush();
        return true;
    }
    if (auto it = commands_.find(cmd); it != commands_.end()) {
        std::vector<std::string> args(w.begin() + 1, w.end());
        if (!it->second(args, out_)) return bad("\"" + cmd + "\" failed");
        out_.flush();
        return true;
    }
    if (cmd == "screenshot") return bad("screenshot works in windowed runs only");
    return bad("unknown command \"" + cmd + "\"");
}

ScriptOutcome ScriptRunner::run(std::istream& script) {
    std::string line;
    while (std::getline(script, line)) {
        if (engine_.failed()) return ScriptOutcome::bad_scene;
        if (engine_.quit_requested()) return ScriptOutcome::quit;
        if (!run_line(line)) return ScriptOutcome::bad_command;
    }
    if (engine_.failed()) return ScriptOutcome::bad_scene;
    return engine_.quit_requested() ? ScriptOutcome::quit : ScriptOutcome::finished;
}

}  // namespace rt
