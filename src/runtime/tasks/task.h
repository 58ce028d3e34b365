#pragma once
// Timed tasks: C++20 coroutines that a component starts and the engine resumes.
//
// A function that returns `rt::Task` and contains `co_await` is a timed task. Calling it runs its
// first step at once, up to its first wait, before the caller goes on; the caller then hands the
// task to its component with `start_task(...)`, which owns it from then on. Waits:
//
//     co_await rt::wait_seconds(0.02f);   // scene time; resumes on the first frame at which
//                                         // 0.02 s have passed since the wait began
//     co_await rt::next_frame();          // the next frame
//     co_await engine().load_scene_async(3);  // until an asynchronous scene load has finished
//
// A wait never resumes within the frame in which it began. Tasks are never stopped by the game;
// a task whose component is destroyed (as every component is when another scene loads) is
// destroyed where it waits, without resuming.

#include <memory>
#include <utility>

#include "runtime/tasks/coroutine.h"

namespace rt {

/// Shared state of an asynchronous scene load; `done` is set when the new scene has started.
struct LoadOperation {
    bool done = false;
};

/// What a suspended task waits for.
struct Wait {
    enum class Kind { none, seconds, frame, load };
    Kind kind = Kind::none;
    double seconds = 0;
    std::shared_ptr<LoadOperation> load;
};

class [[nodiscard]] Task {
public:
    struct promise_type {
        Wait wait;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;  // a coroutine frame has one owner
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    /// True when there is no coroutine or it has run to its end.
    bool done() const { return !handle_ || handle_.done(); }
    const Wait& wait() const { return handle_.promise().wait; }
    /// The coroutine, for the scheduler: it resumes a copy of the handle, so that the Task object
    /// itself may move (its owner's list may grow) while the step runs.
    Handle handle() const { return handle_; }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Suspends the task until `seconds` of scene time have passed (0 or less: the next frame).
inline detail::WaitAwaiter wait_seconds(double seconds) { return {Wait{Wait::Kind::seconds, seconds, nullptr}}; }

/// Suspends the task until the next frame.
inline detail::WaitAwaiter next_frame() { return {Wait{Wait::Kind::frame, 0, nullptr}}; }

/// Suspends the task until the load behind `op` has finished.
inline detail::WaitAwaiter wait_for_load(std::shared_ptr<LoadOperation> op) {
    return {Wait{Wait::Kind::load, 0, std::move(op)}};
}

}  // namespace rt
