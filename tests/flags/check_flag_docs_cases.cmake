# Runs the flags' documents check (cmake/check_flag_docs.cmake) on a small table and documents,
# each case one fault in one of them, and fails when the check lets a fault through or blames the
# wrong flag.
#   cmake -DCHECK=cmake/check_flag_docs.cmake -DWORK=<scratch folder> -P check_flag_docs_cases.cmake
cmake_minimum_required(VERSION 3.25)

set(TABLE "-s\t--simple\tпростые символы\n-\t--help\tэта справка\n")
# A flag-like item outside each document's list of flags, which the check must pass over.
set(MAN ".SH ФЛАГИ
Короткие флаги можно объединять:
.B \\-sS .
.TP
.BR \\-s \", \" \\-\\-simple
простые символы.
.TP
.B \\-\\-help
эта справка.
.SH ФАЙЛЫ
.TP
.B \\-\\-other
не флаг.
")
set(DOCS "# Flags and the settings file

## Flags

| flag | effect for this run |
|---|---|
| `-s`, `--simple` | plain symbols, unlike `--other` |
| `--help` | a short usage text |

## The settings file

| `--other` | not a flag |
")
set(README "Флаги игры:

  -s, --simple          простые символы
      --help            эта справка
")

# name | file | text replaced | its replacement | what the check must say ("" for a pass)
set(CASES
  "every document lists the table|TABLE|||"
  "the manual page lacks a flag|MAN|.TP\n.B \\-\\-help\nэта справка.\n||zvezdolov.6 does not list --help"
  "the manual page pairs another letter|MAN|.BR \\-s|.BR \\-S|zvezdolov.6 lists -S --simple, which the table has not"
  "the Markdown page lists a flag the table has not|DOCS|| `--help` || `--help`, `--loud` |flags.md lists --loud, which the table has not"
  "the Markdown page lacks the short form|DOCS|`-s`, `--simple`|`--simple`|flags.md does not list -s --simple"
  "readme.txt lacks a flag|README|  -s, --simple          простые символы\n||readme.txt does not list -s --simple"
  "the table has a flag no document lists|TABLE|-\t--help|-f\t--fast\tбыстро\n-\t--help|zvezdolov.6 does not list -f --fast"
  "the table spells a flag twice|TABLE|-\t--help|-s\t--same\tещё раз\n-\t--help|-s is in the table twice"
  "the table has a line of another form|TABLE|-s\t--simple|s\tsimple|not \"short flag<TAB>long flag")

set(failures "")
foreach(case IN LISTS CASES)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 file)
  list(GET fields 2 from)
  list(GET fields 3 to)
  list(GET fields 4 expected)
  foreach(kind IN ITEMS TABLE MAN DOCS README)
    set(text "${${kind}}")
    if(kind STREQUAL file AND NOT from STREQUAL "")
      string(FIND "${text}" "${from}" at)
      if(at EQUAL -1)
        message(FATAL_ERROR "${name}: the fixture holds no \"${from}\"")
      endif()
      string(REPLACE "${from}" "${to}" text "${text}")
    endif()
    set(${kind}_TEXT "${text}")
  endforeach()
  file(REMOVE_RECURSE ${WORK})
  file(WRITE ${WORK}/flags.tsv "${TABLE_TEXT}")
  file(WRITE ${WORK}/zvezdolov.6 "${MAN_TEXT}")
  file(WRITE ${WORK}/flags.md "${DOCS_TEXT}")
  file(WRITE ${WORK}/readme.txt "${README_TEXT}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DTABLE=${WORK}/flags.tsv -DMAN=${WORK}/zvezdolov.6
      -DDOCS=${WORK}/flags.md -DREADME=${WORK}/readme.txt -P ${CHECK}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  # CMake wraps its messages at spaces; the flags' names stay whole.
  string(REGEX REPLACE "[ \n]+" " " said "${output}${errors}")
  if(expected STREQUAL "")
    if(NOT status EQUAL 0)
      string(APPEND failures "\n  ${name}: the check failed: ${said}")
    endif()
  elseif(status EQUAL 0)
    string(APPEND failures "\n  ${name}: the check passed")
  else()
    string(FIND "${said}" "${expected}" at)
    if(at EQUAL -1)
      string(APPEND failures "\n  ${name}: the check does not say \"${expected}\": ${said}")
    endif()
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "The flags' documents check went wrong:${failures}")
endif()
