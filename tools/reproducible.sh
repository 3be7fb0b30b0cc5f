#!/usr/bin/env bash
# Checks that the artefacts of this clone's commit are reproducible: builds them twice, in two
# fresh clones of the commit in different folders, one after the other, with the scripts' pack
# actions (tools/lib/artefacts.sh), and fails unless every file of the first build is byte for
# byte the same as the second's. The second build also runs with another umask and time zone,
# which must not matter either. Where a pair differs, diffoscope shows where, and its report is
# kept. Prints what it compared.
#
# No object file of one build comes from the other: each clone compiles with a compiler cache of
# its own, empty at the start, and the counts of what each compiled are printed. The libraries and
# toolchains for other systems that the scripts keep outside the clone (tools/lib/cache.sh) are
# shared, as they are between any two builds on one machine.
#   bash tools/reproducible.sh            every artefact of a release
#   bash tools/reproducible.sh NAME...    only these (names in tools/lib/artefacts.sh)
# The builds go into a temporary folder, removed when all is the same and kept otherwise.
source "$(dirname "$0")/lib/strict.sh"
source "$root/tools/lib/deps.sh"
source "$root/tools/lib/artefacts.sh"
names=("$@")
[ $# -gt 0 ] || names=("${release_artefacts[@]}")
install_missing git ccache

commit=$(git -C "$root" rev-parse HEAD)
[ -z "$(git -C "$root" status --porcelain)" ] ||
  echo "Uncommitted changes are left out: the builds are of ${commit:0:12}." >&2
work=$(mktemp -d "${TMPDIR:-/tmp}/zvezdolov-reproducible.XXXXXX")

# A failed build shows the end of its log.
log=
trap '[ $? -eq 0 ] || [ -z "$log" ] || { tail -n 40 "$log"; echo "(the log: $log)"; } >&2' EXIT

# Makes the artefacts in a new clone at FOLDER (in the work folder) with UMASK and the time zone
# TZ, and writes the paths of their files to WHICH.files, its log to WHICH.log.
#   build WHICH FOLDER UMASK TZ
build() {
  local which=$1 clone=$work/$2 umask=$3 zone=$4 began=$SECONDS started stats hits
  step "$which build, in $clone"
  git clone -q "$root" "$clone"
  git -C "$clone" -c advice.detachedHead=false checkout -q --detach "$commit"
  log=$work/$which.log
  (
    umask "$umask"
    export TZ=$zone ZVEZDOLOV_CCACHE_DIR=$work/$which.ccache
    for name in "${names[@]}"; do
      started=$SECONDS
      make_artefact "$clone" "$name"
      printf '%s\n' "${made[@]}" >>"$work/$which.files"
      echo "  $name: $((SECONDS - started)) s"
    done
  ) 2>>"$log"
  log=
  stats=$(CCACHE_DIR=$work/$which.ccache ccache --print-stats)
  hits=$(awk '$1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" {n += $2} END {print n + 0}' \
    <<<"$stats")
  echo "$which build: $((SECONDS - began)) s; compiled $(awk '$1 == "cache_miss" {print $2}' \
    <<<"$stats") files, and took $hits more from its own cache (the same file for another build)"
}

build first first/zvezdolov 022 UTC0
build second second/elsewhere/zvezdolov-again 002 XYZ-11

step "comparison"
mapfile -t first <"$work/first.files"
mapfile -t second <"$work/second.files"
[ "${#first[@]}" -eq "${#second[@]}" ] ||
  die "the builds made ${#first[@]} and ${#second[@]} files"
different=()
for i in "${!first[@]}"; do
  file=$(basename "${first[i]}")
  [ "$(basename "${second[i]}")" = "$file" ] || die "the builds made $file and ${second[i]}"
  if cmp -s "${first[i]}" "${second[i]}"; then
    printf 'same       %s  %s\n' "$(sha256sum <"${first[i]}" | cut -c1-64)" "$file"
  else
    printf 'DIFFERENT  %-64s  %s\n' "" "$file"
    different+=("$i")
  fi
done
if [ ${#different[@]} -eq 0 ]; then
  rm -rf "$work"
  step "${#first[@]} files of ${commit:0:12}, built twice, are the same"
  exit 0
fi

# diffoscope reads each kind of file with the tools of its kind: binutils for any architecture's
# executables, llvm for Mach-O, wabt for WebAssembly, and the archivers.
install_missing diffoscope binutils-multiarch llvm wabt xxd unzip libarchive-tools
for i in "${different[@]}"; do
  report=$work/$(basename "${first[i]}").diffoscope.txt
  step "diffoscope: $(basename "${first[i]}")"
  diffoscope --text "$report" "${first[i]}" "${second[i]}" >/dev/null || true
  head -n 60 "$report"
  echo "(the whole report: $report)"
done
die "${#different[@]} of ${#first[@]} files differ between the builds; both are kept in $work"
