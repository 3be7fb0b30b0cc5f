# Writes the shells' completions of the game's flags from TABLE (flags.tsv) into OUTPUT_DIR: bash's
# zvezdolov, zsh's _zvezdolov and fish's zvezdolov.fish, each named as its shell looks it up.
#   cmake -DTABLE=completions/flags.tsv -DOUTPUT_DIR=... -P generate.cmake
file(STRINGS ${TABLE} lines ENCODING UTF-8 REGEX "^[^#]")
set(source "written by completions/generate.cmake from completions/flags.tsv")

set(bash_words)
set(bash_notes)
set(zsh_specs)
set(fish_lines)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^(-|[A-Za-z])\t([a-z][a-z-]*)\t([^\t]+)$")
    message(FATAL_ERROR "${TABLE}: not \"letter<TAB>long flag<TAB>description\": ${line}")
  endif()
  set(letter ${CMAKE_MATCH_1})
  set(long ${CMAKE_MATCH_2})
  set(text "${CMAKE_MATCH_3}")
  # zsh reads the description between brackets in single quotes; fish in single quotes.
  string(REGEX REPLACE "([][:\\\\])" "\\\\\\1" zsh_text "${text}")
  string(REPLACE "'" "'\\''" zsh_text "${zsh_text}")
  string(REGEX REPLACE "(['\\\\])" "\\\\\\1" fish_text "${text}")
  if(letter STREQUAL "-")
    set(flags "    --${long}")
    list(APPEND bash_words --${long})
    string(APPEND zsh_specs "  '--${long}[${zsh_text}]' \\\n")
    string(APPEND fish_lines "complete -c zvezdolov -l ${long} -d '${fish_text}'\n")
  else()
    set(flags "-${letter}, --${long}")
    list(APPEND bash_words -${letter} --${long})
    string(APPEND zsh_specs "  '-${letter}[${zsh_text}]' '--${long}[${zsh_text}]' \\\n")
    string(APPEND fish_lines "complete -c zvezdolov -s ${letter} -l ${long} -d '${fish_text}'\n")
  endif()
  string(APPEND bash_notes "#   ${flags}  ${text}\n")
endforeach()
if(NOT bash_words)
  message(FATAL_ERROR "${TABLE} names no flag")
endif()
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
