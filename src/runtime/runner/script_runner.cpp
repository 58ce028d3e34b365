/*
 * Reads a script line by line, looks up the first word of each in a command table and hands the
 * other words to that command. Commands act on the engine at once, queue input that needs a later
 * frame, or run frames through the callbacks given to the runner. A refusal is logged with the
 * line number and travels back as false, which ends the run. An engine that failed or quit is no
 * refusal: commands return normally and the run loop finds that state before the next line.
 */
#include "runtime/runner/script_runner.h"

#include <cmath>
#include <istream>
#include <ostream>

#include <nlohmann/json.hpp>

#include "runtime/builtin/box_collider.h"
#include "runtime/builtin/button.h"
#include "runtime/core/input.h"
#include "runtime/core/json_text.h"
#include "runtime/core/log.h"
#include "runtime/engine/engine.h"
#include "runtime/runner/script_parser.h"
#include "runtime/scene/component.h"
#include "runtime/scene/scene_object.h"
#include "runtime/schema/component_schema.h"

namespace rt {

using nlohmann::json;

namespace {

using Args = std::vector<std::string>;

// The words from `from` on, joined by single blanks: paths may hold blanks ("cards/card 07").
std::string joined(const Args& args, std::size_t from = 0) {
    std::string s;
    // words_of has already dropped the white space between words, so a path with two blanks in a
    // row cannot be named in a script.
    for (std::size_t i = from; i < args.size(); ++i) s += (i > from ? " " : "") + args[i];
    return s;
}

json vec(glm::vec3 v) { return {v.x, v.y, v.z}; }
json quat(glm::quat q) { return {q.x, q.y, q.z, q.w}; }

}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, std::function<void()> run_frame, std::ostream& out)
    : engine_(engine), run_frame_(std::move(run_frame)), out_(out) {
    // The built-ins go in first, so that a command added later under the same name replaces one.
    // Until run_unseen_frames_with is called, run_unseen_frame_ is empty and every frame goes
    // through run_frame_.
    add_built_ins();
}

void ScriptRunner::add_command(std::string name, Command command) {
    // The flag is false even when a built-in is replaced, so run_line then logs the line number
    // for the new command's failures.
    commands_[std::move(name)] = Entry{std::move(command), false};
}

void ScriptRunner::add_commands(const CommandList& commands) {
    for (const auto& [name, command] : commands) add_command(name, command);
}

bool ScriptRunner::stopped() const { return engine_.quit_requested() || engine_.failed(); }

bool ScriptRunner::run_frames_for(double seconds) {
    const Clock& clock = engine_.clock();
    const double until = clock.time() + seconds;
    // The tolerance keeps rounding in the summed clock time from adding a frame to a wait of whole
    // steps. A wait of 0 runs no frame at all.
    while (!stopped() && clock.time() + 1e-9 < until) {
        // The last frame must go through run_frame_, since the next command may look at it. With a
        // fixed step of 0.025, a wait of 0.1 runs unseen frames from 0, 0.025 and 0.05, and the
        // one from 0.075 is the last because it reaches 0.1. Without a fixed step the last frame
        // cannot be foretold, so each counts as last.
        const bool last =
            !run_unseen_frame_ || clock.fixed_step() <= 0 || clock.time() + clock.fixed_step() + 1e-9 >= until;
        if (last) run_frame_();
        else run_unseen_frame_();
    }
    // True even when the engine stopped early: false would make run report a bad command instead
    // of the quit or the failed scene.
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
        // Runs after the described fields are in, so a component that writes an existing name here
        // replaces that field's value.
        c->dump_state(fields);
        std::string key = c->type_name();
        // JSON keys must be unique, so components of one type are numbered from the second on:
        // "text", "text#2", "text#3".
        for (int n = 2; components.contains(key); ++n) key = c->type_name() + "#" + std::to_string(n);
        components[key] = std::move(fields);
    }
    j["components"] = std::move(components);
    return j;
}

