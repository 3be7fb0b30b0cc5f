#!/usr/bin/env bash
# Checks that the artefacts of this clone's commit are reproducible: makes them again from
# nothing, in a fresh clone of the commit in another folder, with another umask and time zone and
# without the compiler's cache, and fails unless each is byte for byte the one in dist/, which
# tools/release.sh made in this clone from its own build folders. Where a pair differs,
# diffoscope shows where, and its report is kept. Prints what it compared.
#   bash tools/release.sh && bash tools/reproducible.sh            every artefact of a release
#   bash tools/release.sh NAME... && bash tools/reproducible.sh NAME...   only these
#
# The clone's artefacts were compiled with the shared compiler cache, from objects that any build
# of the machine may have made, in any folder, at any earlier time; the new clone compiles every
# object itself (CCACHE_DISABLE). So each pair holds objects compiled apart, as two builds from
# nothing would. What the setup keeps outside the clone is shared, as between any two builds on
# one machine: utf8proc's source, Zig with the libc++ it built for each target, the npm packages.
# Zig keeps a cache of objects of its own, keyed on the command line, which names the clone's
# folder: the new clone's objects are new entries there. The new clone goes into a temporary
# folder, removed when all is the same and kept otherwise.
source "$(dirname "$0")/lib/strict.sh"
source "$root/tools/lib/deps.sh"
source "$root/tools/lib/artefacts.sh"
names=("$@")
[ $# -gt 0 ] || names=("${release_artefacts[@]}")

commit=$(git -C "$root" rev-parse HEAD)
[ -z "$(git -C "$root" status --porcelain)" ] ||
  die "uncommitted changes: dist/ may hold them, which a clone of ${commit:0:12} does not"
[ -f "$root/dist/SHA256SUMS" ] || die "no dist/SHA256SUMS: run tools/release.sh first"
work=$(mktemp -d "${TMPDIR:-/tmp}/zvezdolov-reproducible.XXXXXX")
clone=$work/elsewhere/zvezdolov-again

# A failed build shows the end of its log.
log=$work/build.log
trap '[ $? -eq 0 ] || { tail -n 40 "$log"; echo "(the log: $log)"; } >&2' EXIT

step "a build from nothing, in $clone"
git clone -q "$root" "$clone"
git -C "$clone" -c advice.detachedHead=false checkout -q --detach "$commit"
files=()
(
  umask 002
  export TZ=XYZ-11 CCACHE_DISABLE=1
  for name in "${names[@]}"; do
    started=$SECONDS
    make_artefact "$clone" "$name"
    printf '%s\n' "${made[@]}" >>"$work/files"
    echo "  $name: $((SECONDS - started)) s"
  done
) 2>>"$log"
mapfile -t files <"$work/files"

step "comparison with dist/"
different=()
for file in "${files[@]}"; do
  name=$(basename "$file")
  [ -f "$root/dist/$name" ] || die "dist/ has no $name: make it with tools/release.sh"
  if cmp -s "$file" "$root/dist/$name"; then
    printf 'same       %s  %s\n' "$(sha256sum <"$file" | cut -c1-64)" "$name"
  else
    printf 'DIFFERENT  %-64s  %s\n' "" "$name"
    different+=("$file")
  fi
done
if [ ${#different[@]} -eq 0 ]; then
  rm -rf "$work"
  step "${#files[@]} files of ${commit:0:12}, built again from nothing, are the same"
  exit 0
fi

# diffoscope reads each kind of file with the tools of its kind: binutils for any architecture's
# executables, llvm for Mach-O, wabt for WebAssembly, and the archivers.
install_missing diffoscope binutils-multiarch llvm wabt xxd unzip libarchive-tools
for file in "${different[@]}"; do
  report=$work/$(basename "$file").diffoscope.txt
  step "diffoscope: $(basename "$file")"
  diffoscope --text "$report" "$root/dist/$(basename "$file")" "$file" >/dev/null || true
  head -n 60 "$report"
  echo "(the whole report: $report)"
done
die "${#different[@]} of ${#files[@]} files differ from dist/; the new build is kept in $work"
