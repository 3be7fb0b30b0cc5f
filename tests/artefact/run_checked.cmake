# What the checks of one file share: `fail(WHAT)` stops with the file's name (FILE) and WHAT;
# `run(OUT COMMAND...)` runs a command, puts its output in OUT, and fails with all it printed
# when it does.
function(fail what)
  message(FATAL_ERROR "${FILE}: ${what}")
endfunction()

function(run out)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE errors
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    fail("${ARGN} failed: ${output}${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()
