#include "runtime/runner/script_source.h"

#include <iostream>

namespace rt {

bool ScriptSource::open(const std::string& path, std::string& error) {
    if (path == "-") {
        stream_ = &std::cin;
        return true;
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
