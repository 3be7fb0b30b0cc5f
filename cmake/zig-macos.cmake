# Cross-builds for macOS with Zig's clang, libc++ and linker, through the wrapper scripts that
# tools/macos.sh writes, one folder per Zig target:
#   -DCMAKE_TOOLCHAIN_FILE=cmake/zig-macos.cmake -DZIG_WRAPPERS=<folder>/aarch64-macos.11.0
# The folder's name is the Zig target, which holds the architecture and the oldest macOS the
# build runs on. Libraries built for the target are looked for only under CMAKE_FIND_ROOT_PATH.
if(NOT ZIG_WRAPPERS)
  set(ZIG_WRAPPERS "$ENV{ZIG_WRAPPERS}")
endif()
if(NOT IS_DIRECTORY "${ZIG_WRAPPERS}")
  message(FATAL_ERROR "ZIG_WRAPPERS must name a folder of Zig wrapper scripts, not '${ZIG_WRAPPERS}'")
endif()
# The compiler checks run in projects of their own, which read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZIG_WRAPPERS)
get_filename_component(ZIG_TARGET "${ZIG_WRAPPERS}" NAME)
if(NOT ZIG_TARGET MATCHES "^(aarch64|x86_64)-macos")
  message(FATAL_ERROR "zig-macos.cmake: ${ZIG_TARGET} is no macOS target")
endif()

set(CMAKE_SYSTEM_NAME Darwin)
if(CMAKE_MATCH_1 STREQUAL "aarch64")
  set(CMAKE_SYSTEM_PROCESSOR arm64)
else()
  set(CMAKE_SYSTEM_PROCESSOR x86_64)
endif()
# The architecture and the oldest macOS are in the target the wrappers pass; CMake's -arch,
# -isysroot and -mmacosx-version-min would only get in Zig's way (a wrong -arch makes it fail).
set(CMAKE_OSX_ARCHITECTURES "" CACHE STRING "" FORCE)
set(CMAKE_OSX_SYSROOT "" CACHE PATH "" FORCE)
set(CMAKE_OSX_DEPLOYMENT_TARGET "" CACHE STRING "" FORCE)
# No Apple tools here, and nothing the game builds needs its install name changed.
set(CMAKE_INSTALL_NAME_TOOL true CACHE FILEPATH "" FORCE)
# CMake's rules for Apple's clang ask the linker for -v, which Zig's refuses.
set(CMAKE_USER_MAKE_RULES_OVERRIDE "${CMAKE_CURRENT_LIST_DIR}/zig-macos-rules.cmake")

set(CMAKE_C_COMPILER "${ZIG_WRAPPERS}/cc")
set(CMAKE_CXX_COMPILER "${ZIG_WRAPPERS}/c++")
# Zig's archiver, also where CMake would otherwise take the host's.
foreach(prefix CMAKE CMAKE_C_COMPILER CMAKE_CXX_COMPILER)
  set(${prefix}_AR "${ZIG_WRAPPERS}/ar" CACHE FILEPATH "" FORCE)
  set(${prefix}_RANLIB "${ZIG_WRAPPERS}/ranlib" CACHE FILEPATH "" FORCE)
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/cross-find-root.cmake)
