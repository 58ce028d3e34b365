#include "journal/room.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "journal/deck_screen.h"
#include "journal/journal_export.h"
#include "journal/journal_screen.h"
#include "platform/journal/journal_store.h"
#include "platform/room_context.h"
#include "runtime/core/log.h"
#include "runtime/runner/script_parser.h"

namespace game::journal {
namespace {

// The journal screen of the current scene, if it has one (it gives the Markdown its words).
JournalScreen* journal_screen(rt::Engine& engine) {
    if (!engine.scene()) return nullptr;
    for (rt::SceneObject* o : engine.scene()->all_objects())
        if (auto* screen = o->get_component<JournalScreen>()) return screen;
    return nullptr;
}

// A backslash and "n" stand for a line break, two backslashes for one.
std::string unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == '\\')) {
            out += s[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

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
    context.runner_commands.emplace_back("text", [&engine](const std::vector<std::string>& args, std::ostream&) {
        // Typed as a keyboard or an input method would commit it; words are joined by one blank.
        std::string typed;
        for (std::size_t k = 0; k < args.size(); ++k) typed += (k ? " " : "") + args[k];
        engine.input().queue_text(unescape(typed));
        return true;
    });
    context.runner_commands.emplace_back("journal_export", [&engine](const std::vector<std::string>& args,
                                                                     std::ostream& out) {
        if (args.size() < 2 || args.size() > 3 || (args[1] != "markdown" && args[1] != "json")) {
            rt::log_error("[script] usage: journal_export FILE markdown|json [ID]");
            return false;
        }
        auto* store = engine.services().find<platform::JournalStore>();
        std::vector<platform::JournalEntry> entries;
        if (store && store->is_available()) entries = store->entries();
        if (args.size() == 3) {
            std::erase_if(entries, [&](const platform::JournalEntry& e) { return std::to_string(e.id) != args[2]; });
            if (entries.empty()) {
                rt::log_error("[script] journal_export: no entry " + args[2]);
                return false;
            }
        }
        std::string content;
        if (args[1] == "json") {
            content = journal_to_json(entries);
        } else if (JournalScreen* screen = journal_screen(engine)) {
            content = screen->journal_markdown(entries);
        } else {
            rt::log_error("[script] journal_export: Markdown needs a scene with the journal screen");
            return false;
        }
        std::ofstream file(args[0], std::ios::binary | std::ios::trunc);
        file << content;
        if (!file.flush()) {
            rt::log_error("[script] journal_export: cannot write " + args[0]);
            return false;
        }
        out << nlohmann::json{{"exported", entries.size()}, {"file", args[0]}}.dump() << '\n';
        return true;
    });
    context.runner_commands.emplace_back(
        "journal_import", [&engine](const std::vector<std::string>& args, std::ostream& out) {
            if (args.size() != 1) {
                rt::log_error("[script] usage: journal_import FILE");
                return false;
            }
            std::ifstream file(args[0], std::ios::binary);
            std::error_code ec;
            if (!file || std::filesystem::is_directory(args[0], ec)) {
                rt::log_error("[script] journal_import: cannot read " + args[0]);
                return false;
            }
            std::string content;
            content.assign(std::istreambuf_iterator<char>(file), {});
            auto* store = engine.services().find<platform::JournalStore>();
            if (!store || !store->is_available()) {
                out << nlohmann::json{{"refused", "no journal"}}.dump() << '\n';
                return true;
            }
            ImportOutcome r = import_into(*store, content);
            nlohmann::json line;
            if (r.problem != ImportProblem::none) {
                line = {{"refused", import_problem_key(r.problem)}, {"detail", r.detail}};
            } else if (r.store_failed) {
                line = {{"refused", "import_failed"}};
            } else {
                line = {{"imported", r.added}, {"already", r.already}};
            }
            out << line.dump() << '\n';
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
