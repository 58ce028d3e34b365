#include "journal/room.h"

#include <cmath>
#include <ostream>
#include <string>

#include "journal/deck_screen.h"
#include "journal/journal_screen.h"
#include "platform/journal/journal_store.h"
#include "platform/room_context.h"
#include "runtime/core/log.h"
#include "runtime/runner/script_parser.h"

namespace game::journal {

void install(platform::RoomContext& context) {
    rt::Engine& engine = context.engine;
    engine.registry().add<DeckScreen>("deck_screen");
    engine.registry().add<JournalScreen>("journal_screen");

    context.runner_commands.emplace_back("journal", [&engine](const std::vector<std::string>& args, std::ostream& out) {
        if (!args.empty()) {
            rt::log_error("[script] usage: journal");
            return false;
        }
        auto* store = engine.services().find<platform::JournalStore>();
        if (!store || !store->is_available()) return true;  // no journal: no entries
        for (const platform::JournalEntry& e : store->entries()) out << JournalScreen::entry_json(e).dump() << '\n';
        return true;
    });
    context.runner_commands.emplace_back("scroll", [&engine](const std::vector<std::string>& args, std::ostream&) {
        // As far as a wheel or a drag could scroll at once, and never a value that is not a
        // number: either would leave the screen's scrolling stuck or overflow it.
        constexpr double max_scroll = 100000.0;
        double amount = 0.0;
        if (args.size() != 1 || !rt::script::parse_number(args[0], amount) || std::abs(amount) > max_scroll) {
            rt::log_error("[script] usage: scroll CANVAS_UNITS (a number from -100000 to 100000)");
            return false;
        }
        engine.input().queue_scroll(static_cast<float>(amount));
        return true;
    });
}

}  // namespace game::journal
