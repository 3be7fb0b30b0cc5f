#!/usr/bin/env bash
# Makes the artefacts of a release from this clone's commit into dist/ (tools/lib/artefacts.sh):
# the Debian packages for amd64 and arm64 with their debug symbols, the static archives for
# Linux x86-64 and arm64, the Windows zip and installer, the universal macOS archive and the web
# zip. It reuses the clone's build folders and the caches outside it, and runs no test: run
# .ci/run on the commit first. Then writes
# dist/SHA256SUMS and checks it with `sha256sum -c`. Refuses a clone with changes that are not
# committed, whose artefacts would not be the commit's, unless told.
#   bash tools/release.sh [--uncommitted] [NAME...]
#     NAME...         only these (names in tools/lib/artefacts.sh), for a try; all by default
#     --uncommitted   go on with uncommitted changes (as .ci/run does, on a clone being worked
#                     on): a try, not a release
source "$(dirname "$0")/lib/strict.sh"
source "$root/tools/lib/artefacts.sh"
uncommitted=
if [ "${1:-}" = --uncommitted ]; then
  uncommitted=yes
  shift
fi
names=("$@")
[ $# -gt 0 ] || names=("${release_artefacts[@]}")

commit=$(git -C "$root" rev-parse HEAD)
changes=$(git -C "$root" status --porcelain)
if [ -n "$changes" ]; then
  [ -n "$uncommitted" ] || die "uncommitted changes; commit or stash them first:"$'\n'"$changes"
  echo "Uncommitted changes are built too: this is a try, not a release of ${commit:0:12}." >&2
fi

dist=$root/dist
rm -rf "$dist"
mkdir -p "$dist"
for name in "${names[@]}"; do
  step "$name"
  make_artefact "$root" "$name"
  cp "${made[@]}" "$dist/"
done

step "checksums"
(
  cd "$dist"
  files=(*)
  sha256sum -- "${files[@]}" >SHA256SUMS
  sha256sum -c SHA256SUMS
)
step "$dist: ${commit:0:12}${changes:+, with uncommitted changes}"
ls -l "$dist"
