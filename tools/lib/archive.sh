# Sourced by the build scripts: packs a portable copy of the game.
#   pack_archive EXECUTABLE NAME OUTDIR BUILD
# makes OUTDIR/NAME.tar.gz holding one folder NAME with the executable, settings.json,
# readme.txt, the manual page, and the licences that BUILD wrote (LICENSE.txt, NOTICES.txt); the
# game finds its settings beside itself there. Prints the archive's path; fails unless the
# archive holds them all.
pack_archive() {
  local executable=$1 name=$2 outdir=$3 build=$4
  local staging
  staging=$(mktemp -d)
  mkdir "$staging/$name"
  cp "$executable" "$staging/$name/"
  cp "$root/data/settings.json" "$root/data/readme.txt" "$root/man/zvezdolov.6" "$staging/$name/"
  cp "$build/LICENSE.txt" "$build/NOTICES.txt" "$staging/$name/"
  rm -f "$outdir/$name.tar.gz"
  (cd "$staging" && tar --owner=0 --group=0 --numeric-owner -czf "$outdir/$name.tar.gz" "$name")
  rm -rf "$staging"
  local listing file
  listing=$(tar -tzf "$outdir/$name.tar.gz")
  for file in "$(basename "$executable")" settings.json readme.txt zvezdolov.6 LICENSE.txt \
    NOTICES.txt; do
    grep -qx "$name/$file" <<<"$listing" || {
      echo "$outdir/$name.tar.gz holds no $file" >&2
      return 1
    }
  done
  echo "$outdir/$name.tar.gz"
}

# The version the build was configured with.
project_version() {
  sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"
}

# Packs BUILD's game, stripped by the build's own strip (the target's, in a cross build), as
# BUILD/zvezdolov-VERSION-SYSTEM.tar.gz, and checks the archive as a player would use it. Prints
# the archive's path; fails when a check does.
#   pack_checked_archive BUILD SYSTEM [LAUNCHER...]
# The unpacked copy must start from its own folder, wherever that is, through LAUNCHER when given
# (an emulator for another processor's game), and find its settings there: with no terminal it
# says so and ends with status 0, leaving the settings as they were.
pack_checked_archive() {
  local build=$1 system=$2
  shift 2
  local launcher=("$@") strip stripped name archive check file game help err status=0
  strip=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$build/CMakeCache.txt")
  stripped=$build/package/zvezdolov
  mkdir -p "$(dirname "$stripped")"
  "${strip:-strip}" -o "$stripped" "$build/zvezdolov"
  name=zvezdolov-$(project_version "$build")-$system
  archive=$(pack_archive "$stripped" "$name" "$build" "$build")

  check=$(mktemp -d)
  tar -xzf "$archive" -C "$check"
  for file in zvezdolov settings.json readme.txt zvezdolov.6; do
    [ -f "$check/$name/$file" ] || {
      echo "$file is missing from $archive" >&2
      return 1
    }
  done
  game=$check/$name/zvezdolov
  help=$(env -u ZVEZDOLOV_DATA_DIR "${launcher[@]}" "$game" --help)
  grep -qF "$check/$name/settings.json" <<<"$help" || {
    echo "the game unpacked from $archive does not use its own settings" >&2
    return 1
  }
  err=$(cd / && env -u ZVEZDOLOV_DATA_DIR "${launcher[@]}" "$game" </dev/null 2>&1 >/dev/null) ||
    status=$?
  [ "$status" -eq 0 ] && [ "$err" = "Хмм, кажется, здесь нельзя запустить эту игру..." ] || {
    echo "the game unpacked from $archive ended with status $status: $err" >&2
    return 1
  }
  cmp -s "$check/$name/settings.json" "$root/data/settings.json" || {
    echo "the game unpacked from $archive changed its settings" >&2
    return 1
  }
  rm -rf "$check"
  echo "$archive"
}
