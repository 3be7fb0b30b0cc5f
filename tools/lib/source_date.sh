# Sourced by the scripts that make artefacts, before they build: two builds of one commit, in any
# folders and at any time, give the same bytes (docs/reproducible.md). The compilers leave the
# folders out (cmake/Reproducible.cmake) and the packers fix names, owners and modes
# (tools/lib/archive.sh); the one time written anywhere, in archives, in packages and by
# __DATE__, is SOURCE_DATE_EPOCH. Expects $root, the clone (tools/lib/strict.sh sets it).
#   SOURCE_DATE_EPOCH  kept when set; otherwise the time of the last commit, or, in sources
#                      exported without git (git archive, a forge's download), the time that
#                      the export gives every file.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if [ -e "$root/.git" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
  else
    SOURCE_DATE_EPOCH=$(stat -c %Y "$root/CMakeLists.txt")
  fi
fi
export SOURCE_DATE_EPOCH
