#!/usr/bin/env bash
# Sets up, builds and starts the program. Usage: scripts/run.sh [model file]
# A relative file name is taken from the folder the command was started in.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
(cd "$root" && bash scripts/setup.sh)
exec "$root/out/release/quiltex3d" "$@"
