# The runner script's reader and parser (src/runtime/runner/script_parser.cpp, in the runtime).
add_fuzz_target(script_parser script_parser_fuzz.cpp)
