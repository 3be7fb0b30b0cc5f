#!/usr/bin/env bash
# Loads the completion written for one shell and completes from it, as a player's Tab would:
# after "zvezdolov --no" the shell offers exactly the two flags that begin so (zsh and fish with
# what each does), and after "zvezdolov --x" nothing.
#   check_completions.sh DIR SHELL [nopty]
# SHELL: bash, zsh or fish; DIR holds the completions. zsh completes only in a terminal, which it
# gets from a pseudo-terminal; where none may be had (nopty: a package's build machine), its file
# is only parsed.
set -euo pipefail
dir=$1 shell=$2 pty=${3:-pty}
export LC_ALL=C.UTF-8

# What the shell offers after "zvezdolov WORD": one flag a line, a tab and its description after
# it where the shell shows one.
offered() {
  case $shell in
    bash)
      bash -c 'source "$1"; COMP_WORDS=(zvezdolov "$2"); COMP_CWORD=1; _zvezdolov
        printf "%s\n" "${COMPREPLY[@]}"' - "$dir/zvezdolov" "$1" | sed '/^$/d'
      ;;
    fish)
      fish --no-config -c "source '$dir/zvezdolov.fish'; complete -C 'zvezdolov $1'"
      ;;
    zsh)
      # An interactive zsh in a pseudo-terminal, Tab after the word, its list of matches read
      # from the screen. The prompt is split in the command that sets it, so that its echo is not
      # taken for the prompt.
      zsh -f -c '
        zmodload zsh/zpty
        zpty z zsh -f -i
        zpty -w z "stty columns 200; fpath=($1 \$fpath); autoload -Uz compinit; compinit -u -D;"\
" setopt autolist nolistambiguous nobeep; PS1=\"RE\"\"ADY> \""
        zpty -r z out "*READY> "
        zpty -w -n z "zvezdolov $2"$'"'\t'"'
        zpty -w z $'"'\x15'"'"echo DO\"\"NE"
        zpty -r z out "*DONE*"
        print -r -- $out
        zpty -d z' - "$dir" "$1" |
        tr '\r' '\n' | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -s ' ' | sed -n 's/^\(--[a-z-]*\) -- /\1\t/p'
      ;;
  esac
}

case $shell in
  bash) expected=$'--no-check-size\n--no-color' ;;
  fish | zsh)
    expected=$'--no-check-size\tне проверять ширину консоли при запуске
--no-color\tбез цветов (как и переменная окружения NO_COLOR)'
    ;;
  *) echo "no such shell: $shell" >&2; exit 2 ;;
esac
if [ "$shell" = zsh ] && [ "$pty" = nopty ]; then
  zsh -n "$dir/_zvezdolov"
  echo "zsh: _zvezdolov parses"
  exit 0
fi

failures=0
got=$(offered --no)
if [ "$got" != "$expected" ]; then
  printf 'FAIL (%s): after "zvezdolov --no" it offers:\n%s\ninstead of:\n%s\n' "$shell" "$got" \
    "$expected" >&2
  failures=1
fi
got=$(offered --x)
if [ -n "$got" ]; then
  printf 'FAIL (%s): after "zvezdolov --x" it offers:\n%s\n' "$shell" "$got" >&2
  failures=1
fi
[ "$failures" -eq 0 ] || exit 1
echo "$shell completes the game's flags from its file"
