# cpack -G DEB: three Debian packages from one build, one per install component (the names
# are in cmake/QelIdentity.cmake): qel, the game; qel-data, its pictures and sounds, the same
# on every architecture; qel-server, the online match server with its unit. Run-time
# dependencies come from dpkg-shlibdeps, so each package asks for its own libraries only.
# The developer programs (component devtools) are packaged nowhere.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${QEL_PACKAGE_COMPONENTS})
set(CPACK_PACKAGE_NAME qel)
set(CPACK_PACKAGE_VENDOR "QEL developers")
set(CPACK_PACKAGE_CONTACT "${QEL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QEL_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QEL_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Each package's synopsis is the first line of its own description below. CPack would put
# one shared summary before them unless the summary is the one it deems its default.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")

# Debian's description format: a synopsis, then lines of at most 80 columns.
set(qel_about "Two sides, X and O, take turns laying dominoes on a 15x15 or 25x25 grid;
every domino has one X half and one O half. Five or more stones of one kind
in a row win; a domino that makes five for both sides wins for the side that
did not lay it.")

set(CPACK_DEBIAN_GAME_PACKAGE_NAME qel)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "qel-data (= ${PROJECT_VERSION}), fonts-dejavu-core, fontconfig")
# DejaVu Sans draws the game's own texts; a match name in Chinese or Japanese needs a CJK
# font (the small Droid Sans Fallback by default); emoji in colour and other scripts (Indic,
# Thai) come with the Noto fonts a player may add.
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "fonts-droid-fallback | fonts-noto-cjk")
set(CPACK_DEBIAN_GAME_PACKAGE_SUGGESTS "qel-server, fonts-noto-color-emoji, fonts-noto-core")
set(CPACK_COMPONENT_GAME_DESCRIPTION "${PROJECT_DESCRIPTION}
${qel_about}
Play against the computer, share one device with a friend, play over the
local network or online, with the mouse, touch or the keyboard.")

set(CPACK_DEBIAN_DATA_PACKAGE_NAME qel-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_PACKAGE_SHLIBDEPS OFF)
set(CPACK_COMPONENT_DATA_DESCRIPTION "pictures and sounds of the QEL board game
${qel_about}
This package holds the game's pictures and sounds, the same on every
architecture.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME qel-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)   # not a game itself: nothing for /usr/games
set(CPACK_COMPONENT_SERVER_DESCRIPTION "online match server for the QEL board game
${qel_about}
This package holds qel-server: players create, list and join matches; the
server checks every move, runs both clocks and decides every game. One
process keeps everything in memory; several can share their matches through
Redis. A systemd unit is included, not enabled.")
include(CPack)
