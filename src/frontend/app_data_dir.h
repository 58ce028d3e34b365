#pragma once
// Where a screen capture may go: a plain file name in the app's data folder (which
// platform::app_folder finds).

#include <optional>
#include <string>

namespace fe {

/// The path of `file_name` inside `folder`, or nothing when the name is not a plain file name
/// (empty, ".", "..", or holding a "/" or a NUL): a capture request may only name a file in the
/// data folder, never a path elsewhere.
std::optional<std::string> file_in_folder(const std::string& folder, const std::string& file_name);

}  // namespace fe
