#pragma once
// The journal room's entry point for the app: the deck and journal screens and their runner
// commands. The journal store itself is a platform service the app provides.

namespace platform {
struct RoomContext;
}

namespace game::journal {

/// Registers "deck_screen" and "journal_screen" and adds the runner commands `journal` (the
/// entries as JSON lines, newest first) and `scroll DY` (scrolling of the next frame, canvas
/// units, positive moves content up).
void install(platform::RoomContext& context);

}  // namespace game::journal
