# Included by the cross toolchain files: libraries, headers and packages for the target are
# looked for only under CMAKE_FIND_ROOT_PATH, where the libraries built for it are installed,
# and programs only on the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The host's pkg-config would otherwise hand out the host's libraries and its /usr/include.
# Checks of the compiler read the toolchain file again without the caller's root path: they must
# not narrow the search that the project itself sets up.
get_property(ZVEZDOLOV_IN_TRY_COMPILE GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT ZVEZDOLOV_IN_TRY_COMPILE)
  set(ZVEZDOLOV_PKG_CONFIG_DIRS "")
  foreach(root IN LISTS CMAKE_FIND_ROOT_PATH)
    list(APPEND ZVEZDOLOV_PKG_CONFIG_DIRS ${root}/lib/pkgconfig ${root}/share/pkgconfig)
  endforeach()
  string(REPLACE ";" ":" ZVEZDOLOV_PKG_CONFIG_DIRS "${ZVEZDOLOV_PKG_CONFIG_DIRS}")
  set(ENV{PKG_CONFIG_LIBDIR} "${ZVEZDOLOV_PKG_CONFIG_DIRS}")
  set(ENV{PKG_CONFIG_PATH} "")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
