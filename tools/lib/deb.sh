# Sourced by package.sh and arm64.sh: the game's Debian packages, built by dpkg-buildpackage from
# debian/ in a clean copy of the clone, and the checks that every .deb of it must pass. Expects
# $root, the clone, and deps.sh and notices.sh.
#   build_source DIR                  the source package, DIR/zvezdolov_VERSION.dsc
#   build_deb DIR ARCH [PROFILES]     the binary package, DIR/zvezdolov_VERSION_ARCH.deb
#   lintian_clean FILE...             lintian shows nothing that debian/ does not override
#   check_deb DEB ARCH [LAUNCHER...]  what every .deb of the game must be

# The packages that dpkg-buildpackage needs besides the game's build dependencies.
DEB_TOOLS=(dpkg-dev debhelper fakeroot lintian desktop-file-utils file man-db)

# Copies the clone's files into DIR/zvezdolov-VERSION, the tree as it would be committed (what
# git tracks and what it would add), so that neither build folders nor what dpkg-buildpackage
# writes beside the tree get mixed with the clone. Without git, everything but build folders.
# Prints the copy's folder.
source_tree() {
  local dir=$1 version tree
  version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
  tree=$dir/zvezdolov-$version
  rm -rf "$dir"
  mkdir -p "$tree"
  if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    local files=() file
    while IFS= read -r -d '' file; do
      [ -e "$root/$file" ] && files+=("$file")
    done < <(git -C "$root" ls-files -z --cached --others --exclude-standard)
    printf '%s\0' "${files[@]}" | tar -C "$root" --null -T - -cf - | tar -xf - -C "$tree"
  else
    tar -C "$root" --exclude='./build*' -cf - . | tar -xf - -C "$tree"
  fi
  echo "$tree"
}

# Runs dpkg-buildpackage with ARGUMENTS in TREE (from source_tree); what it makes lands in the
# folder above, and its output in dpkg-buildpackage.log there, shown only when it fails.
# The compiler cache serves it through ccache's folder of compiler names; debhelper builds and
# tests in parallel only when told how many jobs it may run. The package's one time is the date
# of debian/changelog's entry, which dpkg-buildpackage takes as SOURCE_DATE_EPOCH when none is
# set: the scripts' own (the last commit's) is left out, so that every way of making the package
# gives the same one.
build_package() {
  local tree=$1 log
  shift
  log=$(dirname "$tree")/dpkg-buildpackage.log
  if ! (cd "$tree" && PATH=/usr/lib/ccache:$PATH env -u SOURCE_DATE_EPOCH dpkg-buildpackage --jobs-try="$(nproc)" "$@") \
    >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    die "dpkg-buildpackage $* failed; all of its output is in $log"
  fi
}

# Installs the build dependencies of TREE's debian/control that are missing, for the build that
# OPTIONS describe (as dpkg-buildpackage takes them: -aarm64 -Pcross,nocheck).
install_build_deps() {
  local tree=$1
  shift
  (cd "$tree" && dpkg-checkbuilddeps "$@" >/dev/null 2>&1) && return 0
  echo "Installing the build dependencies of debian/control $*" >&2
  local lock=(-o DPkg::Lock::Timeout=600)
  as_root apt-get "${lock[@]}" update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get "${lock[@]}" build-dep -y -qq \
    --no-install-recommends --no-remove "$@" "$tree" >/dev/null
}

# Builds the source package from a clean copy of the clone in DIR; prints the .dsc's path.
build_source() {
  local dir=$1 tree dsc
  tree=$(source_tree "$dir")
  install_build_deps "$tree"
  build_package "$tree" -us -uc -S
  dsc=$dir/$(basename "$tree" | sed 's/^zvezdolov-/zvezdolov_/').dsc
  [ -f "$dsc" ] || die "dpkg-buildpackage -S made no $(basename "$dsc")"
  echo "$dsc"
}

