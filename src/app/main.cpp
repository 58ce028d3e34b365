// orvanthe: the tarot table, windowed or headless.

#include <iostream>
#include <string>
#include <vector>

#include "app/app.h"
#include "runtime/runner/exit_codes.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int code = app::run(args, std::cout, std::cerr);
    // Output that never reached its reader (a full disk, a closed pipe) is a failure, not a
    // run that went well.
    std::cout.flush();
    if (!std::cout && code != rt::exit_code::output) {
        std::cerr << "orvanthe: the output cannot be written\n";
        if (code == rt::exit_code::done) code = rt::exit_code::output;
    }
    return code;
}
