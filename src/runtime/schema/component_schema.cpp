/*
 * Moves component fields between JSON and C++ values, fires bindings and checks the shape of text
 * assets. Each codec's read tests the kind of JSON it was given and reports a mismatch through the
 * FieldContext; its write gives the form that read accepts, so assets and objects go out as paths.
 * Single references, vectors and assets are assigned only once their value has been accepted,
 * whereas the list codecs clear the target first and can leave it short or with null entries.
 * References share read_reference, which tells a deliberate null from a failure.
 */
#include "runtime/schema/component_schema.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace rt {

using nlohmann::json;

// An unbound binding does nothing. The count from send is dropped, so a message that no component
// answers shows up only as the error line send logs.
void Binding::invoke() const {
    if (!target) return;
    target->scene().send(*target, message, argument);
}

namespace detail {
namespace {

const char* kind_of(const json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a boolean";
    // Has to come before is_number, which is true for integers as well: 3 is "an integer", 1.5
    // falls through to "a number".
    if (j.is_number_integer()) return "an integer";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "an array";
    return "an object";
}

void wrong(FieldContext& c, const json& j, const char* want, std::string_view suffix = {}) {
    c.issue(LoadError::bad_field_type, std::string("expected ") + want + ", got " + kind_of(j), suffix);
}

// A float field given a number a float cannot hold (1e39) has the right kind of value, only too
// large: say so instead of "expected a number, got a number".
void wrong_float(FieldContext& c, const json& j, const char* want, std::string_view suffix = {}) {
    if (j.is_number())
        return c.issue(LoadError::bad_field_type,
                       "the number " + j.dump() + " is out of range (a float holds up to 3.4e38)", suffix);
    wrong(c, j, want, suffix);
}

// Fills out element by element, so a failure at the third number leaves the first two written.
// Callers therefore pass a local and copy it over only on true.
template <class V>
bool read_floats(V& out, const json& j, FieldContext& c, int n, const char* want) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) {
        wrong(c, j, want);
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!float_value(j[i], out[i])) {
            // A number that does not fit is blamed on its own element, anything else on the whole
            // field. For a vec3, [0, 1e39, 0] is reported at "[1]", while [0, "a", 0] gives
            // "expected an array of 3 numbers, got an array".
            if (j[i].is_number()) {
                wrong_float(c, j[i], want, "[" + std::to_string(i) + "]");
            } else {
                wrong(c, j, want);
            }
            return false;
        }
    }
    return true;
}

// Returning null has two meanings, told apart by ok: JSON null is a valid empty reference and
// leaves ok true, while a wrong kind or an unresolved path sets it to false.
SceneObject* read_reference(const json& j, FieldContext& c, std::string_view suffix, bool& ok) {
    ok = true;
    if (j.is_null()) return nullptr;
    if (!j.is_string()) {
        wrong(c, j, "an object path or null", suffix);
        ok = false;
        return nullptr;
    }
    SceneObject* o = c.resolve(j.get<std::string>());
    // No issue is raised here because resolve has already recorded the dangling reference.
    if (!o) ok = false;
    return o;
}

json write_reference(const SceneObject* o) { return o ? json(o->path()) : json(nullptr); }

}  // namespace

void FieldCodec<int>::read(int& out, const json& j, FieldContext& c) {
    if (!int_value(j, out)) return wrong(c, j, "an integer");
}
json FieldCodec<int>::write(const int& v) { return v; }

void FieldCodec<float>::read(float& out, const json& j, FieldContext& c) {
    if (!float_value(j, out)) return wrong_float(c, j, "a number");
}
json FieldCodec<float>::write(const float& v) { return v; }

void FieldCodec<bool>::read(bool& out, const json& j, FieldContext& c) {
    if (!j.is_boolean()) return wrong(c, j, "true or false");
    out = j.get<bool>();
}
json FieldCodec<bool>::write(const bool& v) { return v; }

// A scene text longer than any the app shows is damage; it would be laid out every frame.
static bool too_long(FieldContext& c, const json& j, std::string_view suffix = {}) {
    // get_ref measures the string without copying it, but throws when the value is not a string,
    // so callers test is_string first. A text of exactly max_text_bytes passes.
    const std::size_t bytes = j.get_ref<const std::string&>().size();
    if (bytes <= max_text_bytes) return false;
    c.issue(LoadError::bad_content,
            "a text of " + std::to_string(bytes) + " bytes, more than the " + std::to_string(max_text_bytes) +
                " a text may hold",
            suffix);
    return true;
}

