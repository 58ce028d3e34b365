/*
 * Turns a scene's JSON text into a Scene, gathering faults as issues rather than stopping at the
 * first, and hands the scene out only when there are none. load_file finds the text and passes it
 * to load_text, which checks its nesting, parses it and takes a Build through meshes, objects,
 * fields and checks in that order. Building objects only creates components and queues their JSON
 * in pending_; the later passes walk that queue, when the whole object tree exists and a field may
 * refer to an object anywhere in it. Context is what a field setter or check sees of the Build,
 * and it adds the place to each issue.
 */
#include "runtime/loader/scene_loader.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "runtime/core/files.h"
#include "runtime/core/json_numbers.h"
#include "runtime/schema/component_registry.h"

namespace rt {

using nlohmann::json;

namespace {

// The name becomes part of a file path, so dots and slashes are refused: "room_1" passes,
// "../room" does not. The cast matters because std::isalnum is undefined for a negative char.
bool valid_scene_name(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

// Limits that keep a hostile file's cost in proportion to its size. Real scenes nest a few levels
// and hold a few hundred objects; a prefab placed inside another can multiply objects, so their
// total is bounded as well as their depth.
constexpr int max_json_depth = 160;
// An object at level n sits 2n + 1 JSON levels deep (the root, "objects", then "children" and an
// object for each further level), so 64 levels take 129 of the 160 and leave room for component
// data. A limit of its own is still needed, since prefabs placed inside prefabs nest objects
// deeper than the text shows.
constexpr int max_object_depth = 64;
// If each prefab in a chain places the next one twice, 15 links already give 2^15 = 32768 objects
// at the end while staying far below the depth limit.
constexpr std::size_t max_objects = 20000;

// Lines count from 1. The parser counts bytes from 1 and may point one past the end of the text,
// hence the second bound. In "{\n x" the fault at x is byte 4; one newline lies before it, so the
// answer is 2.
int line_of(const std::string& text, std::size_t byte) {
    int line = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    return line;
}

// One load in progress: the issues found so far and what pass 2 still has to set.
class Build {
public:
    // Only references are kept, so the registry, folder name, file name and scene must outlive the
    // Build; load_text holds them for the whole load.
    Build(const ComponentRegistry& registry, const std::string& assets_dir, const std::string& file, Scene& scene)
        : registry_(registry), assets_dir_(assets_dir), file_(file), scene_(scene) {}

    LoadIssues issues;

    void issue(LoadError code, std::string where, std::string detail) {
        issues.push_back({code, file_, std::move(where), std::move(detail)});
    }

    void read_meshes(const json& meshes);
    void read_objects(const json& root);
    void set_fields();
    void run_checks();

private:
    struct Pending {
        Component* component;
        // A copy of the component's whole JSON, "type" included. A reference would not do: for a
        // prefab instance the merged JSON is a local of build_object and is gone before set_fields
        // runs.
        json fields;
        std::string where;  // "table: principal"
        bool fields_ok = true;
    };

    void read_mesh(const std::string& name, const json& m);
    void build_object(const json& j, SceneObject* parent, const std::string& where_in_file,
                      std::set<std::string>& siblings, int depth);
    json expand_prefab(const json& j, const std::string& name, const std::string& where);
    void read_transform(const json& j, SceneObject& o, const std::string& where);

    class Context;

    const ComponentRegistry& registry_;
    const std::string& assets_dir_;
    const std::string& file_;
    Scene& scene_;
    // Points into the parsed root that load_text keeps alive; null when the scene has no usable
    // "prefabs".
    const json* prefabs_ = nullptr;
    std::vector<std::string> expanding_;  // prefabs being built, outermost first
    std::size_t object_count_ = 0;
    bool object_limit_reported_ = false;
    std::vector<Pending> pending_;
    // Text files already read for this scene, by path: screens that share a table of strings
    // read it from disk once.
    std::map<std::string, std::string> texts_read_;
};

// One is made per field in set_fields and one per component in run_checks, each with the place its
// issues start from. It serves both interfaces, whose two forms of issue differ: the field form
// appends the suffix as given, the check form puts a dot before the place.
class Build::Context : public FieldContext, public CheckContext {
public:
    Context(Build& b, std::string where) : b_(b), where_(std::move(where)) {}

    SceneObject* resolve(const std::string& path) override {
        // This works for objects that come later in the file too, as fields are set only after the
        // whole tree is built. The caller gets null when nothing is found, with the issue already
        // recorded.
        SceneObject* o = b_.scene_.find(path);
        if (!o) issue(LoadError::dangling_reference, "no object at \"" + path + "\"");
        return o;
    }
    void issue(LoadError code, std::string detail, std::string_view suffix = {}) override {
        b_.issue(code, where_ + std::string(suffix), std::move(detail));
    }
    bool read_asset(const std::string& path, std::string& out) override {
        // Only successful reads are kept. A missing file is tried again for every field that names
        // it, so each of those fields gets an issue with its own place.
        if (auto it = b_.texts_read_.find(path); it != b_.texts_read_.end()) {
            out = it->second;
            return true;
        }
        std::unique_ptr<std::istream> in = open_asset(path);
        if (!in) return false;
        out = read_rest(*in);
        b_.texts_read_.emplace(path, out);
        return true;
    }
    std::unique_ptr<std::istream> open_asset(const std::string& path) override {
        // The path is tested before it is joined to the folder, because joining an absolute path
        // with std::filesystem would drop the folder altogether.
        if (!is_asset_path(path)) {
            issue(LoadError::missing_asset, "\"" + path + "\" is not a path inside the assets folder");
            return nullptr;
        }
        auto in = std::make_unique<std::ifstream>(std::filesystem::path(b_.assets_dir_) / path, std::ios::binary);
        if (!*in) {
            issue(LoadError::missing_asset, "cannot read \"" + path + "\" under the assets folder");
            return nullptr;
        }
        return in;
    }
    // Unlike open_asset this records no issue, leaving the caller to decide what a missing file
    // means. The error code keeps a file system failure from throwing; it simply counts as "no".
    bool asset_exists(const std::string& path) override {
        std::error_code ec;
        return is_asset_path(path) &&
               std::filesystem::is_regular_file(std::filesystem::path(b_.assets_dir_) / path, ec);
    }
    Scene& scene() override { return b_.scene_; }

    void issue(LoadError code, std::string place, std::string detail) override {
        b_.issue(code, where_ + "." + place, std::move(detail));
    }

private:
    Build& b_;
    std::string where_;
};

void Build::read_meshes(const json& meshes) {
    if (!meshes.is_object()) return issue(LoadError::bad_structure, "meshes", "expected an object of meshes by name");
    for (const auto& item : meshes.items()) read_mesh(item.key(), item.value());
}

// The parts are read in a fixed order because later ones are measured against earlier ones:
// indices against the number of positions, submeshes against the number of indices. Any fault
// clears ok, yet reading goes on so that one load reports as much as it can.
void Build::read_mesh(const std::string& name, const json& m) {
    const std::string where = "meshes." + name;
    if (!m.is_object()) return issue(LoadError::bad_structure, where, "expected an object");
    static const std::set<std::string> keys{"positions", "normals", "uvs", "indices", "submeshes"};
    bool ok = true;
    auto bad = [&](const std::string& field, std::string detail) {
        ok = false;
        issue(LoadError::bad_structure, where + "." + field, std::move(detail));
    };
    for (const auto& item : m.items())
        if (!keys.count(item.key())) bad(item.key(), "unknown key \"" + item.key() + "\"");

    Mesh mesh;
    // Reads an optional array of n-number entries; a missing key leaves the output empty without a
    // fault. A bad entry stops the array halfway, which does no harm because ok is then false and
    // the mesh is never added.
    auto vecs = [&](const char* key, int n, auto& out) {
        auto it = m.find(key);
        if (it == m.end()) return;
        if (!it->is_array()) return bad(key, "expected an array");
        for (const auto& v : *it) {
            if (!v.is_array() || static_cast<int>(v.size()) != n)
                return bad(key, "expected arrays of " + std::to_string(n) + " numbers");
            // The element type is taken from the output vector, so the same lambda fills
            // three-part positions and two-part texture coordinates.
            typename std::remove_reference_t<decltype(out)>::value_type p{};
            for (int i = 0; i < n; ++i)
                if (!float_value(v[i], p[i])) return bad(key, "expected numbers");
            out.push_back(p);
        }
    };
    vecs("positions", 3, mesh.positions);
    vecs("normals", 3, mesh.normals);
    vecs("uvs", 2, mesh.uvs);
    if (auto it = m.find("indices"); it != m.end()) {
        if (!it->is_array()) {
            bad("indices", "expected an array of vertex numbers");
        } else {
            for (const auto& i : *it) {
                // Negative and fractional numbers are not unsigned and fail here as well. With 4
                // positions, 0 to 3 pass and 4 is refused. Reading stops at the first bad index,
                // so a broken array gives one issue and not thousands.
                if (!i.is_number_unsigned() || i.get<std::uint64_t>() >= mesh.positions.size()) {
                    bad("indices", "an index is not a vertex of the mesh");
                    break;
                }
                mesh.indices.push_back(static_cast<unsigned>(i.get<std::uint64_t>()));
            }
        }
    }
    if (!mesh.uvs.empty() && mesh.uvs.size() != mesh.positions.size())
        bad("uvs", "needs one texture coordinate per position");
    if (!mesh.normals.empty() && mesh.normals.size() != mesh.positions.size())
        bad("normals", "needs one normal per position");
    if (auto it = m.find("submeshes"); it != m.end()) {
        if (!it->is_array()) {
            bad("submeshes", "expected an array of {\"material\", \"first\", \"count\"}");
        } else {
            for (const auto& s : *it) {
                SubMesh sub;
                // Exactly three keys, all three of them checked, leaves no room for an unknown
                // one. A missing key reads as a null value and fails its type test instead of
                // throwing; is_object must come first, since value() throws on anything else.
                if (!s.is_object() || s.size() != 3 || !s.value("material", json()).is_string() ||
                    !int_value(s.value("first", json()), sub.first_index) ||
                    !int_value(s.value("count", json()), sub.index_count)) {
                    bad("submeshes", "expected {\"material\", \"first\", \"count\"} with whole numbers");
                    break;
                }
                sub.material = s["material"].get<std::string>();
                // In 64 bits, so that a first index near the int limit cannot wrap round.
                const std::int64_t end = std::int64_t{sub.first_index} + sub.index_count;
                // The end is exclusive: with 36 indices, first 30 and count 6 end at 36 and pass,
                // while count 7 ends at 37 and is refused.
                if (sub.first_index < 0 || sub.index_count < 0 || end > static_cast<std::int64_t>(mesh.indices.size()))
                    bad("submeshes", "a submesh lies outside the indices");
                std::error_code ec;
                // A material starting with "color:" needs no file; any other must name an existing
                // file in the assets folder. ok is cleared by hand below because bad() would
                // report the fault as bad_structure, not as a missing asset.
                if (sub.material.rfind("color:", 0) != 0 &&
                    (!is_asset_path(sub.material) ||
                     !std::filesystem::is_regular_file(std::filesystem::path(assets_dir_) / sub.material, ec))) {
                    ok = false;
                    issue(LoadError::missing_asset, where + ".submeshes",
                          "no texture \"" + sub.material + "\" under the assets folder");
                }
                mesh.submeshes.push_back(sub);
            }
        }
    }
    if (ok) scene_.add_mesh(name, std::move(mesh));
}

// Merges a prefab instance in layers: a copy of the prefab, then the instance's own keys, then its
// overrides by component type. Returns a null value when there is no usable prefab, which
// build_object takes as the sign to give up on the object; faults in the overrides are recorded
// but still return the merged object.
json Build::expand_prefab(const json& j, const std::string& name, const std::string& where) {
    auto found = prefabs_ ? prefabs_->find(name) : json::const_iterator();
    // Without prefabs the iterator is only a filler, so prefabs_ must be tested before anything is
    // compared with its end.
    if (!prefabs_ || found == prefabs_->end()) {
        issue(LoadError::unknown_prefab, where, "no prefab \"" + name + "\"");
        return json();
    }
    if (!found->is_object()) {
        issue(LoadError::bad_structure, "prefabs." + name, "a prefab is an object");
        return json();
    }
    json out = *found;
    for (const auto& item : j.items()) {
        if (item.key() == "prefab" || item.key() == "overrides") continue;
        // Values are replaced whole, not merged: an instance's "position" of [2, 0, 0] takes the
        // place of the prefab's, and an instance with its own "children" loses all of the prefab's
        // children.
        out[item.key()] = item.value();
    }
    auto overrides = j.find("overrides");
    if (overrides == j.end()) return out;
    if (!overrides->is_object()) {
        issue(LoadError::bad_structure, where + ".overrides", "expected an object of fields by component type");
        return out;
    }
    for (const auto& item : overrides->items()) {
        const std::string& type = item.key();
        if (!item.value().is_object()) {
            issue(LoadError::bad_structure, where + ".overrides." + type, "expected an object of fields");
            continue;
        }
        bool applied = false;
        // The search runs on the merged object, so overrides apply to the instance's own
        // "components" if it gave any.
        auto components = out.find("components");
        if (components != out.end() && components->is_array()) {
            for (auto& c : *components) {
                auto t = c.is_object() ? c.find("type") : c.end();
                // get_ref throws on a value that is not a string, so the type is tested before the
                // name is compared. Only the first component of a type takes the override; the
                // break leaves any others of that type as the prefab has them.
                if (t == c.end() || !t->is_string() || t->get_ref<const std::string&>() != type) continue;
                for (const auto& field : item.value().items()) c[field.key()] = field.value();
                applied = true;
                break;
            }
        }
        if (!applied)
            issue(LoadError::unknown_component, where + ".overrides." + type,
                  "the prefab has no " + type + " component");
    }
    return out;
}

// Each key is optional and stands alone: a bad one is reported and its setter is not called, while
// the others still apply. If both "euler" and "rotation" are given, the rotation is set after the
// angles.
void Build::read_transform(const json& j, SceneObject& o, const std::string& where) {
    auto vec = [&](const char* key, int n, glm::vec4& out) {
        const json& a = j.at(key);
        if (!a.is_array() || static_cast<int>(a.size()) != n) {
            issue(LoadError::bad_field_type, where + "." + key,
                  "expected an array of " + std::to_string(n) + " numbers");
            return false;
        }
        for (int i = 0; i < n; ++i) {
            if (!float_value(a[i], out[i])) {
                issue(LoadError::bad_field_type, where + "." + key,
                      a[i].is_number() ? "the number " + a[i].dump() + " is out of range (a float holds up to 3.4e38)"
                                       : std::string("expected numbers"));
                return false;
            }
        }
        return true;
    };
    glm::vec4 v{};
    if (j.contains("position") && vec("position", 3, v)) o.transform().set_local_position(glm::vec3(v));
    if (j.contains("euler") && vec("euler", 3, v)) o.transform().set_local_euler(glm::vec3(v));
    // The file lists a rotation as x, y, z, w, but the glm constructor takes w first: [0, 0, 0, 1]
    // becomes quat(1, 0, 0, 0), no rotation.
    if (j.contains("rotation") && vec("rotation", 4, v))
        o.transform().set_local_rotation(glm::quat(v.w, v.x, v.y, v.z));
    if (j.contains("scale") && vec("scale", 3, v)) o.transform().set_local_scale(glm::vec3(v));
}

// Builds one object and, through recursion, everything below it. A fault that leaves no usable
// object returns early and the caller goes on with the next sibling; lesser faults are recorded
// and building continues. The siblings set belongs to the caller and covers one parent's children.
void Build::build_object(const json& source, SceneObject* parent, const std::string& where_in_file,
                         std::set<std::string>& siblings, int depth) {
    if (!source.is_object()) return issue(LoadError::bad_structure, where_in_file, "expected an object");
    if (depth > max_object_depth) {
        return issue(LoadError::bad_structure, where_in_file,
                     "objects nest more than " + std::to_string(max_object_depth) + " levels deep");
    }
    if (object_count_ >= max_objects) {
        // The count stays at the limit from here on, so every further object comes this way; the
        // flag keeps that to a single issue.
        if (!object_limit_reported_)
            issue(LoadError::bad_structure, where_in_file, "more than " + std::to_string(max_objects) + " objects");
        object_limit_reported_ = true;
        return;
    }
    ++object_count_;

    // A plain object is read where it lies; only a prefab instance needs a copy to merge into.
    const json* chosen = &source;
    json expanded;
    std::optional<std::string> prefab;
    if (auto p = source.find("prefab"); p != source.end()) {
        prefab = p->is_string() ? p->get<std::string>() : std::string();
        // While "a" places "b", the chain is ["a", "b"], so an "a" inside "b" is caught here,
        // before it could expand without end. The same prefab placed twice side by side is fine,
        // because the first one has left the chain by then.
        if (std::find(expanding_.begin(), expanding_.end(), *prefab) != expanding_.end())
            return issue(LoadError::bad_structure, where_in_file, "prefab \"" + *prefab + "\" contains itself");
        expanded = expand_prefab(source, *prefab, where_in_file);
        if (expanded.is_null()) return;
        chosen = &expanded;
        expanding_.push_back(*prefab);
    }
    // Takes the prefab off the chain on every way out below, including the early returns. It has
    // to live until the end of the method, as the children are built while their prefab is still
    // on the chain.
    struct Unwind {
        std::vector<std::string>& stack;
        bool pushed;
        ~Unwind() {
            if (pushed) stack.pop_back();
        }
    } unwind{expanding_, prefab.has_value()};
    const json& j = *chosen;

    // "prefab" and "overrides" are absent because expand_prefab drops the instance's own. One that
    // remains is reported: "overrides" on a plain object, or "prefab" at the top of a prefab,
    // which can place other prefabs only among its children.
    static const std::set<std::string> keys{"name",     "active", "position",   "euler",
                                            "rotation", "scale",  "components", "children"};
    for (const auto& [key, value] : j.items()) {
        (void)value;
        if (!keys.count(key)) issue(LoadError::bad_structure, where_in_file + "." + key, "unknown key \"" + key + "\"");
    }
    auto name_it = j.find("name");
    // A slash separates the names in an object's path, so a name holding one would make paths
    // ambiguous.
    if (name_it == j.end() || !name_it->is_string() || name_it->get_ref<const std::string&>().empty() ||
        name_it->get_ref<const std::string&>().find('/') != std::string::npos) {
        return issue(LoadError::bad_structure, where_in_file + ".name", "every object needs a name without \"/\"");
    }
    std::string name = name_it->get<std::string>();
    SceneObject& o = parent ? parent->add_child(name) : scene_.add_root(name);
    std::string path = o.path();
    // A duplicate is reported but still built, so that faults further down in it come to light in
    // the same load.
    if (!siblings.insert(name).second)
        issue(LoadError::duplicate_id, path, "two objects at \"" + path + "\": sibling names must differ");

    if (auto active = j.find("active"); active != j.end()) {
        if (active->is_boolean()) {
            o.set_active(active->get<bool>());
        } else {
            issue(LoadError::bad_field_type, path + ".active", "expected true or false");
        }
    }
    read_transform(j, o, path);

    if (auto components = j.find("components"); components != j.end()) {
        if (!components->is_array()) {
            issue(LoadError::bad_structure, path + ".components", "expected an array");
        } else {
            for (const auto& c : *components) {
                if (!c.is_object() || !c.contains("type") || !c.at("type").is_string()) {
                    issue(LoadError::bad_structure, path + ".components", "every component needs a \"type\"");
                    continue;
                }
                std::string type = c.at("type").get<std::string>();
                const TypeInfo* info = registry_.find(type);
                if (!info) {
                    issue(LoadError::unknown_component, path, "unknown component \"" + type + "\"");
                    continue;
                }
                Component& comp = o.add_component(info->create(), *info);
                // Fields wait for set_fields, because a reference among them may name an object
                // that has not been built yet.
                pending_.push_back({&comp, c, path + ": " + type});
            }
        }
    }
    if (auto children = j.find("children"); children != j.end()) {
        if (!children->is_array()) return issue(LoadError::bad_structure, path + ".children", "expected an array");
        std::set<std::string> names;
        // The "?" stands in for the child's name until that has been read. The set of names is new
        // for each parent, so equal names under different parents are allowed.
        for (const auto& child : *children) build_object(child, &o, path + "/?", names, depth + 1);
    }
}

// The prefabs must be known before the first object is built, since any object may be an instance.
// A bad "prefabs" is reported and the objects are still read, each instance then adding its own
// unknown_prefab issue.
void Build::read_objects(const json& root) {
    if (auto prefabs = root.find("prefabs"); prefabs != root.end()) {
        if (prefabs->is_object()) {
            prefabs_ = &*prefabs;
        } else {
            issue(LoadError::bad_structure, "prefabs", "expected an object of prefabs by name");
        }
    }
    auto objects = root.find("objects");
    if (objects == root.end() || !objects->is_array())
        return issue(LoadError::bad_structure, "objects", "the scene needs an \"objects\" array");
    std::set<std::string> names;
    for (std::size_t i = 0; i < objects->size(); ++i)
        build_object((*objects)[i], nullptr, "objects[" + std::to_string(i) + "]", names, 1);
}

void Build::set_fields() {
    for (auto& p : pending_) {
        const TypeInfo& info = p.component->type_info();
        // Comparing counts catches faults of every kind, both unknown fields and whatever a setter
        // reports through its context: 2 issues before and 3 after mean this component did not
        // read fully.
        const std::size_t issues_before = issues.size();
        for (const auto& item : p.fields.items()) {
            const std::string& key = item.key();
            if (key == "type") continue;
            const FieldInfo* f = info.field(key);
            if (!f) {
                issue(LoadError::unknown_field, p.where + "." + key, "unknown field \"" + key + "\" of " + info.name);
                continue;
            }
            Context ctx(*this, p.where + "." + key);
            f->set(*p.component, item.value(), ctx);
        }
        p.fields_ok = issues.size() == issues_before;
    }
}

// Runs after the fields of all components are set, so a check may compare its component with
// others in the scene. Each component gets its field checks first and then the checks of its type
// as a whole.
void Build::run_checks() {
    for (auto& p : pending_) {
        // A component whose fields did not all read is already reported; its checks would only
        // repeat the same fault in other words.
        if (!p.fields_ok) continue;
        const TypeInfo& info = p.component->type_info();
        Context ctx(*this, p.where);
        CheckContext& check = ctx;
        for (const auto& f : info.fields)
            if (f.check) f.check(*p.component, check);
        for (const auto& c : info.checks) c(*p.component, check);
    }
}

}  // namespace

// Accepts relative paths made of named parts: "textures/wood.png" passes, while "/x", "a//b", "a/"
// and "../x" do not. Backslashes are refused because Windows reads them as separators, which the
// split at "/" would overlook.
bool is_asset_path(const std::string& p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string::npos) return false;
    std::size_t start = 0;
    // The bound includes size() so that a trailing slash is seen: for "a/" the second round starts
    // at 2, the size, finds an empty part and refuses the path.
    while (start <= p.size()) {
        std::size_t slash = p.find('/', start);
        std::string part = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == ".." || part.empty()) return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

SceneLoader::SceneLoader(const ComponentRegistry& registry, std::string assets_dir)
    : registry_(registry), assets_dir_(std::move(assets_dir)) {}

LoadResult SceneLoader::load_file(Engine& engine, const Clock& clock, const std::string& name, int build_index,
                                  std::uint64_t serial) const {
    LoadResult result;
    std::string file = "assets/scenes/" + name + ".json";
    // Checked before the disk is touched. The file variable above is only the label used in
    // issues; the path that is read comes from assets_dir_.
    if (!valid_scene_name(name)) {
        result.issues.push_back({LoadError::unknown_scene, file, "", "\"" + name + "\" is not a scene name"});
        return result;
    }
    std::optional<std::string> text = read_whole_file(std::filesystem::path(assets_dir_) / "scenes" / (name + ".json"));
    if (!text) {
        result.issues.push_back({LoadError::file_not_found, file, "", "no scene \"" + name + "\""});
        return result;
    }
    return load_text(engine, clock, *text, file, name, build_index, serial);
}

// True when the JSON text's arrays and objects nest more than `limit` levels deep (brackets in
// strings do not count). Whether the text is JSON at all is left to the parser.
static bool nests_deeper_than(std::string_view text, int limit) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            // Skips the escaped character, so that \" does not end the string and brackets after
            // it are still taken as text.
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

LoadResult SceneLoader::load_text(Engine& engine, const Clock& clock, const std::string& text, const std::string& file,
                                  const std::string& name, int build_index, std::uint64_t serial) const {
    LoadResult result;
    json root;
    // A file nested past the limit is refused before it is parsed, so a deep file costs no more
    // than a flat one and nothing later recurses through it. (Dropping deep values while parsing
    // would cost a pass over an array's elements at the end of each of them: a wide file's cost
    // would grow with the square of its width.)
    const bool too_deep = nests_deeper_than(text, max_json_depth);
    // parse_error is caught ahead of its base class because it alone carries the byte position
    // from which the line number is worked out.
    try {
        if (!too_deep) root = json::parse(text);
    } catch (const json::parse_error& e) {
        result.issues.push_back(
            {LoadError::parse_error, file, "", "line " + std::to_string(line_of(text, e.byte)) + ": " + e.what()});
        return result;
    } catch (const json::exception& e) {
        // A number too large for a double, and the like.
        result.issues.push_back({LoadError::parse_error, file, "", e.what()});
        return result;
    }
    if (too_deep) {
        result.issues.push_back({LoadError::bad_structure, file, "",
                                 "values nest more than " + std::to_string(max_json_depth) + " levels deep"});
        return result;
    }
    if (!root.is_object()) {
        result.issues.push_back({LoadError::bad_structure, file, "", "a scene file holds one JSON object"});
        return result;
    }
    // Components are created in this scene but nothing here starts them. If issues turn up, it is
    // destroyed on return and the result's scene stays null, by which the engine knows to keep its
    // current one.
    auto scene = std::make_unique<Scene>(engine, clock, name, build_index, serial);
    Build build(registry_, assets_dir_, file, *scene);
    for (const auto& item : root.items()) {
        const std::string& key = item.key();
        // "name" is accepted but not used: the scene is called what the caller passed in.
        if (key != "meshes" && key != "prefabs" && key != "objects" && key != "name")
            build.issue(LoadError::bad_structure, key, "unknown key \"" + key + "\"");
    }
    if (auto meshes = root.find("meshes"); meshes != root.end()) build.read_meshes(*meshes);
    build.read_objects(root);
    // Meshes and objects are all in the scene by now, so setters and checks can look up either
    // through their context.
    build.set_fields();
    build.run_checks();
    result.issues = std::move(build.issues);
    if (result.issues.empty()) result.scene = std::move(scene);
    return result;
}

}  // namespace rt
