#pragma once
// A component for runtime tests: it records what reaches it and runs small timed tasks.

#include <string>
#include <vector>

#include "runtime/schema/component_schema.h"

namespace test {

class Probe : public rt::Component {
public:
    static void describe(rt::ComponentSchema<Probe>& s);

    int number = 0;
    std::vector<std::string> calls;  // "awake", "start", "ping", "poke 3", "step 1"...
    rt::SceneObject* buddy = nullptr;

    static inline int destroyed = 0;  // a static survives scene loads
    static inline int statics_kept = 0;

    ~Probe() override { ++destroyed; }
    void awake() override { calls.push_back("awake"); }
    void start() override { calls.push_back("start"); }
    /// Records "space@F" in each frame step in which the space key is down.
    void update() override;

    void ping() { calls.push_back("ping"); }
    void poke(int n) { calls.push_back("poke " + std::to_string(n)); }
    /// Logs each step with the frame it ran in: "wait@F" for a wait of `number` hundredths.
    rt::Task waits();
    rt::Task ticks(int n);

    std::int64_t frame() const;
};

/// A probe registry entry for a test engine.
void register_probe(rt::Engine& engine);

}  // namespace test
