#pragma once
// Where the app keeps files the user asked for (screenshots): $XDG_DATA_HOME/orvanthe/, else
// ~/.local/share/orvanthe/ (an XDG_DATA_HOME that is not an absolute path is ignored, as the XDG
// rules say).

#include <functional>
#include <optional>
#include <string>

namespace fe {

/// The data folder, or nothing when neither XDG_DATA_HOME nor HOME gives one. `getenv_fn`
/// replaces the environment in tests.
std::optional<std::string> app_data_dir(const std::function<const char*(const char*)>& getenv_fn = {});

/// The path of `file_name` inside `folder`, or nothing when the name is not a plain file name
/// (empty, ".", "..", or holding a "/" or a NUL): a capture request may only name a file in the
/// data folder, never a path elsewhere.
std::optional<std::string> file_in_folder(const std::string& folder, const std::string& file_name);

}  // namespace fe
