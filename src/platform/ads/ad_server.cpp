/*
 * Answers ad jobs from settings and an inventory that stay fixed after construction. `submit`
 * queues a job, the worker loop in `run` computes its answer and files it in a map under the job's
 * id, and `take` waits for that entry and removes it. One mutex guards the queue, the map and the
 * stop flag. Without a worker, `submit` computes and files the answer itself.
 */
#include "platform/ads/ad_server.h"

namespace platform::ads {
namespace {

// The browser build runs without threads (no cross-origin isolation on a plain server): there the
// answer is made when the job comes in, and the network still hands it over after its latency.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool has_worker = false;
#else
constexpr bool has_worker = true;
#endif

}  // namespace

AdError offline_error(OfflineError code, std::string message) {
    return AdError{static_cast<int>(code), kOfflineDomain, std::move(message)};
}

AdServer::AdServer(NetworkOptions options, HouseAds inventory) : options_(options), inventory_(std::move(inventory)) {
    if (has_worker) worker_ = std::thread([this] { run(); });
}

AdServer::~AdServer() {
    if (!has_worker) return;
    {
        // Setting the flag under the mutex keeps the store and the notify from both falling
        // between the worker's test and its sleep; that wake-up would be lost and `join` would not
        // return.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_ready_.notify_all();
    worker_.join();
}

void AdServer::submit(ServeJob job) {
    if (!has_worker) {
        ServeAnswer a = answer(job);
        answers_[a.id] = std::move(a);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    work_ready_.notify_one();
}

std::optional<ServeAnswer> AdServer::take(std::uint64_t id, std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    // The condition is tested before waiting, so an answer already filed returns at once. After a
    // time-out, a late answer stays in the map for another `take`.
    if (!answer_ready_.wait_for(lock, patience, [&] { return answers_.count(id) > 0; })) return std::nullopt;
    auto node = answers_.extract(id);
    return std::move(node.mapped());
}

ServeAnswer AdServer::answer(const ServeJob& job) const {
    ServeAnswer a;
    a.id = job.id;
    switch (job.kind) {
        case ServeJob::Kind::initialize: break;
        case ServeJob::Kind::inspector:
            if (!options_.inspector_opens)
                a.error =
                    offline_error(OfflineError::show_refused, "The ad inspector is set to fail (inspector=fail).");
            break;
        case ServeJob::Kind::load: {
            const std::string format_name(to_string(job.format));
            int unit_format = -1;
            // `kOfflineUnits` follows the order of `AdFormat`, so the index found is the format
            // the unit serves. An interstitial load (1) naming the rewarded unit finds 2 and gets
            // `invalid_request`, before the fill settings are consulted.
            for (int i = 0; i < kAdFormatCount; ++i)
                if (job.ad_unit_id == kOfflineUnits[i]) unit_format = i;
            if (unit_format < 0) {
                a.error = offline_error(OfflineError::invalid_request,
                                        "Unknown ad unit \"" + job.ad_unit_id +
                                            "\": the offline network serves only the orvanthe-offline/... units.");
            } else if (unit_format != static_cast<int>(job.format)) {
                a.error = offline_error(OfflineError::invalid_request,
                                        "Ad unit \"" + job.ad_unit_id + "\" serves " +
                                            std::string(to_string(static_cast<AdFormat>(unit_format))) + " ads, not " +
                                            format_name + " ads.");
            } else if (!options_.fills_format(job.format)) {
                a.error = offline_error(OfflineError::no_fill, "No fill: " + format_name + " loads are set to fail (" +
                                                                   format_name + "=fail).");
            } else if (!inventory_.find(job.format)) {
                a.error = offline_error(OfflineError::no_fill,
                                        "No fill: there is no " + format_name + " house ad (see ads/house_ads.json).");
            }
            break;
        }
    }
    return a;
}

void AdServer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        // Tested before the queue is touched: stopping drops waiting jobs, and past this line the
        // queue holds at least one.
        if (stopping_) return;
        ServeJob job = std::move(jobs_.front());
        jobs_.pop_front();
        // The answer reads only what never changes after construction, so it needs no lock.
        lock.unlock();
        ServeAnswer a = answer(job);
        lock.lock();
        answers_[a.id] = std::move(a);
        // Wakes all waiters, since each may be waiting for a different id.
        answer_ready_.notify_all();
    }
}

}  // namespace platform::ads
