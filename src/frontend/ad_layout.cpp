/*
 * Holds the shared ad layout and works out the banner split and the countdown's number.
 */
#include "frontend/ad_layout.h"

#include <algorithm>
#include <cmath>

namespace fe {

const AdLayout& ad_layout() {
    static const AdLayout layout;
    return layout;
}

BannerParts banner_parts(glm::vec4 banner, float scale, float line_width, float type, float design_type) {
    const float pad = 6.0f * scale;
    const float height = std::max(ad_layout().banner_caption_height * scale, type * 1.2f);
    const bool grown = type > design_type * 1.001f;
    // Without a line there is no caption; an enlarged one is also dropped when it would take half
    // the banner's height.
    if (line_width <= 0.0f || (grown && (line_width > banner.z - 2.0f * pad || height >= banner.w * 0.5f)))
        return {banner, {}};
    return {{banner.x, banner.y, banner.z, banner.w - height},
            glm::vec4{banner.x + pad, banner.y + banner.w - height, banner.z - 2.0f * pad, height}};
}

int countdown_whole_seconds(double seconds_left) {
    // Written as a negation so that NaN gives 0 too.
    if (!(seconds_left > 0)) return 0;
    // The small allowance keeps 5.0000000001 at 5 instead of 6.
    return static_cast<int>(std::ceil(seconds_left - 1e-9));
}

}  // namespace fe
