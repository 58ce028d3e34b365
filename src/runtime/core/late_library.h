#pragma once

#include <dlfcn.h>

#include <string>

namespace rt {

/// A shared library opened when it is first needed instead of linked into the program, so that
/// a launch that never uses it does not pay for loading and relocating it. Its functions are
/// looked up by name into typed pointers; the library stays loaded until the program ends.
class LateLibrary {
public:
    /// Opens the library by its file name (`libcurl.so.4`); `error()` says why when it cannot.
    explicit LateLibrary(const char* file) : file_(file) {
        handle_ = dlopen(file, RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* reason = dlerror();
            error_ = reason ? reason : file_ + " cannot be opened";
        }
    }

    bool is_open() const { return handle_ != nullptr; }
    /// Why the library or one of its functions is missing; empty while all is well.
    const std::string& error() const { return error_; }

    /// Points `out` at the function `name`; false, with `error()` naming it, when the library
    /// is not open or lacks it. Meant for chains (`a.bind(...) && a.bind(...)`): the first
    /// failure is the one reported.
    template <class F>
    bool bind(const char* name, F& out) {
        out = handle_ ? reinterpret_cast<F>(dlsym(handle_, name)) : nullptr;
        if (!out && handle_ && error_.empty()) error_ = file_ + " lacks " + name;
        return out != nullptr;
    }

private:
    std::string file_;
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace rt
