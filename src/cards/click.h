#pragma once
// `click`: the tap relay. A tap on the object's collider sends the scene message `funcion` with
// the integer `num` to the object `object`, but only while the table accepts taps
// (`principal::clicable`). The main scene puts one on each of the three deal piles, sending
// `escoje` with the pile number to the table object.

#include <string>

#include "runtime/schema/component_schema.h"

namespace game {

class click : public rt::Component {
public:
    static void describe(rt::ComponentSchema<click>& s);

    /// The object that receives the message. NOTE: the name hides `rt::Component::object()`
    /// inside this class; the relay's own object is reached as `rt::Component::object()`.
    rt::SceneObject* object = nullptr;
    /// The integer sent with the message.
    int num = 0;
    /// The name of the scene message.
    std::string funcion;

    void on_tap() override;
    bool takes_taps() const override;
};

}  // namespace game
