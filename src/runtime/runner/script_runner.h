#pragma once
// The script runner: drives an engine from a script of one command a line (headless or
// windowed). Output of commands goes to `out` (standard output), the log to standard error.
//
//   wait S              run frames until S more seconds of scene time have passed
//   frames N            run N frames
//   press PATH          press the button on the object at PATH (refused when hidden)
//   tap PATH            tap the object at PATH, as a click on its collider would
//   key NAME            that key goes down in the next frame
//   send PATH MESSAGE [INT]   deliver a scene message now
//   list                every object's path and its component types, one a line
//   dump PATH           one JSON line describing the object
//   prefs               the stored preferences as one JSON line
//   scene               the current scene's name and build index
//   screenshot FILE     save the frame as a PNG (windowed runs only)
//
// "#" starts a comment. A line is at most 4096 bytes and a wait at most a day of scene time;
// either beyond is a bad command. The built-in commands sit in the same table as the ones the
// app adds with `add_command`, which may replace them (a window adds its `screenshot`).

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace rt {

class Engine;
class SceneObject;

/// Why a script stopped.
/// Why a script stopped: `output_lost` when what a command printed could not be written.
enum class ScriptOutcome { finished, quit, bad_command, bad_scene, output_lost };

class ScriptRunner {
public:
    /// `run_frame` runs one frame (the headless runner's fixed step, or the window's loop).
    ScriptRunner(Engine& engine, std::function<void()> run_frame, std::ostream& out);

    /// A command of the app's own: gets the words after the name; returns false (after logging
    /// why) when they are wrong. A command of a name already in the table replaces it.
    using Command = std::function<bool(const std::vector<std::string>& args, std::ostream& out)>;
    void add_command(std::string name, Command command);
    /// Commands by name, as a room or the window hands them over; added in order, so a later
    /// one of the same name replaces an earlier one.
    using CommandList = std::vector<std::pair<std::string, Command>>;
    void add_commands(const CommandList& commands);

    /// How to run a frame that no command looks at: the frames of a `wait` before its last
    /// (which `run_frame` runs) when the engine's clock has a fixed step. By default `run_frame`.
    void run_unseen_frames_with(std::function<void()> run_unseen_frame) {
        run_unseen_frame_ = std::move(run_unseen_frame);
    }

    /// Runs every line of `script`; stops early when the app quits or a command is bad.
    ScriptOutcome run(std::istream& script);
    /// Runs one line (empty lines and comments do nothing). False on a bad command, and when
    /// what it printed could not be written.
    bool run_line(const std::string& line);
    /// The line number of the last line run, for error messages.
    int line_number() const { return line_number_; }

    /// The `dump` JSON of one object.
    static nlohmann::json dump(const SceneObject& object);

private:
    struct Entry {
        Command run;
        bool is_built_in = false;  // logs its own refusal, with the line number
    };

    void add_built_ins();
    /// Logs why the current line is refused, with its number; returns false.
    bool refuse(const std::string& why);
    SceneObject* object_at(const std::string& path) const;
    bool stopped() const;
    bool run_frames_for(double seconds);

    Engine& engine_;
    std::function<void()> run_frame_;
    std::function<void()> run_unseen_frame_;
    std::ostream& out_;
    std::map<std::string, Entry, std::less<>> commands_;
    int line_number_ = 0;
    bool output_lost_ = false;
};

}  // namespace rt
