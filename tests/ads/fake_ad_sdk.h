#pragma once
// A scripted advertising SDK for the ad controller's tests. It raises nothing by itself: it
// records every call (in `calls`, as short texts) and keeps every ad object it made, so a test
// raises each event exactly when it wants (`sdk.banners[0]->on_ad_loaded.raise()`), completes
// rewarded-interstitial loads with `complete_rewarded_interstitial`, and runs the main-thread
// queue with a frame of the engine (the queue is forwarded to the engine's).
//
// `on_show` hooks let a test make a show call raise events synchronously, the way an SDK that
// calls back during the call would.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_sdk.h"
#include "runtime/engine/main_thread_queue.h"

namespace test_ads {

using namespace platform::ads;

class FakeAdSdk;

inline std::string npa_of(const AdRequest& r) {
    auto it = r.extras.find("npa");
    return it == r.extras.end() ? "-" : it->second;
}

struct FakeBanner : BannerView {
    FakeBanner(std::vector<std::string>& calls, std::string label) : calls_(calls), name(std::move(label)) {}
    void load_ad(const AdRequest& r) override {
        loads.push_back(r);
        calls_.push_back(name + " load npa=" + npa_of(r));
    }
    void destroy() override {
        destroyed = true;
        calls_.push_back(name + " destroy");
    }
    std::vector<std::string>& calls_;
    std::string name;
    std::vector<AdRequest> loads;
    bool destroyed = false;
};

struct FakeInterstitial : InterstitialAd {
    FakeInterstitial(std::vector<std::string>& calls, std::string label) : calls_(calls), name(std::move(label)) {}
    void load_ad(const AdRequest& r) override {
        loads.push_back(r);
        calls_.push_back(name + " load npa=" + npa_of(r));
    }
    bool is_loaded() const override { return loaded; }
    void show() override {
        calls_.push_back(name + " show");
        if (on_show) on_show();
    }
    void destroy() override {
        destroyed = true;
        calls_.push_back(name + " destroy");
    }
    std::vector<std::string>& calls_;
    std::string name;
    std::vector<AdRequest> loads;
    bool loaded = false;
    bool destroyed = false;
    std::function<void()> on_show;
};

struct FakeRewarded : RewardedAd {
    FakeRewarded(std::vector<std::string>& calls, std::string label) : calls_(calls), name(std::move(label)) {}
    void load_ad(const AdRequest& r) override {
        loads.push_back(r);
        calls_.push_back(name + " load npa=" + npa_of(r));
        if (on_load) on_load();
    }
    void show() override {
        calls_.push_back(name + " show");
        if (on_show) on_show();
    }
    std::vector<std::string>& calls_;
    std::string name;
    std::vector<AdRequest> loads;
    std::function<void()> on_load;
    std::function<void()> on_show;
};

struct FakeRewardedInterstitial : RewardedInterstitialAd {
    FakeRewardedInterstitial(std::vector<std::string>& calls, std::string label)
        : calls_(calls), name(std::move(label)) {}
    void show(std::function<void(const Reward&)> on_reward) override {
        calls_.push_back(name + " show");
        reward_callback = std::move(on_reward);
        if (on_show) on_show();
    }
    std::vector<std::string>& calls_;
    std::string name;
    std::function<void(const Reward&)> reward_callback;
    std::function<void()> on_show;
};

class FakeAdSdk : public AdSdk {
public:
    /// Where `main_thread_queue` forwards actions (the engine's queue); null keeps them in `queued`.
    rt::MainThreadQueue* queue = nullptr;
    /// When set, rewarded-interstitial loads complete inside the load call with this outcome
    /// (true: loaded, false: failed), as an SDK that calls back at once would.
    std::optional<bool> complete_loads_at_once;
    /// When set, rewarded ads raise "loaded" inside their load call.
    bool rewarded_loads_at_once = false;

