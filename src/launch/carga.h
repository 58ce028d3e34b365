#pragma once
// `carga`: when its scene starts, waits `tiempo` seconds of scene time, then loads the scene with
// build index `que` asynchronously and waits for the load. The splash scene uses it to open the
// main scene; the load ends the splash scene, and this component with it.

#include "runtime/schema/component_schema.h"

namespace game {

class carga : public rt::Component {
public:
    static void describe(rt::ComponentSchema<carga>& s);

    float tiempo = 0.0f;  // seconds between the scene's start and the load
    int que = 0;          // build index of the scene to load

    void start() override;

private:
    rt::Task load_after_delay();
};

}  // namespace game
