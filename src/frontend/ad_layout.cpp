#include "frontend/ad_layout.h"

#include <cmath>

namespace fe {

const AdLayout& ad_layout() {
    static const AdLayout layout;
    return layout;
}

int countdown_whole_seconds(double seconds_left) {
    if (!(seconds_left > 0)) return 0;
    return static_cast<int>(std::ceil(seconds_left - 1e-9));
}

}  // namespace fe
