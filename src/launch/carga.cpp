/*
 * Runs a delayed scene change as a task, so `start` returns without blocking while the wait and
 * the load go on.
 */
#include "launch/carga.h"

#include "runtime/engine/engine.h"

namespace game {

void carga::describe(rt::ComponentSchema<carga>& s) {
    s.field("tiempo", &carga::tiempo);
    s.field("que", &carga::que);
    s.check([](const carga& c, rt::CheckContext& ctx) {
        // Zero passes, being the first build index.
        if (c.que < 0) ctx.issue(rt::LoadError::bad_content, "que", "a build index cannot be negative");
    });
}

void carga::start() { start_task(load_after_delay()); }

rt::Task carga::load_after_delay() {
    co_await rt::wait_seconds(tiempo);
    co_await rt::wait_for_load(engine().load_async(que));
}

}  // namespace game
