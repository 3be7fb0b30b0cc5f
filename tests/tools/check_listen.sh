#!/usr/bin/env bash
# tools/listen.sh hands every path to what it starts as data: the file that Fenrir's speech goes
# to, and its own work folder (in TMPDIR), each named with what a shell would run or split and
# what Python's ConfigParser would read as an interpolation. tmux and Fenrir are stood in for by
# what the script relies on them for: tmux runs the session's command, Fenrir reads its settings
# with ConfigParser, says one utterance through its generic speech command and runs its shell,
# each command split with shlex, as Fenrir's generic speech driver and pty driver do.
#   check_listen.sh SOURCE_DIR GAME PYTHON
set -euo pipefail
source_dir=$1 game=$2 python=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
odd='a "b" '"'c'"' $(touch ran) `touch ran` 50% d'

mkdir -p "$scratch/bin" "$scratch/plain" "$scratch/$odd"
cat >"$scratch/bin/tmux" <<'TMUX'
#!/usr/bin/env bash
# tmux new-session -d -s NAME -x COLUMNS -y LINES COMMAND [ARGUMENT...], in the foreground.
[ "$1" = new-session ] || exit 1
shift
while [[ $1 == -* ]]; do
  case $1 in
    -d) shift ;;
    *) shift 2 ;;
  esac
done
[ $# -gt 1 ] || exec sh -c "$1"
exec "$@"
TMUX
{
  printf '#!%s\n' "$python"
  cat <<'FENRIR'
import configparser, os, shlex, subprocess, sys
settings = configparser.ConfigParser()
settings.read(sys.argv[sys.argv.index('-s') + 1])
speech = shlex.split(settings.get('speech', 'genericSpeechCommand'))
subprocess.run([word.replace('fenrirText', 'Начнём играть?') for word in speech], check=True)
shell = shlex.split(settings.get('general', 'shell'))
os.execvp(shell[0], shell)
FENRIR
} >"$scratch/bin/fenrir"
chmod +x "$scratch/bin/tmux" "$scratch/bin/fenrir"
version=$("$game" --version)

failures=0
# the folder of the file said | TMPDIR
while IFS='|' read -r folder tmp; do
  mkdir -p "$folder/tmp" "$tmp"
  said=$folder/said.txt
  status=0
  output=$(cd "$scratch" && TMPDIR=$tmp ZVEZDOLOV_GAME=$game PATH="$scratch/bin:$PATH" \
    bash "$source_dir/tools/listen.sh" "$said" --version 2>&1) || status=$?
  case="said into $said, TMPDIR $tmp"
  ran=$(find "$scratch" -name ran -print -delete)
  if [ -n "$ran" ]; then
    echo "FAIL: $case: a path ran as code: $ran" >&2
    failures=$((failures + 1))
  fi
  if [ "$status" -ne 0 ] || ! grep -qxF "$version" <<<"$output"; then
    echo "FAIL: $case: status $status, the game never said its version: $output" >&2
    failures=$((failures + 1))
  fi
  if ! grep -qE $'^[0-9]{10}\\.[0-9]{3}\tНачнём играть\\?$' "$said" 2>/dev/null; then
    echo "FAIL: $case: the utterance is not in the file: $(cat "$said" 2>&1)" >&2
    failures=$((failures + 1))
  fi
  if [ -n "$(ls -A "$tmp")" ]; then
    echo "FAIL: $case: the work folder is left in $tmp" >&2
    failures=$((failures + 1))
  fi
done <<CASES
$scratch/$odd|$scratch/plain/tmp
$scratch/plain|$scratch/$odd/tmp
CASES
[ "$failures" -eq 0 ] || exit 1
echo "listen.sh: paths with quotes, \$(...), spaces and % reach the file said and the game as data"
