/*
 * Builds the headless reading table that tests run against. The constructor installs the rooms and
 * services before a test loads the scene, and the destructor puts the shared flags back. The text
 * helpers supply predictable card texts, which the table then splits itself.
 */
#include "reading/table_fixture.h"

#include "cards/room.h"
#include "cards/table_flags.h"
#include "journal/room.h"
#include "reading/room.h"

namespace test {

TableTest::TableTest() {
    // These flags are global and outlive a fixture, so they are cleared both here and in the
    // destructor.
    game::table_flags::clicable = false;
    game::table_flags::muestro_video = false;
    platform::RoomContext context{t.engine(), platform::Settings{}, true, {}, {}};
    game::cards::install(context);
    game::reading::install(context);
    game::journal::install(context);
    t.engine().registry().add<AdRecorder>("AdController");
    t.engine().services().provide<platform::DeviceServices>(&device);
    settings.privacy_url = "https://privacy.example.test/orvanthe";
    t.engine().services().provide<platform::Settings>(&settings);
}

TableTest::~TableTest() {
    game::table_flags::clicable = false;
    game::table_flags::muestro_video = false;
}

void TableTest::use_card_texts(const std::string& text) {
    // idiomas splits the asset of the device's language; pick the same index it will.
    std::size_t index = device.language == "es" ? 0 : device.language == "fr" ? 2 : 1;
    // The text goes in first, because idiomas() splits what the entry holds when it is called.
    table().info_txt[index].text = text;
    table().idiomas();
}

std::string fixture_card_texts() {
    static const char* answers[4] = {"1", "0", "-1", ""};
    std::string out;
    for (int i = 0; i < 78; ++i) {
        std::string n = std::to_string(i);
        std::string keys = "A" + n + " · B" + n;
        std::string general = "General " + n;
        std::string answer = answers[i % 4];
        if (i == 10) general.clear();
        if (i == 11) keys = "Solo";
        if (i == 12) keys = " · A12 · B12";
        if (i == 13) answer = "1\r";
        // Card 4 gives "Name 4@A4 · B4@General 4@Past 4@Present 4@Future 4@YesNo 4@1", as 4 % 4
        // picks the first answer.
        out += "Name " + n + "@" + keys + "@" + general + "@Past " + n + "@Present " + n + "@Future " + n + "@YesNo " +
               n + "@" + answer + "\n";
    }
    return out;
}

}  // namespace test
