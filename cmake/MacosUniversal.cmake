# The build that makes one macOS game for both processors, and compiles nothing: it brings the
# two macOS builds named by ZVEZDOLOV_UNIVERSAL_OF up to date, installs each (stripped, as its own
# archive holds it) into a folder of its own, and joins their games with llvm-lipo into one
# universal executable, which holds each build's game unchanged as a slice: the arm64 slice keeps
# the ad-hoc signature that macOS needs to start it. Beside the game go the other files of the
# installs, which must be the same in both. The archive is zvezdolov-VERSION-macos-universal.
#   cmake --workflow --preset macos-arm64 && cmake --workflow --preset macos-x86_64
#   cmake --workflow --preset macos-universal
find_program(LLVM_LIPO NAMES llvm-lipo-14 llvm-lipo REQUIRED)

set(slices ${PROJECT_BINARY_DIR}/slices)
set(slice_games)
set(slice_archs)
set(slice_targets)
foreach(build IN LISTS ZVEZDOLOV_UNIVERSAL_OF)
  if(NOT EXISTS ${build}/CMakeCache.txt)
    message(FATAL_ERROR "${build} is not configured: the universal game is made of the builds "
      "of the presets macos-arm64 and macos-x86_64; configure them first (cmake --preset NAME)")
  endif()
  load_cache(${build} READ_WITH_PREFIX slice_ ZIG_TARGET ZVEZDOLOV_NOTICES ZVEZDOLOV_INSTALL_BINDIR)
  if(NOT slice_ZIG_TARGET MATCHES "^(aarch64|x86_64)-macos\\.([0-9.]+)$"
      OR NOT slice_ZVEZDOLOV_INSTALL_BINDIR STREQUAL ".")
    message(FATAL_ERROR "${build} is no portable macOS build (ZIG_TARGET ${slice_ZIG_TARGET})")
  endif()
  set(arch ${CMAKE_MATCH_1})
  if(arch STREQUAL "aarch64")
    set(arch arm64)
  endif()
  set(ZVEZDOLOV_UNIVERSAL_MACOS ${CMAKE_MATCH_2})
  set(ZVEZDOLOV_UNIVERSAL_NOTICES ${slice_ZVEZDOLOV_NOTICES})
  list(APPEND slice_archs ${arch})
  list(APPEND slice_games ${slices}/${arch}/zvezdolov)
  # Always run: the slice's own build knows whether anything changed.
  add_custom_target(zvezdolov_slice_${arch}
    COMMAND ${CMAKE_COMMAND} --build ${build} --target zvezdolov_archive
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${slices}/${arch}
    COMMAND ${CMAKE_COMMAND} --install ${build} --prefix ${slices}/${arch} --strip
    BYPRODUCTS ${slices}/${arch}/zvezdolov
    COMMENT "The ${arch} game of ${build}, installed into ${slices}/${arch}"
    VERBATIM)
  list(APPEND slice_targets zvezdolov_slice_${arch})
endforeach()
list(SORT slice_archs)
if(NOT slice_archs STREQUAL "arm64;x86_64")
  message(FATAL_ERROR "ZVEZDOLOV_UNIVERSAL_OF must name one arm64 and one x86_64 macOS build, "
    "not ${slice_archs}")
endif()
set(ZVEZDOLOV_UNIVERSAL_ARCHS ${slice_archs})

# In a folder of its own: the target zvezdolov takes its name in the build folder.
set(game ${PROJECT_BINARY_DIR}/universal/zvezdolov)
add_custom_command(
  OUTPUT ${game}
  COMMAND ${CMAKE_COMMAND} -DFIRST=${slices}/arm64 -DSECOND=${slices}/x86_64 -DEXCEPT=zvezdolov
    -P ${CMAKE_CURRENT_LIST_DIR}/compare_installs.cmake
  COMMAND ${LLVM_LIPO} -create -output ${game} ${slice_games}
  DEPENDS ${slice_games} ${slice_targets} ${CMAKE_CURRENT_LIST_DIR}/compare_installs.cmake
  COMMENT "Joining the arm64 and x86_64 games into one universal game"
  VERBATIM)
add_custom_target(zvezdolov ALL DEPENDS ${game})

install(PROGRAMS ${game} DESTINATION .)
# Everything else the installs hold, from one of them (the same in both).
install(DIRECTORY ${slices}/arm64/ DESTINATION . USE_SOURCE_PERMISSIONS
  REGEX "^${slices}/arm64/zvezdolov$" EXCLUDE)

set(ZVEZDOLOV_PLATFORM posix)
set(INSTALL_BIN .)
set(INSTALL_DATA .)
include(Archive)

if(ZVEZDOLOV_TESTS)
  enable_testing()
  add_subdirectory(tests/universal)
endif()
