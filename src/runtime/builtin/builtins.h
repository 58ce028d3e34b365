#pragma once
// The runtime's own component types, registered by name in one call.

#include "runtime/schema/component_registry.h"

namespace rt {

/// Registers text, image, button, audio_source, particle_effect, animator, mesh_holder,
/// box_collider, camera and light under those names.
void add_builtins(ComponentRegistry& registry);

}  // namespace rt
