# Sourced by the scripts that build for another system (windows.sh, macos.sh, web.sh): the
# libraries the game and its unit tests need, built for that system from Debian's sources and
# installed under one prefix. Expects $jobs, and $deps, the folder of what the script builds
# besides the game.

# Runs a command with its output in a log that is shown only when it fails.
quietly() {
  local log=$deps/last-step.log
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    die "failed: $*"
  fi
}

# Debian's source of utf8proc, fetched into DIR/src when it is not there yet; prints its folder.
# apt-get source needs a deb-src entry: one for the machine's suite is added when none serves.
utf8proc_source() {
  local dir=$1/src found=
  if [ -d "$dir" ]; then
    found=$(find "$dir" -mindepth 1 -maxdepth 1 -type d -name 'utf8proc-*' -print -quit)
  fi
  if [ -z "$found" ]; then
    grep -q '^Package: utf8proc' <<<"$(apt-cache showsrc utf8proc 2>/dev/null || true)" ||
      add_source_entry
    rm -rf "$dir"
    mkdir -p "$dir"
    (cd "$dir" && quietly apt-get source -qq utf8proc)
    found=$(find "$dir" -mindepth 1 -maxdepth 1 -type d -name 'utf8proc-*' -print -quit)
    [ -n "$found" ] || die "apt-get source utf8proc left no source folder"
  fi
  echo "$found"
}

add_source_entry() {
  local suite uri listed keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  listed=$(cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null || true)
  # The first Debian mirror the machine already uses, from either format of apt's lists.
  uri=$(awk '$1 == "URIs:" || $1 == "deb" {
      for (i = 2; i <= NF; i++)
        if ($i ~ /^[a-z+]+:\/\// && $i ~ /debian/ && $i !~ /-security/) { print $i; exit }
    }' <<<"$listed")
  [ -n "$uri" ] || uri=http://deb.debian.org/debian
  echo "Adding the source entry for $suite from $uri" >&2
  {
    echo "Types: deb-src"
    echo "URIs: $uri"
    echo "Suites: $suite"
    echo "Components: main"
    if [ -f "$keyring" ]; then
      echo "Signed-By: $keyring"
    fi
  } | as_root tee /etc/apt/sources.list.d/zvezdolov-deb-src.sources >/dev/null
  as_root apt-get update -qq >&2
}

# Builds utf8proc from SOURCE in BUILD with the cross arguments that follow, which name the
# prefix to install into (CMAKE_INSTALL_PREFIX), and installs it there as a static library. A
# toolchain that configures through a wrapper of cmake names it first: --through emcmake.
#   build_utf8proc [--through WRAPPER] SOURCE BUILD CMAKE_ARGUMENT...
build_utf8proc() {
  local configure=(cmake)
  if [ "$1" = --through ]; then
    configure=("$2" cmake)
    shift 2
  fi
  local source=$1 build=$2 prefix
  shift 2
  prefix=$(printf '%s\n' "$@" | sed -n 's/^-DCMAKE_INSTALL_PREFIX=//p')
  quietly "${configure[@]}" -S "$source" -B "$build" "$@" -DBUILD_SHARED_LIBS=OFF \
    -DUTF8PROC_ENABLE_TESTING=OFF
  quietly cmake --build "$build" --target install -j"$jobs"
  # Its pkg-config file is written for a shared library; the static one wants UTF8PROC_STATIC.
  sed -i 's/-DUTF8PROC_EXPORTS/-DUTF8PROC_STATIC/' "$prefix/lib/pkgconfig/libutf8proc.pc"
}

# Builds GoogleTest from Debian's sources (package googletest) in BUILD and installs it.
build_googletest() {
  local build=$1
  shift
  quietly cmake -S /usr/src/googletest -B "$build" "$@" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
  quietly cmake --build "$build" --target install -j"$jobs"
}

# nlohmann-json is headers only: its headers and CMake files serve any target as they are. They
# are copied into PREFIX so that a cross build never sees the rest of the host's /usr/include.
copy_nlohmann_json() {
  local prefix=$1
  rm -rf "$prefix/include/nlohmann" "$prefix/share/cmake/nlohmann_json"
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  cp -a /usr/include/nlohmann "$prefix/include/"
  cp -a /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
}
