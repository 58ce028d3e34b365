#pragma once
// The soft shadow a seated figure casts on the table: a blob under each hand and forearm that
// darkens as the hand comes down to the cloth and fades as it rises, and a wide one along the
// near side of her body where she leans over the table. The candles light her from several
// sides, so a blob straight below reads better than a sharp cast shadow, and costs a few quads.
// Pure maths on the bones' world matrices; the scene renderer draws the blobs in its shadow pass.

#include <vector>

#include <glm/glm.hpp>

#include "runtime/builtin/backdrop.h"

namespace fe {

class FigureModel;

struct ShadowBlob {
    glm::vec3 centre;  // on the table top
    glm::vec3 half_a;  // half extents along the cloth, world units
    glm::vec3 half_b;
    float alpha = 0.0f;  // how dark at its middle, 0 to 1
};

/// The blobs `model` casts on `table` with its bones at `bones` (world matrices, as
/// `FigureModel::bone_matrices` gives them). A bone higher than `max_height` above the cloth, or
/// off it, casts none; a model without the bones named here casts none of theirs.
std::vector<ShadowBlob> figure_shadow(const FigureModel& model, const std::vector<glm::mat4>& bones,
                                      const rt::ShadowArea& table, float max_height = 0.3f);

}  // namespace fe
