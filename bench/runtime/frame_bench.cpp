// The runtime's own cost per frame: 80 objects whose components do nothing each frame, and the
// same with 80 timed tasks waiting seconds (none due), so the figure is the bookkeeping alone.

#include <string>

#include <benchmark/benchmark.h>

#include "runtime/engine/engine.h"
#include "runtime/schema/component_schema.h"

namespace {

struct Idle : rt::Component {
    static void describe(rt::ComponentSchema<Idle>& s) { s.message("wait_long", &Idle::wait_long); }
    void update() override {}
    rt::Task wait_long() { co_await rt::wait_seconds(1e9); }
};

std::string scene_of(int objects) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < objects; ++i) {
        if (i) s += ",";
        s += R"({"name": "o)" + std::to_string(i) + R"(", "components": [{"type": "idle"}]})";
    }
    return s + "]}";
}

void frame(benchmark::State& state, bool with_tasks) {
    rt::Engine engine(rt::EngineConfig{".", "", 1});
    engine.registry().add<Idle>("idle");
    engine.clock().use_fixed_step(1.0 / 60);
    engine.load_text_now(scene_of(80), "bench");
    if (with_tasks)
        for (rt::SceneObject* o : engine.scene()->all_objects()) engine.scene()->send(*o, "wait_long");
    for (auto _ : state) engine.frame(1.0 / 60);
    state.SetLabel(with_tasks ? "80 objects, 80 waiting tasks" : "80 objects");
}

void BM_Frame80Objects(benchmark::State& state) { frame(state, false); }
void BM_Frame80ObjectsAnd80Tasks(benchmark::State& state) { frame(state, true); }

BENCHMARK(BM_Frame80Objects);
BENCHMARK(BM_Frame80ObjectsAnd80Tasks);

}  // namespace

BENCHMARK_MAIN();
