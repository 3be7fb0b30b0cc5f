# Reads the table of the game's flags (source_code/lib/flags.tsv) for the scripts that write or
# check something from it. zvezdolov_read_flags(TABLE) sets, in the caller's scope:
#   FLAG_COUNT          how many flags the table holds
#   FLAG_<i>_SHORT      the short flag, "-s", empty for none (i from 0)
#   FLAG_<i>_LONG       the long flag, "--simple"
#   FLAG_<i>_HELP       the lines of what --help says of it, as a list
# and fails on a line that is not of the table's form, and on a flag spelled twice.
function(zvezdolov_read_flags table)
  file(STRINGS ${table} lines ENCODING UTF-8 REGEX "^[^#]")
  set(count 0)
  set(seen)
  foreach(line IN LISTS lines)
    # A ";" would split the lines of --help wrongly in CMake's lists.
    if(NOT line MATCHES "^(-|-[A-Za-z])\t(--[a-z][a-z-]*)((\t[^\t;]+)+)$")
      message(FATAL_ERROR "${table}: not \"short flag<TAB>long flag<TAB>help[<TAB>help...]\" "
        "(and no \";\"): ${line}")
    endif()
    set(short ${CMAKE_MATCH_1})
    set(long ${CMAKE_MATCH_2})
    string(SUBSTRING "${CMAKE_MATCH_3}" 1 -1 help)
    string(REPLACE "\t" ";" help "${help}")
    if(short STREQUAL "-")
      set(short "")
    endif()
    foreach(spelling IN ITEMS ${long} ${short})
      if(spelling IN_LIST seen)
        message(FATAL_ERROR "${table}: ${spelling} is in the table twice")
      endif()
      list(APPEND seen "${spelling}")
    endforeach()
    set(FLAG_${count}_SHORT "${short}" PARENT_SCOPE)
    set(FLAG_${count}_LONG "${long}" PARENT_SCOPE)
    set(FLAG_${count}_HELP "${help}" PARENT_SCOPE)
    math(EXPR count "${count} + 1")
  endforeach()
  if(count EQUAL 0)
    message(FATAL_ERROR "${table} names no flag")
  endif()
  set(FLAG_COUNT ${count} PARENT_SCOPE)
endfunction()
