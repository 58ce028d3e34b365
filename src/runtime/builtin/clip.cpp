/*
 * Registers the clip's rectangle and anchor as its scene fields.
 */
#include "runtime/builtin/clip.h"

namespace rt {

void Clip::describe(ComponentSchema<Clip>& s) {
    s.field("rect", &Clip::rect);
    s.field("anchor", &Clip::anchor);
}

}  // namespace rt
