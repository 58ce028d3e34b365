/*
 * Turns load issues into text: to_string gives each code a fixed name, and format_issue joins
 * file, place, detail and that name into one log line.
 */
#include "runtime/data/load_issue.h"

#include "runtime/core/log.h"

namespace rt {

const char* to_string(LoadError code) {
    // There is no default label, so a compiler can warn when a new code lacks its case. The return
    // after the switch serves values outside the enumeration.
    switch (code) {
        case LoadError::file_not_found: return "file_not_found";
        case LoadError::parse_error: return "parse_error";
        case LoadError::bad_structure: return "bad_structure";
        case LoadError::unknown_scene: return "unknown_scene";
        case LoadError::unknown_component: return "unknown_component";
        case LoadError::unknown_field: return "unknown_field";
        case LoadError::bad_field_type: return "bad_field_type";
        case LoadError::dangling_reference: return "dangling_reference";
        case LoadError::duplicate_id: return "duplicate_id";
        case LoadError::unknown_prefab: return "unknown_prefab";
        case LoadError::unknown_mesh: return "unknown_mesh";
        case LoadError::missing_asset: return "missing_asset";
        case LoadError::bad_size: return "bad_size";
        case LoadError::missing_component: return "missing_component";
        case LoadError::bad_content: return "bad_content";
    }
    return "unknown";
}

std::string format_issue(const LoadIssue& issue) {
    // Places and details quote the scene's own text, which may hold any character.
    std::string line = "[scene] " + escape_for_log(issue.file);
    // Issues about the file as a whole have no place. Such a line reads: [scene]
    // assets/scenes/main.json: no scene "main" (file_not_found).
    if (!issue.where.empty()) line += ": " + escape_for_log(issue.where);
    line += ": " + escape_for_log(issue.detail) + " (" + to_string(issue.code) + ")";
    return line;
}

}  // namespace rt
