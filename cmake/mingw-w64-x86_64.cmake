# Cross-builds for 64-bit Windows with Debian's mingw-w64 compilers (package
# g++-mingw-w64-x86-64-posix). The -posix variants are needed: their C++ library has std::thread
# and the rest of the threading support that the win32 variants leave out.
#
# Libraries built for Windows are looked for only under CMAKE_FIND_ROOT_PATH (pass their install
# prefix there, e.g. -DCMAKE_FIND_ROOT_PATH=/path/to/prefix), never among the host's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZVEZDOLOV_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZVEZDOLOV_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZVEZDOLOV_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZVEZDOLOV_TRIPLE}-windres)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/${ZVEZDOLOV_TRIPLE})
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
include(${CMAKE_CURRENT_LIST_DIR}/cross-find-root.cmake)

# The tests run the Windows programs here under Wine (package wine64), headless: no window for
# wineboot and no offer to install Mono or Gecko. Its prefix is the one WINEPREFIX names when
# configuring (the windows preset keeps it outside the clone), made at the tests' first run.
find_program(ZVEZDOLOV_WINE wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(ZVEZDOLOV_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZVEZDOLOV_WINE})
  set(ZVEZDOLOV_EMULATOR_ENVIRONMENT
    WINEDEBUG=-all WINEARCH=win64 DISPLAY= "WINEDLLOVERRIDES=mscoree,mshtml=")
  if(DEFINED ENV{WINEPREFIX})
    list(APPEND ZVEZDOLOV_EMULATOR_ENVIRONMENT "WINEPREFIX=$ENV{WINEPREFIX}")
  endif()
endif()
