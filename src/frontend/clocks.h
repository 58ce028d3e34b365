#pragma once
// The clocks the window's measurements read: wall time, the calling thread's CPU time and the
// whole process's CPU time (which includes the GL driver's threads), all in seconds. Header-only
// and free of the rest of the front-end, so the benchmarks' minimal window program shares them.

#include <sys/resource.h>

#include <ctime>

namespace fe {

/// The monotonic clock now, in seconds since an unspecified start (compare two readings).
inline double monotonic_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

/// CPU time the calling thread has used, in seconds.
inline double thread_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

/// CPU time the whole process has used (user and system, every thread), in seconds.
inline double process_cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& tv) {
        return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace fe
