// The desktop's and headless runs' start-up: ICU device services, the SQLite journal and the
// window class the shell matches to the desktop entry.

#include <cstdlib>
#include <filesystem>

#include "app/options.h"
#include "app/startup.h"
#include "platform/device/desktop_device.h"
#include "platform/journal/lazy_journal_store.h"
#include "platform/journal/sqlite_journal_store.h"

namespace app {

// The shell matches a window to its desktop entry, and so to the entry's icon, by the X11 class
// or the Wayland app id. SDL 2.26 takes both from these environment variables when its video
// subsystem starts, so they are set here, before any thread of ours exists; a value the user
// has set already is kept. A headless run opens no window and leaves them alone.
void prepare_process(const Options& o) {
    if (o.headless) return;
    ::setenv("SDL_VIDEO_X11_WMCLASS", ORVANTHE_APP_ID, /*overwrite=*/0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", ORVANTHE_APP_ID, /*overwrite=*/0);
}

void provide_device(platform::RoomContext& ctx, const Options& o, std::optional<std::time_t> fixed_now) {
    auto device = std::make_shared<platform::DesktopDevice>(ctx.engine, platform::resolve_system_locale(o.lang),
                                                            fixed_now, /*launch_browser=*/!o.headless);
    ctx.engine.services().provide<platform::DeviceServices>(device.get());
    ctx.engine.services().provide<platform::DesktopDevice>(device.get());
    // Exports of the journal are saved beside it (the data folder, unless --journal says elsewhere).
    const std::string journal = o.journal.empty() ? platform::default_journal_path() : o.journal;
    if (!journal.empty()) device->set_documents_folder(std::filesystem::path(journal).parent_path().string());
    ctx.keep_alive.push_back(device);
}

// A SQLite file, opened when the journal is first needed (most launches never touch it); an
// unusable file is reported by the store then, and the readings go on without it.
std::shared_ptr<platform::JournalStore> open_journal(const Options& o) {
    std::string path = o.journal.empty() ? platform::default_journal_path() : o.journal;
    return std::make_shared<platform::LazyJournalStore>(
        [path = std::move(path)] { return std::make_unique<platform::SqliteJournalStore>(path); });
}

}  // namespace app
