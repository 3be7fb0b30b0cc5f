# Sourced first by every script in tools/: it stops at the first failure, inside $(...) too, and
# says where; $root is the clone. `step` announces a stage, `die` ends with a reason.
set -euo pipefail
shopt -s inherit_errexit
set -E
trap 'echo "$(basename "$0"): line $LINENO failed: $BASH_COMMAND" >&2' ERR
root=$(cd "$(dirname "$0")/.." && pwd)

step() { echo "== $*"; }

die() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}
