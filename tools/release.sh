#!/usr/bin/env bash
# Makes the artefacts of a release from this clone's commit into dist/, with the scripts' pack
# actions (tools/lib/artefacts.sh): the Debian packages for amd64 and arm64, the static archives
# for Linux x86-64 and arm64, the Windows zip, the macOS archives and the web zip. It reuses the
# clone's build folders and the caches outside it, and runs no test suite: run .ci/run on the
# commit first. Then writes dist/SHA256SUMS and checks it with `sha256sum -c`. Refuses a clone
# with changes that are not committed, whose artefacts would not be the commit's.
#   bash tools/release.sh            every artefact
#   bash tools/release.sh NAME...    only these, for a try (names in tools/lib/artefacts.sh)
source "$(dirname "$0")/lib/strict.sh"
source "$root/tools/lib/artefacts.sh"
names=("$@")
[ $# -gt 0 ] || names=("${release_artefacts[@]}")

changes=$(git -C "$root" status --porcelain)
[ -z "$changes" ] || die "uncommitted changes; commit or stash them first:"$'\n'"$changes"
commit=$(git -C "$root" rev-parse HEAD)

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
step "release of ${commit:0:12} in $dist"
ls -l "$dist"