bool ScriptRunner::refuse(const std::string& why) {
    log_error("[script] line " + std::to_string(line_number_) + ": " + why);
    return false;
}

SceneObject* ScriptRunner::object_at(const std::string& path) const {
    Scene* scene = engine_.scene();
    return scene ? scene->find(path) : nullptr;
}

void ScriptRunner::add_built_ins() {
    // Writes to the table directly because add_command would mark the entry as not built in, and
    // run_line would then log a second reason for each refusal.
    auto add = [this](const char* name, Command command) { commands_[name] = Entry{std::move(command), true}; };

    add("wait", [this](const Args& a, std::ostream&) {
        double s;
        // parse_number has already refused NaN and infinity, so the sign is all that is left to
        // test here; too long a wait gets its own message below.
        if (a.size() != 1 || !script::parse_number(a[0], s) || s < 0) return refuse("usage: wait SECONDS");
        // A longer wait would keep the run going for longer than anyone waits for it.
        if (!script::is_reachable_wait(s)) return refuse("a wait is at most a day (86400 seconds) of scene time");
        return run_frames_for(s);
    });
    add("frames", [this](const Args& a, std::ostream&) {
        long long n;
        if (a.size() != 1 || !script::parse_int(a[0], n) || n < 0) return refuse("usage: frames N");
        // The engine is asked before each frame, so a large N ends soon after a quit or a failure.
        for (long long i = 0; i < n && !stopped(); ++i) run_frame_();
        return true;
    });
    add("dump", [this](const Args& a, std::ostream& out) {
        if (a.empty()) return refuse("usage: dump PATH");
        SceneObject* o = object_at(joined(a));
        if (!o) return refuse("no object at \"" + joined(a) + "\"");
        out << json_text(dump(*o)) << '\n';
        return true;
    });
    add("press", [this](const Args& a, std::ostream&) {
        if (a.empty()) return refuse("usage: press PATH");
        std::string path = joined(a);
        SceneObject* o = object_at(path);
        if (!o) return refuse("no object at \"" + path + "\"");
        auto* b = o->get_component<Button>();
        if (!b) return refuse("\"" + path + "\" has no button");
        if (!b->can_press()) return refuse("the button \"" + path + "\" is hidden or not interactable");
        // The scene is not null here: object_at found the object in it. The press is only queued,
        // so a script has to run a frame before it looks for the effect.
        engine_.input().queue_press(engine_.scene()->serial(), o);
        return true;
    });
    add("tap", [this](const Args& a, std::ostream&) {
        if (a.empty()) return refuse("usage: tap PATH");
        std::string path = joined(a);
        SceneObject* o = object_at(path);
        if (!o) return refuse("no object at \"" + path + "\"");
        if (!o->get_component<BoxCollider>()) return refuse("\"" + path + "\" has no collider to tap");
        if (!o->active_in_hierarchy()) return refuse("\"" + path + "\" is hidden");
        engine_.input().queue_tap(engine_.scene()->serial(), o);
        return true;
    });
    add("key", [this](const Args& a, std::ostream&) {
        if (a.size() != 1) return refuse("usage: key NAME");
        if (!is_key_name(a[0])) return refuse("no key \"" + a[0] + "\" (a key is named like escape, return, a, 1, f1)");
        engine_.input().queue_key(a[0]);
        return true;
    });
    add("send", [this](const Args& a, std::ostream&) {
        if (a.size() < 2) return refuse("usage: send PATH MESSAGE [INT]");
        // The message is the last word, or the last but one when an integer follows it.
        long long arg = 0;
        // "send cards/card 07 flip 3" gives four words: 3 is the integer, msg_at is 2, and the
        // path is "cards/card 07". At least three words are required, so in "send door 5" the 5 is
        // the message and the path is not left empty.
        bool has_arg = a.size() >= 3 && script::parse_int(a.back(), arg);
        std::size_t msg_at = has_arg ? a.size() - 2 : a.size() - 1;
        std::string path = joined(Args(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(msg_at)));
        SceneObject* o = object_at(path);
        if (!o) return refuse("no object at \"" + path + "\"");
        // parse_int accepts 64 bits, so the range is tested before the cast below could change the
        // value.
        if (has_arg && (arg < INT32_MIN || arg > INT32_MAX)) return refuse("the integer does not fit 32 bits");
        if (has_arg) {
            engine_.scene()->send(*o, a[msg_at], static_cast<int>(arg));
        } else {
            engine_.scene()->send(*o, a[msg_at]);
        }
        return true;
    });
    add("list", [this](const Args& a, std::ostream& out) {
        if (!a.empty()) return refuse("usage: list");
        if (Scene* scene = engine_.scene()) {
            for (SceneObject* o : scene->all_objects()) {
                out << o->path();
                for (const auto& c : o->components()) out << ' ' << c->type_name();
                out << '\n';
            }
        }
        return true;
    });
    add("prefs", [this](const Args& a, std::ostream& out) {
        if (!a.empty()) return refuse("usage: prefs");
        json j = json::object();
        for (const auto& [k, v] : engine_.prefs().values()) j[k] = v;
        out << json_text(j) << '\n';
        return true;
    });
    add("scene", [this](const Args& a, std::ostream& out) {
        if (!a.empty()) return refuse("usage: scene");
        Scene* scene = engine_.scene();
        // Without a scene a line is still printed, with an empty name and build index -1.
        json j{{"name", scene ? scene->name() : ""}, {"build_index", scene ? scene->build_index() : -1}};
        out << json_text(j) << '\n';
        return true;
    });
    // A window replaces this with its own.
    add("screenshot", [this](const Args&, std::ostream&) { return refuse("screenshot works in windowed runs only"); });
}

