# Writes lib/flags.hpp, the game's table of flags in C++, from the table of flags.
#   cmake -DTABLE=source_code/lib/flags.tsv -DOUTPUT=.../lib/flags.hpp -P write_flag_header.cmake
# Each flag is named after its long flag in capitals (--no-color: NO_COLOR).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/flag_table.cmake)
zvezdolov_read_flags(${TABLE})

set(rows "")
set(names "")
math(EXPR last "${FLAG_COUNT} - 1")
foreach(i RANGE ${last})
  string(REPLACE "\\" "\\\\" help "${FLAG_${i}_HELP}")
  string(REPLACE "\"" "\\\"" help "${help}")
  string(REPLACE ";" "\\n" help "${help}")
  string(APPEND rows "    {\"${FLAG_${i}_SHORT}\", \"${FLAG_${i}_LONG}\", \"${help}\"},\n")
  string(SUBSTRING "${FLAG_${i}_LONG}" 2 -1 name)
  string(TOUPPER "${name}" name)
  string(REPLACE "-" "_" name "${name}")
  string(APPEND names "inline constexpr const Flag& ${name} = ALL[${i}];\n")
endforeach()

file(WRITE ${OUTPUT} "// Written by cmake/write_flag_header.cmake from source_code/lib/flags.tsv.
#pragma once

#include \"lib/flag.hpp\"

namespace lib::flags {

/// Every flag, in the order --help lists them.
inline constexpr Flag ALL[] = {
${rows}};

${names}
}  // namespace lib::flags
")