# Builds the binary package for ARCH from a clean copy of the clone in DIR, with the build
# PROFILES given (nocheck: without the unit tests); for another architecture than this machine's,
# by Debian's cross build, which cannot run the tests (cross,nocheck). Prints the .deb's path;
# dpkg-buildpackage's output is in DIR/dpkg-buildpackage.log.
build_deb() {
  local dir=$1 arch=$2 profiles=${3:-} tree options=() deb
  if [ "$arch" != "$(dpkg --print-architecture)" ]; then
    options=(-a"$arch")
    profiles=cross,nocheck${profiles:+,$profiles}
  fi
  [ -z "$profiles" ] || options+=(-P"$profiles")
  tree=$(source_tree "$dir")
  install_build_deps "$tree" "${options[@]}"
  build_package "$tree" -us -uc -b "${options[@]}"
  deb=$dir/$(basename "$tree" | sed 's/^zvezdolov-/zvezdolov_/')_$arch.deb
  [ -f "$deb" ] || die "dpkg-buildpackage made no $(basename "$deb")"
  echo "$deb"
}

# Runs lintian --pedantic with the informational tags on FILES (.deb, .dsc) and fails on any tag
# it shows: errors and warnings, and any info or pedantic tag that debian/ neither mends nor
# overrides with its reason. Prints the figures.
lintian_clean() {
  local report errors warnings others overridden
  report=$(lintian --pedantic --display-info --show-overrides --tag-display-limit 0 \
    --fail-on none "$@" 2>&1) || die "lintian did not run: $report"
  errors=$(grep -c '^E: ' <<<"$report" || true)
  warnings=$(grep -c '^W: ' <<<"$report" || true)
  others=$(grep -c '^[IPX]: ' <<<"$report" || true)
  overridden=$(grep -c '^O: ' <<<"$report" || true)
  echo "lintian --pedantic: $errors errors, $warnings warnings, $others info or pedantic tags," \
    "$overridden overridden, on $(for file in "$@"; do basename "$file"; done | paste -sd ' ')"
  if [ $((errors + warnings + others)) -ne 0 ]; then
    echo "$report" >&2
    die "lintian is not clean"
  fi
  # Every file here has overrides (the maintainer's address): none shown, nothing was checked.
  [ "$overridden" -gt 0 ] || die "lintian showed not even the overridden tags: $report"
}

