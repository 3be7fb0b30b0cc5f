# The libraries the game and its tests use, all Debian's: nlohmann/json, utf8proc and GoogleTest.
# For this machine and for arm64 (Debian's multiarch packages) they are found installed. Debian
# ships no builds of them for Windows, macOS or the browser, so there they come from Debian's
# sources: utf8proc's (ZVEZDOLOV_UTF8PROC_SOURCE, which tools/setup.sh fetches) and GoogleTest's
# (package googletest) are built here with the game; nlohmann/json is headers only, copied so
# that such a build never sees the rest of this machine's /usr/include.
find_package(PkgConfig REQUIRED)
if(ZVEZDOLOV_STATIC)
  # The libraries' archives rather than their shared objects.
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
endif()

set(ZVEZDOLOV_UTF8PROC_SOURCE "" CACHE PATH
  "Debian's source of utf8proc, built with the game where no utf8proc is installed for its system")
set(ZVEZDOLOV_FOREIGN_LIBRARIES OFF)
if(CMAKE_CROSSCOMPILING AND (ZVEZDOLOV_PLATFORM MATCHES "^(win32|web)$" OR APPLE))
  set(ZVEZDOLOV_FOREIGN_LIBRARIES ON)
endif()

if(ZVEZDOLOV_FOREIGN_LIBRARIES)
  find_package(nlohmann_json 3.10 REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  get_target_property(json_include nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES)
  set(copy ${PROJECT_BINARY_DIR}/nlohmann_json/include)
  file(COPY ${json_include}/nlohmann DESTINATION ${copy})
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${copy})

  if(NOT EXISTS "${ZVEZDOLOV_UTF8PROC_SOURCE}/utf8proc.h")
    message(FATAL_ERROR "ZVEZDOLOV_UTF8PROC_SOURCE must name Debian's source of utf8proc, not "
      "'${ZVEZDOLOV_UTF8PROC_SOURCE}': tools/setup.sh fetches it")
  endif()
  # Its own options are read in a scope of CMake 3.0's policies, which ignore plain variables.
  set(UTF8PROC_INSTALL OFF CACHE BOOL "" FORCE)
  set(UTF8PROC_ENABLE_TESTING OFF CACHE BOOL "" FORCE)
  add_subdirectory(${ZVEZDOLOV_UTF8PROC_SOURCE} ${PROJECT_BINARY_DIR}/utf8proc EXCLUDE_FROM_ALL)
  set(ZVEZDOLOV_UTF8PROC utf8proc)
  # The file the licence is found from: the source of the installed libutf8proc-dev's version.
  set(ZVEZDOLOV_UTF8PROC_BUNDLED ${ZVEZDOLOV_UTF8PROC_SOURCE}/utf8proc.h)
else()
  find_package(nlohmann_json 3.10 REQUIRED)
  pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
  set(ZVEZDOLOV_UTF8PROC PkgConfig::UTF8PROC)
  # A shared library is the system's; an archive is bundled.
  set(ZVEZDOLOV_UTF8PROC_BUNDLED "")
  foreach(library IN LISTS UTF8PROC_LINK_LIBRARIES)
    if(library MATCHES "utf8proc\\.(a|lib)$")
      set(ZVEZDOLOV_UTF8PROC_BUNDLED ${library})
    endif()
  endforeach()
endif()

# GoogleTest, for the tests: installed, or built here from Debian's source of it.
macro(zvezdolov_find_gtest)
  if(NOT TARGET GTest::gtest_main)
    if(ZVEZDOLOV_FOREIGN_LIBRARIES)
      set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
      set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
      add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    else()
      find_package(GTest REQUIRED)
    endif()
  endif()
endmacro()
