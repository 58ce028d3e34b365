#pragma once
// Mesh holder: shows a mesh that the scene defines by name. All holders of one mesh share it
// until the game first asks for `mesh()`: then the holder makes its own copy, so edits (a card's
// texture coordinates) reach only this object.

#include <memory>
#include <string>
#include <vector>

#include "runtime/schema/component_schema.h"

namespace rt {

class MeshHolder : public Component {
public:
    static void describe(ComponentSchema<MeshHolder>& s);

    /// A thin mesh that lies in piles of its kind, as a card does: the front-end draws the edges
    /// of a pile of them lying flat, and filters it for the slant at which a table shows it.
    bool stacks = false;

    /// The mesh shared by every holder of it.
    const Mesh& shared_mesh() const { return *shared_; }
    /// This object's own copy, made on first access.
    Mesh& mesh();
    bool has_instance() const { return instance_ != nullptr; }
    /// What is drawn: the own copy if there is one, else the shared mesh.
    const Mesh& drawn_mesh() const { return instance_ ? *instance_ : *shared_; }
    const std::string& mesh_name() const { return mesh_name_; }

    /// A copy of the texture coordinates (of the own mesh; makes it if needed).
    std::vector<glm::vec2> uvs();
    /// Replaces the texture coordinates of the own mesh as a whole array.
    void set_uvs(std::vector<glm::vec2> uvs);

    void dump_state(nlohmann::json& out) const override;

private:
    std::string mesh_name_;
    std::shared_ptr<const Mesh> shared_;
    std::unique_ptr<Mesh> instance_;
    friend struct MeshHolderAccess;
};

}  // namespace rt
