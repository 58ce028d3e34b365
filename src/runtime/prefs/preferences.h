#pragma once
// Persisted integer preferences, by text key, in one small JSON file.
//
// Reads come from memory; each `set` rewrites the whole file atomically: a temporary file of this
// writer's own beside it (so two running copies never write through one), synced, renamed over
// it, then the folder synced. An interrupted write leaves the old file whole, and the temporary
// files of writers that were killed are removed at the next start.
//
// Reading keeps every key whose value is a 32-bit integer; other values are ignored, with one log
// line naming their keys. A file that holds no JSON object (garbage, an array, nothing), or that
// is larger than `max_file_bytes`, reads as empty, is reported once, and is kept aside as FILE.bad
// (FILE.2.bad, FILE.3.bad... when earlier copies are there: none is ever overwritten) before the
// first write replaces it. A
// file that exists but cannot be read, or a path that is not a regular file (a device, a folder),
// is reported once and never written: the values last for this run only. A symbolic link is
// written through to its target, and an existing file keeps its mode. An empty path keeps the
// preferences in memory only.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace rt {

class Preferences {
public:
    /// The largest file read: a few dozen bytes are what the app writes, so anything near this
    /// is damage (or someone else's file), and reading it whole would cost the start-up dearly.
    static constexpr std::size_t max_file_bytes = 64 * 1024;

    Preferences() = default;
    /// Opens (and reads) the file at `path`; a missing file is simply empty.
    explicit Preferences(std::string path);

    /// The stored value, or `fallback` when the key is missing.
    int get(std::string_view key, int fallback = 0) const;
    bool has(std::string_view key) const;
    /// Stores the value and rewrites the file. Returns false if the file could not or may not be
    /// written (logged when it is first found so); the value is still kept for this run.
    bool set(std::string_view key, int value);

    const std::map<std::string, int, std::less<>>& values() const { return values_; }
    const std::string& path() const { return path_; }

private:
    enum class FileState {
        ok,          // missing or read: written on each change
        unreadable,  // held no preferences: kept aside before the first write
        refused,     // cannot be read or is no regular file: never written
    };

    bool write_file();

    std::string path_;
    std::map<std::string, int, std::less<>> values_;
    FileState state_ = FileState::ok;
    std::string unreadable_text_;  // what an unreadable file held, until it is kept aside
    bool oversized_ = false;       // the unreadable file was too large to hold: kept aside from disk
};

}  // namespace rt