void FieldCodec<std::string>::read(std::string& out, const json& j, FieldContext& c) {
    if (!j.is_string()) return wrong(c, j, "a string");
    // An overlong text is reported and the field keeps the value it had.
    if (too_long(c, j)) return;
    out = j.get<std::string>();
}
json FieldCodec<std::string>::write(const std::string& v) { return v; }

void FieldCodec<std::vector<std::string>>::read(std::vector<std::string>& out, const json& j, FieldContext& c) {
    if (!j.is_array()) return wrong(c, j, "an array of strings");
    // Cleared only after the array test, so a value of the wrong kind leaves the old list alone. A
    // bad element ends the read but keeps those before it: ["a", 3, "c"] leaves just "a".
    out.clear();
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_string()) return wrong(c, j[i], "a string", "[" + std::to_string(i) + "]");
        if (too_long(c, j[i], "[" + std::to_string(i) + "]")) return;
        out.push_back(j[i].get<std::string>());
    }
}
json FieldCodec<std::vector<std::string>>::write(const std::vector<std::string>& v) { return v; }

void FieldCodec<std::vector<int>>::read(std::vector<int>& out, const json& j, FieldContext& c) {
    if (!j.is_array()) return wrong(c, j, "an array of integers");
    out.clear();
    for (std::size_t i = 0; i < j.size(); ++i) {
        int v = 0;
        // Stops at the first bad element, as the string list does: [1, 2, "x", 4] leaves 1 and 2
        // and reports "[2]".
        if (!int_value(j[i], v)) return wrong(c, j[i], "an integer", "[" + std::to_string(i) + "]");
        out.push_back(v);
    }
}
json FieldCodec<std::vector<int>>::write(const std::vector<int>& v) { return v; }

void FieldCodec<std::vector<float>>::read(std::vector<float>& out, const json& j, FieldContext& c) {
    if (!j.is_array()) return wrong(c, j, "an array of numbers");
    out.clear();
    for (std::size_t i = 0; i < j.size(); ++i) {
        float v = 0;
        if (!float_value(j[i], v)) return wrong_float(c, j[i], "a number", "[" + std::to_string(i) + "]");
        out.push_back(v);
    }
}
json FieldCodec<std::vector<float>>::write(const std::vector<float>& v) { return v; }

void FieldCodec<glm::vec2>::read(glm::vec2& out, const json& j, FieldContext& c) {
    glm::vec2 v;
    if (read_floats(v, j, c, 2, "an array of 2 numbers")) out = v;
}
// The json library turns a brace list into an object only when each element is a pair that starts
// with a string, so plain numbers make an array.
json FieldCodec<glm::vec2>::write(const glm::vec2& v) { return {v.x, v.y}; }

void FieldCodec<glm::vec3>::read(glm::vec3& out, const json& j, FieldContext& c) {
    glm::vec3 v;
    if (read_floats(v, j, c, 3, "an array of 3 numbers")) out = v;
}
json FieldCodec<glm::vec3>::write(const glm::vec3& v) { return {v.x, v.y, v.z}; }

void FieldCodec<glm::vec4>::read(glm::vec4& out, const json& j, FieldContext& c) {
    glm::vec4 v;
    if (read_floats(v, j, c, 4, "an array of 4 numbers")) out = v;
}
json FieldCodec<glm::vec4>::write(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }

void FieldCodec<glm::quat>::read(glm::quat& out, const json& j, FieldContext& c) {
    glm::vec4 v;
    // The file puts w last but this glm constructor takes it first: [0, 0, 0, 1] becomes quat(1,
    // 0, 0, 0), no rotation. Normalizing absorbs the rounding of numbers written as text.
    if (read_floats(v, j, c, 4, "a quaternion [x, y, z, w]")) out = glm::normalize(glm::quat(v.w, v.x, v.y, v.z));
}
json FieldCodec<glm::quat>::write(const glm::quat& v) { return {v.x, v.y, v.z, v.w}; }

void FieldCodec<SceneObject*>::read(SceneObject*& out, const json& j, FieldContext& c) {
    bool ok;
    SceneObject* o = read_reference(j, c, {}, ok);
    // Testing ok rather than o lets an explicit null clear the field while a failed lookup keeps
    // the old value.
    if (ok) out = o;
}
json FieldCodec<SceneObject*>::write(SceneObject* const& v) { return write_reference(v); }

