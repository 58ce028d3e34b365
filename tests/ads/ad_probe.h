#pragma once
// A component for the ads tests: it stands in for what else sits on the table object. It counts
// the "hechizo" messages that reach it (the spell `principal` would start) and records the
// event hooks bound to it ("hook" with the hook's number).

#include <string>
#include <vector>

#include "runtime/schema/component_schema.h"

namespace test_ads {

class AdProbe : public rt::Component {
public:
    static void describe(rt::ComponentSchema<AdProbe>& s) {
        s.message("hechizo", &AdProbe::hechizo);
        s.message("hook", &AdProbe::hook);
    }
    void hechizo() { ++spells; }
    void hook(int n) { hooks.push_back(n); }

    int spells = 0;
    std::vector<int> hooks;
};

// The numbers the test scenes bind the six hooks to.
enum Hook { loaded = 1, failed_to_load, opening, failed_to_show, earned_reward, closed };

// A table object with the controller, its hooks bound to the probe, and the probe.
inline const char* kTableScene = R"({"objects": [
  {"name": "table", "components": [
    {"type": "AdController",
     "OnAdLoadedEvent": [{"target": "table", "message": "hook", "arg": 1}],
     "OnAdFailedToLoadEvent": [{"target": "table", "message": "hook", "arg": 2}],
     "OnAdOpeningEvent": [{"target": "table", "message": "hook", "arg": 3}],
     "OnAdFailedToShowEvent": [{"target": "table", "message": "hook", "arg": 4}],
     "OnUserEarnedRewardEvent": [{"target": "table", "message": "hook", "arg": 5}],
     "OnAdClosedEvent": [{"target": "table", "message": "hook", "arg": 6}]},
    {"type": "ad_probe"}]}]})";

}  // namespace test_ads
