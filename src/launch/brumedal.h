#pragma once
// `brumedal`: places the splash logo's object at a random height when the splash scene starts.
//
// The height is the runtime generator's `range(-25, -105)`: the first bound is inclusive and the
// second exclusive also when they are reversed, so the local y is a whole number from -25 down
// to -104 (-25 can be drawn, -105 cannot). The local x and z stay as the scene set them.
//
// Such heights are large for a scene measured in metres, so the splash scene puts the logo (a 3D
// emblem) under a parent scaled by 0.01 in front of the camera: the drawn offset is then 0.25 to
// 1.04 units below the parent, and the emblem lands somewhere in the middle band of the screen,
// above the studio name. Interface elements are laid out on the canvas and do not move with it.

#include "runtime/schema/component_schema.h"

namespace game {

class brumedal : public rt::Component {
public:
    static void describe(rt::ComponentSchema<brumedal>& s);

    void start() override;
};

}  // namespace game
