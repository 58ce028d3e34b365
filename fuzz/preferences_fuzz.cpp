// Feeds arbitrary bytes to the preferences reader as the file's content, then makes one change
// and reads the file back: whatever the file held, the values written must be the values read.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/core/log.h"
#include "runtime/prefs/preferences.h"

namespace {

const std::filesystem::path& folder() {
    // Made once and never destroyed, so the exit handler that removes it can still name it.
    static const auto* dir = [] {
        std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        auto* d = new std::filesystem::path(base / ("orvanthe-fuzz-prefs-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*d);
        std::atexit([] { std::filesystem::remove_all(folder()); });
        return d;
    }();
    return *dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static rt::LogCapture quiet;
    const std::string file = (folder() / "prefs.json").string();
    std::filesystem::remove(file + ".bad");
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    rt::Preferences prefs(file);
    prefs.set("musica", 1);
    rt::Preferences again(file);
    if (again.values() != prefs.values()) std::abort();
    quiet.clear();  // recorded lines would look like a leak to the fuzzer
    return 0;
}
