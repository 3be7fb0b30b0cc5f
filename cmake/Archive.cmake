# The portable copy in an archive: what the install rules put into their one folder, packed by
# CPack as zvezdolov-VERSION-SYSTEM.tar.gz (.zip for Windows and the site), when the build names
# the system it is for (ZVEZDOLOV_PACKAGE_SYSTEM; the presets do), and beside the Windows zip the
# installer (cmake/Installer.cmake). `cpack --preset NAME` makes them, the workflows' package step
# too.
set(ZVEZDOLOV_PACKAGE_SYSTEM "" CACHE STRING
  "The system named in the archive's name (linux-x86_64, windows-x86_64, web, ...); no archive when empty")
if(NOT ZVEZDOLOV_PACKAGE_SYSTEM)
  return()
endif()
if(ZVEZDOLOV_PLATFORM STREQUAL "posix" AND NOT (INSTALL_BIN STREQUAL "." AND INSTALL_DATA STREQUAL "."))
  message(FATAL_ERROR "An archive holds a portable copy: the game and its data in one folder "
    "(ZVEZDOLOV_INSTALL_BINDIR and ZVEZDOLOV_INSTALL_DATADIR \".\")")
endif()

set(CPACK_PACKAGE_NAME zvezdolov)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(ZVEZDOLOV_ARCHIVE_NAME zvezdolov-${PROJECT_VERSION}-${ZVEZDOLOV_PACKAGE_SYSTEM})
set(CPACK_PACKAGE_FILE_NAME ${ZVEZDOLOV_ARCHIVE_NAME})
if(ZVEZDOLOV_PLATFORM STREQUAL "posix")
  set(CPACK_GENERATOR TGZ)
  set(ZVEZDOLOV_ARCHIVE ${ZVEZDOLOV_ARCHIVE_NAME}.tar.gz)
else()
  set(CPACK_GENERATOR ZIP)
  set(ZVEZDOLOV_ARCHIVE ${ZVEZDOLOV_ARCHIVE_NAME}.zip)
endif()
if(ZVEZDOLOV_PLATFORM STREQUAL "win32")
  list(APPEND CPACK_GENERATOR NSIS)
  set(ZVEZDOLOV_INSTALLER ${ZVEZDOLOV_ARCHIVE_NAME}-setup.exe)
  include(Installer)
endif()
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The universal macOS game is joined from stripped games, and no strip here reads it.
if(NOT ZVEZDOLOV_PLATFORM STREQUAL "web" AND NOT ZVEZDOLOV_UNIVERSAL_OF)
  set(CPACK_STRIP_FILES ON)
endif()
# CMake 3.25's archive writer takes the files in the order the file system lists them, with the
# builder's owner and, in a .zip, times in the local time zone: two builds of one commit could
# differ. A script after it packs the same staged folder again from nothing but the files and
# SOURCE_DATE_EPOCH. The installer needs no second pass (cmake/Installer.cmake).
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/reproducible_archive.cmake)
set(CPACK_ZVEZDOLOV_SOURCE_DATE_EPOCH ${ZVEZDOLOV_SOURCE_DATE_EPOCH})
set(CPACK_SOURCE_GENERATOR "")
include(CPack)

# What the archive needs built, without the tests: a release makes it with
#   cmake --build --preset NAME --target zvezdolov_archive && cpack --preset NAME
add_custom_target(zvezdolov_archive)
if(ZVEZDOLOV_PLATFORM STREQUAL "web")
  add_dependencies(zvezdolov_archive zvezdolov_worker)
else()
  add_dependencies(zvezdolov_archive zvezdolov)
endif()
