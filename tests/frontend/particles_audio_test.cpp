// The particle simulation and the mixer follower, driven by the runtime's own effect and audio
// source state on small scenes.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/audio_follower.h"
#include "frontend/particle_system.h"
#include "runtime/builtin/audio_source.h"
#include "runtime/builtin/particle_effect.h"
#include "support/test_engine.h"

namespace {

// Nothing here starts the effect, so a test must call play() before it sees sparks. The effect
// sits under "holder", so hiding that parent hides it indirectly.
const char* kEffectScene = R"({"objects": [
  {"name": "holder", "children": [
    {"name": "sparks", "position": [1, 2, 3], "components": [{"type": "particle_effect",
      "rate": 100, "lifetime": 0.5, "size": 0.01, "speed": 0.1, "radius": 0.05}]}]}]})";

class Particles : public testing::Test {
protected:
    void SetUp() override { t.load_text(kEffectScene); }
    // Looked up afresh on each call, so the reference is to the current scene's effect even after
    // load_text has replaced the objects.
    rt::ParticleEffect& effect() { return *t.find("holder/sparks").get_component<rt::ParticleEffect>(); }
    void run(double seconds) {
        // The 1e-9 absorbs rounding in the summed steps: without it, thirty additions of 1/60
        // could land just under 0.5 and run a 31st frame. The engine frame comes first, so advance
        // sees the state that frame left.
        for (double s = 0; s < seconds - 1e-9; s += 1.0 / 60) {
            t.frames(1);
            particles.advance(t.scene(), 1.0f / 60);
        }
    }
    test::TestEngine t;
    fe::ParticleSystem particles;
};

TEST_F(Particles, EmitOnlyWhilePlayingAndRunOutTheirLives) {
    run(0.5);
    EXPECT_EQ(particles.particle_count(), 0u);
    effect().play();
    run(1.0);
    // About rate x lifetime live at once (lives vary from 3/4 to all of the lifetime).
    EXPECT_GT(particles.particle_count(), 30u);
    EXPECT_LT(particles.particle_count(), 55u);
    for (const fe::Particle* p : particles.particles()) {
        // Farthest reach: a start up to 0.05 from the centre plus 0.1 x 0.5 = 0.05 of travel, so
        // 0.1 in all, with 0.001 of tolerance.
        EXPECT_LT(glm::distance(p->position, glm::vec3(1, 2, 3)), 0.05f + 0.1f * 0.5f + 1e-3f);
        EXPECT_LE(p->current_size(), 0.01f);
        EXPECT_LE(p->current_color().a, 1.0f);
    }
    effect().stop();
    // 0.1 s is less than the shortest life, so some sparks must remain; the further 0.5 s outlasts
    // the longest one.
    run(0.1);
    EXPECT_GT(particles.particle_count(), 0u);  // the live ones fade out
    run(0.5);
    EXPECT_EQ(particles.particle_count(), 0u);
}

TEST_F(Particles, VanishWhenTheirObjectIsHiddenOrTheSceneReplaced) {
    effect().play();
    run(0.3);
    ASSERT_GT(particles.particle_count(), 0u);
    t.find("holder").set_active(false);
    // A single frame must clear them: hiding drops live sparks at once, where stop() lets them
    // live out their time.
    run(1.0 / 60);
    EXPECT_EQ(particles.particle_count(), 0u);
    t.find("holder").set_active(true);
    run(0.3);
    ASSERT_GT(particles.particle_count(), 0u);
    // The new scene has an effect at the same path, but the old sparks must not pass to it, and it
    // has not been played.
    t.load_text(kEffectScene);
    run(1.0 / 60);
    EXPECT_EQ(particles.particle_count(), 0u);
}