void FieldCodec<Transform*>::read(Transform*& out, const json& j, FieldContext& c) {
    bool ok;
    SceneObject* o = read_reference(j, c, {}, ok);
    if (ok) out = o ? &o->transform() : nullptr;
}
json FieldCodec<Transform*>::write(Transform* const& v) { return write_reference(v ? &v->object() : nullptr); }

void FieldCodec<std::vector<SceneObject*>>::read(std::vector<SceneObject*>& out, const json& j, FieldContext& c) {
    if (!j.is_array()) return wrong(c, j, "an array of object paths");
    out.clear();
    for (std::size_t i = 0; i < j.size(); ++i) {
        bool ok;
        // A failed element is stored as null and the loop goes on, unlike in the string and number
        // lists. Later entries thus keep their index, and one load reports each bad path in the
        // list.
        out.push_back(read_reference(j[i], c, "[" + std::to_string(i) + "]", ok));
    }
}
json FieldCodec<std::vector<SceneObject*>>::write(const std::vector<SceneObject*>& v) {
    json a = json::array();
    for (auto* o : v) a.push_back(write_reference(o));
    return a;
}

void FieldCodec<std::vector<Transform*>>::read(std::vector<Transform*>& out, const json& j, FieldContext& c) {
    if (!j.is_array()) return wrong(c, j, "an array of object paths");
    out.clear();
    for (std::size_t i = 0; i < j.size(); ++i) {
        bool ok;
        SceneObject* o = read_reference(j[i], c, "[" + std::to_string(i) + "]", ok);
        out.push_back(o ? &o->transform() : nullptr);
    }
}
json FieldCodec<std::vector<Transform*>>::write(const std::vector<Transform*>& v) {
    json a = json::array();
    for (auto* t : v) a.push_back(write_reference(t ? &t->object() : nullptr));
    return a;
}

void FieldCodec<TextAsset>::read(TextAsset& out, const json& j, FieldContext& c) {
    if (!j.is_string()) return wrong(c, j, "a text asset path");
    TextAsset a{j.get<std::string>(), {}};
    // Reading goes into a local, so a missing file leaves both the old path and the old text in
    // place.
    if (c.read_asset(a.path, a.text)) out = std::move(a);
}
json FieldCodec<TextAsset>::write(const TextAsset& v) { return v.path; }

void FieldCodec<std::vector<TextAsset>>::read(std::vector<TextAsset>& out, const json& j, FieldContext& c) {
    if (!j.is_array()) return wrong(c, j, "an array of text asset paths");
    out.clear();
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_string()) return wrong(c, j[i], "a text asset path", "[" + std::to_string(i) + "]");
        TextAsset a{j[i].get<std::string>(), {}};
        // The result is ignored on purpose of position: the entry keeps its path even if the file
        // could not be read, so the entries after it do not shift. Only an element that is not a
        // string ends the list early.
        c.read_asset(a.path, a.text);
        out.push_back(std::move(a));
    }
}
json FieldCodec<std::vector<TextAsset>>::write(const std::vector<TextAsset>& v) {
    json a = json::array();
    for (const auto& t : v) a.push_back(t.path);
    return a;
}

void FieldCodec<AudioClip>::read(AudioClip& out, const json& j, FieldContext& c) {
    if (j.is_null()) {
        out = {};
        return;
    }
    if (!j.is_string()) return wrong(c, j, "an audio clip path or null");
    AudioClip clip{j.get<std::string>(), 0};
    // Only the header is read: the music runs to megabytes that the front-end streams itself.
    std::unique_ptr<std::istream> in = c.open_asset(clip.path);
    // open_asset has recorded the missing file by now, so the old clip is simply kept.
    if (!in) return;
    clip.duration_seconds = wav_duration(*in);
    out = std::move(clip);
}
// An empty path stands for no clip and is written as null, which read turns back into an empty
// clip.
json FieldCodec<AudioClip>::write(const AudioClip& v) { return v.path.empty() ? json(nullptr) : json(v.path); }

