#include "cards/carta.h"

#include <string>

#include "runtime/builtin/mesh_holder.h"
#include "runtime/builtin/particle_effect.h"

namespace game {
namespace {

// Glide factors, applied once per frame and not scaled by the frame time: the approach is
// exponential and its speed follows the frame rate, as the cards have always moved.
constexpr float position_factor = 0.07f;
constexpr float rotation_factor = 0.7f;
// Squared distance below which a card snaps onto its target (a distance of 0.001 units).
constexpr float snap_distance_squared = 0.000001f;

// Normalised linear interpolation from `from` toward `to` by `t`, the shorter way round.
glm::quat nlerp(glm::quat from, glm::quat to, float t) {
    if (glm::dot(from, to) < 0.0f) to = -to;
    glm::quat q(from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
                from.z + (to.z - from.z) * t);
    return glm::normalize(q);
}

}  // namespace

void carta::describe(rt::ComponentSchema<carta>& s) {
    s.field("num", &carta::num);
    s.field("num2", &carta::num2);
    s.field("mipos", &carta::mipos);
    s.field("mirot", &carta::mirot);
    s.field("dale", &carta::dale);
    s.field("fx", &carta::fx);
    s.check([](const carta& c, rt::CheckContext& ctx) {
        const rt::SceneObject& o = c.object();
        const auto* holder = o.get_component<rt::MeshHolder>();
        if (!holder) {
            ctx.issue(rt::LoadError::missing_component, "mesh", "a card needs a mesh_holder for its face");
        } else if (!holder->mesh_name().empty() && holder->shared_mesh().uvs.size() < 4) {
            // An empty name means the holder's own field failed and reported already.
            ctx.issue(rt::LoadError::bad_content, "mesh",
                      "the card mesh \"" + holder->mesh_name() + "\" needs at least four texture coordinates");
        }
        const rt::SceneObject* sparks = o.child(1);
        if (!sparks) {
            ctx.issue(rt::LoadError::missing_component, "fx",
                      "a card needs a child at index 1 carrying its travel particle_effect");
        } else if (!sparks->get_component("particle_effect")) {
            ctx.issue(rt::LoadError::missing_component, "fx",
                      "child 1 \"" + sparks->path() + "\" has no particle_effect");
        }
    });
}

void carta::start() {
    set_carta();
    dale = false;
    mipos = transform().position();
    mirot = transform().rotation();
    if (rt::SceneObject* child = object().child(1)) fx = &child->transform();
}

void carta::set_carta() {
    auto* holder = get_component<rt::MeshHolder>();
    if (!holder) return;  // refused by the scene check; never reached in a loaded scene
    mesh = &holder->mesh();
    uvs = holder->uvs();
    if (uvs.size() < 4) return;  // refused by the scene check
    int column = num % 13;
    int row = 5 - num / 13;
    float u = static_cast<float>(column) * cell_width;
    float v = static_cast<float>(row) * cell_height;
    uvs[0] = {u, v};
    uvs[1] = {u + cell_width, v};
    uvs[2] = {u, v + cell_height};
    uvs[3] = {u + cell_width, v + cell_height};
    holder->set_uvs(uvs);
}

void carta::ubica(glm::vec3 a, glm::quat b) {
    mipos = a;
    mirot = b;
    dale = true;
    if (fx)
        if (auto* effect = fx->object().get_component<rt::ParticleEffect>()) effect->play();
}

void carta::update() {
    if (!dale) return;
    rt::Transform& t = transform();
    glm::vec3 p = t.position();
    t.set_position(p + (mipos - p) * position_factor);
    t.set_rotation(nlerp(t.rotation(), mirot, rotation_factor));
    // Only the position decides the stop; a rotation-only target is thus reached in one step.
    glm::vec3 d = t.position() - mipos;
    if (glm::dot(d, d) < snap_distance_squared) {
        t.set_position(mipos);
        t.set_rotation(mirot);
        dale = false;
        stop_effect();
    }
}

void carta::stop_effect() {
    if (fx)
        if (auto* effect = fx->object().get_component<rt::ParticleEffect>()) effect->stop();
}

}  // namespace game
