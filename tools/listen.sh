#!/usr/bin/env bash
# What a terminal screen reader would say of the game: runs the built game (build/linux-release)
# under Debian's Fenrir with its pseudo-terminal drivers in a detached tmux session, its speech
# going to a file, one utterance a line (the time, a tab, the text) instead of to a voice. No screen
# or sound card is needed. Play with tmux send-keys; the session ends with the game.
#   bash tools/listen.sh SAID_FILE [GAME_ARGUMENT...]
#   tmux send-keys -t zvezdolov-listen Enter          # answers the game
# Needs the fenrir and tmux packages (apt-get install fenrir tmux). ZVEZDOLOV_GAME names another
# game than the release build's.
source "$(dirname "$0")/lib/strict.sh"
[ $# -ge 1 ] || die "usage: listen.sh SAID_FILE [GAME_ARGUMENT...]"
said=$(realpath "$1")
shift
command -v fenrir >/dev/null || die "fenrir is not installed (apt-get install fenrir)"
command -v tmux >/dev/null || die "tmux is not installed (apt-get install tmux)"
game=${ZVEZDOLOV_GAME:-$root/build/linux-release/zvezdolov}
[ -x "$game" ] || die "no game at $game: build the linux-release preset first"

# Every path reaches what runs as data: the scripts get theirs quoted for bash (printf %q), and
# Fenrir, which runs in the work folder, names its scripts relative to it, since it splits its
# command lines as a shell would and reads its settings with Python's ConfigParser, for which a
# % means something.
work=$(mktemp -d)
mkdir "$work/data"
cp "$root/data/settings.json" "$work/data/"
# Speech driver: the generic one, whose command gets each utterance as one argument.
{
  printf '#!/bin/bash\nsaid=%q\n' "$said"
  cat <<'SAY'
printf '%s\t%s\n' "$(date +%s.%N | cut -c1-14)" "$1" >>"$said"
SAY
} >"$work/say.sh"
{
  printf '#!/bin/bash\nexport ZVEZDOLOV_DATA_DIR=%q\nexec %q' "$work/data" "$game"
  printf ' %q' "$@"
  printf '\n'
} >"$work/game.sh"
chmod +x "$work/say.sh" "$work/game.sh"
# Fenrir's own settings for a pseudo-terminal, with the sound off, speech to the file, no remote
# control socket, and the game as the shell it runs. (Its debug log goes where -e puts it.)
awk '
  /^\[/ { section = $0 }
  section == "[sound]" && /^enabled=/ { $0 = "enabled=False" }
  section == "[speech]" && /^driver=/ { $0 = "driver=genericDriver" }
  section == "[speech]" && /^genericSpeechCommand=/ { $0 = "genericSpeechCommand=./say.sh fenrirText" }
  section == "[screen]" && /^driver=/ { $0 = "driver=ptyDriver" }
  section == "[keyboard]" && /^driver=/ { $0 = "driver=ptyDriver" }
  section == "[general]" && /^shell=/ { $0 = "shell=./game.sh" }
  section == "[remote]" && /^enable=/ { $0 = "enable=False" }
  { print }
' /etc/fenrirscreenreader/settings/settings-pty.conf >"$work/settings.conf"

: >"$said"
tmux new-session -d -s zvezdolov-listen -x 80 -y 24 \
  bash -c 'cd "$1" && fenrir -e -s settings.conf; rm -rf "$1"' listen "$work"
echo "Fenrir speaks into $said; the game runs in tmux session zvezdolov-listen"
