#pragma once
// Reads a scene file into a `Scene`, checking everything before the scene may start.
//
// File layout (JSON):
//   { "meshes":  { "card": { "positions": [[x,y,z]...], "normals": [...], "uvs": [[u,v]...],
//                            "indices": [...], "submeshes": [{"material": "textures/faces.png",
//                            "first": 0, "count": 6}] } },
//     "prefabs": { "card": OBJECT },
//     "objects": [ OBJECT... ] }
//   OBJECT: { "name": "table", "active": true, "position": [x,y,z],
//             "euler": [x,y,z] (degrees) or "rotation": [x,y,z,w], "scale": [x,y,z],
//             "components": [ { "type": "principal", FIELD: VALUE, ... } ],
//             "children": [ OBJECT... ] }
//   A prefab instance: { "prefab": "card", "name": "card 07", "position": ..., "active": ...,
//             "overrides": { "carta": { "num": 7 } } }  (fields of the first component of that type)
//
// Every problem is collected (unknown type, unknown field, wrong field type, dangling reference,
// duplicate sibling name, missing asset, sizes a component declares it needs...) with its file,
// object path and field. A scene with any issue is not returned.

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "runtime/data/load_issue.h"
#include "runtime/scene/scene.h"

namespace rt {

class Clock;
class ComponentRegistry;
class Engine;

struct LoadResult {
    std::unique_ptr<Scene> scene;  // null when there are issues
    LoadIssues issues;
};

class SceneLoader {
public:
    SceneLoader(const ComponentRegistry& registry, std::string assets_dir);

    /// Loads assets/scenes/<name>.json into a scene of `engine` whose tasks run on `clock`. `name` may hold only
    /// letters, digits, '_' and '-'.
    LoadResult load_file(Engine& engine, const Clock& clock, const std::string& name, int build_index,
                         std::uint64_t serial) const;
    /// Loads from JSON text; `file` names it in issues.
    LoadResult load_text(Engine& engine, const Clock& clock, const std::string& text, const std::string& file,
                         const std::string& name, int build_index, std::uint64_t serial) const;

private:
    const ComponentRegistry& registry_;
    std::string assets_dir_;
};

}  // namespace rt
