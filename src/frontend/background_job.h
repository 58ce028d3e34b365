#pragma once
// One piece of work (decoding an image, painting a texture) run on a thread of its own, whose
// result the main thread picks up when it is ready, or waits for when it needs it at once.
//
// The browser build, which has no threads, does the work at once instead.
//
// The thread is detached and shares its result with the job through a reference-counted state,
// so dropping an unfinished job (the window closing a frame after it opened) never waits for the
// work: the thread finishes into a state nobody reads and frees it. The work must therefore only
// touch what it owns (captured by value), never the front-end's objects.
//
//     BackgroundJob<RgbaImage> job([path] { return decode(path); });
//     if (job.is_ready()) use(job.take());   // or job.take() to wait

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace fe {

template <class T>
class BackgroundJob {
public:
    BackgroundJob() = default;
    template <class F>
    explicit BackgroundJob(F work) : state_(std::make_shared<State>()) {
#ifdef __EMSCRIPTEN__
        // The browser build has no threads: the work is done at once, on the main loop.
        state_->result.emplace(work());
#else
        std::thread([state = state_, work = std::move(work)]() mutable {
            T result = work();
            std::lock_guard lock(state->mutex);
            state->result.emplace(std::move(result));
            state->done.notify_all();
        }).detach();
#endif
    }

    /// Whether a job was started and its result not taken yet.
    bool is_pending() const { return state_ != nullptr; }
    /// Whether the result can be taken without waiting.
    bool is_ready() const {
        if (!state_) return false;
        std::lock_guard lock(state_->mutex);
        return state_->result.has_value();
    }
    /// The result, waiting for it if need be; the job is then no longer pending.
    T take() {
        std::shared_ptr<State> state = std::exchange(state_, nullptr);
        std::unique_lock lock(state->mutex);
        state->done.wait(lock, [&] { return state->result.has_value(); });
        return std::move(*state->result);
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<T> result;
    };
    std::shared_ptr<State> state_;
};

}  // namespace fe
