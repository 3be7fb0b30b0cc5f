# Starts the game as a player would where it cannot play: with no terminal, its output piped and
# its input closed, from the root folder. It must say so on the error stream, write nothing else
# and end with status 0, finding its settings where MODE says:
#   MODE copy      GAME is copied with the shipped data (DATA) into a folder of its own, named in
#                  Cyrillic, under SCRATCH: it keeps its settings beside itself
#   MODE in-place  GAME lies beside its settings already (an unpacked archive)
#   MODE data-dir  ZVEZDOLOV_DATA_DIR names a copy of DATA under SCRATCH
# A POSIX game's --help must name that settings file, which the start leaves as it was; on Windows
# (WINDOWS ON) start-up switches the simple symbols on and saves the file, with Windows line ends.
# EMULATOR, a list, runs a game that this machine cannot run itself.
#   cmake -DGAME=... -DDATA=... -DSCRATCH=... -DMODE=copy [-DEMULATOR=...] [-DWINDOWS=ON]
#         -P check_game.cmake
set(message "Хмм, кажется, здесь нельзя запустить эту игру...")
get_filename_component(name ${GAME} NAME)

if(MODE STREQUAL "copy")
  file(REMOVE_RECURSE ${SCRATCH})
  set(folder ${SCRATCH}/Звездолов)
  file(MAKE_DIRECTORY ${folder})
  file(COPY ${GAME} ${DATA}/settings.json ${DATA}/readme.txt DESTINATION ${folder})
  set(game ${folder}/${name})
  set(settings ${folder}/settings.json)
  set(environment --unset=ZVEZDOLOV_DATA_DIR)
elseif(MODE STREQUAL "in-place")
  get_filename_component(folder ${GAME} DIRECTORY)
  set(game ${GAME})
  set(settings ${folder}/settings.json)
  set(environment --unset=ZVEZDOLOV_DATA_DIR)
elseif(MODE STREQUAL "data-dir")
  file(REMOVE_RECURSE ${SCRATCH})
  set(folder ${SCRATCH}/data)
  file(MAKE_DIRECTORY ${folder})
  file(COPY ${DATA}/settings.json ${DATA}/readme.txt DESTINATION ${folder})
  set(game ${GAME})
  set(settings ${folder}/settings.json)
  set(named ${folder})
  if(WINDOWS)
    # A Windows program under Wine reaches the Unix folders through the drive Z:.
    string(REPLACE "/" "\\" named "Z:${folder}")
  endif()
  set(environment ZVEZDOLOV_DATA_DIR=${named})
else()
  message(FATAL_ERROR "check_game: no such MODE: ${MODE}")
endif()
file(READ ${settings} before)

# Wine's C runtime writes "\r\n" for "\n" on a pipe: the texts are compared as plain lines.
function(run out_status out_output out_errors)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment} ${EMULATOR} ${game} ${ARGN}
    WORKING_DIRECTORY / INPUT_FILE /dev/null
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
  string(REPLACE "\r\n" "\n" output "${output}")
  string(REPLACE "\r\n" "\n" errors "${errors}")
  set(${out_status} "${status}" PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
  set(${out_errors} "${errors}" PARENT_SCOPE)
endfunction()

if(NOT WINDOWS)
  run(status output errors --help)
  string(FIND "${output}" "${settings}" found)
  if(NOT status EQUAL 0 OR found EQUAL -1)
    message(FATAL_ERROR "${game} --help (status ${status}) does not name ${settings}:\n"
      "${output}${errors}")
  endif()
endif()

run(status output errors)
if(NOT status EQUAL 0 OR NOT output STREQUAL "" OR NOT errors STREQUAL "${message}\n")
  message(FATAL_ERROR "${game} did not refuse a piped console as it should:\n"
    "exit status: ${status}\nstandard output: ${output}\nstandard error: ${errors}")
endif()

file(READ ${settings} after)
if(WINDOWS)
  # Read as bytes: file(READ) drops carriage returns from text.
  file(READ ${settings} bytes HEX)
  string(HEX "\"simple_symbols\": true,\r\n" line)
  string(FIND "${bytes}" "${line}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "start-up did not save the simple symbols switched on, with Windows line "
      "ends, in ${settings}")
  endif()
elseif(NOT after STREQUAL before)
  message(FATAL_ERROR "${game} changed ${settings}")
endif()
message(STATUS "${game}: status 0, \"${message}\" on standard error; settings in ${settings}")
