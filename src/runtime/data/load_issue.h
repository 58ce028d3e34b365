#pragma once
// What can be wrong with a scene, and where.

#include <string>
#include <vector>

namespace rt {

enum class LoadError {
    file_not_found,
    parse_error,
    bad_structure,  // a key of the wrong kind in the file's own layout ("objects" not a list...)
    unknown_scene,
    unknown_component,
    unknown_field,
    bad_field_type,
    dangling_reference,
    duplicate_id,  // two siblings with one name, so a path would not say which
    unknown_prefab,
    unknown_mesh,
    missing_asset,
    bad_size,           // an array or asset smaller or larger than its component needs
    missing_component,  // a referenced object lacks the component the field needs
    bad_content,        // an asset or value that the component cannot use
};

/// "unknown_component" etc., for messages and tests.
const char* to_string(LoadError code);

struct LoadIssue {
    LoadError code;
    std::string file;    // "assets/scenes/main.json" (relative to the assets folder's parent)
    std::string where;   // object path and field: "table: principal.cartas[5]"
    std::string detail;  // what is wrong, with a line number when known
};

/// One issue as a log line: "[scene] assets/scenes/main.json: table: principal.cartas[5]: ...".
std::string format_issue(const LoadIssue& issue);

using LoadIssues = std::vector<LoadIssue>;

}  // namespace rt
