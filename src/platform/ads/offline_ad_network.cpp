/*
 * Plays the part of an ad SDK without a network connection: loads, initialisation and the
 * inspector become jobs for a worker, and their answers reach the caller on the main thread after
 * a delay in scene time. Answers and full-screen events wait in one list of deliveries, which a
 * tick, posted again for each frame while there is work, empties in order of due time. Ad objects
 * keep their own state and hand the network hooks holding weak pointers, so neither side keeps the
 * other alive. At most one full-screen ad and one banner are current, and the display reads both
 * through a view computed on demand.
 */
#include "platform/ads/offline_ad_network.h"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "runtime/core/log.h"
#include "runtime/engine/engine.h"

namespace platform::ads {

namespace {

// How long the main thread waits for the worker when an answer is due. The worker answers in
// microseconds; the wait only matters on a machine so loaded that the thread was not scheduled,
// and keeps headless runs repeatable there too.
constexpr std::chrono::milliseconds kAnswerPatience{2000};
// Scene times are sums of frame steps; compare them with a little room.
constexpr double kTimeEpsilon = 1e-9;

const char* to_text(ChildDirectedTreatment tag) {
    switch (tag) {
        case ChildDirectedTreatment::unspecified: return "unspecified";
        case ChildDirectedTreatment::no: return "no";
        case ChildDirectedTreatment::yes: return "yes";
    }
    return "?";
}

AdValue paid_value(const OfflineAdNetwork& network, AdFormat format) {
    const HouseAd* ad = network.inventory().find(format);
    // A format with no house ad is worth 0 rather than being an error. Amounts are in millionths,
    // so 8000 with EUR means 0.008 euros.
    return AdValue{network.inventory().currency_code, ad ? ad->paid_value : 0};
}

// The life of a full-screen ad object, shared by the three full-screen formats.
enum class AdState { idle, loading, loaded, showing, shown, destroyed };

// The state picks the wording: an ad on screen or used up was already shown, while an idle or
// loading one has not loaded. A destroyed ad doesn't get this far, because show() returns first.
AdError not_ready_error(AdState state, std::string_view format) {
    const std::string name(format);
    if (state == AdState::shown || state == AdState::showing)
        return offline_error(OfflineError::not_ready, "This " + name + " ad has already been shown.");
    return offline_error(OfflineError::not_ready, "This " + name + " ad has not loaded.");
}

}  // namespace

namespace detail {

// A handle to the network that ad objects keep: it refuses to reach a network that is gone.
class NetworkRef {
public:
    explicit NetworkRef(OfflineAdNetwork& network) : network_(&network), alive_(network.lifetime()) {}
    // The weak pointer expires when the network's destructor drops its token, and from then on
    // callers get null and do nothing. Check and use belong on the thread that destroys the
    // network, as nothing here holds it alive in between.
    OfflineAdNetwork* get() const { return alive_.expired() ? nullptr : network_; }

private:
    OfflineAdNetwork* network_;
    std::weak_ptr<int> alive_;
};

class OfflineBanner final : public BannerView, public std::enable_shared_from_this<OfflineBanner> {
public:
    OfflineBanner(OfflineAdNetwork& network, std::string ad_unit_id)
        : network_(network), ad_unit_id_(std::move(ad_unit_id)) {}

    void load_ad(const AdRequest& request) override {
        auto* net = network_.get();
        if (!net || destroyed_) return;
        // Each load takes a new number and its answer must still match it. Two loads in a row take
        // 1 and 2, so the answer to 1 is dropped even if it arrives last.
        const auto token = ++load_token_;
        // The shown-banner predicate reads this flag, so the current banner disappears as soon as
        // a reload starts and stays hidden if that reload fails.
        loaded_ = false;
        net->start_load(AdFormat::banner, ad_unit_id_, request,
                        [weak = weak_from_this(), token](const ServeAnswer& answer) {
                            auto self = weak.lock();
                            if (!self || self->destroyed_ || self->load_token_ != token) return;
                            self->loaded(answer);
                        });
    }

