#!/usr/bin/env bash
# tools/deb.sh tests the amd64 package with autopkgtest on this machine, which installs the package
# over any other and purges it: with a zvezdolov package here already, the check must fail at
# once, before it builds anything, rather than report tests that it did not run; a release's build
# (pack) and the arm64 check, which install nothing, go on. Runs a copy of tools/ in which setup.sh,
# the first step after the decision, only notes that it was reached, with dpkg-query answering for
# zvezdolov as dpkg would for each state.
#   check_deb_installed.sh SOURCE_DIR DPKG_QUERY
set -euo pipefail
source_dir=$1 dpkg_query=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
native=$(dpkg --print-architecture)
foreign=arm64
[ "$native" != arm64 ] || foreign=amd64

mkdir -p "$scratch/clone" "$scratch/bin"
cp -r "$source_dir/tools" "$scratch/clone/"
cat >"$scratch/clone/tools/setup.sh" <<'SETUP'
echo "$*" >"$ZVEZDOLOV_REACHED"
exit 3
SETUP
# dpkg-query -W -f=FORMAT zvezdolov, with the package in the state $STATE ("" for one that dpkg
# has never seen); any other question goes to dpkg-query itself.
{
  printf '#!/usr/bin/env bash\n'
  printf 'if [ "${*: -1}" != zvezdolov ]; then exec %q "$@"; fi\n' "$dpkg_query"
  cat <<'QUERY'
if [ -z "$STATE" ]; then
  echo "dpkg-query: no packages found matching zvezdolov" >&2
  exit 1
fi
for argument; do
  case $argument in
    -f=* | --showformat=*) format=${argument#*=} ;;
  esac
done
format=${format//'${db:Status-Status}'/$STATE}
printf '%s' "${format//'${Version}'/1.0.0-1}"
QUERY
} >"$scratch/bin/dpkg-query"
chmod +x "$scratch/bin/dpkg-query"

failures=0
# state | arguments of deb.sh | refuses (yes) or goes on to setup.sh (no)
while IFS='|' read -r state arguments refuses; do
  rm -f "$scratch/reached"
  status=0
  # shellcheck disable=SC2086
  said=$(STATE=$state ZVEZDOLOV_REACHED=$scratch/reached PATH="$scratch/bin:$PATH" \
    timeout 60 bash "$scratch/clone/tools/deb.sh" $arguments 2>&1 </dev/null) || status=$?
  case="deb.sh ${arguments:-(no arguments)} with zvezdolov ${state:-unknown to dpkg}"
  if [ "$refuses" = yes ]; then
    if [ "$status" -ne 1 ] || [ -e "$scratch/reached" ] ||
      ! grep -qF "is installed here ($state 1.0.0-1)" <<<"$said" ||
      ! grep -qF "apt-get purge zvezdolov" <<<"$said"; then
      echo "FAIL: $case: status $status, it should refuse before setup.sh and say why: $said" >&2
      failures=$((failures + 1))
    fi
  elif [ "$status" -ne 3 ] || [ ! -e "$scratch/reached" ]; then
    echo "FAIL: $case: status $status, it should go on to setup.sh: $said" >&2
    failures=$((failures + 1))
  fi
done <<CASES
installed||yes
installed|$native|yes
half-installed|$native|yes
config-files|$native|yes
unpacked|$native|yes
not-installed|$native|no
|$native|no
installed|pack $native|no
installed|$foreign|no
CASES
[ "$failures" -eq 0 ] || exit 1
echo "deb.sh refuses to check with a zvezdolov package installed, and goes on without one"
