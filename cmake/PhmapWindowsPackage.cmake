# The Windows zip (scripts/package --windows): a folder a user copies beside the host program or
# anywhere the host loads the module from, with everything phmap.dll and the tools need at run
# time and nothing else:
#
#   phmap.dll, phmap-host.exe, phmap-render.exe, phmap-standin.exe
#   the Qt, SQLite and MinGW run-time DLLs they load (found by reading their import tables)
#   platforms\qwindows.dll and qoffscreen.dll, sqldrivers\qsqlite.dll, styles\qwindowsvistastyle.dll
#   translations\ Qt's Brazilian Portuguese texts (Debian's qt6-translations-l10n)
#   fonts\ Liberation Sans, which stands in for Arial where Windows lacks it, and its licence
#   phmap.ini.example, README.md, LICENSE
#
# The module finds its plugins, translations and fonts in its own folder (the host's program
# folder may be elsewhere).
set(phmap_windows_qt "${PHMAP_WINDOWS_PREFIX}")
set(phmap_windows_plugins
  platforms/qwindows.dll platforms/qoffscreen.dll sqldrivers/qsqlite.dll styles/qwindowsvistastyle.dll)

install(TARGETS phmap phmap-host phmap-render phmap-standin RUNTIME DESTINATION . LIBRARY DESTINATION .)
foreach(plugin IN LISTS phmap_windows_plugins)
  get_filename_component(folder "${plugin}" DIRECTORY)
  install(FILES "${phmap_windows_qt}/plugins/${plugin}" DESTINATION "${folder}")
endforeach()
file(GLOB phmap_windows_translations /usr/share/qt6/translations/qt*_pt_BR.qm)
install(FILES ${phmap_windows_translations} DESTINATION translations)
file(GLOB phmap_windows_fonts /usr/share/fonts/truetype/liberation/LiberationSans-*.ttf)
if(NOT phmap_windows_fonts)
  message(FATAL_ERROR "Liberation Sans is missing (fonts-liberation): scripts/setup installs it")
endif()
install(FILES ${phmap_windows_fonts} DESTINATION fonts)
install(FILES /usr/share/doc/fonts-liberation/copyright DESTINATION fonts RENAME LICENSE-LiberationSans.txt)
install(FILES README.md LICENSE docs/phmap.ini.example DESTINATION .)

# The DLLs: whatever the binaries and plugins import, found in the Windows Qt's folder and
# MinGW's; an import found in neither is a DLL of Windows itself. CMake's PE reading lower-cases
# the names it reads (Windows' file names ignore case), so on this case-sensitive file system
# "qt6core.dll" is not found as Qt6Core.dll: unresolved names are looked up again ignoring case,
# and the DLLs found that way read in turn for what they import. Everything copied is stripped
# of its symbols (Debian's MinGW libstdc++ alone is 23 MB with them, 2 MB without).
file(GLOB phmap_mingw_gcc LIST_DIRECTORIES true "/usr/lib/gcc/${PHMAP_WINDOWS_TRIPLET}/*-posix")
set(phmap_windows_dll_folders "${phmap_windows_qt}/bin" ${phmap_mingw_gcc} "/usr/${PHMAP_WINDOWS_TRIPLET}/lib")
list(TRANSFORM phmap_windows_plugins PREPEND "${phmap_windows_qt}/plugins/" OUTPUT_VARIABLE phmap_windows_plugin_files)
install(CODE "
  cmake_policy(PUSH)
  cmake_policy(VERSION 3.25)
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND \"${CMAKE_OBJDUMP}\")
  set(folders ${phmap_windows_dll_folders})
  set(available)
  foreach(folder IN LISTS folders)
    file(GLOB dlls \"\${folder}/*.dll\")
    list(APPEND available \${dlls})
  endforeach()
  set(executables \"$<TARGET_FILE:phmap-host>\" \"$<TARGET_FILE:phmap-render>\" \"$<TARGET_FILE:phmap-standin>\")
  set(libraries \"$<TARGET_FILE:phmap>\" ${phmap_windows_plugin_files})
  set(found)
  foreach(pass RANGE 9)
    file(GET_RUNTIME_DEPENDENCIES
      EXECUTABLES \${executables}
      LIBRARIES \${libraries}
      DIRECTORIES \${folders}
      RESOLVED_DEPENDENCIES_VAR resolved
      UNRESOLVED_DEPENDENCIES_VAR unresolved)
    set(more)
    foreach(name IN LISTS unresolved)
      foreach(dll IN LISTS available)
        get_filename_component(file_name \"\${dll}\" NAME)
        string(TOLOWER \"\${file_name}\" lower)
        if(lower STREQUAL name AND NOT dll IN_LIST libraries)
          list(APPEND more \"\${dll}\")
        endif()
      endforeach()
    endforeach()
    list(APPEND found \${resolved} \${more})
    if(NOT more)
      break()
    endif()
    list(APPEND libraries \${more})
  endforeach()
  list(REMOVE_DUPLICATES found)
  file(INSTALL \${found} DESTINATION \"\${CMAKE_INSTALL_PREFIX}\")
  foreach(dll IN LISTS found)
    get_filename_component(file_name \"\${dll}\" NAME)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${CMAKE_INSTALL_PREFIX}/\${file_name}\" COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  cmake_policy(POP)
")
set(CPACK_STRIP_FILES TRUE)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME phmap)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
if(PHMAP_WINDOWS_TRIPLET MATCHES "^i686")
  set(CPACK_PACKAGE_FILE_NAME "phmap-${PROJECT_VERSION}-win32")
else()
  set(CPACK_PACKAGE_FILE_NAME "phmap-${PROJECT_VERSION}-win64")
endif()
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/package")
include(CPack)