    void destroy() override {
        destroyed_ = true;
        loaded_ = false;
    }

private:
    void loaded(const ServeAnswer& answer) {
        auto* net = network_.get();
        if (!net) return;
        if (answer.error) {
            on_ad_failed_to_load.raise(*answer.error);
            return;
        }
        loaded_ = true;
        std::weak_ptr<OfflineBanner> weak = weak_from_this();
        // The network polls this predicate instead of being told when the banner goes. Destroying,
        // reloading or releasing the banner makes it false, and the weak pointer keeps the network
        // from prolonging the banner's life.
        net->set_shown_banner(
            [weak] {
                auto self = weak.lock();
                return self && self->loaded_ && !self->destroyed_;
            },
            net->next_line(AdFormat::banner));
        // A handler may destroy the banner or start another load right here, which is why both
        // flags are tested again before the paid event.
        on_ad_loaded.raise();
        // A banner on screen is an impression at once.
        if (loaded_ && !destroyed_) on_paid_event.raise(paid_value(*net, AdFormat::banner));
    }

    NetworkRef network_;
    std::string ad_unit_id_;
    std::uint64_t load_token_ = 0;
    bool loaded_ = false;
    bool destroyed_ = false;
};

// The one type behind the three full-screen formats: it loads (the formats that load
// themselves), shows and is destroyed the same way for all of them, and raises each event
// through the format's own virtual, under the format's own name. Only the latest load of an ad
// that is neither destroyed nor on screen is answered; a loaded ad goes on screen and is used up,
// shown or refused; any other is refused at the next frame with the reason. Nothing reaches an
// ad that is gone or destroyed, and a handler of one opening event that destroys the ad stops
// the ones after it.
class OfflineFullScreenAd : public std::enable_shared_from_this<OfflineFullScreenAd> {
public:
    virtual ~OfflineFullScreenAd() = default;
    OfflineFullScreenAd(const OfflineFullScreenAd&) = delete;  // the network's hooks point at it
    OfflineFullScreenAd& operator=(const OfflineFullScreenAd&) = delete;

protected:
    // The starting state separates the two kinds of ad: those that load themselves begin idle,
    // while one built from a successful answer begins loaded and can be shown at once.
    OfflineFullScreenAd(OfflineAdNetwork& network, AdFormat format, std::string_view label, std::string ad_unit_id,
                        AdState state)
        : network_(network), format_(format), label_(label), ad_unit_id_(std::move(ad_unit_id)), state_(state) {}

    void load(const AdRequest& request);
    void show();
    void destroy();
    bool loaded() const { return state_ == AdState::loaded; }

    virtual void raise_loaded() {}
    virtual void raise_failed_to_load(const AdError&) {}
    virtual void raise_failed_to_show(const AdError& error) = 0;
    virtual void raise_opening() = 0;
    virtual void raise_impression() = 0;
    virtual void raise_paid(const AdValue& value) = 0;
    virtual void raise_reward(const Reward&) {}
    virtual void raise_closed() = 0;

private:
    bool destroyed() const { return state_ == AdState::destroyed; }

