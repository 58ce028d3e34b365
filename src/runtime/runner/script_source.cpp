#include "runtime/runner/script_source.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include <sys/stat.h>
#include <unistd.h>

namespace rt {

bool ScriptSource::open(const std::string& path, std::string& error) {
    if (path == "-") {
        // Standard input closed, or redirected from a folder, holds no script either.
        struct stat st {};
        if (::fstat(STDIN_FILENO, &st) != 0) {
            error = std::string("cannot read the script from standard input: ") + std::strerror(errno);
            return false;
        }
        if (S_ISDIR(st.st_mode)) {
            error = "cannot read the script from standard input: it is a folder";
            return false;
        }
        stream_ = &std::cin;
        return true;
    }
    // A folder opens as a stream that reads nothing, which would end the run at once as if the
    // script had run: it is refused like any other path that holds no script.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot read the script \"" + path + "\": it is a folder";
        return false;
    }
    file_.open(path);
    if (!file_) {
        error = "cannot read the script \"" + path + "\"";
        return false;
    }
    stream_ = &file_;
    return true;
}

}  // namespace rt
