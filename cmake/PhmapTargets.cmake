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

# phmap_test(NAME SOURCES... [LIBS ...])
# One GoogleTest executable, run by CTest under Qt's offscreen platform with pt_BR pinned
# by tests/support/test_main.cpp. The embedded server's test databases hash their passwords at
# the library's minimum cost: the suite opens thousands of sessions.
function(phmap_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE phmap_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;PHMAP_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR};PHMAP_STANDIN_HASH_COST=minimum"
    TIMEOUT 600)
endfunction()
