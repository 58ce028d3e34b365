#pragma once
// What the runtime knows about one component type: how to make it, its fields (set from JSON,
// printed by the runner, checked after a load) and the scene messages it answers. A
// `ComponentSchema` (runtime/schema/component_schema.h) fills one from the type's `describe`;
// the scene reads it to deliver messages, so this header needs nothing above the scene.

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/data/load_issue.h"

namespace rt {

class Component;
class Scene;
class SceneObject;

/// What a field setter can ask of the loader while it reads one value.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    /// The object at `path`, or null after recording a dangling-reference issue.
    virtual SceneObject* resolve(const std::string& path) = 0;
    /// Records an issue at the current field (suffix appended to the field's place, e.g. "[3]").
    virtual void issue(LoadError code, std::string detail, std::string_view suffix = {}) = 0;
    /// Reads a file under the assets folder; false after recording a missing-asset issue.
    virtual bool read_asset(const std::string& path, std::string& out) = 0;
    /// Opens a file under the assets folder for reading in parts; null after recording a
    /// missing-asset issue.
    virtual std::unique_ptr<std::istream> open_asset(const std::string& path) = 0;
    /// True if the file exists under the assets folder (records nothing).
    virtual bool asset_exists(const std::string& path) = 0;
    /// The scene being loaded, for meshes and the like.
    virtual Scene& scene() = 0;
};

/// What a scene check can report.
class CheckContext {
public:
    virtual ~CheckContext() = default;
    /// Records an issue at `place` of the checked component ("info_txt[1] line 12").
    virtual void issue(LoadError code, std::string place, std::string detail) = 0;
};

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, FieldContext&)> set;
    std::function<nlohmann::json(const Component&)> get;
    // Constraints checked after every field of the scene is set.
    std::function<void(const Component&, CheckContext&)> check;
};

struct MessageInfo {
    std::string name;
    bool takes_int = false;
    /// Runs the handler (starting its task, if it is one).
    std::function<void(Component&, int)> call;
};

/// Everything the runtime knows about one component type.
struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::map<std::string, MessageInfo, std::less<>> messages;
    std::vector<std::function<void(const Component&, CheckContext&)>> checks;

    const FieldInfo* field(std::string_view n) const {
        for (const auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const MessageInfo* message(std::string_view n) const {
        auto it = messages.find(n);
        return it == messages.end() ? nullptr : &it->second;
    }
};

}  // namespace rt
