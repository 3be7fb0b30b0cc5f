# Sourced by the scripts: installs the Debian packages that a build needs, when missing.

# What each build needs besides what the native build needs; tools/setup.sh takes them by name.
# The native build needs debian/control's build dependencies (install_build_deps: the compiler,
# CMake, the libraries, and what the unit and artefact tests use), and besides them Ninja, the
# compiler's cache, git, libvterm for the end-to-end tests, which the package does not build, and
# Python for the tests of tools/listen.sh.
PACKAGES_native=(ninja-build libvterm-dev ccache git python3)
PACKAGES_fuzz=(clang libclang-rt-14-dev)
# Debian's arm64 libraries beside the host's (multiarch), run under qemu's user-mode emulator.
PACKAGES_arm64=(g++-aarch64-linux-gnu qemu-user-static libutf8proc-dev:arm64 libgtest-dev:arm64
  libstdc++6:arm64)
# utf8proc and GoogleTest are built from Debian's sources for Windows, macOS and the browser.
# makensis packs the Windows installer.
PACKAGES_windows=(g++-mingw-w64-x86-64-posix wine64 googletest dpkg-dev zip nsis)
PACKAGES_macos=(googletest llvm-14 python3 openssl dpkg-dev)
# librsvg2-bin draws the site's icons; WebKitGTK's MiniBrowser has no headless mode and draws on
# an Xvfb display. Orca, with the accessibility bus, Speech Dispatcher, espeak-ng (which times the
# first focus) and xdotool, plays the page by ear in Firefox ESR, in Russian (locales).
PACKAGES_web=(emscripten binaryen python3 node-acorn librsvg2-bin zip dpkg-dev chromium firefox-esr
  webkit2gtk-driver xvfb fonts-dejavu-core fonts-noto-color-emoji orca speech-dispatcher
  at-spi2-core dbus-x11 xdotool python3-pyatspi espeak-ng locales)
# dpkg-buildpackage and the tools around it; the build dependencies come from debian/control.
PACKAGES_deb=(dpkg-dev debhelper fakeroot lintian autopkgtest desktop-file-utils man-db)

# Runs a command as root: directly when the script already is, else through sudo.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo "$@"
  fi
}

install_missing() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  # Another script's install may hold dpkg's lock; wait for it rather than fail.
  local lock=(-o DPkg::Lock::Timeout=600)
  as_root apt-get "${lock[@]}" update -qq
  # --no-remove: a package for another architecture must install beside the host's, never in
  # place of one.
  as_root env DEBIAN_FRONTEND=noninteractive apt-get "${lock[@]}" install -y -qq \
    --no-install-recommends --no-remove "${missing[@]}" >/dev/null
}

# Installs the build dependencies that the debian/control in DIR names and this machine lacks,
# with build-essential, by apt-get build-dep; ARGUMENTS (-aARCH, -PPROFILES) go to it and to
# dpkg-checkbuilddeps.
#   install_build_deps DIR [ARGUMENTS...]
install_build_deps() {
  local dir=$1
  shift
  if command -v dpkg-checkbuilddeps >/dev/null &&
    (cd "$dir" && dpkg-checkbuilddeps "$@" >/dev/null 2>&1); then
    return 0
  fi
  echo "Installing the build dependencies of $dir/debian/control" >&2
  local lock=(-o DPkg::Lock::Timeout=600)
  as_root apt-get "${lock[@]}" update -qq
  (cd "$dir" && as_root env DEBIAN_FRONTEND=noninteractive apt-get "${lock[@]}" build-dep -y -qq \
    --no-install-recommends --no-remove "$@" ./ >/dev/null)
}
