#pragma once
// The standard coroutine types, wherever the standard library keeps them. GCC's library has
// <coroutine>; the libc++ that emscripten ships (for the browser build) still has only
// <experimental/coroutine>, whose types the compiler accepts for C++20 coroutines once they are
// also reachable from `std`.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
