# Sourced by the build scripts: packs a portable copy of the game.
#   pack_archive EXECUTABLE NAME OUTDIR
# makes OUTDIR/NAME.tar.gz holding one folder NAME with the executable, settings.json,
# readme.txt and the manual page; the game finds its settings beside itself there. Prints the
# archive's path; fails unless the archive holds all four.
pack_archive() {
  local executable=$1 name=$2 outdir=$3
  local staging
  staging=$(mktemp -d)
  mkdir "$staging/$name"
  cp "$executable" "$staging/$name/"
  cp "$root/data/settings.json" "$root/data/readme.txt" "$root/man/zvezdolov.6" "$staging/$name/"
  rm -f "$outdir/$name.tar.gz"
  (cd "$staging" && tar --owner=0 --group=0 --numeric-owner -czf "$outdir/$name.tar.gz" "$name")
  rm -rf "$staging"
  local listing file
  listing=$(tar -tzf "$outdir/$name.tar.gz")
  for file in "$(basename "$executable")" settings.json readme.txt zvezdolov.6; do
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
