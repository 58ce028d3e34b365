#pragma once
// How a component type tells the runtime about itself: its scene-settable fields, the scene
// messages it answers and the checks a scene must pass for it. One `describe` function per type
// fills a `ComponentSchema<T>`; the loader sets fields through it and the runner prints them.
//
//     void candle::describe(rt::ComponentSchema<candle>& s) {
//         s.field("flicker_seconds", &candle::flicker_seconds);
//         s.field("sparks", &candle::sparks).exactly(3).with_component("particle_effect");
//         s.message("light", &candle::light);          // void(), void(int), Task() or Task(int)
//         s.check([](const candle& c, rt::CheckContext& ctx) { ... ctx.issue(...); });
//     }
//
// Field types: int, float, bool, std::string, std::vector<std::string>, std::vector<int>,
// std::vector<float>, glm::vec2/3/4, glm::quat, SceneObject*, Transform*, vectors of those two,
// TextAsset, std::vector<TextAsset>, AudioClip, Binding, EventHook. In JSON a reference is the
// object's path ("ui/home/title") or null, a text asset or clip is a path under the assets folder.

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "runtime/core/json_numbers.h"
#include "runtime/data/assets.h"
#include "runtime/data/load_issue.h"
#include "runtime/scene/component.h"
#include "runtime/scene/scene.h"
#include "runtime/scene/scene_object.h"
#include "runtime/scene/type_info.h"

namespace rt {

/// The longest text, in bytes, that one string of a scene and one field of a text asset's line
/// may hold: pages more than any text the app shows, so that a damaged file cannot make every
/// frame lay out megabytes. A longer one is an issue of the scene.
constexpr std::size_t max_text_bytes = 16 * 1024;

/// A call that the scene binds to a control or a hook: a message to an object, with at most one
/// integer. JSON: {"target": "table", "message": "boton", "arg": 3} ("arg" optional).
struct Binding {
    SceneObject* target = nullptr;
    std::string message;
    std::optional<int> argument;

    /// Sends the message; does nothing when no target is bound.
    void invoke() const;
};

/// An event list of bindings, invoked in order. JSON: a list of bindings (may be empty).
struct EventHook {
    std::vector<Binding> calls;
    void invoke() const {
        for (const auto& b : calls) b.invoke();
    }
};

namespace detail {

// JSON conversion of one field value; specialised per supported type in component_schema.cpp.
template <class M>
struct FieldCodec;

// M is a type, which parentheses would break.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define RT_DECLARE_CODEC(M)                                                 \
    template <>                                                             \
    struct FieldCodec<M> {                                                  \
        static void read(M& out, const nlohmann::json& j, FieldContext& c); \
        static nlohmann::json write(M const& v);                            \
    };
// NOLINTEND(bugprone-macro-parentheses)
RT_DECLARE_CODEC(int)
RT_DECLARE_CODEC(float)
RT_DECLARE_CODEC(bool)
RT_DECLARE_CODEC(std::string)
RT_DECLARE_CODEC(std::vector<std::string>)
RT_DECLARE_CODEC(std::vector<int>)
RT_DECLARE_CODEC(std::vector<float>)
RT_DECLARE_CODEC(glm::vec2)
RT_DECLARE_CODEC(glm::vec3)
RT_DECLARE_CODEC(glm::vec4)
RT_DECLARE_CODEC(glm::quat)
RT_DECLARE_CODEC(SceneObject*)
RT_DECLARE_CODEC(Transform*)
RT_DECLARE_CODEC(std::vector<SceneObject*>)
RT_DECLARE_CODEC(std::vector<Transform*>)
RT_DECLARE_CODEC(TextAsset)
RT_DECLARE_CODEC(std::vector<TextAsset>)
RT_DECLARE_CODEC(AudioClip)
RT_DECLARE_CODEC(Binding)
RT_DECLARE_CODEC(EventHook)
#undef RT_DECLARE_CODEC

// Size of a field's value for size constraints: elements of an array, lines of a text asset.
std::size_t element_count(const std::vector<std::string>& v);
template <class E>
std::size_t element_count(const std::vector<E>& v) {
    return v.size();
}

SceneObject* referenced_object(SceneObject* o);
SceneObject* referenced_object(Transform* t);

}  // namespace detail

/// Returned by `ComponentSchema::field` to add constraints to the field just declared.
template <class T, class M>
class FieldBuilder {
public:
    FieldBuilder(FieldInfo& info, M T::*member) : info_(info), member_(member) {}

    /// The array must have exactly `n` entries.
    FieldBuilder& exactly(std::size_t n) { return size_rule(n, n); }
    /// The array must have at least `n` entries.
    FieldBuilder& at_least(std::size_t n) { return size_rule(n, static_cast<std::size_t>(-1)); }

