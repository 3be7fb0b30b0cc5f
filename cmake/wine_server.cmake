# Starts (ACTION=start) or stops (ACTION=stop) the Wine server that runs the tests' Windows
# programs; WINE is the wine64 launcher, with the server beside it. The server must not keep the
# test's output open, so it gets none of it. A new Wine prefix is made first (wineboot takes a
# while, and would otherwise happen inside the first test).
get_filename_component(bin ${WINE} DIRECTORY)
set(server ${bin}/wineserver)
set(quiet INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
if(ACTION STREQUAL "start")
  # A server left by an earlier run must be gone: a second one refuses to start.
  execute_process(COMMAND ${server} -k ${quiet})
  execute_process(COMMAND ${server} -w ${quiet})
  if(DEFINED ENV{WINEPREFIX} AND NOT EXISTS "$ENV{WINEPREFIX}/system.reg")
    execute_process(COMMAND ${WINE} wineboot --init ${quiet} RESULT_VARIABLE status)
    execute_process(COMMAND ${server} -w ${quiet})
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
