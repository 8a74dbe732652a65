# What `cmake --install` puts where, and the Debian package that scripts/package makes of it with
# CPack: libphmap.so in the library folder, the three tools in bin, the README, the licence and an
# example settings file (no password in it) under share/doc/phmap.
include(GNUInstallDirs)

install(TARGETS phmap LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}")
install(TARGETS phmap-host phmap-render phmap-standin RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES README.md LICENSE docs/phmap.ini.example DESTINATION "${CMAKE_INSTALL_DOCDIR}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME phmap)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pH registration map module of a slaughterhouse traceability client")
set(CPACK_PACKAGE_CONTACT "phmap team <phmap@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The shared libraries the binaries link give most dependencies (dpkg-shlibdeps); what they load at
# run time does not show there: Qt's SQLite driver (the embedded server) and the font the report
# asks for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, fonts-liberation")
include(CPack)