    /// Every referenced object (a single reference or each entry of an array) must be set and
    /// carry a component of this type name.
    FieldBuilder& with_component(std::string type_name) {
        add_check([member = member_, type_name = std::move(type_name)](const Component& c, CheckContext& ctx,
                                                                       const std::string& field) {
            const M& v = static_cast<const T&>(c).*member;
            auto test = [&](SceneObject* o, const std::string& place) {
                if (!o) {
                    ctx.issue(LoadError::dangling_reference, place, "no object set");
                } else if (!o->get_component(type_name)) {
                    ctx.issue(LoadError::missing_component, place,
                              "\"" + o->path() + "\" has no " + type_name + " component");
                }
            };
            if constexpr (std::is_same_v<M, SceneObject*> || std::is_same_v<M, Transform*>) {
                test(detail::referenced_object(v), field);
            } else {
                for (std::size_t i = 0; i < v.size(); ++i)
                    test(detail::referenced_object(v[i]), field + "[" + std::to_string(i) + "]");
            }
        });
        return *this;
    }

    /// Every text asset of the field must have at least `lines` lines, and each of its first
    /// `lines` lines at least `fields` fields separated by `separator`, none of them longer than
    /// `max_text_bytes` (0 fields: no field rule).
    FieldBuilder& text_lines(std::size_t lines, std::size_t fields = 0, char separator = '@');

private:
    FieldBuilder& size_rule(std::size_t min, std::size_t max) {
        add_check([member = member_, min, max](const Component& c, CheckContext& ctx, const std::string& field) {
            std::size_t n = detail::element_count(static_cast<const T&>(c).*member);
            if (n < min || n > max) {
                std::string want = min == max ? "exactly " + std::to_string(min) : "at least " + std::to_string(min);
                ctx.issue(LoadError::bad_size, field, "needs " + want + " entries, has " + std::to_string(n));
            }
        });
        return *this;
    }
    void add_check(std::function<void(const Component&, CheckContext&, const std::string&)> fn) {
        info_.check = [previous = std::move(info_.check), fn = std::move(fn), field = info_.name](const Component& c,
                                                                                                  CheckContext& ctx) {
            if (previous) previous(c, ctx);
            fn(c, ctx, field);
        };
    }

    FieldInfo& info_;
    M T::*member_;
};

/// Checks the lines and fields of text assets; used by `FieldBuilder::text_lines`.
void check_text_lines(const TextAsset& asset, std::size_t lines, std::size_t fields, char separator, CheckContext& ctx,
                      const std::string& place);

template <class T, class M>
FieldBuilder<T, M>& FieldBuilder<T, M>::text_lines(std::size_t lines, std::size_t fields, char separator) {
    add_check(
        [member = member_, lines, fields, separator](const Component& c, CheckContext& ctx, const std::string& field) {
            const M& v = static_cast<const T&>(c).*member;
            if constexpr (std::is_same_v<M, TextAsset>) {
                check_text_lines(v, lines, fields, separator, ctx, field);
            } else {
                for (std::size_t i = 0; i < v.size(); ++i)
                    check_text_lines(v[i], lines, fields, separator, ctx, field + "[" + std::to_string(i) + "]");
            }
        });
    return *this;
}

template <class T>
class ComponentSchema {
public:
    explicit ComponentSchema(TypeInfo& info) : info_(info) {}

    /// Declares a scene-settable field stored in `member`.
    template <class M>
    FieldBuilder<T, M> field(std::string name, M T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.set = [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
            detail::FieldCodec<M>::read(static_cast<T&>(c).*member, j, ctx);
        };
        f.get = [member](const Component& c) { return detail::FieldCodec<M>::write(static_cast<const T&>(c).*member); };
        info_.fields.push_back(std::move(f));
        return FieldBuilder<T, M>(info_.fields.back(), member);
    }

    /// A field with its own reader and writer, for values no codec covers.
    void custom_field(std::string name, std::function<void(T&, const nlohmann::json&, FieldContext&)> read,
                      std::function<nlohmann::json(const T&)> write) {
        FieldInfo f;
        f.name = std::move(name);
        f.set = [read](Component& c, const nlohmann::json& j, FieldContext& ctx) { read(static_cast<T&>(c), j, ctx); };
        f.get = [write](const Component& c) { return write(static_cast<const T&>(c)); };
        info_.fields.push_back(std::move(f));
    }

    /// Declares a scene message answered by a member function: void(), void(int), Task() or Task(int).
    template <class R, class... A>
    void message(std::string name, R (T::*method)(A...)) {
        static_assert(sizeof...(A) <= 1, "a scene message carries at most one integer");
        MessageInfo m;
        m.name = name;
        m.takes_int = sizeof...(A) == 1;
        m.call = [method](Component& c, int arg) {
            T& self = static_cast<T&>(c);
            if constexpr (std::is_same_v<R, Task>) {
                if constexpr (sizeof...(A) == 1) {
                    self.start_task((self.*method)(arg));
                } else {
                    self.start_task((self.*method)());
                }
            } else {
                static_assert(std::is_void_v<R>, "a message handler returns nothing or a Task");
                if constexpr (sizeof...(A) == 1) {
                    (self.*method)(arg);
                } else {
                    (self.*method)();
                }
            }
        };
        info_.messages.emplace(std::move(name), std::move(m));
    }

    /// A rule the scene must satisfy for this component, run after every field is set.
    void check(std::function<void(const T&, CheckContext&)> fn) {
        info_.checks.push_back([fn](const Component& c, CheckContext& ctx) { fn(static_cast<const T&>(c), ctx); });
    }

private:
    TypeInfo& info_;
};

}  // namespace rt