    NetworkRef network_;
    AdFormat format_;
    std::string label_;  // the format as error messages name it
    std::string ad_unit_id_;
    std::uint64_t load_token_ = 0;
    AdState state_;
};

void OfflineFullScreenAd::load(const AdRequest& request) {
    auto* net = network_.get();
    if (!net || destroyed() || state_ == AdState::showing) return;
    const auto this_load = ++load_token_;
    // Reloading gives up an ad that was already loaded: until the new answer comes, show() is
    // refused. A shown ad may also load again, which makes the same object reusable.
    state_ = AdState::loading;
    net->start_load(format_, ad_unit_id_, request, [weak = weak_from_this(), this_load](const ServeAnswer& answer) {
        auto self = weak.lock();
        // Both tests are needed. The state drops answers for an ad destroyed meanwhile, and the
        // number drops an older answer while a newer load is still in the loading state.
        if (!self || self->state_ != AdState::loading || self->load_token_ != this_load) return;
        if (answer.error) {
            self->state_ = AdState::idle;
            self->raise_failed_to_load(*answer.error);
        } else {
            self->state_ = AdState::loaded;
            self->raise_loaded();
        }
    });
}

// Prepares the hooks through which the network reports back, then hands them over. No handler runs
// inside this call: both refusals and the opening are posted as events, so a caller can finish its
// own bookkeeping before it hears anything.
void OfflineFullScreenAd::show() {
    auto* net = network_.get();
    if (!net || destroyed()) return;
    std::weak_ptr<OfflineFullScreenAd> weak = weak_from_this();
    OfflineAdNetwork::FullScreenHooks hooks;
    hooks.alive = [weak] {
        auto self = weak.lock();
        return self && !self->destroyed();
    };
    hooks.failed = [weak](const AdError& e) {
        if (auto self = weak.lock()) {
            // When the network refuses, the ad has already moved to showing, so it counts as used
            // here and needs a new load before the next attempt.
            if (self->state_ == AdState::showing) self->state_ = AdState::shown;
            self->raise_failed_to_show(e);
        }
    };
    if (state_ != AdState::loaded) {
        // The error is built now, not when the event runs, so it describes the state at the moment
        // of the call even if a load finishes in between.
        const AdError e = not_ready_error(state_, label_);
        net->post_event([hooks, e] {
            if (hooks.alive()) hooks.failed(e);
        });
        return;
    }
    // Set before the network is asked, so that a load in the same frame is ignored and a second
    // show finds the ad no longer loaded.
    state_ = AdState::showing;
    // The value is fixed when the show starts. The locked pointer then holds the ad through all
    // three events, even if a handler releases the last outside reference.
    hooks.opened = [weak, value = paid_value(*net, format_)] {
        auto self = weak.lock();
        if (!self) return;
        self->raise_opening();
        if (!self->destroyed()) self->raise_impression();
        if (!self->destroyed()) self->raise_paid(value);
    };
    // For an interstitial this hook stays empty, which end_full_screen tests before calling it.
    // The reward is copied into the hook, so delivering it needs no further look at the inventory.
    if (is_rewarded(format_)) {
        const HouseAd* house = net->inventory().find(format_);
        hooks.rewarded = [weak, reward = house ? house->reward : Reward{}] {
            if (auto self = weak.lock()) self->raise_reward(reward);
        };
    }
    hooks.closed = [weak] {
        auto self = weak.lock();
        if (!self) return;
        // The state changes before the event is raised, so a handler that loads the next ad from
        // its closed event is not turned away as still showing.
        self->state_ = AdState::shown;
        self->raise_closed();
    };
    // The pointer serves only as an identity to compare in drop_full_screen; the network reaches
    // the ad through the hooks.
    net->show_full_screen(format_, this, std::move(hooks));
}

void OfflineFullScreenAd::destroy() {
    if (destroyed()) return;
    // Remembered before the state is overwritten. Dropping an ad from the screen raises no closed
    // event, and events already posted for it are skipped because its alive hook now answers
    // false.
    const bool on_screen = state_ == AdState::showing;
    state_ = AdState::destroyed;
    if (auto* net = network_.get(); net && on_screen) net->drop_full_screen(this);
}

// The interstitial and the rewarded ad load themselves and name their events alike.
template <class Sdk>
class SelfLoadingAd : public Sdk, public OfflineFullScreenAd {
public:
    void load_ad(const AdRequest& request) override { load(request); }
    void show() override { OfflineFullScreenAd::show(); }

protected:
    using OfflineFullScreenAd::OfflineFullScreenAd;

private:
    // The events live in a base class that depends on the template parameter, so the explicit
    // this-> is needed for the compiler to find them.
    void raise_loaded() override { this->on_ad_loaded.raise(); }
    void raise_failed_to_load(const AdError& e) override { this->on_ad_failed_to_load.raise(e); }
    void raise_failed_to_show(const AdError& e) override { this->on_ad_failed_to_show.raise(e); }
    void raise_opening() override { this->on_ad_opening.raise(); }
    void raise_impression() override { this->on_ad_did_record_impression.raise(); }
    void raise_paid(const AdValue& value) override { this->on_paid_event.raise(value); }
    void raise_closed() override { this->on_ad_closed.raise(); }
};

class OfflineInterstitial final : public SelfLoadingAd<InterstitialAd> {
public:
    OfflineInterstitial(OfflineAdNetwork& network, std::string ad_unit_id)
        : SelfLoadingAd(network, AdFormat::interstitial, "interstitial", std::move(ad_unit_id), AdState::idle) {}

