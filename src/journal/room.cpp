#include "journal/room.h"

#include <ostream>
#include <string>

#include "journal/deck_screen.h"
#include "journal/journal_screen.h"
#include "platform/journal/journal_store.h"
#include "platform/room_context.h"
#include "runtime/core/log.h"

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
        float amount = 0.0f;
        try {
            std::size_t used = 0;
            if (args.size() == 1) amount = std::stof(args[0], &used);
            if (args.size() != 1 || used != args[0].size()) throw std::invalid_argument("usage");
        } catch (const std::exception&) {
            rt::log_error("[script] usage: scroll CANVAS_UNITS");
            return false;
        }
        engine.input().queue_scroll(amount);
        return true;
    });
}

}  // namespace game::journal
