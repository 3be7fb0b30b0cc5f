# Starts (ACTION=start) or stops (ACTION=stop) the Wine server that runs the tests' Windows
# programs; WINE is the wine64 launcher, with the server beside it. The server must not keep the
# test's output open, so it gets none of it. A new Wine prefix is made first (wineboot takes a
# while, and would otherwise happen inside the first test).
#
# Each build folder has a prefix of its own (WINEPREFIX), copied from one made once in the cache
# outside the clone (TEMPLATE): Wine runs one server for a prefix, and the start below kills any
# server already there, so two runs sharing a prefix (two clones, or CI beside a developer's
# tests) killed each other's games, which then ended at once with nothing on their console.
get_filename_component(bin ${WINE} DIRECTORY)
set(server ${bin}/wineserver)
set(quiet INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
if(ACTION STREQUAL "start")
  # A server left by an earlier run must be gone: a second one refuses to start.
  execute_process(COMMAND ${server} -k ${quiet})
  execute_process(COMMAND ${server} -w ${quiet})
  if(DEFINED ENV{WINEPREFIX} AND NOT EXISTS "$ENV{WINEPREFIX}/system.reg")
    if(TEMPLATE AND NOT TEMPLATE STREQUAL "$ENV{WINEPREFIX}")
      if(NOT EXISTS "${TEMPLATE}/system.reg")
        execute_process(COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${TEMPLATE}
                                ${WINE} wineboot --init ${quiet})
        execute_process(COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${TEMPLATE}
                                ${server} -w ${quiet})
      endif()
      file(REMOVE_RECURSE "$ENV{WINEPREFIX}")
      get_filename_component(parent "$ENV{WINEPREFIX}" DIRECTORY)
      file(MAKE_DIRECTORY "${parent}")
      execute_process(COMMAND cp -a "${TEMPLATE}" "$ENV{WINEPREFIX}" RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "cannot copy the Wine prefix ${TEMPLATE} to $ENV{WINEPREFIX}")
      endif()
    else()
      execute_process(COMMAND ${WINE} wineboot --init ${quiet})
      execute_process(COMMAND ${server} -w ${quiet})
    endif()
  endif()
  execute_process(COMMAND ${server} -p ${quiet} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "wineserver -p did not start a server")
  endif()
  execute_process(COMMAND ${WINE} cmd /c exit ${quiet} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Wine does not start: ${WINE} cmd /c exit ended with ${status}")
  endif()
else()
  execute_process(COMMAND ${server} -k ${quiet})
  execute_process(COMMAND ${server} -w ${quiet})
endif()
