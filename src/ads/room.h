#pragma once
// The ads room's entry point for the app: registers its components (and services).

namespace platform {
struct RoomContext;
}

namespace game::ads {

/// Registers this room's component types with the engine and provides its services.
void install(platform::RoomContext& context);

}  // namespace game::ads
