# Cross-builds for macOS with Zig's clang, libc++ and linker. ZIG_HOME is the folder that holds
# Zig (zig/zig, as tools/setup.sh puts it there) and its caches; ZIG_TARGET the Zig target, which
# holds the architecture and the oldest macOS the build runs on:
#   -DCMAKE_TOOLCHAIN_FILE=cmake/zig-macos.cmake -DZIG_HOME=<folder> -DZIG_TARGET=aarch64-macos.11.0
# Libraries built for the target are looked for only under CMAKE_FIND_ROOT_PATH.
foreach(variable IN ITEMS ZIG_HOME ZIG_TARGET)
  if(NOT ${variable})
    set(${variable} "$ENV{${variable}}")
  endif()
endforeach()
if(NOT EXISTS "${ZIG_HOME}/zig/zig")
  message(FATAL_ERROR "ZIG_HOME must name the folder of Zig (zig/zig), not '${ZIG_HOME}': "
    "tools/setup.sh macos puts it there")
endif()
if(NOT ZIG_TARGET MATCHES "^(aarch64|x86_64)-macos\\.([0-9.]+)$")
  message(FATAL_ERROR "zig-macos.cmake: ${ZIG_TARGET} is no macOS target")
endif()
set(ZIG_MACOS ${CMAKE_MATCH_2})
# The compiler checks run in projects of their own, which read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZIG_HOME ZIG_TARGET)

# One folder of wrappers per target, the target written into them, so that CMake, its compiler
# checks and the build all call the same thing. Zig's cache is tied to where Zig lies, so neither
# may move. A wrapper is rewritten only when it changes, so that ccache knows the compiler again.
# strip is LLVM's: CMake's install --strip passes flags for Apple's that it refuses.
set(ZIG_WRAPPERS ${ZIG_HOME}/bin/${ZIG_TARGET})
set(zig_tool [[#!/bin/sh
ZIG_GLOBAL_CACHE_DIR='@ZIG_HOME@/cache' ZIG_LOCAL_CACHE_DIR='@ZIG_HOME@/cache' \
  exec '@ZIG_HOME@/zig/zig' @command@ "$@"
]])
foreach(tool IN ITEMS cc c++ ar ranlib strip)
  if(tool STREQUAL "strip")
    # The file comes last; Apple's options before it are not LLVM's.
    set(content [[#!/bin/sh
for file; do :; done
exec llvm-strip-14 "$file"
]])
  else()
    set(command ${tool})
    if(tool MATCHES "^c")
      string(APPEND command " -target ${ZIG_TARGET}")
    endif()
    string(CONFIGURE "${zig_tool}" content @ONLY)
  endif()
  file(CONFIGURE OUTPUT ${ZIG_WRAPPERS}/${tool} CONTENT "${content}" @ONLY)
  file(CHMOD ${ZIG_WRAPPERS}/${tool} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()

set(CMAKE_SYSTEM_NAME Darwin)
if(ZIG_TARGET MATCHES "^aarch64")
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
set(CMAKE_STRIP "${ZIG_WRAPPERS}/strip" CACHE FILEPATH "" FORCE)

include(${CMAKE_CURRENT_LIST_DIR}/cross-find-root.cmake)
