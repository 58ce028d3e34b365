#pragma once
// Services the game reaches beyond the runtime (device, advertising, permissions), looked up by
// their interface type. The app provides them at start; tests provide fakes. The runtime itself
// knows none of the types.

#include <any>
#include <map>
#include <typeindex>

namespace rt {

class Services {
public:
    /// Makes `service` the one answer for T. The caller keeps ownership and keeps it alive.
    template <class T>
    void provide(T* service) {
        map_[std::type_index(typeid(T))] = service;
    }
    /// The service for T, or null when none was provided.
    template <class T>
    T* find() const {
        auto it = map_.find(std::type_index(typeid(T)));
        return it == map_.end() ? nullptr : std::any_cast<T*>(it->second);
    }

private:
    std::map<std::type_index, std::any> map_;
};

}  // namespace rt
