/*
 * Binds each built-in component class to the string name it is registered under, in a single
 * function that keeps no state of its own.
 */
#include "runtime/builtin/builtins.h"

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

// A further built-in type needs both its header included above and a line here; the string is
// given separately from the class name.
void add_builtins(ComponentRegistry& registry) {
    registry.add<Text>("text");
    registry.add<Image>("image");
    registry.add<Button>("button");
    registry.add<Clip>("clip");
    registry.add<AudioSource>("audio_source");
    registry.add<ParticleEffect>("particle_effect");
    registry.add<Animator>("animator");
    registry.add<MeshHolder>("mesh_holder");
    registry.add<BoxCollider>("box_collider");
    registry.add<Camera>("camera");
    registry.add<Light>("light");
}

}  // namespace rt
