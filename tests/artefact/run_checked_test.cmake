# The helpers of run_checked.cmake, each case run as a script of its own in SCRATCH, which must
# pass or stop with the message it is expected to give.
#   cmake -DSCRATCH=... -P run_checked_test.cmake
set(helpers ${CMAKE_CURRENT_LIST_DIR}/run_checked.cmake)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
set(wrong "")

# The case NAME: the script BODY passes (OUTCOME passes) or stops with a message matching
# PATTERN (OUTCOME fails).
function(check_case name outcome pattern body)
  set(script ${SCRATCH}/${name}.cmake)
  file(WRITE ${script} "include(${helpers})\n${body}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSCRATCH=${SCRATCH} -P ${script}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(outcome STREQUAL "passes" AND NOT status EQUAL 0)
    set(problem "stopped:\n${output}")
  elseif(outcome STREQUAL "fails" AND status EQUAL 0)
    set(problem "passed")
  elseif(outcome STREQUAL "fails" AND NOT output MATCHES "${pattern}")
    set(problem "gave no message matching \"${pattern}\":\n${output}")
  else()
    return()
  endif()
  set(wrong "${wrong}${name} ${problem}\n" PARENT_SCOPE)
endfunction()

check_case(output_kept passes "" [=[
  run(out sh -c "printf 'a;b'")
  if(NOT out STREQUAL "a;b")
    message(FATAL_ERROR "the output is \"${out}\"")
  endif()
]=])
check_case(failure_told fails "sh;-c;.* ended with 2, not 0:.*said.*cried" [=[
  run(out sh -c "echo said; echo cried >&2; exit 2")
]=])
check_case(status_expected passes "" [=[
  run(out STATUS 3 sh -c "exit 3")
]=])
check_case(status_unexpected fails "true ended with 0, not 3" [=[
  run(out STATUS 3 true)
]=])
check_case(after_a_failure fails "false ended with 1, not 0" [=[
  run(out false AFTER touch ${SCRATCH}/after)
]=])
if(NOT EXISTS ${SCRATCH}/after)
  set(wrong "${wrong}after_a_failure ran nothing after the command\n")
endif()
check_case(fail_names_the_file fails "game\\.exe: a;b, and c" [=[
  set(FILE game.exe)
  fail("a;b" ", and c")
]=])
check_case(fail_without_file fails "run_checked.cmake:[0-9]+ \\(message\\):\n  a;b\n" [=[
  fail("a;b")
]=])

if(wrong)
  message(FATAL_ERROR "run_checked.cmake:\n${wrong}")
endif()
