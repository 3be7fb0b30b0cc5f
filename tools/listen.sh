#!/usr/bin/env bash
# What a terminal screen reader would say of the game: runs the built game (build/release) under
# Debian's Fenrir with its pseudo-terminal drivers in a detached tmux session, its speech going
# to a file, one utterance a line (the time, a tab, the text) instead of to a voice. No screen or
# sound card is needed. Play with tmux send-keys; the session ends with the game.
#   bash tools/listen.sh SAID_FILE [GAME_ARGUMENT...]
#   tmux send-keys -t zvezdolov-listen Enter          # answers the game
# Needs the fenrir and tmux packages (apt-get install fenrir tmux).
source "$(dirname "$0")/lib/strict.sh"
[ $# -ge 1 ] || die "usage: listen.sh SAID_FILE [GAME_ARGUMENT...]"
said=$(realpath "$1")
shift
command -v fenrir >/dev/null || die "fenrir is not installed (apt-get install fenrir)"
game="$root/build/release/zvezdolov"
[ -x "$game" ] || die "no game at $game: build the release preset first"

work=$(mktemp -d)
mkdir "$work/data"
cp "$root/data/settings.json" "$work/data/"
# Speech driver: the generic one, whose command gets each utterance as one argument.
cat >"$work/say.sh" <<SAY
#!/bin/sh
printf '%s\t%s\n' "\$(date +%s.%N | cut -c1-14)" "\$1" >>"$said"
SAY
{
  printf '#!/bin/sh\nexport ZVEZDOLOV_DATA_DIR=%q\nexec %q' "$work/data" "$game"
  printf ' %q' "$@"
  printf '\n'
} >"$work/game.sh"
chmod +x "$work/say.sh" "$work/game.sh"
# Fenrir's own settings for a pseudo-terminal, with the sound off, speech to the file, no remote
# control socket, and the game as the shell it runs.
awk -v say="$work/say.sh \"fenrirText\"" -v shell="$work/game.sh" -v debug_file="$work/fenrir.log" '
  /^\[/ { section = $0 }
  section == "[sound]" && /^enabled=/ { $0 = "enabled=False" }
  section == "[speech]" && /^driver=/ { $0 = "driver=genericDriver" }
  section == "[speech]" && /^genericSpeechCommand=/ { $0 = "genericSpeechCommand=" say }
  section == "[screen]" && /^driver=/ { $0 = "driver=ptyDriver" }
  section == "[keyboard]" && /^driver=/ { $0 = "driver=ptyDriver" }
  section == "[general]" && /^shell=/ { $0 = "shell=" shell }
  section == "[general]" && /^debugFile=/ { $0 = "debugFile=" debug_file }
  section == "[remote]" && /^enable=/ { $0 = "enable=False" }
  { print }
' /etc/fenrirscreenreader/settings/settings-pty.conf >"$work/settings.conf"

: >"$said"
tmux new-session -d -s zvezdolov-listen -x 80 -y 24 \
  "fenrir -e -s $(printf %q "$work/settings.conf"); rm -rf $(printf %q "$work")"
echo "Fenrir speaks into $said; the game runs in tmux session zvezdolov-listen"
