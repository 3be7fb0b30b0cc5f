# Checks that FILE is one macOS game for both processors: a universal file that llvm-lipo finds
# arm64 and x86_64 in, and nothing else; its arm64 slice with the code signature's load command
# (LC_CODE_SIGNATURE), read in the universal file; and each slice, taken out, a game
# for its processor as check_executable.cmake checks one (the arm64 one's signature matching every
# page), byte for byte the game it was joined from when SLICES names the folder of those
# (SLICES/ARCH/zvezdolov). SCRATCH takes the slices out.
#   cmake -DFILE=... -DLIPO=llvm-lipo-14 -DOTOOL=... -DOBJDUMP=... -DPYTHON=... -DMACOS=11.0
#     -DSCRATCH=... [-DSLICES=...] -P check_universal.cmake
include(${CMAKE_CURRENT_LIST_DIR}/run_checked.cmake)

if(NOT EXISTS "${FILE}")
  fail("missing")
endif()
run(ignored ${LIPO} ${FILE} -verify_arch arm64 x86_64)
run(archs ${LIPO} -archs ${FILE})
string(STRIP "${archs}" archs)
string(REPLACE " " ";" archs "${archs}")
list(SORT archs)
if(NOT archs STREQUAL "arm64;x86_64")
  fail("holds the architectures ${archs}, not arm64 and x86_64")
endif()
# llvm-otool 14 reads the host's slice whatever -arch says; llvm-objdump picks the one asked for.
run(commands ${OBJDUMP} --macho --arch=arm64 --private-headers ${FILE})
if(NOT commands MATCHES "MH_MAGIC_64 +ARM64 ")
  fail("llvm-objdump --arch=arm64 did not read the arm64 slice:\n${commands}")
endif()
if(NOT commands MATCHES "cmd LC_CODE_SIGNATURE\n")
  fail("its arm64 slice has no LC_CODE_SIGNATURE, and macOS would not start it")
endif()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
foreach(arch IN ITEMS arm64 x86_64)
  set(slice ${SCRATCH}/zvezdolov-${arch})
  run(ignored ${LIPO} ${FILE} -thin ${arch} -output ${slice})
  run(checked ${CMAKE_COMMAND} -DFILE=${slice} -DKIND=macho -DARCH=${arch} -DMACOS=${MACOS}
    -DOTOOL=${OTOOL} -DOBJDUMP=${OBJDUMP} -DPYTHON=${PYTHON}
    -P ${CMAKE_CURRENT_LIST_DIR}/check_executable.cmake)
  message(STATUS "${arch} slice: ${checked}")
  if(SLICES)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${slice} ${SLICES}/${arch}/zvezdolov
      RESULT_VARIABLE different)
    if(different)
      fail("its ${arch} slice is not ${SLICES}/${arch}/zvezdolov")
    endif()
  endif()
endforeach()
message(STATUS "universal game of arm64 and x86_64 for macOS ${MACOS}+, arm64 signed")
