#!/usr/bin/env bash
# Builds the scene reader's fuzz target with clang and gives it a short run on
# the test scenes. Usage: scripts/fuzz.sh [runs]   (default 2000 inputs)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-2000}
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ not found, skipped"
  exit 0
fi
build_dir=out/fuzz
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQUILTEX_FUZZ=ON -DQUILTEX_BENCH=OFF >/dev/null
cmake --build "$build_dir" --target reader_fuzz
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp tests/data/sceneio/* "$corpus"/
# Seeds of deep nesting up to a megabyte: the reader's recursion must end at its limit. (head ends
# the pipe early, so yes stops on SIGPIPE; that is how it is meant to end.)
{ echo '#VRML V2.0 utf8'; yes 'Group { children [' | head -c 1000000 || true; } >"$corpus/deep_groups.wrl"
{ echo '#VRML V2.0 utf8'; yes 'PROTO a [] {' | head -c 500000 || true; } >"$corpus/deep_protos.wrl"
ASAN_OPTIONS=detect_leaks=1 "$build_dir/reader_fuzz" -runs="$runs" -max_len=1048576 -timeout=30 "$corpus"
