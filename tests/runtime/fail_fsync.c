/* Preloaded into a test program: while ORVANTHE_TEST_FAIL_FSYNC is set, fsync fails with EIO as
   a disk that lost the data would; otherwise it is the C library's own. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>

int fsync(int fd) {
    if (getenv("ORVANTHE_TEST_FAIL_FSYNC")) {
        errno = EIO;
        return -1;
    }
    static int (*real_fsync)(int);
    if (!real_fsync) real_fsync = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    return real_fsync ? real_fsync(fd) : 0;
}
