# What `cmake --install` puts where, and the Debian package that scripts/package makes of it with
# CPack: the module in a private folder of the library folder (PHMAP_MODULE_INSTALL_DIR, set at
# the top level: a host loads it with dlopen and never links it, so it is no public library and
# carries no version in its name), the three tools in bin with their manual pages, and under
# share/doc/phmap the README, an example settings file (no password in it), the copyright file
# and the changelog Debian asks of every package. lintian checks the package in the suite.
include(GNUInstallDirs)

install(TARGETS phmap LIBRARY DESTINATION "${PHMAP_MODULE_INSTALL_DIR}")
install(TARGETS phmap-host phmap-render phmap-standin RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES README.md docs/phmap.ini.example cmake/debian/copyright DESTINATION "${CMAKE_INSTALL_DOCDIR}")
configure_file(cmake/debian/changelog.in "${PROJECT_BINARY_DIR}/debian/changelog" @ONLY)
add_custom_command(OUTPUT "${PROJECT_BINARY_DIR}/debian/changelog.gz"
  COMMAND gzip -9nkf "${PROJECT_BINARY_DIR}/debian/changelog"
  DEPENDS "${PROJECT_BINARY_DIR}/debian/changelog"
  VERBATIM)
add_custom_target(phmap_changelog ALL DEPENDS "${PROJECT_BINARY_DIR}/debian/changelog.gz")
install(FILES "${PROJECT_BINARY_DIR}/debian/changelog.gz" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# Manual pages, made at build time by help2man from each tool's --help and --version, so they
# say what the tools say; compressed as Debian installs them. A cross-build cannot run the tools,
# and a sanitizer build's tools report Qt's leaks at exit: neither makes them.
find_program(PHMAP_HELP2MAN help2man)
if(PHMAP_HELP2MAN AND NOT CMAKE_CROSSCOMPILING AND NOT PHMAP_SANITIZE)
  set(phmap_man_tools phmap-host phmap-render phmap-standin)
  set(phmap_man_summaries
    "load the pH map module and call its exports as the host application does"
    "produce the pH registration map without a screen, to PDF, PNG or a printer"
    "make and query embedded server databases for the pH map module")
  set(phmap_man_pages)
  foreach(tool summary IN ZIP_LISTS phmap_man_tools phmap_man_summaries)
    set(page "${PROJECT_BINARY_DIR}/man/${tool}.1")
    add_custom_command(OUTPUT "${page}.gz"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${PROJECT_BINARY_DIR}/man"
      # No display is needed for --help; help2man runs the tool in the locale it is given, and the
      # texts are UTF-8 whatever the builder's locale.
      COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen
              "${PHMAP_HELP2MAN}" --no-info --no-discard-stderr --locale=C.UTF-8 --section=1 --name=${summary}
              --output=${page} "$<TARGET_FILE:${tool}>"
      COMMAND gzip -9nf "${page}"
      DEPENDS ${tool}
      COMMENT "Manual page of ${tool}"
      VERBATIM)
    list(APPEND phmap_man_pages "${page}.gz")
  endforeach()
  add_custom_target(phmap_man_pages ALL DEPENDS ${phmap_man_pages})
  install(FILES ${phmap_man_pages} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME phmap)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pH registration map module of a slaughterhouse traceability client")
# The extended description below the summary, in lines that fit a terminal.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The module a host application loads to open the screen Mapa
Registro de pH - V12 and preview or print the pH check of a
day's half carcasses, with three tools: phmap-host loads the module as
the host does, phmap-render makes the report without a screen, and
phmap-standin makes embedded server databases for tests and demos.")
set(CPACK_PACKAGE_CONTACT "phmap team <phmap@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The build keeps its debugging symbols; the package does not.
set(CPACK_STRIP_FILES ON)
# The shared libraries the binaries link give most dependencies (dpkg-shlibdeps); what they load at
# run time does not show there: Qt's SQLite driver (the embedded server) and the font the report
# asks for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, fonts-liberation")
include(CPack)
