#!/usr/bin/env bash
# Checks the completions written for bash, zsh and fish against the flags the game itself lists in
# --help: each shell, as a player's would, must offer every one of them (so a flag added to the
# game without its completion fails here), zsh and fish with --help's own description.
#   check_completions.sh GAME DIR SHELL [nopty]
# SHELL: bash, zsh or fish; DIR holds the completions. zsh completes only in a terminal, which it
# gets from a pseudo-terminal; where none may be had (nopty: a package's build machine), its
# completion is checked as a file.
set -euo pipefail
game=$1 dir=$2 shell=$3 pty=${4:-pty}
export LC_ALL=C.UTF-8
failures=0
fail() {
  echo "FAIL ($shell): $*" >&2
  failures=$((failures + 1))
}

# --help's flag lines: "  -s, --simple   description" or "      --help   description".
shorts=() longs=() descriptions=()
while IFS= read -r line; do
  if [[ $line =~ ^\ \ (-([[:alpha:]]),\ |\ \ \ \ )--([a-z][a-z-]*)\ +(.+)$ ]]; then
    shorts+=("${BASH_REMATCH[2]}")
    longs+=("${BASH_REMATCH[3]}")
    descriptions+=("${BASH_REMATCH[4]}")
  fi
done < <("$game" --help </dev/null)
[ ${#longs[@]} -ge 5 ] || { echo "$game --help lists ${#longs[@]} flags; cannot read it" >&2; exit 1; }

# Whether the lines of $2 hold the line $1.
has_line() { grep -qxF -- "$1" <<<"$2"; }

case $shell in
  bash)
    # What the completion offers for the words of the command line, the last being completed.
    offered() {
      bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _zvezdolov
        printf "%s\n" "${COMPREPLY[@]}"' - "$dir/zvezdolov" zvezdolov "$@"
    }
    all=$(offered -)
    for i in "${!longs[@]}"; do
      has_line "--${longs[i]}" "$all" || fail "'-' does not offer --${longs[i]}"
      [ -z "${shorts[i]}" ] || has_line "-${shorts[i]}" "$all" || fail "'-' does not offer -${shorts[i]}"
    done
    # Prefixes: what they must offer, and nothing that does not start with them.
    while read -r words expected; do
      IFS='|' read -ra words <<<"$words"
      got=$(offered "${words[@]}")
      for flag in ${expected//,/ }; do
        has_line "$flag" "$got" || fail "'${words[*]}' does not offer $flag: $got"
      done
      prefix=${words[-1]}
      while IFS= read -r flag; do
        [ -z "$flag" ] || [[ $flag == "$prefix"* ]] || fail "'${words[*]}' offers $flag"
      done <<<"$got"
    done <<'CASES'
--s                --simple,--super-hard,--super-easy
-s|--no            --no-check-size,--no-color
--fast             --fast
-H|--h             --hard,--help
--x
CASES
    ;;
  fish)
    for prefix in -- -; do
      got=$(fish --no-config -c "source '$dir/zvezdolov.fish'; complete -C 'zvezdolov $prefix'")
      for i in "${!longs[@]}"; do
        if [ "$prefix" = -- ]; then
          has_line "--${longs[i]}"$'\t'"${descriptions[i]}" "$got" ||
            fail "'zvezdolov --' lacks --${longs[i]} with \"${descriptions[i]}\""
        elif [ -n "${shorts[i]}" ]; then
          has_line "-${shorts[i]}"$'\t'"${descriptions[i]}" "$got" ||
            fail "'zvezdolov -' lacks -${shorts[i]} with \"${descriptions[i]}\""
        fi
      done
    done
    # No file names: the game takes none.
    got=$(cd "$dir" && fish --no-config -c "source ./zvezdolov.fish; complete -C 'zvezdolov '")
    ! grep -q 'zvezdolov\.fish' <<<"$got" || fail "'zvezdolov ' offers file names"
    ;;
  zsh)
    zsh -n "$dir/_zvezdolov" || fail "_zvezdolov does not parse"
    if [ "$pty" = nopty ]; then
      for i in "${!longs[@]}"; do
        grep -qF -- "'--${longs[i]}[" "$dir/_zvezdolov" || fail "_zvezdolov lacks --${longs[i]}"
      done
      [ "$failures" -eq 0 ] || exit 1
      echo "zsh: _zvezdolov parses and names the ${#longs[@]} flags of $game --help"
      exit 0
    fi
    # A real completion: an interactive zsh in a pseudo-terminal, Tab after "zvezdolov PREFIX",
    # its list of matches read from the screen. The prompt is split in the command that sets it,
    # so that its echo is not taken for the prompt.
    for prefix in -- --s; do
      got=$(zsh -f -c '
        zmodload zsh/zpty
        zpty z zsh -f -i
        zpty -w z "stty columns 200; fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -D;"\
" setopt autolist nolistambiguous nobeep; PS1=\"RE\"\"ADY> \""
        zpty -r z out "*READY> "
        zpty -w -n z "zvezdolov $2"$'"'\t'"'
        zpty -w z $'"'\x15'"'"echo DO\"\"NE"
        zpty -r z out "*DONE*"
        print -r -- $out
        zpty -d z' - "$dir" "$prefix" |
        tr -d '\r' | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -s ' ')
      for i in "${!longs[@]}"; do
        [[ --${longs[i]} == "$prefix"* ]] || continue
        grep -qF -- "--${longs[i]} -- ${descriptions[i]}" <<<"$got" ||
          fail "Tab after 'zvezdolov $prefix' lists no --${longs[i]} -- ${descriptions[i]}: $got"
      done
      grep -q -- '--simple' <<<"$got" || fail "Tab after 'zvezdolov $prefix' lists nothing: $got"
    done
    ;;
  *)
    echo "no such shell: $shell" >&2
    exit 2
    ;;
esac
[ "$failures" -eq 0 ] || exit 1
echo "$shell completes the ${#longs[@]} flags of $game --help"
