#pragma once
// One piece of work (decoding an image, painting a texture) run on a thread of its own, whose
// result the main thread picks up when it is ready, or waits for when it needs it at once.
//
// The browser build, which has no threads, does the work at once instead.
//
// Dropping an unfinished job (the window closing a frame after it opened) never waits for the
// work: its result goes into a state shared with the thread, which nobody reads any more. The
// thread itself stays owned: `BackgroundJobs` keeps every job thread, joins those that are done
// as new ones start, and joins the rest when the window closes (`join_all`), so no thread
// outlives the objects of the program that started it. The work must only touch what it owns
// (captured by value), never the front-end's objects.
//
//     BackgroundJob<RgbaImage> job([path] { return decode(path); });
//     if (job.is_ready()) use(job.take());   // or job.take() to wait

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace fe {

/// The threads of every background job of the program.
class BackgroundJobs {
public:
    /// Takes `thread`, whose work sets `done` as its last step.
    static void adopt(std::thread thread, std::shared_ptr<std::atomic<bool>> done) {
        Threads& t = threads();
        std::lock_guard lock(t.mutex);
        std::erase_if(t.running, [](Running& r) {
            if (!r.done->load()) return false;
            r.thread.join();  // its work is over: this returns at once
            return true;
        });
        t.running.push_back({std::move(thread), std::move(done)});
    }
    /// Waits for every job thread to end (their results are dropped if nobody took them).
    static void join_all() {
        std::vector<Running> running;
        {
            Threads& t = threads();
            std::lock_guard lock(t.mutex);
            running.swap(t.running);
        }
        for (Running& r : running) r.thread.join();
    }

private:
    struct Running {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    struct Threads {
        std::mutex mutex;
        std::vector<Running> running;
        // A program that never called join_all still ends with no job thread left running.
        ~Threads() {
            for (Running& r : running) r.thread.join();
        }
    };
    static Threads& threads() {
        static Threads t;
        return t;
    }
};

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
        auto done = std::make_shared<std::atomic<bool>>(false);
        BackgroundJobs::adopt(std::thread([state = state_, done, work = std::move(work)]() mutable {
                                  T result = work();
                                  {
                                      std::lock_guard lock(state->mutex);
                                      state->result.emplace(std::move(result));
                                      state->done.notify_all();
                                  }
                                  state.reset();
                                  done->store(true);
                              }),
                              done);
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