bool ScriptRunner::run_line(const std::string& line) {
    // Counted before the line is looked at, so blank lines and comments count too and the number
    // matches the script.
    ++line_number_;
    std::vector<std::string> words = script::words_of(line);
    if (words.empty()) return true;
    auto it = commands_.find(words[0]);
    if (it == commands_.end()) return refuse("unknown command \"" + words[0] + "\"");
    const Args args(words.begin() + 1, words.end());
    if (!it->second.run(args, out_)) {
        // A built-in says why itself; another command has logged its own reason.
        return it->second.is_built_in ? false : refuse("\"" + words[0] + "\" failed");
    }
    // Flushed after each command, so that a reader on a pipe gets the answer before the next
    // command runs and a failed write is tied to the line that caused it.
    out_.flush();
    if (out_.fail()) {
        // What the command printed is lost: the run stops rather than go on unheard.
        output_lost_ = true;
        return refuse("the output cannot be written");
    }
    return true;
}

ScriptOutcome ScriptRunner::run(std::istream& script) {
    std::string line;
    for (;;) {
        script::LineRead read = script::read_line(script, line);
        if (read == script::LineRead::end) break;
        // Tested only once another line was read, and before that line runs or is refused as too
        // long, so line_number_ stays at the last line run. Failure comes before quit: an engine
        // in both states gives bad_scene.
        if (engine_.failed()) return ScriptOutcome::bad_scene;
        if (engine_.quit_requested()) return ScriptOutcome::quit;
        if (read == script::LineRead::too_long) {
            // This line never reaches run_line, which does the counting otherwise.
            ++line_number_;
            refuse("the line is longer than " + std::to_string(script::max_line_bytes) + " bytes");
            return ScriptOutcome::bad_command;
        }
        if (!run_line(line)) return output_lost_ ? ScriptOutcome::output_lost : ScriptOutcome::bad_command;
    }
    // The last command may itself have ended the engine, and the loop leaves at the end of the
    // script before testing for that.
    if (engine_.failed()) return ScriptOutcome::bad_scene;
    return engine_.quit_requested() ? ScriptOutcome::quit : ScriptOutcome::finished;
}

}  // namespace rt