void FieldCodec<Binding>::read(Binding& out, const json& j, FieldContext& c) {
    int arg = 0;
    if (j.is_null()) {
        out = {};
        return;
    }
    // The order of these tests matters: on a const json, operator[] with a missing key is
    // undefined, so contains comes before each lookup. The last test also fills arg as a side
    // effect; without an "arg" key it stays 0 and goes unused.
    if (!j.is_object() || !j.contains("target") || !j.contains("message") || !j["message"].is_string() ||
        (j.contains("arg") && !int_value(j["arg"], arg))) {
        return wrong(c, j, "a binding {\"target\": PATH, \"message\": NAME, \"arg\": INT}");
    }
    for (const auto& [key, value] : j.items()) {
        (void)value;
        // An unknown key is recorded, at ".delay" for a key "delay", but does not stop the binding
        // from being read.
        if (key != "target" && key != "message" && key != "arg")
            c.issue(LoadError::unknown_field, "unknown key \"" + key + "\" in a binding", "." + key);
    }
    bool ok;
    Binding b;
    b.target = read_reference(j["target"], c, ".target", ok);
    // A null target passes with ok true and gives an unbound binding; only a failed reference
    // leaves out untouched.
    if (!ok) return;
    b.message = j["message"].get<std::string>();
    // Left unset when the key is absent, so that write can tell no argument from an argument of 0
    // and leaves the key out again.
    if (j.contains("arg")) b.argument = arg;
    out = std::move(b);
}
json FieldCodec<Binding>::write(const Binding& v) {
    if (!v.target) return nullptr;
    json j{{"target", v.target->path()}, {"message", v.message}};
    if (v.argument) j["arg"] = *v.argument;
    return j;
}

void FieldCodec<EventHook>::read(EventHook& out, const json& j, FieldContext& c) {
    if (!j.is_array()) return wrong(c, j, "an array of bindings");
    out.calls.clear();
    for (const auto& item : j) {
        // A fresh binding for each item, so a failed read leaves its target null instead of
        // showing the previous item's. Such items, and those with a null target, are dropped and
        // the later calls move up.
        Binding b;
        FieldCodec<Binding>::read(b, item, c);
        if (b.target) out.calls.push_back(std::move(b));
    }
}
json FieldCodec<EventHook>::write(const EventHook& v) {
    json a = json::array();
    for (const auto& b : v.calls) a.push_back(FieldCodec<Binding>::write(b));
    return a;
}

std::size_t element_count(const std::vector<std::string>& v) { return v.size(); }

SceneObject* referenced_object(SceneObject* o) { return o; }
// The null test is needed because object() dereferences the transform's owner.
SceneObject* referenced_object(Transform* t) { return t ? &t->object() : nullptr; }

}  // namespace detail

// Splits the text at newlines into views of asset.text, then measures the first `lines` of them;
// lines beyond that are allowed and not examined. Both counts are minimums.
void check_text_lines(const TextAsset& asset, std::size_t lines, std::size_t fields, char separator, CheckContext& ctx,
                      const std::string& place) {
    std::vector<std::string_view> split;
    std::string_view text = asset.text;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        // The piece after the last newline counts as a line, even when empty: "a\nb\n" gives three
        // lines and an empty text gives one.
        split.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (split.size() < lines) {
        ctx.issue(
            LoadError::bad_size, place,
            asset.path + " has " + std::to_string(split.size()) + " lines, needs at least " + std::to_string(lines));
        // The loop below indexes split up to lines, so it must not run on a shorter text.
        return;
    }
    // With fields at 0 only the line count is checked; field lengths are not looked at either.
    if (fields == 0) return;
    for (std::size_t i = 0; i < lines; ++i) {
        std::size_t n = 1;
        std::size_t field_start = 0;
        bool reported_length = false;
        // Runs one past the last character so that the end of the line closes the final field. For
        // "a;bc" split at ';', k = 1 closes a field of 1 byte and raises n to 2, then k = 4 closes
        // one of 2 bytes and leaves n at 2.
        for (std::size_t k = 0; k <= split[i].size(); ++k) {
            if (k < split[i].size() && split[i][k] != separator) continue;
            // Only the first overlong field of a line is reported; the scan still goes on, because
            // n has to be complete for the test after the loop.
            if (k - field_start > max_text_bytes && !reported_length) {
                ctx.issue(LoadError::bad_content, place,
                          asset.path + " line " + std::to_string(i + 1) + " field " + std::to_string(n) + " is " +
                              std::to_string(k - field_start) + " bytes long, more than the " +
                              std::to_string(max_text_bytes) + " a text may hold");
                reported_length = true;
            }
            if (k < split[i].size()) ++n;
            field_start = k + 1;
        }
        // n starts at 1, so an empty line counts as one empty field and passes when fields is 1.
        if (n < fields) {
            ctx.issue(LoadError::bad_content, place,
                      asset.path + " line " + std::to_string(i + 1) + " has " + std::to_string(n) +
                          " fields, needs at least " + std::to_string(fields));
        }
    }
}

}  // namespace rt
