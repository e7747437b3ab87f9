# cpack -G DEB: a Debian package of what `cmake --install` puts under /usr. Its run-time
# dependencies come from dpkg-shlibdeps, plus the font the game draws its text with.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qel)
set(CPACK_PACKAGE_VENDOR "QEL authors")
set(CPACK_PACKAGE_CONTACT "QEL authors <${QEL_BUG_URL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "Two sides, X and O, take turns laying dominoes on a 15x15 or 25x25 grid; \
every domino has one X half and one O half. Five or more stones of one kind in a row win. \
Play against the computer or share one device with a friend, with the mouse, touch or the keyboard.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fontconfig")
include(CPack)