TEST_F(Particles, AnAbsurdRateIsCapped) {
    // This asks for some 200 million sparks in 0.2 s, and lives of at least 75 s mean none expires
    // meanwhile, so the cap alone keeps the count down.
    effect().rate = 1e9f;
    effect().lifetime = 100.0f;
    effect().play();
    run(0.2);
    EXPECT_LE(particles.particle_count(), fe::ParticleSystem::max_particles_per_effect);
}

TEST(Particle, TinySparksAreDrawnWideEnoughToStaySteadyWithTheSameLight) {
    struct Case {
        float size, alpha, metres_per_pixel;
    };
    const Case cases[] = {
        {0.006f, 0.8f, 0.0016f},  // a card's spark across the table: under four pixels
        {0.002f, 1.0f, 0.0016f},  // one that has shrunk to a pixel
        {0.05f, 0.5f, 0.0016f},   // a ritual mote, already wide
    };
    for (const Case& c : cases) {
        // For the second case the least width is 2.5 x 0.0016 = 0.004, twice the spark's 0.002.
        // Four times the area then needs a quarter of the opacity, 0.25, to add the same light.
        fe::VisibleSpark s = fe::visible_spark(c.size, c.alpha, c.metres_per_pixel);
        EXPECT_GE(s.size, 2.5f * c.metres_per_pixel - 1e-7f) << c.size;
        EXPECT_GE(s.size, c.size) << c.size;
        // Area times opacity, the light it adds, is kept.
        EXPECT_NEAR(s.size * s.size * s.alpha, c.size * c.size * c.alpha, 1e-9f) << c.size;
    }
    EXPECT_EQ(fe::visible_spark(0.05f, 0.5f, 0.0016f).alpha, 0.5f);  // wide enough: unchanged
}

TEST(Particle, ShrinksAndFadesOverItsLife) {
    fe::Particle p{{0, 0, 0}, {0, 0, 0}, 0.0f, 1.0f, 0.3f, {1, 1, 1, 1}};
    EXPECT_FLOAT_EQ(p.current_size(), 0.3f);
    EXPECT_FLOAT_EQ(p.current_color().a, 1.0f);
    p.age = 1.0f;
    // At the end of its life a spark still has a third of its size; it disappears through its
    // opacity reaching zero.
    EXPECT_NEAR(p.current_size(), 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(p.current_color().a, 0.0f);
}

// Records what the follower asks of the mixer.
class FakeMixer : public fe::AudioBackend {
public:
    int play(const std::string& clip, bool loop, float volume) override {
        // The volume is logged as a whole percentage, cut off rather than rounded, so 0.5 reads as
        // 50.
        log.push_back("play " + clip + (loop ? " loop" : "") + " " + std::to_string(static_cast<int>(volume * 100)));
        return next++;
    }
    void stop(int handle) override { log.push_back("stop " + std::to_string(handle)); }
    void set_volume(int handle, float volume) override {
        log.push_back("volume " + std::to_string(handle) + " " + std::to_string(static_cast<int>(volume * 100)));
    }
    // Empties the log, so a check sees just the calls made since the last take. Handles are not
    // reset and keep counting up from 1.
    std::vector<std::string> take() { return std::exchange(log, {}); }
    std::vector<std::string> log;
    int next = 1;
};

// The music starts by itself; the click waits for play(), and its parent is inactive throughout.
const char* kAudioScene = R"({"objects": [
  {"name": "music", "components": [{"type": "audio_source", "clip": "audio/music.wav", "loop": true, "play_on_awake": true}]},
  {"name": "hidden", "active": false, "children": [
    {"name": "click", "components": [{"type": "audio_source", "clip": "audio/click.wav"}]}]}]})";

class Audio : public testing::Test {
protected:
    void SetUp() override { t.load_text(kAudioScene); }
    void frame() {
        t.frames(1);
        follower.sync(t.scene());
    }
    rt::AudioSource& music() { return *t.find("music").get_component<rt::AudioSource>(); }
    rt::AudioSource& click() { return *t.find("hidden/click").get_component<rt::AudioSource>(); }
    using Log = std::vector<std::string>;
    test::TestEngine t;
    FakeMixer mixer;
    // Declared after the mixer it refers to, so it is built later and destroyed earlier.
    fe::AudioFollower follower{mixer};
};

