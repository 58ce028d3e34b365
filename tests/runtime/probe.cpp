/*
 * Gives tests a component whose handlers leave a trace. `describe` ties field and message names to
 * members, and once `register_probe` has run on an engine, its scenes can hold probes and send to
 * them. The tasks stamp their steps with the frame count, so a test can tell when each one ran.
 */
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
    s.message("spawns", &Probe::spawns);
    s.message("holds", &Probe::holds);
}

std::int64_t Probe::frame() const { return engine().clock().frame_count(); }

rt::Task Probe::waits() {
    calls.push_back("first@" + std::to_string(frame()));
    // Dividing by 100.0 keeps the fraction: number 2 waits 0.02 s, where integer division would
    // give 0.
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

rt::Task Probe::spawns() {
    co_await rt::next_frame();
    calls.push_back("spawns@" + std::to_string(frame()));
    // Taken before the start, this is the level the loop below waits to return to; tasks started
    // on another probe do not raise it.
    const std::size_t before = task_count();
    start_task(waits());
    if (buddy)
        if (auto* other = buddy->get_component<Probe>()) other->start_task(other->waits());
    while (task_count() > before) co_await rt::next_frame();
    calls.push_back("joined@" + std::to_string(frame()));
}

rt::Task Probe::holds() {
    // The destructor runs when the coroutine frame goes, at its end or while suspended, so a task
    // cut off in its wait raises `frames_destroyed` but not `frames_held`.
    struct Guard {
        ~Guard() { ++frames_destroyed; }
    } guard;
    calls.push_back("holds@" + std::to_string(frame()));
    co_await rt::wait_seconds(number / 100.0);
    calls.push_back("held@" + std::to_string(frame()));
    ++frames_held;
}

void register_probe(rt::Engine& engine) { engine.registry().add<Probe>("probe"); }

}  // namespace test
