# What the WebAssembly build uses in place of the desktop's system packages.
#
# Debian's emscripten finds nothing under /usr (its search root is its own sysroot), and the
# header-only libraries the runtime needs must not drag /usr/include into a WebAssembly compile.
# So each is reached through a folder of its own in the build tree that links to that library's
# headers alone, and GoogleTest is built from Debian's source copy. The desktop-only services
# (libcurl, ICU, SDL2, FreeType, epoxy) have web implementations in src/platform and
# src/frontend/web, chosen by the rooms' own CMake files when EMSCRIPTEN is set.

set(WEB_HEADER_ROOT "${CMAKE_BINARY_DIR}/web_headers")
function(web_header_library target)
  # web_header_library(TARGET NAME=SYSTEM_PATH... [SUBDIR dir]): an interface library whose include
  # folder holds only the named links.
  cmake_parse_arguments(arg "" "SUBDIR" "LINKS" ${ARGN})
  string(REPLACE "::" "_" folder "${target}")   # make reads colons in dependency paths as rules
  set(root "${WEB_HEADER_ROOT}/${folder}")
  foreach(link IN LISTS arg_LINKS)
    string(REPLACE "=" ";" parts "${link}")
    list(GET parts 0 name)
    list(GET parts 1 source)
    if(NOT EXISTS "${source}")
      message(FATAL_ERROR "${source} is missing: run scripts/web.sh, which installs what the web build needs")
    endif()
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${source}" "${root}/${name}" SYMBOLIC)
  endforeach()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${root}/${arg_SUBDIR}")
endfunction()

web_header_library(nlohmann_json::nlohmann_json LINKS nlohmann=/usr/include/nlohmann)
web_header_library(glm::glm LINKS glm=/usr/include/glm)
web_header_library(PkgConfig::STB LINKS stb=/usr/include/stb SUBDIR stb)

# The code catches exceptions (the JSON parser's, std::stoi's); emscripten turns catching off
# unless told otherwise.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# No threads on the web build: SharedArrayBuffer needs cross-origin isolation, which a plain
# static server does not give. The target exists so the rooms link it as on the desktop.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# Node runs the test programs and the headless program with the host's file system, so the
# assets and fixtures are read where they lie, as on the desktop. Node's own fetch is turned off:
# this emscripten would try it on a file path to load the module.
set(CMAKE_CROSSCOMPILING_EMULATOR "${NODE_JS_EXECUTABLE};--no-experimental-fetch" CACHE STRING "" FORCE)
# They are linked at -O1: the code is compiled as the page's is, and the whole-module passes of
# -O3, about half a minute a program, would only make test runs of a few seconds shorter.
set(WEB_NODE_LINK_OPTIONS -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node -O1)

if(APP_BUILD_TESTS)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  foreach(t gtest gtest_main gmock gmock_main)   # googletest names them GTest::... itself
    target_compile_options(${t} PRIVATE -w)
  endforeach()
  # Every test program runs under node and reads its fixtures where they lie.
  target_link_options(gtest INTERFACE ${WEB_NODE_LINK_OPTIONS})
endif()
