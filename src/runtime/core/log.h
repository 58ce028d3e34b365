#pragma once
// The process log: plain lines on standard error, in the order they were written.
//
// The game writes its own lines with `rt::log`, with no level or time stamp added. The runtime
// marks its own problems with `rt::log_error` ("error: ..."), and the rare platform warning with
// `rt::log_warning` ("warning: ..."), the way command-line tools on this platform mark them.
// Any thread may log; lines never interleave. Tests capture lines with `rt::LogCapture`.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

enum class LogLevel { info, warning, error };

struct LogLine {
    LogLevel level;
    std::string text;  // without the "warning: " / "error: " mark
};

/// Writes one plain line.
void log(std::string_view text);
/// Writes one line marked as a warning ("warning: text").
void log_warning(std::string_view text);
/// Writes one line marked as an error of the runtime ("error: text").
void log_error(std::string_view text);

/// `text` with its control characters spelled out ("\n", "\r", "\t", "\x1b"...), for quoting
/// outside input (an address, a path, a setting, scene text) in a log line: such text can then
/// never break the line or fake a line of its own. Everything else is kept byte for byte.
std::string escape_for_log(std::string_view text);

/// While alive, records every line in `lines()`; with `echo` false the lines no longer reach
/// standard error. Captures nest: the innermost one records. Not for use across threads' lifetimes:
/// create and destroy it on the thread that owns the test.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;  // it registers its own address
    LogCapture& operator=(const LogCapture&) = delete;

    /// A copy of the lines recorded so far.
    std::vector<LogLine> lines() const;
    /// The texts of the recorded lines, marks included ("warning: ..."), one string each.
    std::vector<std::string> texts() const;
    /// How many recorded lines are exactly `text` (marks included).
    int count(std::string_view text) const;
    /// True if some recorded line contains `fragment`.
    bool contains(std::string_view fragment) const;
    void clear();

private:
    friend void write_line(LogLevel, std::string_view);
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    bool echo_;
    LogCapture* outer_;
};

}  // namespace rt
