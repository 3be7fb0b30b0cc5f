# Run at build time by cmake/notices.cmake: writes OUTPUT, NOTICES.txt, from the game's LICENSE and
# the licence files that LIST names (NAMES, SOURCES and FILES, one item each per bundled project;
# RELINK, the relinking note of a static glibc, or empty). Each file is copied unchanged. The
# licences that a Debian copyright file refers to in /usr/share/common-licenses (a Debian system's
# own copies, which a player elsewhere does not have) are appended, each once.
cmake_minimum_required(VERSION 3.25)
include(${LIST})

set(rule "================================================================================")
# A section starts with its title between two rules, then where its text comes from. A function,
# not a macro: a macro's arguments would be read again, and licences hold backslashes.
function(section title from text)
  # tests/artefact/check_notices.cmake finds the sections by their rules.
  if(text MATCHES "(^|\n)${rule}(\n|$)")
    message(FATAL_ERROR "${title}: its text has a line like the rules between sections")
  endif()
  set(head "\n${rule}\n${title}\n${rule}\n")
  if(NOT from STREQUAL "")
    string(APPEND head "From: ${from}\n")
  endif()
  if(NOT text MATCHES "\n$")
    string(APPEND text "\n")
  endif()
  set(notices "${notices}${head}\n${text}" PARENT_SCOPE)
endfunction()

set(notices "ЗВЕЗДОЛОВ ${VERSION}: the game's licence, and the notices of the code it bundles

The game is free software under the MIT licence, which follows. This copy of it also holds code
of the projects below, each under its own licence. Each project's section holds, unchanged, the
licence file that the package it came from ships: the copyright file of a Debian package, the
LICENSE of an npm package or of Zig's copy of LLVM's libraries. Where one refers to a licence in
Debian's /usr/share/common-licenses, that licence's text is at the end.

Bundled:
")
foreach(name IN LISTS NAMES)
  string(APPEND notices "  - ${name}\n")
endforeach()

file(READ ${LICENSE} text)
section("ЗВЕЗДОЛОВ" "the game's LICENSE" "${text}")
if(RELINK)
  file(READ ${RELINK} text)
  string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
  section("Relinking with the GNU C Library" "" "${text}")
endif()

set(referred)
list(LENGTH NAMES count)
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    list(GET NAMES ${index} name)
    list(GET SOURCES ${index} from)
    list(GET FILES ${index} file)
    file(READ ${file} text)
    section("${name}" "${from}" "${text}")
    string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]" found "${text}")
    list(APPEND referred ${found})
  endforeach()
endif()

# One text per licence: GPL and LGPL are links to the latest versions' files.
list(REMOVE_DUPLICATES referred)
list(SORT referred)
set(written)
foreach(path IN LISTS referred)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "a copyright file refers to ${path}, which this system does not have")
  endif()
  get_filename_component(real ${path} REALPATH)
  if(real IN_LIST written)
    continue()
  endif()
  list(APPEND written ${real})
  file(READ ${real} text)
  # Every name that refers to this text, and the file that holds it when that is another.
  set(also "")
  foreach(other IN LISTS referred)
    get_filename_component(other_real ${other} REALPATH)
    if(NOT other STREQUAL path AND other_real STREQUAL real)
      string(APPEND also ", also ${other}")
    endif()
  endforeach()
  if(NOT real STREQUAL path AND NOT "${real}" IN_LIST referred)
    string(APPEND also " (the text of ${real})")
  endif()
  section("${path}${also}" "" "${text}")
endforeach()

file(WRITE ${OUTPUT} "${notices}")
