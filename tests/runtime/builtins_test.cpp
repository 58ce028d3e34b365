/*
 * Exercises the built-in animator, audio source, text and light components. Most tests load a tiny
 * scene from JSON text, fetch its components and check their state, some after stepping the
 * engine's clock. The light test and the plain-text test use bare components without an engine,
 * since the values they check come straight from the fields and arguments.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "runtime/builtin/animator.h"
#include "runtime/builtin/audio_source.h"
#include "runtime/builtin/light.h"
#include "runtime/builtin/text.h"
#include "support/test_engine.h"

namespace {

// A fade keeps the old clip as previous_clip() until its time is up, and blend() is the share of
// that time gone by: 0.1 / 0.25 = 0.4.
TEST(Animator, CrossFadeBlendsOverItsTimePlaySwitchesAtOnceUnknownClipsChangeNothing) {
    test::TestEngine t;
    t.load_text(R"({"objects": [{"name": "f", "components": [
        {"type": "animator", "clips": ["idle", "pensando", "muerte"], "default_clip": "idle", "fade_seconds": 0.25}]}]})");
    auto& a = *t.find("f").get_component<rt::Animator>();
    EXPECT_EQ(a.current_clip(), "idle");
    a.cross_fade("pensando");
    EXPECT_EQ(a.current_clip(), "pensando");
    EXPECT_EQ(a.previous_clip(), "idle");
    t.frames(6);  // 0.1 s of 0.25
    EXPECT_NEAR(a.blend(), 0.4f, 1e-4f);
    // Sixteen frames make about 0.267 s, past the 0.25 s of the fade, so the old clip is dropped.
    t.frames(10);
    EXPECT_EQ(a.previous_clip(), "");
    EXPECT_EQ(a.blend(), 1.0f);
    a.play("muerte");
    EXPECT_EQ(a.previous_clip(), "");
    a.cross_fade("nose");
    EXPECT_EQ(a.current_clip(), "muerte");
    EXPECT_TRUE(t.log().contains("has no clip \"nose\""));
    // Neither the default clip nor the refused "nose" enters the history.
    EXPECT_EQ(a.history(), (std::vector<std::string>{"fade:pensando", "play:muerte"}));
}

TEST(AudioSource, AClipThatDoesNotLoopEndsAfterItsLengthALoopDoesNot) {
    test::TestEngine t{test::data_dir()};
    t.load_text(R"({"objects": [{"name": "s", "components": [
        {"type": "audio_source", "clip": "tick.wav"}, {"type": "audio_source", "clip": "tick.wav", "loop": true}]}]})");
    // Both sources have the same type, so they are told apart by their order in the scene text.
    // The casts are unchecked and rely on that order.
    auto& comps = t.find("s").components();
    auto& once = static_cast<rt::AudioSource&>(*comps[0]);
    auto& loop = static_cast<rt::AudioSource&>(*comps[1]);
    EXPECT_NEAR(once.clip.duration_seconds, 0.1, 1e-6);
    once.play();
    loop.play();
    // Twice the clip's 0.1 s, so the plain source has run out while the loop is in its repeats.
    t.seconds(0.2);
    EXPECT_FALSE(once.is_playing());
    EXPECT_TRUE(loop.is_playing());
    EXPECT_EQ(once.play_count(), 1);
}

// A sound file that is not there leaves the scene starting, silent for that source, with one
// warning naming the file.
TEST(AudioSource, AMissingClipIsSilenceAndOneWarningNotALoadFailure) {
    test::TestEngine t{test::data_dir()};
    t.load_text(R"({"objects": [{"name": "s", "components": [
        {"type": "audio_source", "clip": "audio/gone.ogg", "loop": true, "play_on_awake": true}]}]})");
    auto& source = static_cast<rt::AudioSource&>(*t.find("s").components()[0]);
    // The empty path marks the source as having no sound, although the scene asked for one that
    // plays on awake.
    EXPECT_TRUE(source.clip.path.empty());
    EXPECT_EQ(t.log().count("warning: sound \"audio/gone.ogg\" is missing from the assets folder; it stays silent"), 1);
}

TEST(Text, PlainTextDropsOnlyTheRichTextTags) {
    rt::Text text;
    text.text = "\n\n<color=blue> <b> Learn how</b> </color> a<c";
    // The spaces around the tags survive, hence the double blanks, and "<c" stays because it never
    // closes into a tag.
    EXPECT_EQ(text.plain_text(), "\n\n  Learn how  a<c");
    text.rich_text = false;
    EXPECT_EQ(text.plain_text(), text.text);
}

// The headline is the first word of the text, shown only when asked for and while the element
// it depends on is empty; the text itself never changes.
TEST(Text, LeadIsTheFirstWordWhileTheTitleIsEmpty) {
    test::TestEngine t;
    t.load_text(R"({"objects": [
      {"name": "title", "components": [{"type": "text"}]},
      {"name": "meaning", "components": [{"type": "text", "lead_size": 40, "lead_unless": "title"}]}]})");
    rt::Text& title = *t.find("title").get_component<rt::Text>();
    rt::Text& meaning = *t.find("meaning").get_component<rt::Text>();
    struct Case {
        const char* text;
        const char* title;
        const char* word;  // null: no headline
        const char* rest;
    };
    // The single blank or line break after the first word belongs to neither part. A text of one
    // word leaves an empty rest, while a leading blank or tag means no headline at all.
    const Case cases[] = {
        {"Yes. Trust your intuition.", "", "Yes.", "Trust your intuition."},
        {"Oui.\nVotre intuition.", "", "Oui.", "Votre intuition."},
        {"S\u00ed", "", "S\u00ed", ""},
        {"Yes. Trust your intuition.", "Celtic Cross", nullptr, nullptr},  // a sheet with a title
        {" leading blank", "", nullptr, nullptr},
        {"<b>Yes</b> markup", "", nullptr, nullptr},
        {"", "", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        meaning.text = c.text;
        title.text = c.title;
        auto lead = meaning.lead();
        if (!c.word) {
            EXPECT_FALSE(lead.has_value());
            // Without a headline there is nothing to dereference, so the checks below are skipped.
            continue;
        }
        ASSERT_TRUE(lead.has_value());
        EXPECT_EQ(lead->word, c.word);
        EXPECT_EQ(lead->rest, c.rest);
        EXPECT_EQ(meaning.text, c.text);
    }
    // The last case left the title empty, so only the zero lead_size can suppress the headline
    // here.
    meaning.text = "Yes. Trust.";
    meaning.lead_size = 0.0f;
    EXPECT_FALSE(meaning.lead().has_value());
}

// A steady light keeps its intensity; a flame's wanders within its band, and two flames with
// different phases do not flicker in step.
TEST(Light, AFlameWandersWithinItsBandASteadyLightDoesNot) {
    rt::Light steady, flame, other;
    steady.intensity = flame.intensity = other.intensity = 2.0f;
    flame.flicker = other.flicker = 1.0f;
    other.flicker_phase = 1.7f;
    // The extremes start far outside the band so that the first sample replaces both. The gap
    // between the flames is taken at the same instant, since over time both may cover the same
    // range.
    float low = 1e9f, high = -1e9f, apart = 0.0f;
    // Ten seconds in steps of a sixtieth, passed in directly as the time.
    for (int frame = 0; frame < 600; ++frame) {
        double t = frame / 60.0;
        EXPECT_FLOAT_EQ(steady.brightness(t), 2.0f);
        float b = flame.brightness(t);
        low = std::min(low, b);
        high = std::max(high, b);
        apart = std::max(apart, std::abs(b - other.brightness(t)));
    }
    // At full flicker the band runs from 0.72 of the intensity up to the intensity itself, here
    // 1.44 to 2; the small margins allow for float rounding.
    EXPECT_GE(low, 2.0f * 0.72f - 1e-4f);
    EXPECT_LE(high, 2.0f + 1e-4f);
    EXPECT_GT(high - low, 0.2f);  // it does flicker
    EXPECT_GT(apart, 0.1f);
}

}  // namespace
