/*
 * Builds a Scene from JSON text and collects the faults it finds instead of stopping at the first.
 * load_file reads the text and passes it to load_text, which parses it and drives one Build
 * through a fixed order: meshes, then objects with empty components, then fields, then checks. The
 * later passes work from the pending_ list that the object pass fills, so a field can refer to an
 * object that stands further down in the file. The passes share one issue list, and a single issue
 * is enough to withhold the scene.
 */
#include "runtime/data/scene_loader.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "runtime/schema/component_registry.h"

namespace rt {

using nlohmann::json;

namespace {

// The name becomes part of a file path in load_file, so dots and slashes are refused along with an
// empty name. The cast is needed because isalnum is undefined for negative values.
bool valid_scene_name(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

// Leaves out untouched when the file cannot be opened. Binary mode keeps the bytes as they are, so
// parse offsets match the file. An empty file succeeds with an empty text.
bool read_file(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

int line_of(const std::string& text, std::size_t byte) {
    int line = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    return line;
}

// One load in progress: the issues found so far and what pass 2 still has to set.
class Build {
public:
    // Keeps references to all four arguments, so they must outlive the Build; load_text holds them
    // for the whole load.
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
    // A component that exists but has not had its fields set. The fields are a copy, because the
    // JSON that build_object expands is gone by the time set_fields runs. The component pointer
    // must stay valid until run_checks has finished.
    struct Pending {
        Component* component;
        json fields;
        std::string where;   // "table: principal"
        // Cleared by set_fields when reading this component's fields raised an issue; run_checks
        // then leaves the component out.
        bool fields_ok = true;
    };

    // siblings holds the names already used in the list that contains this object; the caller
    // keeps one set for each list.
    void build_object(const json& j, SceneObject* parent, const std::string& where_in_file, std::set<std::string>& siblings);
    json expand_prefab(const json& j, const std::string& where);
    void read_transform(const json& j, SceneObject& o, const std::string& where);

    class Context;

    const ComponentRegistry& registry_;
    const std::string& assets_dir_;
    const std::string& file_;
    Scene& scene_;
    json prefabs_ = json::object();
    std::vector<Pending> pending_;
};

// Serves both field setters and checks, and prefixes what they report with the place it was made
// for. In set_fields that place ends with the field, and a suffix such as [5] is attached
// directly: "table: principal.cartas" becomes "table: principal.cartas[5]". In run_checks it ends
// with the component type, and the overload that takes a place adds a dot before it.
class Build::Context : public FieldContext, public CheckContext {
public:
    Context(Build& b, std::string where) : b_(b), where_(std::move(where)) {}

    // Reports a path that leads nowhere and returns null, so a setter need not report it again. It
    // is of use only after read_objects, when the whole object tree exists.
    SceneObject* resolve(const std::string& path) override {
        SceneObject* o = b_.scene_.find(path);
        if (!o) issue(LoadError::dangling_reference, "no object at \"" + path + "\"");
        return o;
    }
    void issue(LoadError code, std::string detail, std::string_view suffix = {}) override {
        b_.issue(code, where_ + std::string(suffix), std::move(detail));
    }
    bool read_asset(const std::string& path, std::string& out) override {
        // Must come before the join below: the filesystem's / operator drops the assets folder
        // when its right side is absolute, and a ".." part would climb out of it.
        if (!is_asset_path(path)) {
            issue(LoadError::missing_asset, "\"" + path + "\" is not a path inside the assets folder");
            return false;
        }
        if (!read_file(std::filesystem::path(b_.assets_dir_) / path, out)) {
            issue(LoadError::missing_asset, "cannot read \"" + path + "\" under the assets folder");
            return false;
        }
        return true;
    }
    bool asset_exists(const std::string& path) override {
        // The error_code overload makes a failed lookup count as absent instead of throwing.
        // Unlike read_asset, this reports nothing and leaves that to the caller.
        std::error_code ec;
        return is_asset_path(path) && std::filesystem::is_regular_file(std::filesystem::path(b_.assets_dir_) / path, ec);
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
    for (const auto& item : meshes.items()) {
        // Named, not bound: the lambdas below capture the mesh, which a structured binding
        // cannot be under every compiler this tree builds with.
        const std::string& name = item.key();
        const json& m = item.value();
        std::string where = "meshes." + name;
        if (!m.is_object()) {
            issue(LoadError::bad_structure, where, "expected an object");
            continue;
        }
        Mesh mesh;
        // Any fault in this mesh clears ok and keeps it out of the scene, but reading goes on so
        // that its other faults are reported too.
        bool ok = true;
        // Reads an optional list of n-number vectors into out and gives up on the list at its
        // first bad entry. n must match the length of out's element type, since p is indexed up to
        // n - 1.
        auto vecs = [&](const char* key, int n, auto& out) {
            if (!m.contains(key)) return;
            const json& a = m[key];
            if (!a.is_array()) {
                ok = false;
                return issue(LoadError::bad_structure, where + "." + key, "expected an array");
            }
            for (const auto& v : a) {
                if (!v.is_array() || static_cast<int>(v.size()) != n) {
                    ok = false;
                    return issue(LoadError::bad_structure, where + "." + key, "expected arrays of " + std::to_string(n) + " numbers");
                }
                typename std::remove_reference_t<decltype(out)>::value_type p{};
                for (int i = 0; i < n; ++i) {
                    if (!v[i].is_number()) {
                        ok = false;
                        return issue(LoadError::bad_structure, where + "." + key, "expected numbers");
                    }
                    p[i] = v[i].get<float>();
                }
                out.push_back(p);
            }
        };
        vecs("positions", 3, mesh.positions);
        vecs("normals", 3, mesh.normals);
        vecs("uvs", 2, mesh.uvs);
        if (m.contains("indices") && m["indices"].is_array()) {
            for (const auto& i : m["indices"]) {
                // Relies on the positions having been read above. The unsigned test also refuses
                // negative and fractional numbers; with 3 positions the indices 0 to 2 pass.
                if (!i.is_number_unsigned() || i.get<std::size_t>() >= mesh.positions.size()) {
                    ok = false;
                    issue(LoadError::bad_structure, where + ".indices", "an index is not a vertex of the mesh");
                    break;
                }
                mesh.indices.push_back(i.get<unsigned>());
            }
        }
        // An absent or empty list is allowed here and for the normals; a list that is given must
        // pair up with the positions one to one.
        if (!mesh.uvs.empty() && mesh.uvs.size() != mesh.positions.size()) {
            ok = false;
            issue(LoadError::bad_structure, where + ".uvs", "needs one texture coordinate per position");
        }
        if (!mesh.normals.empty() && mesh.normals.size() != mesh.positions.size()) {
            ok = false;
            issue(LoadError::bad_structure, where + ".normals", "needs one normal per position");
        }
        if (m.contains("submeshes") && m["submeshes"].is_array()) {
            for (const auto& s : m["submeshes"]) {
                SubMesh sub;
                // value() gives null for a missing key, so one type test covers both a missing and
                // a wrong entry. It throws on anything but an object, so is_object has to come
                // first.
                if (!s.is_object() || !s.value("material", json()).is_string() || !s.value("first", json()).is_number_integer() ||
                    !s.value("count", json()).is_number_integer()) {
                    ok = false;
                    issue(LoadError::bad_structure, where + ".submeshes", "expected {\"material\", \"first\", \"count\"}");
                    break;
                }
                sub.material = s["material"].get<std::string>();
                sub.first_index = s["first"].get<int>();
                sub.index_count = s["count"].get<int>();
                // The range may end exactly at the end of the indices: first 3 and count 3 fit a
                // list of 6. This needs the indices to be read before the submeshes.
                if (sub.first_index < 0 || sub.index_count < 0 ||
                    static_cast<std::size_t>(sub.first_index + sub.index_count) > mesh.indices.size()) {
                    ok = false;
                    issue(LoadError::bad_structure, where + ".submeshes", "a submesh lies outside the indices");
                }
                std::error_code ec;
                // A material that starts with "color:" is not a path and needs no file; anything
                // else must name a file under the assets folder.
                if (sub.material.rfind("color:", 0) != 0 &&
                    (!is_asset_path(sub.material) ||
                     !std::filesystem::is_regular_file(std::filesystem::path(assets_dir_) / sub.material, ec))) {
                    ok = false;
                    issue(LoadError::missing_asset, where + ".submeshes", "no texture \"" + sub.material + "\" under the assets folder");
                }
                mesh.submeshes.push_back(sub);
            }
        }
        if (ok) scene_.add_mesh(name, std::move(mesh));
    }
}

// Works on a copy of the prefab, so prefabs_ stays as the file wrote it for the next use. Returns
// null for an unknown prefab, after reporting it. Only one level is expanded: a "prefab" key
// inside the prefab itself stays in the result, and build_object reports it as an unknown key.
json Build::expand_prefab(const json& j, const std::string& where) {
    const std::string name = j["prefab"].is_string() ? j["prefab"].get<std::string>() : "";
    if (!prefabs_.contains(name)) {
        issue(LoadError::unknown_prefab, where, "no prefab \"" + name + "\"");
        return json();
    }
    json out = prefabs_[name];
    for (const auto& [key, value] : j.items()) {
        if (key == "prefab" || key == "overrides") continue;
        // Replaces whole keys without merging: an object that gives its own "components" loses the
        // prefab's entire list. Changing single fields is what "overrides" is for.
        out[key] = value;
    }
    if (j.contains("overrides")) {
        if (!j["overrides"].is_object()) {
            issue(LoadError::bad_structure, where + ".overrides", "expected an object of fields by component type");
        } else {
            for (const auto& [type, fields] : j["overrides"].items()) {
                bool found = false;
                if (out.contains("components") && out["components"].is_array()) {
                    // Taken by reference so that the fields land in out. The first component of
                    // the type gets them; a second one of the same type keeps its values. The
                    // overrides come after the key replacement above, so they apply to the final
                    // component list.
                    for (auto& c : out["components"]) {
                        if (c.is_object() && c.value("type", "") == type) {
                            for (const auto& [k, v] : fields.items()) c[k] = v;
                            found = true;
                            break;
                        }
                    }
                }
                if (!found) issue(LoadError::unknown_component, where + ".overrides." + type, "the prefab has no " + type + " component");
            }
        }
    }
    return out;
}

// Each key is optional. A bad one is reported and its setter is not called, while the others are
// still applied.
void Build::read_transform(const json& j, SceneObject& o, const std::string& where) {
    auto vec = [&](const char* key, int n, glm::vec4& out) {
        // Indexing a const json with a missing key is undefined, so callers test contains() first.
        const json& a = j[key];
        if (!a.is_array() || static_cast<int>(a.size()) != n) {
            issue(LoadError::bad_field_type, where + "." + key, "expected an array of " + std::to_string(n) + " numbers");
            return false;
        }
        for (int i = 0; i < n; ++i) {
            if (!a[i].is_number()) {
                issue(LoadError::bad_field_type, where + "." + key, "expected numbers");
                return false;
            }
            out[i] = a[i].get<float>();
        }
        return true;
    };
    // Shared by the four reads. Whatever a failed read leaves in it is not used, because a
    // successful one overwrites each of the components its setter takes.
    glm::vec4 v{};
    if (j.contains("position") && vec("position", 3, v)) o.transform().set_local_position(glm::vec3(v));
    if (j.contains("euler") && vec("euler", 3, v)) o.transform().set_local_euler(glm::vec3(v));
    // The file lists x, y, z, w, while glm's constructor takes w first. The array [0, 0, 0, 1] is
    // therefore no rotation.
    if (j.contains("rotation") && vec("rotation", 4, v)) o.transform().set_local_rotation(glm::quat(v.w, v.x, v.y, v.z));
    if (j.contains("scale") && vec("scale", 3, v)) o.transform().set_local_scale(glm::vec3(v));
}

// Adds one object and then its children, depth first. Until the name has been read, issues quote
// the position in the file; after that they quote the object's path. An object without a usable
// name is left out together with its children.
void Build::build_object(const json& source, SceneObject* parent, const std::string& where_in_file,
                         std::set<std::string>& siblings) {
    if (!source.is_object()) return issue(LoadError::bad_structure, where_in_file, "expected an object");
    json j = source.contains("prefab") ? expand_prefab(source, where_in_file) : source;
    // expand_prefab has already reported the unknown prefab.
    if (j.is_null()) return;

    static const std::set<std::string> keys{"name", "active", "position", "euler", "rotation", "scale", "components", "children"};
    for (const auto& [key, value] : j.items()) {
        (void)value;
        if (!keys.count(key)) issue(LoadError::bad_structure, where_in_file + "." + key, "unknown key \"" + key + "\"");
    }
    // Slashes separate the names in an object path, so a name that contained one could not be
    // found again.
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty() ||
        j["name"].get<std::string>().find('/') != std::string::npos) {
        return issue(LoadError::bad_structure, where_in_file + ".name", "every object needs a name without \"/\"");
    }
    std::string name = j["name"].get<std::string>();
    SceneObject& o = parent ? parent->add_child(name) : scene_.add_root(name);
    std::string path = o.path();
    // insert() reports whether the name was new. A duplicate is still built, so that faults inside
    // it are reported in the same load.
    if (!siblings.insert(name).second)
        issue(LoadError::duplicate_id, path, "two objects at \"" + path + "\": sibling names must differ");

    if (j.contains("active")) {
        if (j["active"].is_boolean()) {
            o.set_active(j["active"].get<bool>());
        } else {
            issue(LoadError::bad_field_type, path + ".active", "expected true or false");
        }
    }
    read_transform(j, o, path);

    if (j.contains("components")) {
        if (!j["components"].is_array()) {
            issue(LoadError::bad_structure, path + ".components", "expected an array");
        } else {
            for (const auto& c : j["components"]) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                    issue(LoadError::bad_structure, path + ".components", "every component needs a \"type\"");
                    continue;
                }
                std::string type = c["type"].get<std::string>();
                const TypeInfo* info = registry_.find(type);
                if (!info) {
                    issue(LoadError::unknown_component, path, "unknown component \"" + type + "\"");
                    continue;
                }
                // The component is created now and its fields wait in pending_, because they may
                // refer to objects that have not been built yet.
                Component& comp = o.add_component(info->create(), *info);
                pending_.push_back({&comp, c, path + ": " + type});
            }
        }
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) return issue(LoadError::bad_structure, path + ".children", "expected an array");
        // A fresh set for each parent: names must differ between siblings, but objects under
        // different parents may share one.
        std::set<std::string> names;
        for (const auto& child : j["children"]) build_object(child, &o, path + "/?", names);
    }
}

// Prefabs are taken over first, because build_object looks them up. They are optional, whereas the
// "objects" array is required.
void Build::read_objects(const json& root) {
    if (root.contains("prefabs")) {
        if (root["prefabs"].is_object()) {
            prefabs_ = root["prefabs"];
        } else {
            issue(LoadError::bad_structure, "prefabs", "expected an object of prefabs by name");
        }
    }
    if (!root.contains("objects") || !root["objects"].is_array())
        return issue(LoadError::bad_structure, "objects", "the scene needs an \"objects\" array");
    std::set<std::string> names;
    const json& objects = root["objects"];
    // No name is known yet at this level, so the index stands in for it: the third entry is
    // reported as objects[2].
    for (std::size_t i = 0; i < objects.size(); ++i)
        build_object(objects[i], nullptr, "objects[" + std::to_string(i) + "]", names);
}

void Build::set_fields() {
    for (auto& p : pending_) {
        const TypeInfo& info = p.component->type_info();
        // Setters report through Context into this same list, so a longer list after the loop
        // means that some field of this component failed.
        const std::size_t issues_before = issues.size();
        for (const auto& [key, value] : p.fields.items()) {
            // build_object has already used this key to choose the component's class.
            if (key == "type") continue;
            const FieldInfo* f = info.field(key);
            if (!f) {
                issue(LoadError::unknown_field, p.where + "." + key, "unknown field \"" + key + "\" of " + info.name);
                continue;
            }
            // A new context for each field, so that whatever the setter reports carries that
            // field's name.
            Context ctx(*this, p.where + "." + key);
            f->set(*p.component, value, ctx);
        }
        p.fields_ok = issues.size() == issues_before;
    }
}

// Runs after the fields of all components have been set, so a check may look at other components
// too. For each component the checks of single fields come before those of the component as a
// whole.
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

// Judges the text alone and does not touch the disk, so a path that passes may still name no file.
bool is_asset_path(const std::string& p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string::npos) return false;
    std::size_t start = 0;
    // The loop has to run when start equals the size: for "textures/" the part after the slash is
    // empty, and this last round is what refuses it.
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

LoadResult SceneLoader::load_file(Engine& engine, const std::string& name, int build_index, std::uint64_t serial) const {
    LoadResult result;
    // This is the name shown in issues. It keeps the same form wherever assets_dir_ points, while
    // the real path is put together below.
    std::string file = "assets/scenes/" + name + ".json";
    if (!valid_scene_name(name)) {
        result.issues.push_back({LoadError::unknown_scene, file, "", "\"" + name + "\" is not a scene name"});
        return result;
    }
    std::string text;
    if (!read_file(std::filesystem::path(assets_dir_) / "scenes" / (name + ".json"), text)) {
        result.issues.push_back({LoadError::file_not_found, file, "", "no scene \"" + name + "\""});
        return result;
    }
    return load_text(engine, text, file, name, build_index, serial);
}

// Gives either a complete scene or a list of issues, not a partly built scene.
LoadResult SceneLoader::load_text(Engine& engine, const std::string& text, const std::string& file, const std::string& name,
                                  int build_index, std::uint64_t serial) const {
    LoadResult result;
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        // The parser reports a byte offset, which line_of turns into a line number that an author
        // can look up.
        result.issues.push_back({LoadError::parse_error, file, "", "line " + std::to_string(line_of(text, e.byte)) + ": " + e.what()});
        return result;
    }
    if (!root.is_object()) {
        result.issues.push_back({LoadError::bad_structure, file, "", "a scene file holds one JSON object"});
        return result;
    }
    // Made before the Build, which fills it through a reference. If issues remain at the end, it
    // is destroyed on return together with what was built in it.
    auto scene = std::make_unique<Scene>(engine, name, build_index, serial);
    Build build(registry_, assets_dir_, file, *scene);
    for (const auto& [key, value] : root.items()) {
        (void)value;
        // "name" is accepted but not read; the scene is called by the name passed in.
        if (key != "meshes" && key != "prefabs" && key != "objects" && key != "name")
            build.issue(LoadError::bad_structure, key, "unknown key \"" + key + "\"");
    }
    if (root.contains("meshes")) build.read_meshes(root["meshes"]);
    build.read_objects(root);
    // Setters can reach the scene through Context, so its meshes and objects must be in place by
    // now.
    build.set_fields();
    build.run_checks();
    result.issues = std::move(build.issues);
    // Tests the moved-to list, since build.issues may no longer be relied on after the move.
    if (result.issues.empty()) result.scene = std::move(scene);
    return result;
}

}  // namespace rt
