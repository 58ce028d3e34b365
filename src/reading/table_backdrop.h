#pragma once
// The "table_room" backdrop of the main scene: the fortune-teller's room (floor, walls,
// curtains, her high-backed chair), the table with its cloth and two candles, built by code in
// world space (metres, y up) around the scene's own objects, with textures painted by code.
// The table top is the backdrop's shadow area; the scene's candle lights burn at the flames
// `table_backdrop_flames` gives.
//
// The table top is at y = 0.92, so that cards lying at y = 0.9214 rest on the cloth.

#include <vector>

#include <glm/glm.hpp>

#include "runtime/builtin/backdrop.h"

namespace game::reading {

constexpr float table_top_y = 0.92f;

/// The table top, where the cards lie and cast their shadows.
rt::ShadowArea table_area();
/// Where the candles' flames burn.
std::vector<glm::vec3> table_backdrop_flames();
/// The room and the table around the main scene.
rt::Backdrop build_table_backdrop();

}  // namespace game::reading