# Checks the game's package DEB for architecture ARCH, as any .deb of it must be: what it holds and
# where, its dependencies, its licences, its desktop entry and manual page; then runs the game
# from the unpacked package, through LAUNCHER when given (an emulator for another processor's
# game), which must find its shipped data from /usr/games and give a new player a copy of the
# settings.
#   check_deb DEB ARCH [LAUNCHER...]
check_deb() {
  local deb=$1 arch=$2
  shift 2
  local launcher=("$@") name contents path depends unpacked game data home status help
  name=$(basename "$deb")
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || die "$name is not for $arch"
  [ "$(dpkg-deb -f "$deb" Section)" = games ] || die "$name is not in the section games"

  contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
  for path in ./usr/games/zvezdolov ./usr/share/games/zvezdolov/settings.json \
    ./usr/share/games/zvezdolov/readme.txt ./usr/share/man/man6/zvezdolov.6.gz \
    ./usr/share/applications/zvezdolov.desktop \
    ./usr/share/icons/hicolor/scalable/apps/zvezdolov.svg ./usr/share/doc/zvezdolov/copyright \
    ./usr/share/doc/zvezdolov/changelog.gz; do
    grep -qx "$path" <<<"$contents" || die "missing from $name: $path"
  done
  ! grep -q '^\./usr/bin/' <<<"$contents" || die "$name puts files in /usr/bin"

  # Debian's own libraries for ARCH, the C++ runtime among them, never a cross toolchain's copy;
  # and apt must find them all.
  depends=$(dpkg-deb -f "$deb" Depends)
  local library
  for library in libc6 libstdc++6 libutf8proc2; do
    grep -q "\b$library\b" <<<"$depends" || die "$name does not depend on $library: $depends"
  done
  ! grep -q -- '-cross' <<<"$depends" || die "$name depends on a cross toolchain: $depends"
  apt-get install -s "$deb" >"$(dirname "$deb")/apt-simulation.log" 2>&1 ||
    die "apt cannot install $name: $(cat "$(dirname "$deb")/apt-simulation.log")"

  unpacked=$(mktemp -d)
  dpkg-deb -x "$deb" "$unpacked"
  # debian/copyright carries the game's licence word for word; NOTICES.txt, what it bundles.
  local licence
  licence=$(awk -v RS= '/^License: Expat\n/' "$unpacked/usr/share/doc/zvezdolov/copyright" |
    sed '1d; s/^ //; s/^\.$//')
  [ "$licence" = "$(sed '1,4d' "$root/LICENSE")" ] ||
    die "the licence in $name's copyright file is not the game's LICENSE"
  local doc=$unpacked/doc
  mkdir "$doc"
  cp "$root/LICENSE" "$doc/LICENSE.txt"
  if [ -f "$unpacked/usr/share/doc/zvezdolov/NOTICES.txt.gz" ]; then
    gzip -dc "$unpacked/usr/share/doc/zvezdolov/NOTICES.txt.gz" >"$doc/NOTICES.txt"
  else
    cp "$unpacked/usr/share/doc/zvezdolov/NOTICES.txt" "$doc/NOTICES.txt" 2>/dev/null ||
      die "$name has no NOTICES.txt"
  fi
  echo "$name: $(check_notices "$doc" nlohmann-json)"

  local desktop=$unpacked/usr/share/applications/zvezdolov.desktop
  local said
  said=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$said" ] ||
    die "desktop-file-validate on $name's desktop entry: $said"
  grep -qx 'Exec=/usr/games/zvezdolov' "$desktop" && grep -qx 'Terminal=true' "$desktop" ||
    die "$name's desktop entry does not start /usr/games/zvezdolov in a terminal"

  local page=$unpacked/usr/share/man/man6/zvezdolov.6.gz manual
  gzip -dc "$page" | cmp -s - "$root/man/zvezdolov.6" ||
    die "$name's manual page is not man/zvezdolov.6"
  manual=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$unpacked/man-warnings")
  head -n1 <<<"$manual" | grep -q '^ZVEZDOLOV(6) ' || die "man does not show $name's page"
  [ ! -s "$unpacked/man-warnings" ] || die "$name's manual page has warnings:" \
    "$(cat "$unpacked/man-warnings")"

  # Run where the package puts it, the game finds its data in ../share/games/zvezdolov, names
  # the shipped readme.txt there and gives a new player a copy of the settings.
  game=$unpacked/usr/games/zvezdolov
  data=$unpacked/usr/share/games/zvezdolov
  "${launcher[@]}" "$game" --version >/dev/null
  home=$(mktemp -d)
  help=$(cd / && HOME=$home XDG_CONFIG_HOME='' ZVEZDOLOV_DATA_DIR='' "${launcher[@]}" "$game" --help)
  grep -qF "$data/readme.txt" <<<"$help" ||
    die "the game from $name does not name its readme.txt: $help"
  status=0
  (cd / && HOME=$home XDG_CONFIG_HOME='' ZVEZDOLOV_DATA_DIR='' "${launcher[@]}" "$game" \
    </dev/null >/dev/null 2>"$home/err") || status=$?
  [ "$status" -eq 0 ] && cmp -s "$data/settings.json" "$home/.config/zvezdolov/settings.json" ||
    die "the game from $name did not seed a player's settings (status $status): $(cat "$home/err")"
  rm -rf "$unpacked" "$home"
  echo "$name: $arch, contents, licences, desktop entry, manual page, settings seeded;" \
    "depends on $depends"
}
