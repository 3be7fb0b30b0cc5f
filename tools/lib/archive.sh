# Sourced by the build scripts: packs portable copies of the game, byte for byte the same from
# every build of one commit. Expects $root, the clone (tools/lib/strict.sh sets it), and
# SOURCE_DATE_EPOCH (tools/lib/source_date.sh), the time every member is given.

# What travels beside the game in every portable copy, as paths in the clone,
portable_files=(data/settings.json data/readme.txt)
# and, besides those, in the copies for systems that read manual pages (all but Windows).
manual_files=(man/zvezdolov.6)
# The licences that the build wrote beside the game, as names in its folder, which every portable
# copy carries.
licence_files=(LICENSE.txt NOTICES.txt)

# Packs the FILEs (a folder goes whole) as the one folder NAME in OUTDIR/NAME.FORMAT, FORMAT
# tar.gz or zip, and prints the archive's path; fails unless it holds every FILE. Nothing of the
# machine or the moment gets in: the members are sorted by name, dated SOURCE_DATE_EPOCH, owned
# by root, with modes that only the executable bit varies; gzip keeps no file name or time, zip
# no owners or extra times, and zip's times, local by the format, are taken in UTC.
#   pack_folder FORMAT NAME OUTDIR FILE...
pack_folder() {
  local format=$1 name=$2 outdir=$3
  shift 3
  local archive staging listing file
  archive=$(cd "$outdir" && pwd)/$name.$format
  staging=$(mktemp -d)
  mkdir "$staging/$name"
  cp -r "$@" "$staging/$name/"
  chmod -R u=rwX,go=rX "$staging/$name"
  find "$staging/$name" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  rm -f "$archive"
  case $format in
    tar.gz)
      (cd "$staging" && tar --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
        -cf - "$name") | gzip -9n >"$archive"
      ;;
    zip) (cd "$staging" && find "$name" | LC_ALL=C sort | TZ=UTC0 zip -qX9 "$archive" -@) ;;
    *) die "pack_folder: no such format: $format" ;;
  esac
  rm -rf "$staging"
  listing=$(cmake -E tar tf "$archive")
  for file; do
    grep -qx "$name/$(basename "$file")/\?" <<<"$listing" ||
      die "$archive holds no $(basename "$file")"
  done
  echo "$archive"
}

# Packs EXECUTABLE with the portable files, the manual page and the licences BUILD wrote as
# OUTDIR/NAME.tar.gz, one folder NAME, where the game finds its settings beside itself; prints the
# archive's path.
#   pack_archive EXECUTABLE NAME OUTDIR BUILD
pack_archive() {
  pack_folder tar.gz "$2" "$3" "$1" "${portable_files[@]/#/$root/}" "${manual_files[@]/#/$root/}" \
    "${licence_files[@]/#/$4/}"
}

# The version the build was configured with.
project_version() {
  sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"
}

# Packs BUILD's game, stripped by the build's own strip (the target's, in a cross build), as
# BUILD/zvezdolov-VERSION-SYSTEM.tar.gz; prints the archive's path.
#   pack_stripped_archive BUILD SYSTEM
pack_stripped_archive() {
  local build=$1 system=$2 strip stripped
  strip=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$build/CMakeCache.txt")
  stripped=$build/package/zvezdolov
  mkdir -p "$(dirname "$stripped")"
  "${strip:-strip}" -o "$stripped" "$build/zvezdolov"
  pack_archive "$stripped" "zvezdolov-$(project_version "$build")-$system" "$build" "$build"
}

# Checks ARCHIVE, as pack_archive made it, as a player would use it. The unpacked copy must start
# from its own folder, wherever that is, through LAUNCHER when given (an emulator for another
# processor's game), and find its settings there: with no terminal it says so and ends with
# status 0, leaving the settings as they were.
#   check_unpacked_archive ARCHIVE [LAUNCHER...]
check_unpacked_archive() {
  local archive=$1
  shift
  local launcher=("$@") name check game help err status=0
  name=$(basename "$archive" .tar.gz)
  check=$(mktemp -d)
  tar -xzf "$archive" -C "$check"
  game=$check/$name/zvezdolov
  help=$(env -u ZVEZDOLOV_DATA_DIR "${launcher[@]}" "$game" --help)
  grep -qF "$check/$name/settings.json" <<<"$help" ||
    die "the game unpacked from $archive does not use its own settings"
  err=$(cd / && env -u ZVEZDOLOV_DATA_DIR "${launcher[@]}" "$game" </dev/null 2>&1 >/dev/null) ||
    status=$?
  [ "$status" -eq 0 ] && [ "$err" = "Хмм, кажется, здесь нельзя запустить эту игру..." ] ||
    die "the game unpacked from $archive ended with status $status: $err"
  cmp -s "$check/$name/settings.json" "$root/data/settings.json" ||
    die "the game unpacked from $archive changed its settings"
  rm -rf "$check"
}
