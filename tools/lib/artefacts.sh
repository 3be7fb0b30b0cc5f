# Sourced by tools/release.sh and tools/reproducible.sh: what a release is made of, and how a
# clone makes each part without running the tests: the archives with their preset's build and
# package steps, the Debian packages with tools/deb.sh. The scripts' own output goes to the error
# stream. Expects $root, the clone.
#   release_artefacts          the names, in the order a release makes them
#   make_artefact CLONE NAME   makes NAME in CLONE and sets `made` to the paths of its files
release_artefacts=(deb-amd64 deb-arm64 linux-x86_64 linux-arm64 windows macos web)

make_artefact() {
  local clone=$1 name=$2 version
  version=$(sed -n 's/^project(zvezdolov VERSION \([0-9.]*\).*/\1/p' "$clone/CMakeLists.txt")
  [ -n "$version" ] || die "$clone/CMakeLists.txt names no version"
  made=()
  case $name in
    deb-amd64 | deb-arm64)
      bash "$clone/tools/deb.sh" pack "${name#deb-}" >&2
      made_file "$clone/build/deb/${name#deb-}/zvezdolov_${version}_${name#deb-}.deb"
      made_file "$clone/build/deb/${name#deb-}/zvezdolov-dbgsym_${version}_${name#deb-}.deb"
      ;;
    linux-x86_64) pack_preset "$clone" linux-x86_64-static "zvezdolov-$version-linux-x86_64.tar.gz" ;;
    linux-arm64) pack_preset "$clone" linux-arm64-static "zvezdolov-$version-linux-arm64.tar.gz" ;;
    windows)
      # One package step makes the zip and the installer.
      pack_preset "$clone" windows "zvezdolov-$version-windows-x86_64.zip"
      made_file "$clone/build/packages/zvezdolov-$version-windows-x86_64-setup.exe"
      ;;
    macos)
      # One game for both processors, joined from the two builds', which its build brings up to
      # date; the single-processor archives are not released, as the universal one holds both.
      configure_preset "$clone" macos-arm64
      configure_preset "$clone" macos-x86_64
      pack_preset "$clone" macos-universal "zvezdolov-$version-macos-universal.tar.gz"
      ;;
    web) pack_preset "$clone" web "zvezdolov-$version-web.zip" ;;
    *) die "no artefact is called $name; there are ${release_artefacts[*]}" ;;
  esac
}

# Makes the archive FILE with the preset PRESET in CLONE: configure, build what the archive
# holds, package.
pack_preset() {
  local clone=$1 preset=$2 file=$3
  configure_preset "$clone" "$preset"
  (
    cd "$clone"
    cmake --build --preset "$preset" --target zvezdolov_archive >/dev/null
    cpack --preset "$preset" >/dev/null
  ) >&2
  made_file "$clone/build/packages/$file"
}

# Configures the preset PRESET in CLONE, with what its target needs set up first.
configure_preset() {
  local clone=$1 preset=$2 target=$2
  case $preset in
    macos-*) target=macos ;;
    linux-x86_64-static) target=native ;;
    linux-arm64-static) target=arm64 ;;
  esac
  bash "$clone/tools/setup.sh" "$target" >&2
  (cd "$clone" && cmake --preset "$preset" >/dev/null) >&2
}

# Adds FILE, which must be there, to `made`.
made_file() {
  [ -f "$1" ] || die "$1 was not made"
  made+=("$1")
}
