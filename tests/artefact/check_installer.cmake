# The Windows installer under Wine, in a Wine prefix of its own (DIR/prefix, a copy of the
# shared one, which the tests leave alone), one step of a player's life with it at a time:
#   install    the silent install: the files in Program Files, the Start-menu entry and what it
#              starts, and the entry in Windows' list of installed programs
#   portable   an install into a folder that holds a portable copy, or any file of the game's
#              name, refused: that folder and the installation as they were
#   game       the installed game played to the question by the console driver DRIVER, its
#              settings then in the player's %APPDATA%\zvezdolov, the shipped ones untouched
#   no_appdata the installed game started where APPDATA is unset, in its own folder as the
#              Start-menu entry starts it: the player's settings still in the roaming folder
#   running    while the game runs, a newer installer and the uninstaller refused: the
#              installation whole
#   uninstaller_fails  an older uninstaller that fails stops the newer installer: the
#              installation whole
#   upgrade    a newer build of the installer (CPack's configuration CPACK_CONFIG, another
#              version) installed over it: one entry, with the newer version
#   uninstall  the silent uninstall: the files, the entry and the registration gone, the
#              player's settings left
#   elsewhere  an installation in a folder of the player's choosing, upgraded in that folder by
#              a newer installer given none, then uninstalled
#   cmake -DSTEP=... -DDIR=... -DINSTALLER=... -DWINE=... -DDATA=... -DVERSION=... [-DGAME=...]
#         [-DDRIVER=...] [-DCPACK_CONFIG=...] -P check_installer.cmake
# WINEPREFIX names the shared prefix; the other variables of Wine's runs come from the
# environment too.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/run_checked.cmake)
set(prefix ${DIR}/prefix)
set(shared $ENV{WINEPREFIX})
set(ENV{WINEPREFIX} ${prefix})
# Wine makes a desktop entry of each Start-menu entry: into the test's folder, not the home's.
set(xdg ${DIR}/xdg)
set(ENV{XDG_DATA_HOME} ${xdg}/data)
set(ENV{XDG_CONFIG_HOME} ${xdg}/config)
get_filename_component(wine_bin ${WINE} DIRECTORY)
set(server ${wine_bin}/wineserver)

# The Unix path of the Windows path WINDOWS on drive C: of the prefix.
function(unix_path variable windows)
  string(REGEX REPLACE "^C:\\\\" "${prefix}/drive_c/" path "${windows}")
  string(REPLACE "\\" "/" path "${path}")
  set(${variable} "${path}" PARENT_SCOPE)
endfunction()

set(program_files "C:\\Program Files\\ЗВЕЗДОЛОВ")
unix_path(installed "${program_files}")
# A folder of the player's choosing, away from Program Files.
set(chosen "C:\\Игры\\ЗВЕЗДОЛОВ")
set(menu "${prefix}/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ЗВЕЗДОЛОВ")
set(uninstall_key "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall")
set(members LICENSE.txt NOTICES.txt installed.txt readme.txt settings.json uninstall.exe
  zvezdolov.exe)

# Runs a Windows program to its end, and every program it started: an uninstaller goes on in a
# copy of itself after the one started has ended. With STATUS CODE, a refusal that must end so.
#   run_windows([STATUS CODE] PROGRAM ARGUMENT...)
function(run_windows)
  run(ignored ${WINE} ${ARGN} AFTER ${server} -w)
endfunction()

# The uninstaller itself, run in its folder: one started otherwise goes on in a copy of itself,
# and its exit code is its starter's. NSIS takes the rest of the command line after _?=, spaces
# and all, and Wine quotes an argument with a space: the folder goes in pieces.
function(uninstaller_in_place variable folder)
  string(REPLACE " " ";" pieces "_?=${folder}")
  set(${variable} "${folder}\\uninstall.exe" /S ${pieces} PARENT_SCOPE)
endfunction()

