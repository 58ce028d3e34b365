#pragma once
// Where the app keeps its own files, found in one place for everything that writes them: the
// config folder (the preferences) and the data folder (the journal, screen captures).
//
// The base-directory rules: the config folder is $XDG_CONFIG_HOME/orvanthe, else
// ~/.config/orvanthe; the data folder is $XDG_DATA_HOME/orvanthe, else ~/.local/share/orvanthe.
// A value that is empty or not an absolute path is ignored, as the rules say (a relative one
// would move with the working folder). Without a usable HOME the home folder comes from the
// user database; when that gives none either there is no folder, and nothing is written into
// whatever the current folder happens to be.

#include <functional>
#include <optional>
#include <string>

namespace platform {

enum class AppFolder { config, data };

/// Where the resolver looks; the defaults are the process environment and the user database.
struct FolderSources {
    std::function<const char*(const char*)> getenv;
    /// The home folder of the user running the program, from the user database.
    std::function<std::optional<std::string>()> user_home;
};

/// The folder, or nothing when no absolute home can be found.
std::optional<std::string> app_folder(AppFolder which, const FolderSources& sources = {});

/// The path of `file_name` in the folder, or nothing when there is no folder.
std::optional<std::string> app_file(AppFolder which, const std::string& file_name, const FolderSources& sources = {});

/// Makes `folder` (and the folders above it) if it is not there. False, with a whole sentence in
/// `why`, when it cannot be made ("cannot create the folder X: Permission denied") or exists
/// but may not be written ("the folder X is not writable").
bool ensure_folder(const std::string& folder, std::string& why);

}  // namespace platform
