/*
 * Registers the built-in component types under the names by which find looks them up.
 */
#include "runtime/schema/component_registry.h"

#include "runtime/builtin/animator.h"
#include "runtime/builtin/audio_source.h"
#include "runtime/builtin/box_collider.h"
#include "runtime/builtin/button.h"
#include "runtime/builtin/camera.h"
#include "runtime/builtin/clip.h"
#include "runtime/builtin/image.h"
#include "runtime/builtin/light.h"
#include "runtime/builtin/mesh_holder.h"
#include "runtime/builtin/particle_effect.h"
#include "runtime/builtin/text.h"

namespace rt {

// Adding a name again destroys the TypeInfo held under it, so run this before anything keeps a
// pointer from find, as components do with their type.
void ComponentRegistry::add_builtins() {
    add<Text>("text");
    add<Image>("image");
    add<Button>("button");
    add<Clip>("clip");
    add<AudioSource>("audio_source");
    add<ParticleEffect>("particle_effect");
    add<Animator>("animator");
    add<MeshHolder>("mesh_holder");
    add<BoxCollider>("box_collider");
    add<Camera>("camera");
    add<Light>("light");
}

}  // namespace rt
