# Warnings are errors in our own code only.
set(KELVAR_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-error=deprecated-declarations)

# kelvar_library(<name> SOURCES ... [DEPS ...])
# A static library whose headers are included as "<folder>/<File>.h".
function(kelvar_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${KELVAR_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  # One compile unit per library, as for the test programs: the library's
  # files parse the same headers, and a unit each cost three to eight times
  # the compile time.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
endfunction()

# kelvar_test(<name> SOURCES ... [DEPS ...] [LABELS ...] [ENV ...] [PREFIX <p>] [TIMEOUT <s>])
# One GoogleTest executable whose tests run as described by kelvar_test_runs.
function(kelvar_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT;PREFIX" "SOURCES;DEPS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${KELVAR_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  # One compile unit per program: its files share most of their headers, and
  # parsing those again for every file took most of the suite's build time.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  kelvar_test_runs(${name} PREFIX "${ARG_PREFIX}" LABELS ${ARG_LABELS} ENV ${ARG_ENV} TIMEOUT "${ARG_TIMEOUT}")
endfunction()

# kelvar_test_runs(<name> [PREFIX <p>] [LABELS ...] [ENV ...] [TIMEOUT <s>])
# Every TEST of the program becomes a CTest entry, its name led by the prefix
# when one is given. Called again for one program, it runs the same tests
# once more under another prefix and environment (a driver path switched off,
# say). Tests labelled "gl" need an X display (the test script provides Xvfb
# when none is set).
function(kelvar_test_runs name)
  cmake_parse_arguments(ARG "" "TIMEOUT;PREFIX" "LABELS;ENV" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(props TIMEOUT ${ARG_TIMEOUT})
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  if(ARG_ENV)
    list(APPEND props ENVIRONMENT "${ARG_ENV}")
  endif()
  # Listing the tests runs the executable when ctest starts; on a busy
  # machine a sanitizer build's start and exit take far longer than the
  # default 5 s allowed for it.
  gtest_discover_tests(${name}
    TEST_PREFIX "${ARG_PREFIX}"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES ${props})
endfunction()
