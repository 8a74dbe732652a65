# phmap_library(NAME SOURCES... [LIBS ...])
# A static part of the module. Every part is linked into libphmap.so in the end, so all are built
# position independent with hidden visibility (set at the top level).
function(phmap_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# phmap_test(NAME SOURCES... [LIBS ...] [LABELS ...])
# One GoogleTest executable whose cases CTest finds one by one (gtest_discover_tests, when the
# suite runs), each named "NAME.Suite.case" (a parameterised one "NAME.Instance/Suite.case/row",
# the row named by the suite's name generator), so `ctest -R <case>` runs a single case. They run
# under Qt's offscreen platform with pt_BR pinned, in the environment tests/support/test_main.cpp
# sets (CTest's properties cannot carry a list of variables through the case discovery).
#
# Labels select kinds of tests (`ctest -L e2e`): e2e for tests that run the tools or load
# libphmap.so as a host does (tests/e2e, tests/tools, and those that say so), gui for the screens
# and controls (tests/forms, tests/lookup, tests/reports), unit for the rest. LABELS replaces the
# folder's choice.
function(phmap_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE phmap_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(NOT ARG_LABELS)
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
    if(folder MATCHES "^(e2e|tools)(/|$)")
      set(ARG_LABELS e2e)
    elseif(folder MATCHES "^(forms|lookup|reports)(/|$)")
      set(ARG_LABELS gui)
    else()
      set(ARG_LABELS unit)
    endif()
  endif()
  if(CMAKE_CROSSCOMPILING)
    # Built for Windows, each executable runs whole under Wine (CMAKE_CROSSCOMPILING_EMULATOR):
    # one Wine start per executable instead of one per case.
    # PHMAP_WINDOWS_SKIP_<name>: a gtest filter's negative part, for cases that need what only
    # the Linux side has (poppler and qpdf read the PDFs there); set by the test folder, with why.
    set(filter)
    if(DEFINED PHMAP_WINDOWS_SKIP_${name})
      set(filter "--gtest_filter=-${PHMAP_WINDOWS_SKIP_${name}}")
    endif()
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 ${filter})
    set_tests_properties(${name} PROPERTIES LABELS "windows;${ARG_LABELS}" TIMEOUT 1200)
    return()
  endif()
  # Parameterised cases are named by their suite's name generator; without NO_PRETTY_VALUES CTest
  # would append the parameter's bytes to each name ("# GetParam() = 24-byte object <...>").
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 600)
endfunction()
