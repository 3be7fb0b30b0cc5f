# Brings TARGETS of the host build HOST_BUILD up to date, configuring it from PRESET in
# SOURCE_DIR first when it has never been configured. Builds for other systems run it from their
# own build step; the lock keeps two of them from building the host at once.
#   cmake -DSOURCE_DIR=... -DHOST_BUILD=... -DPRESET=release -DTARGETS=a;b -P build_host.cmake
file(MAKE_DIRECTORY ${HOST_BUILD})
file(LOCK ${HOST_BUILD}/host-build.lock GUARD PROCESS TIMEOUT 3600)
if(NOT EXISTS ${HOST_BUILD}/CMakeCache.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} --preset ${PRESET} -B ${HOST_BUILD}
    WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Configuring the host build ${HOST_BUILD} failed")
  endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${HOST_BUILD} --target ${TARGETS}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Building ${TARGETS} in ${HOST_BUILD} failed")
endif()