TEST_F(Audio, StartsWhatPlaysAndStopsWhatStops) {
    frame();
    EXPECT_EQ(mixer.take(), (Log{"play audio/music.wav loop 100"}));
    frame();
    EXPECT_EQ(mixer.take(), Log{});  // still playing: nothing to do
    music().stop();
    frame();
    EXPECT_EQ(mixer.take(), (Log{"stop 1"}));
    frame();
    EXPECT_EQ(mixer.take(), Log{});
    music().play();
    frame();
    EXPECT_EQ(mixer.take(), (Log{"play audio/music.wav loop 100"}));
}

TEST_F(Audio, PlayingAgainRestartsFromTheBeginning) {
    frame();
    mixer.take();
    // The source was already playing and is playing still, so comparing that state between frames
    // would show no change; the follower has to notice the new play() itself.
    music().play();
    frame();
    EXPECT_EQ(mixer.take(), (Log{"stop 1", "play audio/music.wav loop 100"}));
}

TEST_F(Audio, HiddenSourcesSoundAndVolumeChangesFollow) {
    frame();
    mixer.take();
    click().play();
    music().volume = 0.5f;
    frame();
    // The volume changes on the running handle, without a restart. Being hidden does not mute a
    // source, though it does clear a particle effect.
    EXPECT_EQ(mixer.take(), (Log{"volume 1 50", "play audio/click.wav 100"}));
}

// By the time of the sync the source is no longer playing, yet the clip must still be started, and
// the follower must not send a stop for it on the next frame.
TEST_F(Audio, AShortClipThatEndedWithinTheFrameIsStillHeard) {
    frame();
    mixer.take();
    click().play();
    click().stop();  // as if its length ran out during a long frame
    frame();
    EXPECT_EQ(mixer.take(), (Log{"play audio/click.wav 100"}));
    frame();
    EXPECT_EQ(mixer.take(), Log{});  // and nothing cuts it short afterwards
}

TEST_F(Audio, ALoopPlayedAndStoppedWithinAFrameStaysSilent) {
    frame();
    mixer.take();
    music().play();
    music().stop();
    frame();
    // Unlike a short clip, a loop would never end by itself, so the new play is not passed on. The
    // stop is for the earlier sound, handle 1.
    EXPECT_EQ(mixer.take(), (Log{"stop 1"}));
}

// While a full-screen ad covers the table everything is held silent, a sound started meanwhile
// included; once it closes each sound has its own volume back.
TEST_F(Audio, AFullScreenAdSilencesTheTableUntilItCloses) {
    music().volume = 0.8f;
    frame();
    mixer.take();
    auto quiet_frame = [&](bool quiet) {
        t.frames(1);
        // Quiet sets volumes to 0 and stops nothing, so the music keeps handle 1 and needs no
        // restart when the ad closes.
        follower.sync(t.scene(), quiet);
    };
    quiet_frame(true);
    EXPECT_EQ(mixer.take(), (Log{"volume 1 0"}));
    click().play();
    quiet_frame(true);
    EXPECT_EQ(mixer.take(), (Log{"play audio/click.wav 0"}));
    quiet_frame(false);
    EXPECT_EQ(mixer.take(), (Log{"volume 1 80", "volume 2 100"}));
    quiet_frame(false);
    EXPECT_EQ(mixer.take(), Log{});
}

TEST_F(Audio, ReplacingTheSceneStopsItsSounds) {
    frame();
    mixer.take();
    t.load_text(R"({"objects": []})");
    // The old source is gone by now, so the stop has to come from the handle the follower kept.
    follower.sync(t.scene());
    EXPECT_EQ(mixer.take(), (Log{"stop 1"}));
}

}  // namespace
