# Install rules and the Debian package. The layout follows the file-system hierarchy as Debian
# lays out games: the program in <prefix>/games, its data in <prefix>/share/games/orvanthe, the
# desktop entry, icons, AppStream metadata and manual page where desktops and man look for them.
# `cmake --install` honours CMAKE_INSTALL_PREFIX and DESTDIR; `cpack -G DEB` packages the same.
include(GNUInstallDirs)

set(ORVANTHE_APP_ID "org.orvanthe.Orvanthe")   # desktop entry, icon, metainfo, window class
set(ORVANTHE_INSTALL_BINDIR "games" CACHE STRING "Where the program goes, under the prefix")
set(ORVANTHE_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/games/orvanthe" CACHE STRING
    "Where the program's assets go, under the prefix")
set(ORVANTHE_HOMEPAGE "https://orvanthe.org" CACHE STRING
    "The project's web page; the AppStream screenshots are published under <page>/screenshots/")

# The program finds its assets relative to its own folder, so an installed tree can be moved.
cmake_path(ABSOLUTE_PATH ORVANTHE_INSTALL_BINDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
           OUTPUT_VARIABLE orvanthe_full_bindir)
cmake_path(ABSOLUTE_PATH ORVANTHE_INSTALL_DATADIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
           OUTPUT_VARIABLE orvanthe_full_datadir)
file(RELATIVE_PATH orvanthe_data_from_program "${orvanthe_full_bindir}" "${orvanthe_full_datadir}")
# The window's class is the desktop entry's name, from the same variable.
target_compile_definitions(orvanthe_app PRIVATE ORVANTHE_DATA_FROM_PROGRAM="${orvanthe_data_from_program}"
                           ORVANTHE_APP_ID="${ORVANTHE_APP_ID}")

install(TARGETS orvanthe RUNTIME DESTINATION "${ORVANTHE_INSTALL_BINDIR}")

# Only what the program reads at run time: the demo scene is a test fixture, and the fonts'
# licence goes into the copyright file instead.
foreach(folder ads audio figure fonts scenes texts textures)
  install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/${folder}" DESTINATION "${ORVANTHE_INSTALL_DATADIR}"
          PATTERN "demo.json" EXCLUDE
          PATTERN "LICENSE*" EXCLUDE)
endforeach()
# The privacy page names this build's maintainer (ORVANTHE_MAINTAINER, set in the top-level list).
set(orvanthe_privacy_page "${PROJECT_BINARY_DIR}/packaging/privacy/index.html")
add_custom_command(OUTPUT "${orvanthe_privacy_page}"
                   COMMAND ${CMAKE_COMMAND} "-DPAGE_IN=${PROJECT_SOURCE_DIR}/assets/privacy/index.html"
                           "-DPAGE_OUT=${orvanthe_privacy_page}" "-DMAINTAINER=${ORVANTHE_MAINTAINER}"
                           -P "${CMAKE_CURRENT_LIST_DIR}/fill_privacy_page.cmake"
                   DEPENDS "${PROJECT_SOURCE_DIR}/assets/privacy/index.html"
                           "${CMAKE_CURRENT_LIST_DIR}/fill_privacy_page.cmake"
                   VERBATIM)
add_custom_target(orvanthe_privacy_page ALL DEPENDS "${orvanthe_privacy_page}")
add_dependencies(orvanthe orvanthe_privacy_page)  # a build of the program alone brings it up to date
install(FILES "${orvanthe_privacy_page}" DESTINATION "${ORVANTHE_INSTALL_DATADIR}/privacy")

set(orvanthe_packaging_out "${PROJECT_BINARY_DIR}/packaging")
configure_file("${CMAKE_CURRENT_LIST_DIR}/orvanthe.desktop.in"
               "${orvanthe_packaging_out}/${ORVANTHE_APP_ID}.desktop" @ONLY)
configure_file("${CMAKE_CURRENT_LIST_DIR}/orvanthe.metainfo.xml.in"
               "${orvanthe_packaging_out}/${ORVANTHE_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${orvanthe_packaging_out}/${ORVANTHE_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${orvanthe_packaging_out}/${ORVANTHE_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(DIRECTORY "${CMAKE_CURRENT_LIST_DIR}/icons/hicolor" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
install(FILES "${PROJECT_BINARY_DIR}/src/app/orvanthe.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")

# Debian wants the copyright file and a compressed changelog in the package's doc folder,
# compressed with no time stamp so the package is reproducible.
set(orvanthe_changelog_gz "${orvanthe_packaging_out}/changelog.gz")
add_custom_command(OUTPUT "${orvanthe_changelog_gz}"
                   COMMAND gzip -9 -n -c "${CMAKE_CURRENT_LIST_DIR}/changelog" > "${orvanthe_changelog_gz}"
                   DEPENDS "${CMAKE_CURRENT_LIST_DIR}/changelog")
add_custom_target(orvanthe_changelog ALL DEPENDS "${orvanthe_changelog_gz}")
install(FILES "${CMAKE_CURRENT_LIST_DIR}/copyright" "${orvanthe_changelog_gz}"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# The Debian package: the same install rules, run by CPack's DEB generator.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "orvanthe")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${ORVANTHE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tarot reading at a candle-lit table")
# Debian's extended description: lines under 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "A fortune-teller gathers, shuffles and deals the 78 tarot cards into"
       "three piles; the player chooses one, and the cards are laid out and"
       "read one by one on a parchment sheet, in Spanish, English or French."
       "Four readings: the Celtic Cross, the Love Reading (past, present and"
       "future), Yes or No, and the Card of the Day.")
# The package installs where this build was configured to (the package preset says /usr), so
# the desktop entry's full path to the program holds.
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORVANTHE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ORVANTHE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Libraries opened at run time, which the linked-library scan cannot see: the OpenGL libraries
# SDL and libepoxy open (GLX for X11 windows, EGL for Wayland), and libcurl, ICU and SQLite,
# which the program opens when it first needs them so that their loading stays out of the
# first frame.
string(REGEX MATCH "^[0-9]+" orvanthe_icu_major "${ICU_VERSION}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libcurl4, libicu${orvanthe_icu_major}, libsqlite3-0")
# The web page opener is used when present; without it the address is written to the log.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
