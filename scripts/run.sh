#!/usr/bin/env bash
# Sets up, builds and starts the program. Usage: scripts/run.sh [model file]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec ./out/release/quiltex3d "$@"
