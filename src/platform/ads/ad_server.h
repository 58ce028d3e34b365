#pragma once
// The far side of the offline ad network: a worker thread that answers requests the way an ad
// server would, from the settings and the house-ad inventory. The network (main thread) submits
// a job for every load, initialisation and inspector call and later takes the answer; it never
// touches ad objects from here, so nothing but the job queue and the answers is shared.
//
// Thread-safe: `submit` and `take` may be called from any thread. The destructor stops the
// worker and joins it; jobs not yet answered are dropped.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/ads/ad_format.h"
#include "platform/ads/ad_sdk.h"
#include "platform/ads/house_ads.h"
#include "platform/ads/network_options.h"

namespace platform::ads {

/// The ad units this network serves, one per format.
inline constexpr const char* kOfflineUnits[kAdFormatCount] = {
    "orvanthe-offline/banner", "orvanthe-offline/interstitial", "orvanthe-offline/rewarded",
    "orvanthe-offline/rewarded-interstitial"};
/// The error domain of this network's errors.
inline constexpr const char* kOfflineDomain = "orvanthe-offline";

/// Error codes of this network (shared by loads, shows and the inspector).
enum class OfflineError {
    internal = 0,
    invalid_request = 1,  // unknown ad unit, or a unit of another format
    no_fill = 3,
    not_ready = 4,        // show of an ad that has not loaded or was shown already
    already_showing = 5,  // another full-screen ad covers the screen
    show_refused = 6,     // the settings make this format's shows fail
};

/// Makes an error of this network.
AdError offline_error(OfflineError code, std::string message);

struct ServeJob {
    enum class Kind { load, initialize, inspector };
    std::uint64_t id = 0;
    Kind kind = Kind::load;
    AdFormat format = AdFormat::banner;  // loads only
    std::string ad_unit_id;              // loads only
};

struct ServeAnswer {
    std::uint64_t id = 0;
    std::optional<AdError> error;  // none: filled (load), ready (initialize), opened (inspector)
};

class AdServer {
public:
    AdServer(NetworkOptions options, HouseAds inventory);
    ~AdServer();
    AdServer(const AdServer&) = delete;  // owns a running thread
    AdServer& operator=(const AdServer&) = delete;

    /// Queues a job for the worker.
    void submit(ServeJob job);
    /// The answer of job `id`, waiting up to `patience` for the worker to give it; none if it
    /// has not answered by then. Each answer is taken once.
    std::optional<ServeAnswer> take(std::uint64_t id, std::chrono::milliseconds patience);

    /// What the worker answers for `job` (pure; the worker thread calls it).
    ServeAnswer answer(const ServeJob& job) const;

    const HouseAds& inventory() const { return inventory_; }
    const NetworkOptions& options() const { return options_; }

private:
    void run();

    const NetworkOptions options_;
    const HouseAds inventory_;

    std::mutex mutex_;
    std::condition_variable work_ready_;
    std::condition_variable answer_ready_;
    std::deque<ServeJob> jobs_;
    std::map<std::uint64_t, ServeAnswer> answers_;
    bool stopping_ = false;
    std::thread worker_;  // last: started once everything above exists
};

}  // namespace platform::ads
