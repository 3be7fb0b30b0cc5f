# What the tests of a build need besides the build itself.
#
# A build for another system runs the game through CMAKE_CROSSCOMPILING_EMULATOR (the toolchain
# names qemu or Wine, and in ZVEZDOLOV_EMULATOR_ENVIRONMENT what the emulator's runs need). Its
# end-to-end and page tests are drivers built for this machine: those of the release build in
# ZVEZDOLOV_HOST_BUILD, which this build's own build step brings up to date (configuring it from
# the preset ZVEZDOLOV_HOST_PRESET first when it is new), so that no driver is compiled twice.
set(ZVEZDOLOV_HOST_BUILD "" CACHE PATH
  "Build folder, for this machine, of the drivers that test this build (a cross build's)")
set(ZVEZDOLOV_HOST_PRESET linux-release CACHE STRING
  "The preset that configures ZVEZDOLOV_HOST_BUILD")

# Builds TARGETS of the host build with this build's own.
#   zvezdolov_host_targets(TARGET...)
function(zvezdolov_host_targets)
  if(NOT ZVEZDOLOV_HOST_BUILD)
    message(FATAL_ERROR "This build's tests need ZVEZDOLOV_HOST_BUILD, the release build's folder")
  endif()
  add_custom_target(zvezdolov_host ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DHOST_BUILD=${ZVEZDOLOV_HOST_BUILD}
            -DPRESET=${ZVEZDOLOV_HOST_PRESET} "-DTARGETS=${ARGN}"
            -P ${PROJECT_SOURCE_DIR}/cmake/build_host.cmake
    COMMENT "Building this machine's test drivers in ${ZVEZDOLOV_HOST_BUILD}"
    VERBATIM)
endfunction()

# The GoogleTest binary NAME of the host build, its tests run as this build's, each with the
# environment given, and the test PROPERTIES that follow (LABELS e2e is given); with TEST_FILTER
# only the tests that GoogleTest's filter selects.
#   zvezdolov_host_tests(NAME ENVIRONMENT VARIABLE=VALUE... [TEST_FILTER FILTER]
#                        [PROPERTY VALUE]...)
function(zvezdolov_host_tests name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT;RESOURCE_LOCK;TEST_FILTER" "ENVIRONMENT")
  zvezdolov_host_targets(${name})
  # The environment is set through the test's command, as an emulator would be: discovery and
  # every test then run the driver alike.
  add_executable(${name}_host IMPORTED)
  set_target_properties(${name}_host PROPERTIES
    IMPORTED_LOCATION ${ZVEZDOLOV_HOST_BUILD}/tests/${name}
    CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${arg_ENVIRONMENT}")
  set(properties LABELS e2e TIMEOUT ${arg_TIMEOUT})
  if(arg_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK ${arg_RESOURCE_LOCK})
  endif()
  if(ZVEZDOLOV_EMULATOR_FIXTURE)
    list(APPEND properties FIXTURES_REQUIRED ${ZVEZDOLOV_EMULATOR_FIXTURE})
  endif()
  set(filter)
  if(arg_TEST_FILTER)
    set(filter TEST_FILTER ${arg_TEST_FILTER})
  endif()
  gtest_discover_tests(${name}_host DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${filter}
    PROPERTIES ${properties})
endfunction()

# Gives the TESTS, which run this build's programs through the emulator, what its runs need.
function(zvezdolov_emulated)
  if(ZVEZDOLOV_EMULATOR_ENVIRONMENT)
    set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT ${ZVEZDOLOV_EMULATOR_ENVIRONMENT})
  endif()
  if(ZVEZDOLOV_EMULATOR_FIXTURE)
    set_property(TEST ${ARGN} APPEND PROPERTY FIXTURES_REQUIRED ${ZVEZDOLOV_EMULATOR_FIXTURE})
  endif()
endfunction()

# Wine runs every Windows program through one server. It is started once for all the tests,
# outside any test's terminal (a server started by a game under test would hold that game's
# pseudo-terminal open after the game ends, and start each game cold), and stopped after them;
# ctest adds both to any selection of tests that needs Wine.
if(ZVEZDOLOV_PLATFORM STREQUAL "win32" AND CMAKE_CROSSCOMPILING_EMULATOR)
  set(ZVEZDOLOV_EMULATOR_FIXTURE wine)
  foreach(action IN ITEMS start stop)
    add_test(NAME wine_${action}
      COMMAND ${CMAKE_COMMAND} -DWINE=${CMAKE_CROSSCOMPILING_EMULATOR} -DACTION=${action}
              "-DTEMPLATE=$ENV{ZVEZDOLOV_WINE_TEMPLATE}"
              -P ${PROJECT_SOURCE_DIR}/cmake/wine_server.cmake)
    set_tests_properties(wine_${action} PROPERTIES ENVIRONMENT "${ZVEZDOLOV_EMULATOR_ENVIRONMENT}")
  endforeach()
  set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine)
  set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine)
endif()
