# Writes the shells' completions of the game's flags from TABLE (the game's table of flags) into
# OUTPUT_DIR: bash's zvezdolov, zsh's _zvezdolov and fish's zvezdolov.fish, each named as its shell
# looks it up.
#   cmake -DTABLE=source_code/lib/flags.tsv -DOUTPUT_DIR=... -P generate.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/flag_table.cmake)
zvezdolov_read_flags(${TABLE})
set(source "written by completions/generate.cmake from source_code/lib/flags.tsv")

set(bash_words)
set(bash_notes)
set(zsh_specs)
set(fish_lines)
math(EXPR last "${FLAG_COUNT} - 1")
foreach(i RANGE ${last})
  set(short "${FLAG_${i}_SHORT}")
  set(long "${FLAG_${i}_LONG}")
  # The lines of --help make one description.
  list(JOIN FLAG_${i}_HELP " " text)
  # zsh reads the description between brackets in single quotes; fish in single quotes.
  string(REGEX REPLACE "([][:\\\\])" "\\\\\\1" zsh_text "${text}")
  string(REPLACE "'" "'\\''" zsh_text "${zsh_text}")
  string(REGEX REPLACE "(['\\\\])" "\\\\\\1" fish_text "${text}")
  # fish names a flag without its dashes.
  string(SUBSTRING "${long}" 2 -1 fish_long)
  if(short STREQUAL "")
    set(flags "    ${long}")
    list(APPEND bash_words ${long})
    string(APPEND zsh_specs "  '${long}[${zsh_text}]' \\\n")
    string(APPEND fish_lines "complete -c zvezdolov -l ${fish_long} -d '${fish_text}'\n")
  else()
    set(flags "${short}, ${long}")
    list(APPEND bash_words ${short} ${long})
    string(APPEND zsh_specs "  '${short}[${zsh_text}]' '${long}[${zsh_text}]' \\\n")
    string(SUBSTRING "${short}" 1 1 fish_short)
    string(APPEND fish_lines
      "complete -c zvezdolov -s ${fish_short} -l ${fish_long} -d '${fish_text}'\n")
  endif()
  string(APPEND bash_notes "#   ${flags}  ${text}\n")
endforeach()
list(JOIN bash_words " " bash_words)

# bash shows no descriptions; they stand in the file for its reader. The game takes flags only,
# so every word completes from them.
file(WRITE ${OUTPUT_DIR}/zvezdolov "# bash completion for zvezdolov, ${source}.
${bash_notes}_zvezdolov() {
  COMPREPLY=($(compgen -W '${bash_words}' -- \"\${COMP_WORDS[COMP_CWORD]}\"))
}
complete -F _zvezdolov zvezdolov
")

# -s: short flags may be grouped (-sS), as the game reads them.
file(WRITE ${OUTPUT_DIR}/_zvezdolov "#compdef zvezdolov
# zsh completion for zvezdolov, ${source}.
_arguments -s \\
${zsh_specs}  && return 0
")

# -f: no file names, the game takes none.
file(WRITE ${OUTPUT_DIR}/zvezdolov.fish "# fish completion for zvezdolov, ${source}.
complete -c zvezdolov -f
${fish_lines}")
