// The menu extras (spell offer and ritual, music, privacy) and the home-screen dispatch.

#include "launch/room.h"
#include "platform/ad_display.h"
#include "reading/table_fixture.h"

namespace {

using test::TableTest;

// Brings the table to its home state before each case, so the start-up tasks do not add gestures
// or panel changes to what the cases measure.
class Extras : public TableTest {
protected:
    void SetUp() override {
        start();
        until_home();
    }
    rt::Image& horn() { return *table().corneta->object().get_component<rt::Image>(); }
    rt::ParticleEffect& ritual() { return *table().fx->object().get_component<rt::ParticleEffect>(); }
};

TEST_F(Extras, MusicToggleSwitchesStoresAndDimsTheHorn) {
    game::principal& p = table();
    ASSERT_TRUE(music().is_playing());
    // Building a three-part vector from the four-part colour drops the alpha, so the comparison at
    // the end covers the colour alone while the alpha moves between 0.3 and 0.7.
    const glm::vec3 rgb(horn().color);
    const int clicks = p.sonido->play_count();

    p.gomusica();
    EXPECT_FALSE(state()["musica"].get<bool>());
    EXPECT_EQ(t.engine().prefs().get("musica", -1), 0);
    EXPECT_FALSE(music().is_playing());
    EXPECT_FLOAT_EQ(horn().color.a, 0.3f);
    EXPECT_EQ(p.sonido->play_count(), clicks) << "turning the music off makes no click";

    p.gomusica();
    EXPECT_TRUE(state()["musica"].get<bool>());
    EXPECT_EQ(t.engine().prefs().get("musica", -1), 1);
    EXPECT_TRUE(music().is_playing());
    // The count is two because the start-up already played the music once and switching it back on
    // plays it again. Switching it off adds nothing.
    EXPECT_EQ(music().play_count(), 2);
    EXPECT_FLOAT_EQ(horn().color.a, 0.7f);
    EXPECT_EQ(p.sonido->play_count(), clicks + 1);
    EXPECT_EQ(glm::vec3(horn().color), rgb) << "only the alpha changes";
}

TEST_F(Extras, RitualLastsTenSecondsThenLaysTheFanAndAsksForANewVideo) {
    // Set by hand so that the check after the send proves the ritual clears the flag, rather than
    // finding it false from the start.
    game::principal::muestro_video = true;
    const double begin = t.now();
    // The task runs up to its first wait inside the send itself. The flag, the gesture and the
    // effect can therefore be checked before a frame has passed.
    t.scene().send(t.find("table"), "hechizo");
    EXPECT_FALSE(game::principal::muestro_video);
    EXPECT_EQ(clips().back(), "fade:rezando");
    EXPECT_TRUE(ritual().is_playing());

    // At 60 frames a second, 599 frames are one short of the ten seconds. The next single frame
    // must end the effect, ask for the video and start the fan together.
    t.frames(599);
    EXPECT_TRUE(ritual().is_playing());
    EXPECT_EQ(ads().count("pide_publi"), 0);
    t.frames(1);
    EXPECT_FALSE(ritual().is_playing());
    ASSERT_EQ(ads().count("pide_publi"), 1);
    EXPECT_NEAR(ads().received.back().time - begin, 10.0, 1e-6);
    EXPECT_TRUE(ads().received.back().trapo) << "the fan starts in the same step";
    EXPECT_EQ(clips().back(), "fade:2manos");
}

TEST_F(Extras, TwoSpellsRunSideBySideAndEachAsksForItsVideo) {
    t.scene().send(t.find("table"), "hechizo");
    t.seconds(1.0);
    t.scene().send(t.find("table"), "hechizo");
    // The first ritual ends at 10 s and the second, begun at 1 s, at 11 s. Running to 14 s in
    // total leaves time for both requests and for the fan to finish and show the home panel.
    t.seconds(13.0);
    EXPECT_EQ(ads().count("pide_publi"), 2);
    EXPECT_TRUE(active(table().panel_home));
}

// The ad hooks bound in the main scene: a spell video that ends without its reward brings the
// offer panel back with the error text one frame later; a reward in that frame wins.
TEST_F(Extras, AVideoEndingWithoutItsRewardBringsTheErrorPanelBack) {
    test::AdRecorder& recorder = ads();
    // Closing and failing to show must have the same result, so both hooks go through the same
    // steps. The recorder keeps its messages between passes, hence one video request in the first
    // pass and two in the second.
    for (const rt::EventHook* hook : {&recorder.OnAdClosedEvent, &recorder.OnAdFailedToShowEvent}) {
        table().boton(5);
        ASSERT_EQ(ads().count("ensena_video"), hook == &recorder.OnAdClosedEvent ? 1 : 2);
        hook->invoke();
        EXPECT_FALSE(active(table().panel_video)) << "nothing changes before the next frame";
        t.frames(1);
        EXPECT_TRUE(active(table().panel_video));
        EXPECT_EQ(clips().back(), "fade:pensando");
        EXPECT_TRUE(game::principal::muestro_video) << "a later interstitial still grants the spell";
        // Button 6 lays the home fan and hides the offer panel. The four seconds let that fan
        // finish, so the next pass starts from a quiet table.
        table().boton(6);
        t.seconds(4.0);
    }

    table().boton(5);
    // The order matters: the close comes first and would bring the error panel on the next frame,
    // then the reward arrives before that frame runs. The spell has to cancel the pending error.
    recorder.OnAdClosedEvent.invoke();
    t.scene().send(t.find("table"), "hechizo");  // the reward arrives with the close
    t.frames(1);
    EXPECT_FALSE(active(table().panel_video));
    EXPECT_EQ(clips().back(), "fade:rezando");

    // The reward has settled the request, so a further close finds nothing waiting and must leave
    // the panel hidden.
    recorder.OnAdClosedEvent.invoke();  // a banner or interstitial closing later changes nothing
    t.frames(1);
    EXPECT_FALSE(active(table().panel_video));
}

// What the ad network shows, set by the test.
class ShownAd : public platform::AdDisplay {
public:
    bool full_screen = false;
    // The view is built anew on each call, so a change of the flag is seen the next time the view
    // is asked for.
    View view() const override {
        View v;
        v.full_screen = full_screen;
        return v;
    }
    void close_full_screen() override { full_screen = false; }
};

// When no ad comes at all, and no hook says so, the error panel comes after 1.5 s of scene time
// with no full-screen ad on screen: not a frame before, and within a frame after. Time with an
// ad on screen does not count.
TEST_F(Extras, WithNoVideoShowingTheErrorPanelComesAfterItsWait) {
    ShownAd shown;
    // The engine is given a pointer to a local object. It is withdrawn at the end of the test,
    // before that object goes out of scope.
    t.engine().services().provide<platform::AdDisplay>(&shown);
    const double frame = 1.0 / 60;
    // Steps one frame at a time, so the measured time is exact to a frame. The ten-second limit
    // turns a panel that never comes into a failed upper bound instead of an endless loop.
    auto seconds_until_error = [&] {
        const double began = t.now();
        while (!active(table().panel_video) && t.now() - began < 10.0) t.frames(1);
        return t.now() - began;
    };

    table().boton(5);
    EXPECT_FALSE(active(table().panel_video));
    const double waited = seconds_until_error();
    EXPECT_GE(waited, 1.5 - 1e-9);
    // A frame at 60 per second need not land exactly on the wait, so the panel may come up to one
    // frame late. The tiny extra term absorbs rounding in the summed time.
    EXPECT_LE(waited, 1.5 + frame + 1e-9);
    EXPECT_EQ(clips().back(), "fade:pensando");

    // Three seconds of an ad on screen, then it is gone without a word: 1.5 s from then.
    table().boton(6);
    t.seconds(4.0);
    table().boton(5);
    shown.full_screen = true;
    // Three seconds are twice the wait of 1.5 s. If time with an ad on screen counted, the panel
    // would already be up at the check that follows.
    t.seconds(3.0);
    EXPECT_FALSE(active(table().panel_video));
    shown.full_screen = false;
    // The measurement starts when the ad disappears, so it also shows that the full wait is still
    // due then.
    const double after_ad = seconds_until_error();
    EXPECT_GE(after_ad, 1.5 - 1e-9);
    EXPECT_LE(after_ad, 1.5 + frame + 1e-9);
    t.engine().services().provide<platform::AdDisplay>(nullptr);
}

// One panel text in one language setting. The entry is the index into the menu list of that
// language, with 13 for the offer and 14 for the error.
struct OfferCase {
    const char* name;
    bool error;
    int idioma;
    std::size_t entry;  // 0: the text stays
    const char* clip;
};

void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

class OfferPanel : public Extras, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(OfferPanel, ShowsItsTextInTheLanguage) {
    const OfferCase& c = GetParam();
    game::principal& p = table();
    p.idioma = c.idioma;
    // A known text is put in first, so that a language without a table can be seen to leave the
    // label as it was.
    set_text(p.boton_text[8], "before");
    if (c.error) {
        p.go_error();
    } else {
        p.go_pregunta();
    }
    const std::vector<std::string>* tables[3] = {&p.menu0, &p.menu1, &p.menu2};
    // The entry is tested before the array is indexed. The cases with language 7 and -1 have entry
    // 0 and so never reach the three-element array, which they would overrun.
    EXPECT_EQ(text_of(p.boton_text[8]), c.entry ? (*tables[c.idioma])[c.entry] : "before");
    EXPECT_TRUE(active(p.panel_video));
    EXPECT_EQ(clips().back(), c.clip);
}

INSTANTIATE_TEST_SUITE_P(Texts, OfferPanel,
                         ::testing::Values(OfferCase{"OfferSpanish", false, 0, 13, "fade:idle"},
                                           OfferCase{"OfferEnglish", false, 1, 13, "fade:idle"},
                                           OfferCase{"ErrorFrench", true, 2, 14, "fade:pensando"},
                                           OfferCase{"OfferOtherLanguage", false, 7, 0, "fade:idle"},
                                           OfferCase{"ErrorOtherLanguage", true, -1, 0, "fade:pensando"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(Extras, PrivacyOpensThePageAndLoadsTheConsentScene) {
    platform::RoomContext context{t.engine(), settings, true, {}, {}};
    game::launch::install(context);
    table().privacidad();
    EXPECT_EQ(device.opened, std::vector<std::string>{settings.privacy_url});
    // The page is opened within the call, but the scene change needs a frame. Until then the scene
    // in the engine is still the table's.
    t.frames(1);
    ASSERT_FALSE(t.engine().failed());
    EXPECT_EQ(t.scene().name(), "GDPR");
}

// What one button is expected to do. An empty message name means that neither ad request goes out,
// and the four flags stand for gathering the deck, showing the offer, waiting for a video and
// laying the fan.
struct BotonCase {
    int num;
    int max_cartas;  // -1: unchanged
    const char* sent;
    bool gathers, offer, video, fan;
};

class Boton : public Extras, public ::testing::WithParamInterface<BotonCase> {};

TEST_P(Boton, DispatchesTheHomeControls) {
    const BotonCase& c = GetParam();
    game::principal& p = table();
    // Preset to a value no spread uses, so that buttons 4 to 7 can be seen to leave the card count
    // alone.
    p.max_cartas = -1;
    // Switched on by hand, since it is hidden on the home screen and the check that the button
    // hides it would otherwise prove nothing.
    p.panel_cruz->object().set_active(true);
    const int clicks = p.sonido->play_count();
    const std::size_t history = clips().size();

    p.boton(c.num);
    EXPECT_EQ(p.num_interpretacion, c.num);
    EXPECT_EQ(p.max_cartas, c.max_cartas);
    EXPECT_EQ(p.sonido->play_count(), clicks + 1);
    EXPECT_FALSE(active(p.panel_cruz));
    EXPECT_FALSE(active(p.panel_home));
    EXPECT_FALSE(active(p.panel_pregunta));
    EXPECT_EQ(active(p.panel_video), c.offer);
    EXPECT_EQ(game::principal::muestro_video, c.video);
    EXPECT_EQ(state()["trapo"].get<bool>(), c.fan);
    // Gathering starts at once: the figure gathers and card 0 heads for the deck stack.
    EXPECT_EQ(card_at(0).mipos == p.mipos, c.gathers);
    // The comparison yields true or false, which is matched against the count as 1 or 0. One loop
    // thus checks that the expected request went out once and the other not at all.
    for (const char* m : {"ensena_publi", "ensena_video"}) EXPECT_EQ(ads().count(m), std::string(c.sent) == m) << m;
    // Offer, gathering and fan each bring a gesture of their own. The remaining buttons, 5 and 7,
    // must leave the clip history at its old length.
    if (!c.offer && !c.gathers && !c.fan) {
        EXPECT_EQ(clips().size(), history) << "no gesture";
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, Boton,
                         ::testing::Values(BotonCase{0, 10, "ensena_publi", true, false, false, false},
                                           BotonCase{1, 3, "ensena_publi", true, false, false, false},
                                           BotonCase{2, 1, "ensena_publi", true, false, false, false},
                                           BotonCase{3, 1, "ensena_publi", true, false, false, false},
                                           BotonCase{4, -1, "", false, true, false, false},
                                           BotonCase{5, -1, "ensena_video", false, false, true, false},
                                           BotonCase{6, -1, "", false, false, false, true},
                                           BotonCase{7, -1, "", false, false, false, false}));

TEST_F(TableTest, WithMusicOffTheControlsMakeNoClick) {
    // Both values are needed, and before the start. Without a stored primera of 1 the start-up
    // treats the run as the first one and turns the music on again, whatever musica says.
    t.engine().prefs().set("primera", 1);
    t.engine().prefs().set("musica", 0);
    start();
    until_home();
    game::principal& p = table();
    p.boton(6);
    p.sig_carta();
    t.scene().send(t.find("table"), "escoje", 0);
    EXPECT_EQ(p.sonido->play_count(), 0);
}

}  // namespace
