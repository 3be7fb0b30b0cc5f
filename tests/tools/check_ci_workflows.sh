#!/usr/bin/env bash
# Every build preset has a workflow, and CI runs each workflow, as a step of its own or through the
# README's test command: a preset added without one, or a workflow that .ci/run leaves out, fails
# here with the names that differ.
#   check_ci_workflows.sh SOURCE_DIR CMAKE
set -euo pipefail
source_dir=$1 cmake=$2
cd "$source_dir"
presets() { "$cmake" --list-presets="$1" | sed -n 's/^  "\([^"]*\)".*/\1/p' | sort; }
configure=$(presets configure)
workflows=$(presets workflow)
# The README's test command runs the native workflows, in a loop of its own.
ran=$({
  sed -n 's/^run cmake --workflow --preset \([^ ]*\)$/\1/p' .ci/run
  if grep -qx 'run bash tools/test.sh' .ci/run; then
    sed -n 's/^for preset in \(.*\); do$/\1/p' tools/test.sh | tr ' ' '\n'
  fi
} | sort)
[ -n "$configure" ] || { echo "cmake lists no configure presets" >&2; exit 1; }
status=0
if [ "$configure" != "$workflows" ]; then
  echo "configure presets without a workflow, or workflows without a preset:" >&2
  diff <(echo "$configure") <(echo "$workflows") >&2 || true
  status=1
fi
if [ "$workflows" != "$ran" ]; then
  echo "workflows that .ci/run does not run, or runs without there being one:" >&2
  diff <(echo "$workflows") <(echo "$ran") >&2 || true
  status=1
fi
exit "$status"
