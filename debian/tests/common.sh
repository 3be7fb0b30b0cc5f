# Sourced by the tests: where the package's files are, and how its game is started. autopkgtest
# runs them against the installed package, from the source tree. tools/deb.sh also runs them on a
# package for another architecture unpacked in ZVEZDOLOV_ROOT, whose game ZVEZDOLOV_LAUNCHER (an
# emulator) starts, ZVEZDOLOV_DEB naming the package.
set -eu
root=${ZVEZDOLOV_ROOT:-}
launcher=${ZVEZDOLOV_LAUNCHER:-}
game=$root/usr/games/zvezdolov
data=$root/usr/share/games/zvezdolov
doc=$root/usr/share/doc/zvezdolov
scratch=${AUTOPKGTEST_TMP:-$(mktemp -d)}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The game as a new player starts it: a home of their own, and nothing that names another folder
# for the settings.
play() {
  (cd / && env HOME="$scratch/home" ZVEZDOLOV_DATA_DIR= XDG_CONFIG_HOME= $launcher "$game" "$@")
}
