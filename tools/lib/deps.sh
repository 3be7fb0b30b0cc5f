# Sourced by the other scripts: installs the Debian packages the build needs, when missing.
ZVEZDOLOV_PACKAGES=(g++ cmake make pkg-config nlohmann-json3-dev libutf8proc-dev libgtest-dev
  libvterm-dev ccache)

# Runs a command as root: directly when the script already is, else through sudo.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo "$@"
  fi
}

install_missing() {
  local missing=()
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