    std::vector<std::string> calls;
    std::optional<bool> app_pause;
    std::optional<RequestConfiguration> configuration;
    std::vector<std::function<void(const InitializationStatus&)>> init_completions;
    std::vector<std::function<void()>> queued;
    std::vector<std::shared_ptr<FakeBanner>> banners;
    std::vector<std::shared_ptr<FakeInterstitial>> interstitials;
    std::vector<std::shared_ptr<FakeRewarded>> rewardeds;
    struct RewardedInterstitialLoad {
        std::string ad_unit_id;
        AdRequest request;
        RewardedInterstitialLoadCallback done;
    };
    std::vector<RewardedInterstitialLoad> rewarded_interstitial_loads;
    std::vector<std::shared_ptr<FakeRewardedInterstitial>> rewarded_interstitials;
    std::vector<std::function<void(std::optional<AdError>)>> inspector_completions;

    void set_ios_app_pause_on_background(bool pause) override { app_pause = pause; }
    void set_request_configuration(const RequestConfiguration& c) override { configuration = c; }
    void initialize(std::function<void(const InitializationStatus&)> done) override {
        calls.push_back("initialize");
        init_completions.push_back(std::move(done));
    }
    void main_thread_queue(std::function<void()> action) override {
        if (queue) {
            queue->post(std::move(action));
        } else {
            queued.push_back(std::move(action));
        }
    }
    std::shared_ptr<BannerView> create_banner(const std::string& unit, AdSize, AdPosition position) override {
        auto b = std::make_shared<FakeBanner>(calls, "banner" + std::to_string(banners.size() + 1));
        calls.push_back(b->name + " create " + unit + (position == AdPosition::top ? " top" : " bottom"));
        banners.push_back(b);
        return b;
    }
    std::shared_ptr<InterstitialAd> create_interstitial(const std::string& unit) override {
        auto i = std::make_shared<FakeInterstitial>(calls, "interstitial" + std::to_string(interstitials.size() + 1));
        calls.push_back(i->name + " create " + unit);
        interstitials.push_back(i);
        return i;
    }
    std::shared_ptr<RewardedAd> create_rewarded(const std::string& unit) override {
        auto r = std::make_shared<FakeRewarded>(calls, "rewarded" + std::to_string(rewardeds.size() + 1));
        calls.push_back(r->name + " create " + unit);
        if (rewarded_loads_at_once) r->on_load = [raw = r.get()] { raw->on_ad_loaded.raise(); };
        rewardeds.push_back(r);
        return r;
    }
    void load_rewarded_interstitial(const std::string& unit, const AdRequest& request,
                                    RewardedInterstitialLoadCallback done) override {
        calls.push_back("rewarded_interstitial load " + unit + " npa=" + npa_of(request));
        rewarded_interstitial_loads.push_back({unit, request, std::move(done)});
        if (complete_loads_at_once)
            complete_rewarded_interstitial(rewarded_interstitial_loads.size() - 1, *complete_loads_at_once);
    }
    void open_ad_inspector(std::function<void(std::optional<AdError>)> done) override {
        calls.push_back("open_ad_inspector");
        inspector_completions.push_back(std::move(done));
    }

    /// Completes load `index`: with a new ad (returned) or with `error`.
    std::shared_ptr<FakeRewardedInterstitial> complete_rewarded_interstitial(std::size_t index, bool loaded,
                                                                             AdError error = {3, "fake", "No fill."}) {
        auto done = rewarded_interstitial_loads.at(index).done;
        if (!loaded) {
            done(nullptr, error);
            return nullptr;
        }
        auto ad = std::make_shared<FakeRewardedInterstitial>(
            calls, "rewarded_interstitial" + std::to_string(rewarded_interstitials.size() + 1));
        rewarded_interstitials.push_back(ad);
        done(ad, std::nullopt);
        return ad;
    }

    /// Calls made since `from` (an index into `calls`).
    std::vector<std::string> calls_since(std::size_t from) const {
        return {calls.begin() + static_cast<std::ptrdiff_t>(std::min(from, calls.size())), calls.end()};
    }
};

}  // namespace test_ads
