#include "frontend/figure_shadow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frontend/figure_model.h"

namespace fe {
namespace {

glm::vec3 origin_of(const glm::mat4& m) { return glm::vec3(m[3]); }

// How dark a blob is for a caster this high above the cloth: full at the cloth, none at the limit.
float darkness(float height, float max_height, float full) {
    const float t = std::clamp(1.0f - height / max_height, 0.0f, 1.0f);
    return full * t * t;
}

// A direction along the cloth, or `fallback` where the given one stands upright.
glm::vec3 flat(glm::vec3 v, glm::vec3 fallback) {
    v.y = 0.0f;
    return glm::dot(v, v) > 1e-8f ? glm::normalize(v) : fallback;
}

}  // namespace

std::vector<ShadowBlob> figure_shadow(const FigureModel& model, const std::vector<glm::mat4>& bones,
                                      const rt::ShadowArea& table, float max_height) {
    std::vector<ShadowBlob> blobs;
    auto bone = [&](const char* name) -> const glm::mat4* {
        const int i = model.bone_index(name);
        return i >= 0 && static_cast<std::size_t>(i) < bones.size() ? &bones[static_cast<std::size_t>(i)] : nullptr;
    };
    auto lay = [&](glm::vec3 at, glm::vec3 along, float half_length, float half_width, float full) {
        const float height = at.y - table.top_y;
        if (height < -0.02f || height > max_height || !table.contains(at)) return;
        // Higher casters spread wider and softer.
        const float spread = 1.0f + 2.5f * std::max(height, 0.0f);
        const glm::vec3 a = flat(along, {1.0f, 0.0f, 0.0f});
        const glm::vec3 b{a.z, 0.0f, -a.x};
        blobs.push_back({{at.x, table.top_y, at.z},
                         a * (half_length * spread),
                         b * (half_width * spread),
                         darkness(std::max(height, 0.0f), max_height, full)});
    };
    for (const char* side : {"l", "r"}) {
        const std::string s(side);
        const glm::mat4* hand = bone(("hand_" + s).c_str());
        const glm::mat4* elbow = bone(("elbow_" + s).c_str());
        if (!hand) continue;
        const glm::vec3 wrist = origin_of(*hand);
        // The hand runs from the wrist to the middle finger's tip bone (along the bone's -y
        // where the model has no such finger).
        const glm::mat4* finger = bone(("middle_2_" + s).c_str());
        glm::vec3 toward_fingers =
            finger ? origin_of(*finger) - wrist : glm::vec3((*hand) * glm::vec4(0.0f, -1.0f, 0.0f, 0.0f));
        const float reach = finger ? glm::length(toward_fingers) : 0.09f;
        toward_fingers = glm::normalize(toward_fingers);
        lay(wrist + toward_fingers * (reach * 0.6f), toward_fingers, reach * 0.5f + 0.05f, 0.075f, 0.75f);
        if (elbow) {
            const glm::vec3 e = origin_of(*elbow);
            lay((e + wrist) * 0.5f, wrist - e, glm::length(wrist - e) * 0.5f + 0.04f, 0.07f, 0.5f);
        }
    }
    // Her body along the near side of the cloth, darkest where she leans closest to it.
    if (const glm::mat4* chest = bone("chest")) {
        const glm::vec3 c = origin_of(*chest);
        const float gap = std::max(0.0f, table.min_xz.y - c.z);
        const float full = 0.42f * std::clamp(1.0f - gap / 0.35f, 0.0f, 1.0f);
        if (full > 0.0f && c.x >= table.min_xz.x && c.x <= table.max_xz.x)
            blobs.push_back({{c.x, table.top_y, std::max(c.z, table.min_xz.y) + 0.05f},
                             {0.24f, 0.0f, 0.0f},
                             {0.0f, 0.0f, 0.09f},
                             full});
    }
    return blobs;
}

}  // namespace fe
