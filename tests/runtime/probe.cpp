#include "runtime/probe.h"

#include "runtime/engine/engine.h"

namespace test {

void Probe::describe(rt::ComponentSchema<Probe>& s) {
    s.field("number", &Probe::number);
    s.field("buddy", &Probe::buddy);
    s.message("ping", &Probe::ping);
    s.message("poke", &Probe::poke);
    s.message("waits", &Probe::waits);
    s.message("ticks", &Probe::ticks);
}

void Probe::update() {
    if (engine().input().key_down("space")) calls.push_back("space@" + std::to_string(frame()));
}

std::int64_t Probe::frame() const { return engine().clock().frame_count(); }

rt::Task Probe::waits() {
    calls.push_back("first@" + std::to_string(frame()));
    co_await rt::wait_seconds(number / 100.0);
    calls.push_back("second@" + std::to_string(frame()));
    co_await rt::next_frame();
    calls.push_back("third@" + std::to_string(frame()));
}

rt::Task Probe::ticks(int n) {
    for (int i = 0; i < n; ++i) {
        calls.push_back("tick " + std::to_string(i) + "@" + std::to_string(frame()));
        co_await rt::wait_seconds(0.05);
    }
}

void register_probe(rt::Engine& engine) { engine.registry().add<Probe>("probe"); }

}  // namespace test
