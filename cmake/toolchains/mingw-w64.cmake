# Cross-building for Windows with Debian's MinGW-w64 compilers: the -posix variants, whose C++
# library has std::thread and std::mutex, which Qt 6 needs.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64.cmake -DPHMAP_WINDOWS_TRIPLET=i686-w64-mingw32 ...
#
# PHMAP_WINDOWS_TRIPLET picks 32-bit (i686-w64-mingw32, the host's) or 64-bit (x86_64-w64-mingw32)
# Windows; PHMAP_WINDOWS_PREFIX is the folder scripts/windows/toolchain filled with Qt and the C
# libraries built for that triplet (asked of the script when not given). The presets
# windows-i686 and windows-x86_64 set both.
if(NOT PHMAP_WINDOWS_TRIPLET)
  set(PHMAP_WINDOWS_TRIPLET "$ENV{PHMAP_WINDOWS_TRIPLET}")
endif()
if(NOT PHMAP_WINDOWS_TRIPLET MATCHES "^(i686|x86_64)-w64-mingw32$")
  message(FATAL_ERROR "PHMAP_WINDOWS_TRIPLET must be i686-w64-mingw32 or x86_64-w64-mingw32")
endif()
if(NOT PHMAP_WINDOWS_PREFIX)
  set(PHMAP_WINDOWS_PREFIX "$ENV{PHMAP_WINDOWS_PREFIX}")
endif()
if(NOT PHMAP_WINDOWS_PREFIX)
  execute_process(COMMAND "${CMAKE_CURRENT_LIST_DIR}/../../scripts/windows/toolchain" --prefix "${PHMAP_WINDOWS_TRIPLET}"
    OUTPUT_VARIABLE PHMAP_WINDOWS_PREFIX OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(NOT EXISTS "${PHMAP_WINDOWS_PREFIX}/.stamps/qtbase")
    message(FATAL_ERROR "No Windows tool chain in ${PHMAP_WINDOWS_PREFIX}: run scripts/setup --windows")
  endif()
  set(PHMAP_WINDOWS_PREFIX "${PHMAP_WINDOWS_PREFIX}" CACHE PATH "Qt and the C libraries built for Windows")
endif()
# try_compile projects see only the variables listed here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PHMAP_WINDOWS_TRIPLET PHMAP_WINDOWS_PREFIX)

set(CMAKE_SYSTEM_NAME Windows)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR "${PHMAP_WINDOWS_TRIPLET}")
set(CMAKE_C_COMPILER "${PHMAP_WINDOWS_TRIPLET}-gcc-posix")
set(CMAKE_CXX_COMPILER "${PHMAP_WINDOWS_TRIPLET}-g++-posix")
set(CMAKE_RC_COMPILER "${PHMAP_WINDOWS_TRIPLET}-windres")
set(CMAKE_AR "/usr/bin/${PHMAP_WINDOWS_TRIPLET}-gcc-ar-posix" CACHE FILEPATH "")
set(CMAKE_RANLIB "/usr/bin/${PHMAP_WINDOWS_TRIPLET}-gcc-ranlib-posix" CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH "${PHMAP_WINDOWS_PREFIX}" "/usr/${PHMAP_WINDOWS_TRIPLET}")
list(APPEND CMAKE_PREFIX_PATH "${PHMAP_WINDOWS_PREFIX}")
# pkg-config must read the Windows libraries' files, never the Linux ones.
set(ENV{PKG_CONFIG_LIBDIR} "${PHMAP_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Qt's packages for Windows are in the prefix; its host tools (moc, rcc, uic) are Debian's, found
# through QT_HOST_PATH outside the root path.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
