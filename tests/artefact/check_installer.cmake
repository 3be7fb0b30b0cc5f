# The Windows installer under Wine, in a Wine prefix of its own (DIR/prefix, a copy of the
# shared one, which the tests leave alone), one step of a player's life with it at a time:
#   install    the silent install: the files in Program Files, the Start-menu entry and what it
#              starts, and the entry in Windows' list of installed programs
#   game       the installed game played to the question by the console driver DRIVER, its
#              settings then in the player's %APPDATA%\zvezdolov, the shipped ones untouched
#   upgrade    a newer build of the installer (CPack's configuration CPACK_CONFIG, another
#              version) installed over it: one entry, with the newer version
#   uninstall  the silent uninstall: the files, the entry and the registration gone, the
#              player's settings left
#   cmake -DSTEP=... -DDIR=... -DINSTALLER=... -DWINE=... -DDATA=... -DVERSION=... [-DGAME=...]
#         [-DDRIVER=...] [-DCPACK_CONFIG=...] -P check_installer.cmake
# WINEPREFIX names the shared prefix; the other variables of Wine's runs come from the
# environment too.
cmake_minimum_required(VERSION 3.25)
set(prefix ${DIR}/prefix)
set(shared $ENV{WINEPREFIX})
set(ENV{WINEPREFIX} ${prefix})
# Wine makes a desktop entry of each Start-menu entry: into the test's folder, not the home's.
set(xdg ${DIR}/xdg)
set(ENV{XDG_DATA_HOME} ${xdg}/data)
set(ENV{XDG_CONFIG_HOME} ${xdg}/config)
get_filename_component(wine_bin ${WINE} DIRECTORY)
set(server ${wine_bin}/wineserver)
set(installed "${prefix}/drive_c/Program Files/ЗВЕЗДОЛОВ")
set(menu "${prefix}/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ЗВЕЗДОЛОВ")
set(uninstall_key "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall")
set(members LICENSE.txt NOTICES.txt installed.txt readme.txt settings.json uninstall.exe
  zvezdolov.exe)

function(fail)
  string(JOIN "" message ${ARGN})
  message(FATAL_ERROR "${message}")
endfunction()

# Runs a Windows program to its end, and every program it started: an uninstaller goes on in a
# copy of itself after the one started has ended.
function(run_windows)
  execute_process(COMMAND ${WINE} ${ARGN} RESULT_VARIABLE status
    OUTPUT_VARIABLE output ERROR_VARIABLE output)
  execute_process(COMMAND ${server} -w)
  if(NOT status EQUAL 0)
    fail("${ARGN} ended with ${status}:\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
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

# The installed files, the Start-menu entries and the registration, for VERSION.
function(check_installed version)
  file(GLOB found RELATIVE ${installed} "${installed}/*")
  list(SORT found)
  if(NOT found STREQUAL members)
    fail("Program Files\\ЗВЕЗДОЛОВ holds \"${found}\", not \"${members}\"")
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
  set(program "C:\\\\Program Files\\\\ЗВЕЗДОЛОВ")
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

if(STEP STREQUAL "install")
  file(REMOVE_RECURSE ${DIR})
  file(MAKE_DIRECTORY ${DIR})
  if(NOT EXISTS ${shared}/system.reg)
    fail("no Wine prefix in ${shared} to copy")
  endif()
  # A copy starts in a second, where a new prefix takes a minute to make.
  execute_process(COMMAND cp -a ${shared} ${prefix} COMMAND_ERROR_IS_FATAL ANY)
  run_windows("Z:${INSTALLER}" /S)
  check_installed(${VERSION})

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
  # Windows turns the simple symbols on at the start, and saves that with its line ends.
  # (read as bytes: file(READ) drops carriage returns)
  file(READ ${settings} bytes HEX)
  string(HEX "\"simple_symbols\": true," saved)
  if(NOT bytes MATCHES "${saved}0d0a")
    file(READ ${settings} text)
    fail("the player's settings were not saved at the start:\n${text}")
  endif()
  file(SHA256 ${installed}/settings.json got)
  file(SHA256 ${DATA}/settings.json shipped)
  if(NOT got STREQUAL shipped)
    fail("the game wrote into Program Files")
  endif()

elseif(STEP STREQUAL "upgrade")
  set(newer 99.0.0)
  execute_process(COMMAND cpack --config ${CPACK_CONFIG} -G NSIS -B ${DIR}/newer
      -D CPACK_PACKAGE_VERSION=${newer}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  file(GLOB made ${DIR}/newer/*-setup.exe)
  if(NOT status EQUAL 0 OR NOT made)
    fail("cpack made no newer installer (status ${status}):\n${output}")
  endif()
  player_settings(settings)
  file(READ ${settings} before)
  run_windows("Z:${made}" /S)
  check_installed(${newer})
  file(READ ${settings} after)
  if(NOT before STREQUAL after)
    fail("the newer install changed the player's settings")
  endif()

elseif(STEP STREQUAL "uninstall")
  player_settings(settings)
  file(READ ${settings} before)
  run_windows("C:\\Program Files\\ЗВЕЗДОЛОВ\\uninstall.exe" /S)
  foreach(gone IN ITEMS "${installed}" "${menu}")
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
  if(NOT EXISTS "${settings}")
    fail("the uninstaller removed the player's settings")
  endif()
  file(READ ${settings} after)
  if(NOT before STREQUAL after)
    fail("the uninstaller changed the player's settings")
  endif()
  file(REMOVE_RECURSE ${prefix})

else()
  fail("check_installer.cmake: no step ${STEP}")
endif()
