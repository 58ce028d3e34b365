#pragma once
// A fresh folder of a test's own under the system's temporary folder. Named by mkdtemp, so two
// test programs running side by side never share one, even under node, where every process has
// the same process id.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace test {

inline std::filesystem::path make_scratch_folder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a folder like " + pattern);
    return name.data();
}

}  // namespace test
