#pragma once
// Persisted integer preferences, by text key, in one small JSON file.
//
// Reads come from memory; each `set` rewrites the whole file atomically (a temporary file beside
// it, flushed and synced, then renamed over it), so an interrupted write leaves the old file
// whole. A file that cannot be read or parsed reads as empty, is reported once in the log, and is
// rewritten whole on the next `set`. An empty path keeps the preferences in memory only.

#include <map>
#include <string>
#include <string_view>

namespace rt {

class Preferences {
public:
    Preferences() = default;
    /// Opens (and reads) the file at `path`; a missing file is simply empty.
    explicit Preferences(std::string path);

    /// The stored value, or `fallback` when the key is missing.
    int get(std::string_view key, int fallback = 0) const;
    bool has(std::string_view key) const;
    /// Stores the value and rewrites the file. Returns false (after logging) if the file could
    /// not be written; the value is still kept for this run.
    bool set(std::string_view key, int value);

    const std::map<std::string, int, std::less<>>& values() const { return values_; }
    const std::string& path() const { return path_; }

    /// The default file: $XDG_CONFIG_HOME/orvanthe/prefs.json, else ~/.config/orvanthe/prefs.json.
    static std::string default_path();

private:
    bool write_file() const;

    std::string path_;
    std::map<std::string, int, std::less<>> values_;
};

}  // namespace rt