    bool is_loaded() const override { return loaded(); }
    void destroy() override { OfflineFullScreenAd::destroy(); }
};

// Adds just the reward event, which the shared template leaves out because the interstitial has
// none. Releasing the last reference to an ad on screen also takes it down: its alive hook turns
// false and the next tick clears it.
class OfflineRewarded final : public SelfLoadingAd<RewardedAd> {
public:
    OfflineRewarded(OfflineAdNetwork& network, std::string ad_unit_id)
        : SelfLoadingAd(network, AdFormat::rewarded, "rewarded", std::move(ad_unit_id), AdState::idle) {}

private:
    void raise_reward(const Reward& reward) override { on_user_earned_reward.raise(reward); }
};

// Handed out already loaded, by the network's load call.
class OfflineRewardedInterstitial final : public RewardedInterstitialAd, public OfflineFullScreenAd {
public:
    // The unit id is left empty because it is used only by load(), which this type doesn't expose;
    // the network recorded the unit when it started the load.
    explicit OfflineRewardedInterstitial(OfflineAdNetwork& network)
        : OfflineFullScreenAd(network, AdFormat::rewarded_interstitial, "rewarded interstitial", {}, AdState::loaded) {}

    void show(std::function<void(const Reward&)> on_reward) override {
        // Stored before the base call so that it is in place when the reward hook reaches
        // raise_reward. An empty callback is allowed and means the reward passes unreported.
        on_reward_ = std::move(on_reward);
        OfflineFullScreenAd::show();
    }

private:
    void raise_failed_to_show(const AdError& e) override { on_ad_failed_to_present_full_screen.raise(e); }
    void raise_opening() override { on_ad_did_present_full_screen.raise(); }
    void raise_impression() override { on_ad_did_record_impression.raise(); }
    void raise_paid(const AdValue& value) override { on_paid_event.raise(value); }
    void raise_reward(const Reward& reward) override {
        if (on_reward_) on_reward_(reward);
    }
    void raise_closed() override { on_ad_did_dismiss_full_screen.raise(); }

