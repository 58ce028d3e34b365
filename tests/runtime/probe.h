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

    static inline int destroyed = 0;       // a static survives scene loads
    static inline std::vector<int> poked;  // the `number` of each probe poked, in the order poked
    static inline int statics_kept = 0;

    ~Probe() override { ++destroyed; }
    void awake() override { calls.push_back("awake"); }
    void start() override { calls.push_back("start"); }

    void ping() { calls.push_back("ping"); }
    void poke(int n) {
        calls.push_back("poke " + std::to_string(n));
        poked.push_back(number);
    }
    /// Logs each step with the frame it ran in: "wait@F" for a wait of `number` hundredths.
    rt::Task waits();
    rt::Task ticks(int n);
    /// Waits a frame, then starts `waits` on itself and on `buddy` from inside its own step, and
    /// waits for its own to end (a task nested in a task).
    rt::Task spawns();
    /// "holds@F", a wait of `number` hundredths, "held@F"; counts the frames of these tasks
    /// destroyed (whether or not they ran to their end) and those that got past their wait.
    rt::Task holds();
    static inline int frames_destroyed = 0;
    static inline int frames_held = 0;

    std::int64_t frame() const;
};

/// A probe registry entry for a test engine.
void register_probe(rt::Engine& engine);

}  // namespace test