# A newer build of the installer (version 99.0.0), made once from the build's CPack
# configuration.
set(newer 99.0.0)
function(newer_installer variable)
  file(GLOB made ${DIR}/newer/*-setup.exe)
  if(NOT made)
    execute_process(COMMAND cpack --config ${CPACK_CONFIG} -G NSIS -B ${DIR}/newer
        -D CPACK_PACKAGE_VERSION=${newer}
      RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    file(GLOB made ${DIR}/newer/*-setup.exe)
    if(NOT status EQUAL 0 OR NOT made)
      fail("cpack made no newer installer (status ${status}):\n${output}")
    endif()
  endif()
  set(${variable} ${made} PARENT_SCOPE)
endfunction()

# Each file under FOLDER with its SHA-256, to tell that nothing there changed.
function(snapshot variable folder)
  file(GLOB_RECURSE files LIST_DIRECTORIES true RELATIVE "${folder}" "${folder}/*")
  list(SORT files)
  set(result)
  foreach(name IN LISTS files)
    if(IS_DIRECTORY "${folder}/${name}")
      list(APPEND result "${name}/")
    else()
      file(SHA256 "${folder}/${name}" hash)
      list(APPEND result "${name}=${hash}")
    endif()
  endforeach()
  set(${variable} "${result}" PARENT_SCOPE)
endfunction()

# The values under the key "zvezdolov" of the installed programs, as VARIABLE_NAME variables
# (VARIABLE_DisplayName, ...), and in VARIABLE_entries how many entries are named ЗВЕЗДОЛОВ.
function(read_registration variable)
  set(file ${DIR}/uninstall.reg)
  file(REMOVE ${file})
  run_windows(reg export ${uninstall_key} "Z:${file}" /y)
  # reg writes UTF-16, which keeps the Cyrillic letters whatever the code page; file(STRINGS)
  # reads only the ASCII of UTF-16.
  execute_process(COMMAND iconv -f UTF-16 -t UTF-8 ${file} OUTPUT_FILE ${file}.txt
    COMMAND_ERROR_IS_FATAL ANY)
  file(STRINGS ${file}.txt lines ENCODING UTF-8)
  set(in_key FALSE)
  set(entries 0)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "\r$" "" line "${line}")
    if(line MATCHES "^\\[")
      string(REGEX MATCH "\\\\Uninstall\\\\zvezdolov\\]$" in_key "${line}")
    elseif(line MATCHES "^\"([A-Za-z]+)\"=\"(.*)\"$")
      if(CMAKE_MATCH_1 STREQUAL "DisplayName" AND CMAKE_MATCH_2 STREQUAL "ЗВЕЗДОЛОВ")
        math(EXPR entries "${entries} + 1")
      endif()
      if(in_key)
        set(${variable}_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}" PARENT_SCOPE)
      endif()
    endif()
  endforeach()
  set(${variable}_entries ${entries} PARENT_SCOPE)
endfunction()

# The installed files in FOLDER, the Start-menu entries and the registration, for VERSION.
function(check_installed folder version)
  unix_path(installed "${folder}")
  file(GLOB found RELATIVE ${installed} "${installed}/*")
  list(SORT found)
  if(NOT found STREQUAL members)
    fail("${folder} holds \"${found}\", not \"${members}\"")
  endif()
  foreach(name IN ITEMS settings.json readme.txt)
    file(SHA256 ${installed}/${name} got)
    file(SHA256 ${DATA}/${name} shipped)
    if(NOT got STREQUAL shipped)
      fail("the installed ${name} is not the shipped one")
    endif()
  endforeach()
  file(SHA256 ${installed}/zvezdolov.exe got)
  file(SHA256 ${GAME} packed)
  if(NOT got STREQUAL packed)
    fail("the installed zvezdolov.exe is not the zip's ${GAME}")
  endif()
  file(GLOB entries RELATIVE ${menu} "${menu}/*")
  list(SORT entries)
  if(NOT entries STREQUAL "Uninstall.lnk;ЗВЕЗДОЛОВ.lnk")
    fail("the Start menu's folder ЗВЕЗДОЛОВ holds \"${entries}\"")
  endif()

  read_registration(entry)
  # as reg export writes it, each backslash doubled
  string(REPLACE "\\" "\\\\" program "${folder}")
  foreach(expected IN ITEMS
      "DisplayName=ЗВЕЗДОЛОВ" "DisplayVersion=${version}"
      "UninstallString=\\\"${program}\\\\uninstall.exe\\\""
      "DisplayIcon=${program}\\\\zvezdolov.exe" "NoModify=1" "NoRepair=1")
    string(REGEX MATCH "^([^=]+)=(.*)$" _ "${expected}")
    if(NOT "${entry_${CMAKE_MATCH_1}}" STREQUAL "${CMAKE_MATCH_2}")
      fail("the installed programs' entry has ${CMAKE_MATCH_1} \"${entry_${CMAKE_MATCH_1}}\", "
        "not \"${CMAKE_MATCH_2}\"")
    endif()
  endforeach()
  if(NOT entry_entries EQUAL 1)
    fail("${entry_entries} entries of the installed programs are named ЗВЕЗДОЛОВ")
  endif()
endfunction()

# The player's settings: where %APPDATA% lies in the prefix.
function(player_settings variable)
  file(GLOB found "${prefix}/drive_c/users/*/AppData/Roaming/zvezdolov/settings.json")
  set(${variable} "${found}" PARENT_SCOPE)
endfunction()

# The player's SETTINGS as they were (BEFORE), after WHAT.
function(check_settings_kept settings before what)
  file(READ ${settings} after)
  if(NOT before STREQUAL after)
    fail("${what} changed the player's settings")
  endif()
endfunction()

# The player's SETTINGS as the game leaves them at its start on Windows: the simple symbols
# turned on and saved with Windows' line ends; and the shipped ones in FOLDER untouched.
function(check_saved_at_start settings folder)
  # (read as bytes: file(READ) drops carriage returns)
  file(READ ${settings} bytes HEX)
  string(HEX "\"simple_symbols\": true," saved)
  if(NOT bytes MATCHES "${saved}0d0a")
    file(READ ${settings} text)
    fail("the player's settings were not saved at the start:\n${text}")
  endif()
  file(SHA256 ${folder}/settings.json got)
  file(SHA256 ${DATA}/settings.json shipped)
  if(NOT got STREQUAL shipped)
    fail("the game wrote into its own folder, ${folder}")
  endif()
endfunction()

# The installation in FOLDER gone: its files, its Start-menu entries, its entry of the installed
# programs and its registration; the player's settings as they were (BEFORE).
function(check_uninstalled folder before)
  unix_path(folder_unix "${folder}")
  foreach(gone IN ITEMS "${folder_unix}" "${menu}")
    if(EXISTS "${gone}")
      file(GLOB left RELATIVE "${gone}" "${gone}/*")
      fail("the uninstaller left ${gone}, with \"${left}\"")
    endif()
  endforeach()
  read_registration(entry)
  if(DEFINED entry_DisplayName OR NOT entry_entries EQUAL 0)
    fail("the uninstaller left the entry of the installed programs")
  endif()
  execute_process(COMMAND ${WINE} reg query "HKLM\\Software\\zvezdolov\\zvezdolov"
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND ${server} -w)
  if(status EQUAL 0)
    fail("the uninstaller left the registration HKLM\\Software\\zvezdolov\\zvezdolov")
  endif()
  player_settings(settings)
  if(NOT before STREQUAL "")
    if(NOT EXISTS "${settings}")
      fail("the uninstaller removed the player's settings")
    endif()
    check_settings_kept(${settings} "${before}" "the uninstaller")
  endif()
endfunction()

if(STEP STREQUAL "install")
  file(REMOVE_RECURSE ${DIR})
  file(MAKE_DIRECTORY ${DIR})
  if(NOT EXISTS ${shared}/system.reg)
    fail("no Wine prefix in ${shared} to copy")
  endif()
  # A copy starts in a second, where a new prefix takes a minute to make.
  execute_process(COMMAND cp -a ${shared} ${prefix} COMMAND_ERROR_IS_FATAL ANY)
  run_windows("Z:${INSTALLER}" /S)
  check_installed("${program_files}" ${VERSION})

  # Wine reads each new Start-menu entry into a desktop entry of its own (winemenubuilder), which
  # names the folder the shortcut starts in and the program it starts (StartupWMClass): Wine's
  # ShellExecute starts no shortcut without a display.
  set(desktop "${xdg}/data/applications/wine/Programs/ЗВЕЗДОЛОВ/ЗВЕЗДОЛОВ.desktop")
  if(NOT EXISTS "${desktop}")
    fail("Wine made no desktop entry of the Start-menu entry: ${desktop}")
  endif()
  file(STRINGS "${desktop}" lines ENCODING UTF-8)
  foreach(expected IN ITEMS "Name=ЗВЕЗДОЛОВ" "Path=${prefix}/dosdevices/c:/Program Files/ЗВЕЗДОЛОВ"
      "StartupWMClass=zvezdolov.exe")
    if(NOT expected IN_LIST lines)
      fail("the Start-menu entry, as Wine reads it, has no \"${expected}\":\n${lines}")
    endif()
  endforeach()
  player_settings(settings)
  if(settings)
    fail("the installer wrote the player's settings: ${settings}")
  endif()

elseif(STEP STREQUAL "portable")
  # The zip unpacked with its player's own settings, and a folder with only a file of one of the
  # game's names in it.
  get_filename_component(zip_folder ${GAME} DIRECTORY)
  set(portable "C:\\Игры\\Переносной")
  unix_path(portable_unix "${portable}")
  file(COPY ${zip_folder}/ DESTINATION ${portable_unix})
  file(READ ${DATA}/settings.json shipped)
  string(REPLACE "\"color\": true" "\"color\": false" own "${shipped}")
  file(WRITE ${portable_unix}/settings.json "${own}")
  set(notes "C:\\Записки")
  unix_path(notes_unix "${notes}")
  file(WRITE ${notes_unix}/readme.txt "Мои записи об игре.\n")

  foreach(folder IN ITEMS "${portable}" "${notes}")
    unix_path(folder_unix "${folder}")
    snapshot(before "${folder_unix}")
    run_windows(STATUS 3 "Z:${INSTALLER}" /S "/D=${folder}")
    snapshot(after "${folder_unix}")
    if(NOT before STREQUAL after)
      fail("the refused install changed ${folder}:\n${before}\n->\n${after}")
    endif()
    check_installed("${program_files}" ${VERSION})
  endforeach()

elseif(STEP STREQUAL "game")
  # The driver's game must find a running server, or the server would hold its console open.
  execute_process(COMMAND ${server} -p INPUT_FILE /dev/null OUTPUT_FILE /dev/null
    ERROR_FILE /dev/null)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "ZVEZDOLOV_WINE=${WINE}"
      "ZVEZDOLOV_INSTALLED_GAME=${installed}/zvezdolov.exe"
      ${DRIVER} --gtest_filter=InstalledGame.*
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  execute_process(COMMAND ${server} -k)
  execute_process(COMMAND ${server} -w)
  if(NOT status EQUAL 0 OR NOT output MATCHES "\\[  PASSED  \\] 1 test" OR output MATCHES "SKIPPED")
    fail("the installed game was not played to the question (status ${status}):\n${output}")
  endif()
  player_settings(settings)
  list(LENGTH settings count)
  if(NOT count EQUAL 1)
    fail("not one settings.json under %APPDATA%\\zvezdolov: \"${settings}\"")
  endif()
  check_saved_at_start(${settings} "${installed}")

elseif(STEP STREQUAL "no_appdata")
  # Wine gives each program started from Linux an APPDATA of its own; cmd takes it away from the
  # game it starts. The game starts in its folder, as from the Start menu, and with its output
  # piped: it saves its settings at the start, then says that it cannot run there.
  player_settings(settings)
  get_filename_component(player ${settings} DIRECTORY)
  file(RENAME ${player} ${player}.kept)
  execute_process(COMMAND ${WINE} cmd /c "set APPDATA=&& zvezdolov.exe"
    WORKING_DIRECTORY ${installed} RESULT_VARIABLE status OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  execute_process(COMMAND ${server} -w)
  if(NOT status EQUAL 0)
    fail("the game without APPDATA ended with ${status}:\n${output}")
  endif()
  player_settings(settings)
  if(NOT settings)
    file(RENAME ${player}.kept ${player})
    fail("the game without APPDATA made no settings under the roaming folder")
  endif()
  check_saved_at_start(${settings} "${installed}")
  file(REMOVE_RECURSE ${player})
  file(RENAME ${player}.kept ${player})

elseif(STEP STREQUAL "running")
  # All that can fail made ready first: nothing between the game's start and its stop ends the
  # step.
  newer_installer(made)
  player_settings(settings)
  file(READ ${settings} before)
  uninstaller_in_place(uninstaller "${program_files}")
  # The installed game on a console of its own (Wine's, on a pseudo-terminal that script
  # opens), waiting at its rules for a key that never comes, until the step stops it.
  set(log ${DIR}/running-game.log)
  file(REMOVE ${log})
  # (a process group of its own, named by its leader's id, to stop it by)
  execute_process(COMMAND setsid sh -c
      "{ sleep 600 | script -qfec \"$0\" /dev/null; } >'${log}' 2>&1 </dev/null & echo $$"
      "'${WINE}' '${program_files}\\zvezdolov.exe'"
    OUTPUT_VARIABLE game_pid OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  foreach(second RANGE 60)
    if(EXISTS ${log})
      file(READ ${log} shown)
      if(shown MATCHES "ЗВЕЗДОЛОВ")
        break()
      endif()
    endif()
    execute_process(COMMAND sleep 1)
  endforeach()
  set(refused TRUE)
  if(NOT shown MATCHES "ЗВЕЗДОЛОВ")
    set(refused "the game did not start:\n${shown}")
  else()
    foreach(run IN ITEMS installer uninstaller)
      if(run STREQUAL "installer")
        set(command "Z:${made}" /S)
      else()
        set(command ${uninstaller})
      endif()
      execute_process(COMMAND ${WINE} ${command} RESULT_VARIABLE status
        OUTPUT_VARIABLE output ERROR_VARIABLE output)
      if(NOT status EQUAL 4)
        set(refused "the ${run} ended with ${status}, not 4, while the game ran:\n${output}")
        break()
      endif()
    endforeach()
  endif()
  # The game and all that it started stopped, before any check can end the step.
  execute_process(COMMAND kill -KILL -- -${game_pid})
  execute_process(COMMAND ${server} -k)
  execute_process(COMMAND ${server} -w)
  if(NOT refused STREQUAL "TRUE")
    fail("${refused}")
  endif()
  check_installed("${program_files}" ${VERSION})
  check_settings_kept(${settings} "${before}" "the refused runs")

elseif(STEP STREQUAL "uninstaller_fails")
  # The older version's uninstaller replaced by one that removes nothing and ends with 1, made
  # with the makensis that made the installer.
  find_program(makensis makensis REQUIRED)
  file(WRITE ${DIR}/failing/failing.nsi "Target amd64-unicode
OutFile uninstall.exe
SilentInstall silent
RequestExecutionLevel user
Section
  SetErrorLevel 1
SectionEnd
")
  execute_process(COMMAND ${makensis} -V1 failing.nsi WORKING_DIRECTORY ${DIR}/failing
    COMMAND_ERROR_IS_FATAL ANY)
  file(RENAME ${installed}/uninstall.exe ${DIR}/failing/kept.exe)
  file(COPY_FILE ${DIR}/failing/uninstall.exe ${installed}/uninstall.exe)
  newer_installer(made)
  player_settings(settings)
  file(READ ${settings} before)
  execute_process(COMMAND ${WINE} "Z:${made}" /S RESULT_VARIABLE status
    OUTPUT_VARIABLE output ERROR_VARIABLE output)
  execute_process(COMMAND ${server} -w)
  file(RENAME ${DIR}/failing/kept.exe ${installed}/uninstall.exe)
  if(NOT status EQUAL 5)
    fail("the newer installer ended with ${status}, not 5, after the older uninstaller failed:\n"
      "${output}")
  endif()
  check_installed("${program_files}" ${VERSION})
  check_settings_kept(${settings} "${before}" "the stopped upgrade")

elseif(STEP STREQUAL "upgrade")
  newer_installer(made)
  player_settings(settings)
  file(READ ${settings} before)
  run_windows("Z:${made}" /S)
  check_installed("${program_files}" ${newer})
  check_settings_kept(${settings} "${before}" "the newer install")

elseif(STEP STREQUAL "uninstall")
  player_settings(settings)
  file(READ ${settings} before)
  run_windows("${program_files}\\uninstall.exe" /S)
  check_uninstalled("${program_files}" "${before}")

elseif(STEP STREQUAL "elsewhere")
  player_settings(settings)
  file(READ ${settings} before)
  run_windows("Z:${INSTALLER}" /S "/D=${chosen}")
  check_installed("${chosen}" ${VERSION})
  newer_installer(made)
  run_windows("Z:${made}" /S)
  check_installed("${chosen}" ${newer})
  if(EXISTS "${installed}")
    fail("the upgrade of the installation in ${chosen} went to ${installed}")
  endif()
  run_windows("${chosen}\\uninstall.exe" /S)
  check_uninstalled("${chosen}" "${before}")
  file(REMOVE_RECURSE ${prefix})

else()
  fail("check_installer.cmake: no step ${STEP}")
endif()