    std::function<void(const Reward&)> on_reward_;
};

}  // namespace detail

using detail::OfflineBanner;
using detail::OfflineInterstitial;
using detail::OfflineRewarded;
using detail::OfflineRewardedInterstitial;

// An inventory given in the configuration is used as it is and the assets are not read. Otherwise
// problems in the file are logged and the network still starts, with the affected formats unable
// to show.
OfflineAdNetwork::OfflineAdNetwork(rt::Engine& engine, OfflineNetworkConfig config)
    : engine_(engine), config_(std::move(config)) {
    HouseAds inventory;
    if (config_.inventory) {
        inventory = std::move(*config_.inventory);
        config_.inventory.reset();
    } else {
        std::vector<std::string> issues;
        inventory = HouseAds::load(engine_.assets_dir(), issues);
        for (const auto& issue : issues) rt::log_error("[ads] " + issue);
    }
    server_ = std::make_unique<AdServer>(config_.options, std::move(inventory));
}

OfflineAdNetwork::~OfflineAdNetwork() {
    // Expires the token first, so ad objects that outlive the network and a tick still waiting in
    // the engine's queue both see that it is gone before the server is torn down.
    alive_.reset();
    server_.reset();  // stops and joins the worker
}

double OfflineAdNetwork::now() const { return engine_.clock().time(); }
std::int64_t OfflineAdNetwork::frame() const { return engine_.clock().frame_count(); }

// Gives seconds, to match the scene clock: a drawn 120 becomes 0.12. Both ends of the default
// range can occur. A fixed latency of 0 still doesn't answer within the same frame, because tick()
// also requires a later frame.
double OfflineAdNetwork::next_latency() {
    if (options().latency_ms) return *options().latency_ms / 1000.0;
    std::uniform_int_distribution<int> ms(50, 200);
    return ms(latency_random_) / 1000.0;
}

void OfflineAdNetwork::set_ios_app_pause_on_background(bool pause) { app_pause_ = pause; }

void OfflineAdNetwork::set_request_configuration(const RequestConfiguration& configuration) {
    configuration_ = configuration;
}

void OfflineAdNetwork::initialize(std::function<void(const InitializationStatus&)> on_complete) {
    ++initialize_count_;
    ServeJob job;
    job.kind = ServeJob::Kind::initialize;
    // The answer is ignored: its arrival is only the signal, and the adapter is reported ready
    // whatever the settings say.
    submit(std::move(job), [on_complete = std::move(on_complete)](const ServeAnswer*) {
        InitializationStatus status;
        status.adapters[kOfflineDomain] = InitializationStatus::State::ready;
        if (on_complete) on_complete(status);
    });
}

void OfflineAdNetwork::main_thread_queue(std::function<void()> action) {
    engine_.main_thread().post(std::move(action));
}

std::shared_ptr<BannerView> OfflineAdNetwork::create_banner(const std::string& ad_unit_id, AdSize /*size*/,
                                                            AdPosition /*position*/) {
    // The front-end draws one banner, the standard size at the top of the screen, so size and
    // position change nothing here.
    return std::make_shared<OfflineBanner>(*this, ad_unit_id);
}

std::shared_ptr<InterstitialAd> OfflineAdNetwork::create_interstitial(const std::string& ad_unit_id) {
    return std::make_shared<OfflineInterstitial>(*this, ad_unit_id);
}

std::shared_ptr<RewardedAd> OfflineAdNetwork::create_rewarded(const std::string& ad_unit_id) {
    return std::make_shared<OfflineRewarded>(*this, ad_unit_id);
}

void OfflineAdNetwork::load_rewarded_interstitial(const std::string& ad_unit_id, const AdRequest& request,
                                                  RewardedInterstitialLoadCallback on_loaded) {
    // Capturing this is possible because the delivery is stored in the network itself and runs
    // from its own tick. The caller gets either null with an error or an ad with no error, and no
    // ad object exists until the load has succeeded.
    start_load(AdFormat::rewarded_interstitial, ad_unit_id, request,
               [this, on_loaded = std::move(on_loaded)](const ServeAnswer& answer) {
                   if (!on_loaded) return;
                   if (answer.error) {
                       on_loaded(nullptr, answer.error);
                   } else {
                       on_loaded(std::make_shared<OfflineRewardedInterstitial>(*this), std::nullopt);
                   }
               });
}

void OfflineAdNetwork::open_ad_inspector(std::function<void(std::optional<AdError>)> on_closed) {
    ServeJob job;
    job.kind = ServeJob::Kind::inspector;
    submit(std::move(job), [on_closed = std::move(on_closed)](const ServeAnswer* answer) {
        if (on_closed) on_closed(answer->error);
    });
}

void OfflineAdNetwork::start_load(AdFormat format, const std::string& ad_unit_id, const AdRequest& request,
                                  std::function<void(const ServeAnswer&)> on_answer) {
    // Recorded before the outcome is known, so failed loads appear too. Keywords and extras go
    // only into this history; the worker receives just the format and the unit. Beyond the limit
    // the oldest record is dropped.
    requests_.push_back(RequestRecord{format, ad_unit_id, request.keywords, request.extras, now()});
    if (requests_.size() > kRequestHistory) requests_.pop_front();
    ServeJob job;
    job.kind = ServeJob::Kind::load;
    job.format = format;
    job.ad_unit_id = ad_unit_id;
    submit(std::move(job), [on_answer = std::move(on_answer)](const ServeAnswer* answer) { on_answer(*answer); });
}

// The worker can start at once, but its answer is picked up only when the delay has passed. A job
// sent at 10.0 with 0.1 of latency is delivered in the first frame at or after 10.1, however
// quickly the worker finished.
void OfflineAdNetwork::submit(ServeJob job, std::function<void(const ServeAnswer*)> deliver) {
    job.id = next_job_++;
    // Copied out first, because the job is moved away on the next line.
    const std::uint64_t id = job.id;
    server_->submit(std::move(job));
    schedule(now() + next_latency(), id, std::move(deliver));
}

void OfflineAdNetwork::post_event(std::function<void()> event) {
    // Job 0 marks a delivery with no worker answer behind it. It is due now in scene time, but the
    // frame rule in tick() holds it back to a later frame.
    schedule(now(), 0, [event = std::move(event)](const ServeAnswer*) { event(); });
}

void OfflineAdNetwork::schedule(double due_time, std::uint64_t job, std::function<void(const ServeAnswer*)> deliver) {
    deliveries_.push_back(Delivery{next_seq_++, due_time, frame(), job, std::move(deliver)});
    ensure_tick();
}

void OfflineAdNetwork::ensure_tick() {
    if (tick_posted_) return;
    tick_posted_ = true;
    // The queue runs once a frame, and what is posted while it runs waits for the next frame:
    // a tick that posts itself again therefore runs exactly once per frame.
    engine_.main_thread().post([this, alive = std::weak_ptr<int>(alive_)] {
        if (alive.expired()) return;
        tick();
    });
}

void OfflineAdNetwork::tick() {
    // Cleared before anything is delivered, so a handler that schedules more work can post the
    // next tick itself.
    tick_posted_ = false;
    const double t = now();
    const std::int64_t f = frame();

    std::vector<Delivery> due;
    std::vector<Delivery> later;
    for (auto& d : deliveries_) {
        // Two conditions: the time has come and a later frame has begun. An event posted in frame
        // 120 waits for frame 121 even though its due time has already passed, so handlers don't
        // run in the frame that caused them.
        const bool is_due = d.due_time <= t + kTimeEpsilon && f > d.after_frame;
        (is_due ? due : later).push_back(std::move(d));
    }
    // Swapped in before the handlers run. They may append new deliveries, which then land in the
    // member list and don't disturb the loop over the local one.
    deliveries_ = std::move(later);
    // Due time decides, then posting order. Two loads at 1.0 with delays of 0.18 and 0.06 are
    // answered second first, even when one long frame makes both due together, while events posted
    // at the same time keep their order.
    std::stable_sort(due.begin(), due.end(), [](const Delivery& a, const Delivery& b) {
        return a.due_time != b.due_time ? a.due_time < b.due_time : a.seq < b.seq;
    });

    for (auto& d : due) {
        if (d.job == 0) {
            d.deliver(nullptr);
            continue;
        }
        if (auto answer = server_->take(d.job, kAnswerPatience)) {
            d.deliver(&*answer);
        } else {
            rt::log_error("[ads] the offline network's worker is late; retrying next frame");
            // Put back with its old due time, frame and sequence number, so it is due again in the
            // next tick and the sort restores its place.
            deliveries_.push_back(std::move(d));
        }
    }

    // Comes after the deliveries, so an ad that a handler has just destroyed or shown is judged by
    // its new state.
    update_full_screen();
    // With nothing pending and no ad on screen the ticking stops, and schedule() starts it again.
    // An ad on screen keeps it going, since its end is found by polling.
    if (!deliveries_.empty() || showing_) ensure_tick();
}

// The checks run in order and the first that applies gives the reason: the setting, then an ad
// already on screen, then a missing house ad. A refusal leaves the turn of the texts untouched,
// because next_line() runs only once the ad is accepted.
void OfflineAdNetwork::show_full_screen(AdFormat format, const void* owner, FullScreenHooks hooks) {
    const HouseAd* ad = inventory().find(format);
    std::optional<AdError> refused;
    if (!options().shows_format(format)) {
        const std::string name(to_string(format));
        refused = offline_error(OfflineError::show_refused,
                                "Showing " + name + " ads is set to fail (" + name + "_show=fail).");
    } else if (showing_) {
        refused = offline_error(OfflineError::already_showing, "Another full-screen ad is showing.");
    } else if (!ad) {
        refused = offline_error(OfflineError::internal, "There is no house ad for this format.");
    }
    if (refused) {
        post_event([hooks = std::move(hooks), e = *refused] {
            if (hooks.alive()) hooks.failed(e);
        });
        return;
    }
    // The hooks are copied here and moved into the opening event below, since both the event and
    // the later closing need them. The countdown starts now, one frame before the opening event
    // arrives.
    showing_ = Showing{format, owner, hooks, ad, next_line(format), now()};
    post_event([hooks = std::move(hooks)] {
        if (hooks.alive()) hooks.opened();
    });
}

void OfflineAdNetwork::drop_full_screen(const void* owner) {
    // Comparing owners keeps an ad from taking down another one that has the screen by now.
    if (showing_ && showing_->owner == owner) showing_.reset();
}

void OfflineAdNetwork::update_full_screen() {
    if (!showing_) return;
    if (!showing_->hooks.alive()) {
        // Its owner let go of it (a scene load dropped the controller): nobody waits for it.
        showing_.reset();
        return;
    }
    // A rewarded format's reward is earned once its countdown has run out and arrives as the
    // user dismisses the ad (end_full_screen), so what it unlocks starts in view. Headless runs
    // close the ad by themselves at that moment.
    const double elapsed = now() - showing_->started;
    if (config_.auto_close && elapsed + kTimeEpsilon >= showing_->ad->duration_seconds) end_full_screen();
}

// Doesn't ask whether closing is allowed; its callers decide that. With a duration of 6 and a
// start at 10.0, closing at 15.9 brings no reward and closing at 16.0 does.
void OfflineAdNetwork::end_full_screen() {
    if (!showing_) return;
    const bool earned =
        is_rewarded(showing_->format) && now() - showing_->started + kTimeEpsilon >= showing_->ad->duration_seconds;
    // Taken out before the reset, which would destroy them. From here the screen is free for
    // another ad, although the closing events only run in a later frame.
    FullScreenHooks hooks = std::move(showing_->hooks);
    showing_.reset();
    // The reward first, then the dismissal, in one delivery: the order many SDKs keep.
    post_event([hooks = std::move(hooks), earned] {
        // The alive hook is asked again before the dismissal because the reward handler may
        // destroy the ad.
        if (earned && hooks.rewarded && hooks.alive()) hooks.rewarded();
        if (hooks.alive()) hooks.closed();
    });
}

void OfflineAdNetwork::close_full_screen() {
    if (!showing_) return;
    // Uses the same rule the display shows, so a close request that comes too early is ignored. An
    // interstitial with a close delay of 1 and a duration of 4 can be closed from the first second
    // on.
    if (!view().can_close) return;
    // A rewarded format closed before its countdown has passed grants nothing.
    end_full_screen();
}

void OfflineAdNetwork::set_shown_banner(std::function<bool()> still_shown, std::string line) {
    // There is one slot: a newly loaded banner replaces the previous predicate and text, even if
    // the older banner object still exists.
    banner_shown_ = std::move(still_shown);
    banner_line_ = std::move(line);
}

std::string OfflineAdNetwork::language() const {
    // Asked afresh on each call, so countdown notes follow a language change at once, while the
    // text of an ad already on screen was chosen when it opened.
    std::string language = config_.language ? config_.language() : std::string();
    return language.empty() ? "en" : language;
}

std::string OfflineAdNetwork::next_line(AdFormat format) {
    const HouseAd* ad = inventory().find(format);
    if (!ad) return {};
    // Each format counts its own shows, and line() wraps the count: three texts appear as 0, 1, 2,
    // then 0 again.
    return ad->line(language(), shows_[static_cast<int>(format)]++);
}

AdDisplay::View OfflineAdNetwork::view() const {
    View v;
    if (banner_shown_ && banner_shown_()) {
        v.banner_visible = true;
        if (const HouseAd* ad = inventory().find(AdFormat::banner)) v.banner_image = ad->image;
        v.banner_line = banner_line_;
    }
    if (showing_) {
        const double elapsed = now() - showing_->started;
        v.full_screen = true;
        v.full_screen_image = showing_->ad->image;
        v.full_screen_line = showing_->line;
        v.full_screen_frames = showing_->ad->frames;
        v.full_screen_frame = showing_->ad->frame_at(elapsed);
        if (is_rewarded(showing_->format)) {
            // Held at 0 once the time is up: with a duration of 6, 2.5 seconds in leaves 3.5, and
            // 7 seconds in leaves 0. The two notes exclude each other, so the one not chosen keeps
            // its default.
            v.seconds_left = std::max(0.0, showing_->ad->duration_seconds - elapsed);
            if (v.seconds_left > 0) v.countdown_note = showing_->ad->note(language());
            else v.earned_note = showing_->ad->earned(language());
            v.can_close = true;
        } else {
            v.can_close = elapsed + kTimeEpsilon >= showing_->ad->close_after_seconds;
        }
    }
    return v;
}

std::optional<AdFormat> OfflineAdNetwork::showing() const {
    if (!showing_) return std::nullopt;
    return showing_->format;
}

nlohmann::json OfflineAdNetwork::record_json() const {
    nlohmann::json requests = nlohmann::json::array();
    for (const auto& r : requests_) {
        requests.push_back({{"format", std::string(to_string(r.format))},
                            {"unit", r.ad_unit_id},
                            {"keywords", r.keywords},
                            {"extras", r.extras},
                            {"time", r.time_seconds}});
    }
    const auto shown = showing();
    return {{"requests", requests},
            {"configuration",
             {{"child_directed", to_text(configuration_.tag_for_child_directed_treatment)},
              {"test_devices", configuration_.test_device_ids}}},
            {"app_pause_on_background", app_pause_},
            {"initializations", initialize_count_},
            {"banner", view().banner_visible},
            {"showing", shown ? nlohmann::json(std::string(to_string(*shown))) : nlohmann::json(nullptr)}};
}

}  // namespace platform::ads
