# Sourced by the build scripts: checks the licences that an artefact carries (cmake/notices.cmake
# writes them). Expects $root, the clone.
#   check_notices DIR WHAT...
# fails unless DIR holds the game's LICENSE.txt, unchanged, and NOTICES.txt with the game's
# licence and a section for each WHAT (names below) that holds the text of that project's licence
# file, not only its title. A static glibc also needs the note on relinking and the LGPL's text.
# Prints what it found.

# Each project's section title in NOTICES.txt, and a phrase that only its real licence file has.
declare -A NOTICE_TITLE=(
  [nlohmann-json]="nlohmann/json"
  [utf8proc]="utf8proc"
  [gcc]="GCC's runtime (libstdc++, libgcc)"
  [glibc]="GNU C Library (glibc)"
  [mingw-w64]="mingw-w64 runtime and winpthreads"
  [libc++]="LLVM's libc++"
  [libc++abi]="LLVM's libc++abi"
  [emscripten]="Emscripten's runtime"
  [xterm]="@xterm/xterm"
  [xterm-fit]="@xterm/addon-fit"
  [xterm-unicode11]="@xterm/addon-unicode11"
)
declare -A NOTICE_PHRASE=(
  [nlohmann-json]="Niels Lohmann"
  [utf8proc]="Unicode, Inc."
  [gcc]="GCC RUNTIME LIBRARY EXCEPTION"
  [glibc]="The GNU C Library is free software"
  [mingw-w64]="mingw-w64-libraries/winpthreads"
  [libc++]="LLVM Exceptions to the Apache 2.0 License"
  [libc++abi]="LLVM Exceptions to the Apache 2.0 License"
  [emscripten]="The Emscripten Authors"
  [xterm]="The xterm.js authors"
  [xterm-fit]="The xterm.js authors"
  [xterm-unicode11]="The xterm.js authors"
)

# The text of the section TITLE of the notices FILE: from the line after its title's rules to the
# next section's.
notice_section() {
  awk -v title="$2" '
    BEGIN { line = "="; while (length(line) < 80) line = line "=" }
    $0 == line { rule++; if (rule % 2 == 1 && inside) exit; next }
    rule % 2 == 1 { inside = ($0 == title); next }
    inside { print }' "$1"
}

check_notices() {
  local dir=$1 what section
  shift
  cmp -s "$dir/LICENSE.txt" "$root/LICENSE" || die "$dir: LICENSE.txt is missing or not the game's"
  [ -s "$dir/NOTICES.txt" ] || die "$dir has no NOTICES.txt"
  section=$(notice_section "$dir/NOTICES.txt" "ЗВЕЗДОЛОВ")
  grep -qF "Copyright (c) 2026 the ЗВЕЗДОЛОВ authors" <<<"$section" ||
    die "$dir/NOTICES.txt does not start with the game's licence"
  for what in "$@"; do
    [ -n "${NOTICE_TITLE[$what]:-}" ] || die "check_notices: no such project: $what"
    section=$(notice_section "$dir/NOTICES.txt" "${NOTICE_TITLE[$what]}")
    grep -qF "${NOTICE_PHRASE[$what]}" <<<"$section" ||
      die "$dir/NOTICES.txt lacks the licence of ${NOTICE_TITLE[$what]}"
    if [ "$what" = glibc ]; then
      # Each section is read whole before it is searched: grep -q leaves a pipe at its first
      # match, and awk, still writing, would fail the pipeline.
      section=$(notice_section "$dir/NOTICES.txt" "Relinking with the GNU C Library")
      grep -q -- "-DZVEZDOLOV_STATIC=ON" <<<"$section" ||
        die "$dir/NOTICES.txt does not say how to relink glibc"
      section=$(notice_section "$dir/NOTICES.txt" "/usr/share/common-licenses/LGPL-2.1")
      grep -qF "GNU LESSER GENERAL PUBLIC LICENSE" <<<"$section" ||
        die "$dir/NOTICES.txt lacks the LGPL-2.1"
    fi
  done
  echo "LICENSE.txt, and NOTICES.txt with the game's licence and those of: $*"
}

# Checks the notices in ARCHIVE (.tar.gz or .zip), in the one folder that it holds, as
# check_notices does.
#   check_archive_notices ARCHIVE WHAT...
check_archive_notices() {
  local archive=$1 unpacked folder found
  shift
  unpacked=$(mktemp -d)
  (cd "$unpacked" && cmake -E tar xf "$archive")
  folder=$(find "$unpacked" -mindepth 1 -maxdepth 1 -type d)
  [ "$(wc -l <<<"$folder")" -eq 1 ] || die "$archive does not hold one folder"
  found=$(check_notices "$folder" "$@")
  rm -rf "$unpacked"
  echo "$(basename "$archive"): $found"
}
