/*
 * Binds a holder to a scene mesh by name and gives it a copy of its own once one is asked for.
 * Loading fills the shared pointer, mesh() clones from it, and both texture coordinate accessors
 * go through mesh().
 */
#include "runtime/builtin/mesh_holder.h"

namespace rt {

void MeshHolder::describe(ComponentSchema<MeshHolder>& s) {
    s.custom_field(
        "mesh",
        [](MeshHolder& m, const nlohmann::json& j, FieldContext& ctx) {
            if (!j.is_string()) return ctx.issue(LoadError::bad_field_type, "expected the name of a mesh of the scene");
            auto shared = ctx.scene().shared_mesh(j.get<std::string>());
            if (!shared)
                return ctx.issue(LoadError::unknown_mesh, "the scene defines no mesh \"" + j.get<std::string>() + "\"");
            // Set only after the lookup succeeds, so a bad name changes neither the name nor the
            // pointer.
            m.mesh_name_ = j.get<std::string>();
            m.shared_ = std::move(shared);
        },
        [](const MeshHolder& m) { return nlohmann::json(m.mesh_name_); });
    s.field("stacks", &MeshHolder::stacks);
    s.check([](const MeshHolder& m, CheckContext& ctx) {
        if (!m.shared_) ctx.issue(LoadError::unknown_mesh, "mesh_holder.mesh", "no mesh set");
    });
}

Mesh& MeshHolder::mesh() {
    // The shared mesh must be set by now, as the copy dereferences it.
    if (!instance_) instance_ = std::make_unique<Mesh>(*shared_);
    return *instance_;
}

std::vector<glm::vec2> MeshHolder::uvs() { return mesh().uvs; }

void MeshHolder::set_uvs(std::vector<glm::vec2> uvs) { mesh().uvs = std::move(uvs); }

void MeshHolder::dump_state(nlohmann::json& out) const {
    nlohmann::json uv = nlohmann::json::array();
    // Reads the drawn mesh because uvs() would create a copy and so change own_instance.
    for (const auto& p : drawn_mesh().uvs) uv.push_back({p.x, p.y});
    out["uvs"] = std::move(uv);
    out["own_instance"] = has_instance();
}

}  // namespace rt
