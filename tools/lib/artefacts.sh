# Sourced by tools/release.sh and tools/reproducible.sh: what a release is made of, and how a
# clone makes each part with the scripts' pack actions, which build and pack without running the
# test suites. The scripts' own output goes to the error stream.
#   release_artefacts          the names, in the order a release makes them
#   make_artefact CLONE NAME   makes NAME in CLONE and sets `made` to the paths of its files
release_artefacts=(deb-amd64 deb-arm64 linux-x86_64 linux-arm64 windows macos web)

make_artefact() {
  local clone=$1 name=$2 version
  version=$(sed -n 's/^project(zvezdolov VERSION \([0-9.]*\).*/\1/p' "$clone/CMakeLists.txt")
  [ -n "$version" ] || die "$clone/CMakeLists.txt names no version"
  made=()
  case $name in
    deb-amd64 | deb-arm64) make_deb "$clone" "${name#deb-}" "$version" ;;
    linux-x86_64)
      pack_with "$clone" linux.sh
      made_file "$clone/build-static/zvezdolov-$version-linux-x86_64.tar.gz"
      ;;
    linux-arm64)
      pack_with "$clone" arm64.sh
      made_file "$clone/build-arm64/static/zvezdolov-$version-linux-arm64.tar.gz"
      ;;
    windows)
      pack_with "$clone" windows.sh
      made_file "$clone/build-win/zvezdolov-$version-windows-x86_64.zip"
      ;;
    macos)
      pack_with "$clone" macos.sh
      made_file "$clone/build-macos/zvezdolov-$version-macos-arm64.tar.gz"
      made_file "$clone/build-macos/zvezdolov-$version-macos-x86_64.tar.gz"
      ;;
    web)
      pack_with "$clone" web.sh
      made_file "$clone/build-web/zvezdolov-$version-web.zip"
      ;;
    *) die "no artefact is called $name; there are ${release_artefacts[*]}" ;;
  esac
}

# The Debian packages: the one place that says how a release makes them. dpkg-buildpackage makes
# them from debian/ (tools/lib/deb.sh), amd64's here as tools/package.sh does but without the unit
# tests, and arm64's, by Debian's cross build, in the pack action of tools/arm64.sh. Their time is
# the one dpkg-buildpackage takes, the date of debian/changelog's entry.
#   make_deb CLONE ARCH VERSION
make_deb() {
  local clone=$1 arch=$2 version=$3
  case $arch in
    amd64)
      (
        root=$clone
        source "$clone/tools/lib/deps.sh"
        source "$clone/tools/lib/cache.sh"
        source "$clone/tools/lib/deb.sh"
        install_missing "${DEB_TOOLS[@]}"
        build_deb "$clone/build-package/deb" amd64 nocheck >/dev/null
      ) >&2
      made_file "$clone/build-package/deb/zvezdolov_${version}_amd64.deb"
      ;;
    arm64)
      pack_with "$clone" arm64.sh
      made_file "$clone/build-arm64/deb/zvezdolov_${version}_arm64.deb"
      ;;
  esac
}

# Runs the pack action of SCRIPT (in tools/) of CLONE, once however many artefacts it makes.
declare -A packed_with=()
pack_with() {
  local clone=$1 script=$2
  [ -z "${packed_with[$clone/$script]:-}" ] || return 0
  bash "$clone/tools/$script" pack >&2
  packed_with[$clone/$script]=1
}

# Adds FILE, which must be there, to `made`.
made_file() {
  [ -f "$1" ] || die "$1 was not made"
  made+=("$1")
}
