#pragma once
// Component types by name: the loader creates components through it.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/schema/component_schema.h"

namespace rt {

class ComponentRegistry {
public:
    /// Registers T under `name`; T needs `static void describe(ComponentSchema<T>&)` and a default
    /// constructor. Registering a name twice replaces the first.
    template <class T>
    void add(std::string name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->create = [] { return std::make_unique<T>(); };
        ComponentSchema<T> schema(*info);
        T::describe(schema);
        types_[std::move(name)] = std::move(info);
    }

    const TypeInfo* find(std::string_view name) const {
        auto it = types_.find(name);
        return it == types_.end() ? nullptr : it->second.get();
    }

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
};

}  // namespace rt
