#pragma once
// The reading table on the headless runtime with the real main scene: a recording device, a
// recording stand-in for the ad controller, and helpers to reach the table's parts.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cards/carta.h"
#include "platform/device/device_services.h"
#include "platform/room_context.h"
#include "platform/settings.h"
#include "reading/principal.h"
#include "runtime/builtin/animator.h"
#include "runtime/builtin/audio_source.h"
#include "runtime/builtin/image.h"
#include "runtime/builtin/mesh_holder.h"
#include "runtime/builtin/particle_effect.h"
#include "runtime/builtin/text.h"
#include "support/test_engine.h"

namespace test {

/// Records what the table asks of the device; answers with a set language and date.
class FakeDevice : public platform::DeviceServices {
public:
    std::string language = "en";
    std::string date = "Wednesday, December 23, 2026";
    std::vector<std::string> opened;
    std::vector<std::string> captures;
    std::vector<bool> sleep_calls;
    int quits = 0;

    std::string system_language() const override { return language; }
    std::string ui_culture() const override { return "en_US"; }
    std::string long_date_now() const override { return date; }
    void open_url(const std::string& url) override { opened.push_back(url); }
    void quit() override { ++quits; }
    void set_screen_sleep(bool allowed) override { sleep_calls.push_back(allowed); }
    void request_screen_capture(const std::string& file_name) override { captures.push_back(file_name); }
    void copy_text(const std::string& text) override { copied.push_back(text); }
    std::vector<std::string> copied;
};

/// Stands in for the ad controller on the table object: records the four messages the table
/// sends it, with the scene time and whether the home fan was being laid out at that moment.
class AdRecorder : public rt::Component {
public:
    struct Received {
        std::string message;
        double time;
        bool trapo;
    };

    static void describe(rt::ComponentSchema<AdRecorder>& s) {
        s.message("Init", &AdRecorder::Init);
        s.message("ensena_publi", &AdRecorder::ensena_publi);
        s.message("ensena_video", &AdRecorder::ensena_video);
        s.message("pide_publi", &AdRecorder::pide_publi);
        s.field("OnAdClosedEvent", &AdRecorder::OnAdClosedEvent);
        s.field("OnAdFailedToShowEvent", &AdRecorder::OnAdFailedToShowEvent);
    }
    // The hooks the scene binds on the real controller; a test invokes them as ad events would.
    rt::EventHook OnAdClosedEvent;
    rt::EventHook OnAdFailedToShowEvent;
    void Init() { record("Init"); }
    void ensena_publi() { record("ensena_publi"); }
    void ensena_video() { record("ensena_video"); }
    void pide_publi() { record("pide_publi"); }

    std::vector<Received> received;

    int count(const std::string& message) const {
        int n = 0;
        for (const auto& r : received) n += r.message == message;
        return n;
    }

private:
    void record(const std::string& message) {
        nlohmann::json state;
        if (auto* p = get_component<game::principal>()) p->dump_state(state);
        received.push_back({message, engine().clock().time(), state.value("trapo", false)});
    }
};

/// The sum of `layers` steps of 0.0003 added one at a time to `start`, in 32-bit floats.
inline float stacked(int layers, float start = 0.0f) {
    float h = start;
    for (int i = 0; i < layers; ++i) h += game::principal::layer_height;
    return h;
}

/// The angle between two rotations, in degrees (0 when they are the same turn).
inline float angle_between(glm::quat a, glm::quat b) {
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return glm::degrees(2.0f * std::acos(std::min(1.0f, d)));
}

class TableTest : public ::testing::Test {
protected:
    TableTest();
    ~TableTest() override;

    /// Loads the real main scene; its start-up step runs at once.
    void start() { t.load("main"); }
    /// Runs until the home fan of the start-up has been laid out and every card has arrived.
    void until_home() { t.seconds(6.0); }

    game::principal& table() { return *t.find("table").get_component<game::principal>(); }
    AdRecorder& ads() { return *t.find("table").get_component<AdRecorder>(); }
    rt::Animator& figure() { return *table().gitana->object().get_component<rt::Animator>(); }
    const std::vector<std::string>& clips() { return figure().history(); }
    game::carta& card_at(std::size_t deck_index) { return *table().cartas[deck_index]->get_component<game::carta>(); }
    game::carta& card_of(rt::SceneObject* o) { return *o->get_component<game::carta>(); }
    static std::string text_of(const rt::Transform* element) {
        return element->object().get_component<rt::Text>()->text;
    }
    static void set_text(rt::Transform* element, const std::string& s) {
        element->object().get_component<rt::Text>()->text = s;
    }
    rt::AudioSource& music() { return *t.find("table").get_component<rt::AudioSource>(); }
    nlohmann::json state() {
        nlohmann::json j;
        table().dump_state(j);
        return j;
    }
    static bool active(const rt::Transform* element) { return element->object().active_self(); }
    /// The table's string table for its language.
    const std::vector<std::string>& menu() {
        return table().idioma == 0 ? table().menu0 : table().idioma == 2 ? table().menu2 : table().menu1;
    }
    /// Replaces the current language's card texts by `text` (as if the asset held it).
    void use_card_texts(const std::string& text);

    test::TestEngine t;
    FakeDevice device;
    platform::Settings settings;
};

/// 78 card-text lines with recognisable fields ("Name 4@A4 · B4@General 4@Past 4@...@<answer>"),
/// answers cycling "1", "0", "-1", "", and a few lines shaped to show edge cases:
///   10: an empty general meaning; 11: key interpretations without separator ("Solo");
///   12: key interpretations beginning with the separator; 13: the answer "1" with a carriage return.
std::string fixture_card_texts();

}  // namespace test
