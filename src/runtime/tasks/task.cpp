#include "runtime/tasks/task.h"

#include <exception>
#include <string>

#include "runtime/core/log.h"

namespace rt {

void Task::promise_type::unhandled_exception() {
    // A task that throws ends there: the error is logged and the frame loop goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        log_error(std::string("[task] a timed task ended with an exception: ") + e.what());
    } catch (...) {
        log_error("[task] a timed task ended with an unknown exception");
    }
}

}  // namespace rt
