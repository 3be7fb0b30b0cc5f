# Sourced by the scripts that need a folder the CMake presets name (CMakePresets.json names each
# once): the value that the configure preset PRESET gives NAME, a cache or an environment
# variable, as `cmake --preset PRESET -N` prints it. Expects $root, the clone.
#   preset_value PRESET NAME
preset_value() {
  local preset=$1 name=$2 value
  value=$(cd "$root" && cmake --preset "$preset" -N | sed -n "s/^  $name=\"\(.*\)\"\$/\1/p" | head -n1)
  [ -n "$value" ] || die "the preset $preset names no $name"
  echo "$value"
}
